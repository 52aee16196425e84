#pragma once

class QLabel;
class QMenu;
class QString;

namespace zwirnel {

// Makes label an alert: a screen reader speaks its text when it is shown.
void MarkAsAlert(QLabel* label);

// Names menu, and its entry in the menu bar, for a screen reader where the
// caption is a sign rather than a word.
void NameMenu(QMenu* menu, const QString& name);

// Tells a screen reader what the stand-ins we draw ourselves are: a form is
// a frame (the main window) or a dialog, a group box a grouping named by its
// caption, a plain frame a grouping, a status bar a status bar named by the texts of its panels (read
// when asked, so a running search pays nothing for it). The application
// installs it once, before its first window.
void InstallWidgetAccessibility();

}  // namespace zwirnel
