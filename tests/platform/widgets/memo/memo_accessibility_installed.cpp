#include <gtest/gtest.h>

#include "platform/widgets/memo/memo_accessibility.h"

namespace zwirnel {
namespace {

// The program tells Qt of the log's accessibility at start-up; the log's
// tests do as it does.
class MemoAccessibilityInstalled : public ::testing::Environment {
 public:
  void SetUp() override { InstallMemoAccessibility(); }
};

[[maybe_unused]] const ::testing::Environment* const kInstalled =
    ::testing::AddGlobalTestEnvironment(new MemoAccessibilityInstalled);

}  // namespace
}  // namespace zwirnel
