#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>
#include <functional>

namespace zwirnel {

// A bar for finding text in a control it lies over: a labelled field, what
// the search found ("3 von 1.204", "Nicht gefunden") and a close button. It
// covers the control's bottom edge, as wide as the control, and follows the
// control's size; the control itself keeps its size and place.
class FindBar : public QWidget {
 public:
  explicit FindBar(QWidget* control);

  // Shows the bar with the focus in its field, the field's text selected.
  void Open();
  // Hides the bar and gives the focus back to the control.
  void Close();
  QString Query() const { return field_->text(); }
  // What the search found, as shown.
  QString State() const { return state_->text(); }
  // Shows what the search found; a search that found nothing also colours
  // the field. A screen reader speaks it, once for each change.
  void ShowState(const QString& text, bool found);

  // Called with the field's text at every change.
  std::function<void(const QString& query)> OnQueryChanged;
  // Called for Enter (on) and Shift+Enter (backwards) in the field.
  std::function<void(bool backwards)> OnStep;
  // Called when the bar closes.
  std::function<void()> OnClosed;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FollowControl();

  QWidget* control_;
  QLineEdit* field_;
  QLabel* state_;
  QToolButton* close_;
  bool found_ = true;
};

}  // namespace zwirnel
