#pragma once

#include <functional>
#include <string>

namespace zwirnel {

// The folder browser: shows title, offers the folders of the file system
// below root (all of them when root is empty), pre-selects folder when it
// exists, and lets the user choose a folder or cancel. True and the chosen
// folder's full path in folder on a choice; false on cancel.
bool SelectDirectory(const std::string& title, const std::string& root, std::string& folder);

// Replaces the folder browser, for tests; an empty function restores it.
using FolderBrowser = std::function<bool(const std::string& title, const std::string& root, std::string& folder)>;
void SetFolderBrowser(FolderBrowser browser);

}  // namespace zwirnel
