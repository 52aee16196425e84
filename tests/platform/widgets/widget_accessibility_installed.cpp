// The program tells Qt of its controls' accessibility at start-up; the
// controls' tests do as it does.
#include "platform/widgets/widget_accessibility.h"
#include "support/installed_at_start.h"

namespace {

[[maybe_unused]] const ::testing::Environment* const kInstalled =
    ::testing::AddGlobalTestEnvironment(new zwirnel::testing::InstalledAtStart(&zwirnel::InstallWidgetAccessibility));

}  // namespace
