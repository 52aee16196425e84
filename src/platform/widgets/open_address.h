#pragma once

#include <string>

namespace zwirnel {

// Asks the desktop to open an address with the program registered for it,
// as a rule the web browser, and returns at once. Where no program can be
// started for it, a German message box says so.
void OpenAddress(const std::string& address);

// Asks the desktop's file manager to show folder, given by its exact bytes;
// a failure is said as OpenAddress says it.
void OpenFolder(const std::string& folder);

}  // namespace zwirnel
