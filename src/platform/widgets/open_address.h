#pragma once

#include <string>

namespace zwirnel {

// Asks the desktop to open an address with the program registered for it,
// as a rule the web browser, and returns at once. A failure says nothing.
void OpenAddress(const std::string& address);

// Asks the desktop's file manager to show folder, given by its exact bytes.
void OpenFolder(const std::string& folder);

}  // namespace zwirnel
