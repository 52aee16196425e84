#pragma once

class QLabel;

namespace zwirnel {

// Makes label an alert: a screen reader speaks its text when it is shown.
void MarkAsAlert(QLabel* label);

// Tells a screen reader what the stand-ins we draw ourselves are: a form is
// a frame (the main window) or a dialog, a group box a grouping named by its
// caption, a status bar a status bar named by the texts of its panels (read
// when asked, so a running search pays nothing for it). Installed once, by
// the first form.
void InstallWidgetAccessibility();

}  // namespace zwirnel
