#include <gtest/gtest.h>

#include "platform/widgets/widget_accessibility.h"

namespace zwirnel {
namespace {

// The program tells Qt of its controls' accessibility at start-up; the
// controls' tests do as it does.
class WidgetAccessibilityInstalled : public ::testing::Environment {
 public:
  void SetUp() override { InstallWidgetAccessibility(); }
};

[[maybe_unused]] const ::testing::Environment* const kInstalled =
    ::testing::AddGlobalTestEnvironment(new WidgetAccessibilityInstalled);

}  // namespace
}  // namespace zwirnel
