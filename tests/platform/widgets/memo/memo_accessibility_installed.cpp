// The program tells Qt of the log's accessibility at start-up; the log's
// tests do as it does.
#include "platform/widgets/memo/memo_accessibility.h"
#include "support/installed_at_start.h"

namespace {

[[maybe_unused]] const ::testing::Environment* const kInstalled =
    ::testing::AddGlobalTestEnvironment(new zwirnel::testing::InstalledAtStart(&zwirnel::InstallMemoAccessibility));

}  // namespace
