#pragma once

#include <exception>
#include <functional>
#include <string>

namespace zwirnel {

// The message as the default error display shows it: a full stop is
// appended when its last byte is above ".".
std::string MessageWithFullStop(const std::string& message);

// The application title: the executable's file name up to its first dot,
// every letter after the first lower-cased.
std::string ApplicationTitleFor(const std::string& executablePath);
std::string ApplicationTitle();

// Shows a message box with the stop icon and an OK button, titled title,
// holding the message with the full-stop rule, over the active window;
// returns when it is closed.
void ShowErrorBox(const std::string& title, const std::string& message);

// The default error display: the error box under the application title.
void ShowException(const std::exception& error);

// Runs action and shows whatever it raises with the default error display,
// so that no exception ever reaches the event loop.
void Guarded(const std::function<void()>& action);

}  // namespace zwirnel
