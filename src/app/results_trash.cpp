/*
 * Asks before files go to the trash and reports afterwards what happened, in modal message boxes.
 * It moves nothing itself: AskToTrash only returns the user's choice, and the caller carries it
 * out and passes the results to TellMoved or, after an undo, to TellRestored. Both reports share
 * TellOutcomes, which needs results with an outcome, a path and a reason.
 */
#include "results_trash.h"

#include <QMessageBox>
#include <QPushButton>
#include <string>

#include "platform/text/german_format.h"
#include "platform/widgets/error_display.h"
#include "results_cells.h"

namespace zwirnel {

namespace {

void Tell(QWidget* parent, bool allDone, const std::string& text) {
  QMessageBox box(allDone ? QMessageBox::Information : QMessageBox::Warning, QString::fromStdString(ApplicationTitle()),
                  QString::fromStdString(text), QMessageBox::Ok, parent);
  box.exec();
}

// How many files came out as done, and each other one with why.
template <class Result>
void TellOutcomes(QWidget* parent, const std::vector<Result>& results, typename Result::Outcome done,
                  const char* doneText, const char* leftHeading) {
  // With two files done and one left, the text starts with "2 Dateien" and lists the third under
  // leftHeading with its reason. If none is left, the heading is dropped and the box is an
  // information instead of a warning.
  size_t doneCount = 0;
  std::string left;
  for (const Result& result : results) {
    if (result.outcome == done) {
      ++doneCount;
    } else {
      left += "\n" + result.path + ": " + result.why + ".";
    }
  }
  std::string text = FileCount(doneCount) + doneText;
  if (!left.empty()) text += std::string("\n\n") + leftHeading + left;
  Tell(parent, left.empty(), text);
}

}  // namespace

TrashAnswer AskToTrash(QWidget* parent, const TrashAsked& asked) {
  QMessageBox box(QMessageBox::Question, QString::fromStdString(ApplicationTitle()), {}, QMessageBox::NoButton, parent);
  std::string text = FileCount(asked.files) + " (" + GermanSize(asked.bytes) + ") in den Papierkorb verschieben?";
  QPushButton* move = nullptr;
  QPushButton* everyMember = nullptr;
  // The accepting button changes its meaning with the case: it gives kMove in both, but where
  // groups would be left empty the caller then has to keep one file in each of them.
  if (asked.groupsLeftEmpty == 0) {
    move = box.addButton(QString::fromUtf8("In den Papierkorb &verschieben"), QMessageBox::AcceptRole);
  } else {
    text += "\n\nVon " + GermanCount(asked.groupsLeftEmpty) + (asked.groupsLeftEmpty == 1 ? " Gruppe" : " Gruppen") +
            " bliebe keine Datei. \u201EJe Gruppe eine behalten\u201C verschiebt alle au\u00DFer der ersten jeder "
            "solchen Gruppe in der gezeigten Reihenfolge.";
    move = box.addButton(QString::fromUtf8("Je Gruppe eine &behalten"), QMessageBox::AcceptRole);
    everyMember = box.addButton(QString::fromUtf8("&Alle verschieben, auch die letzten"), QMessageBox::DestructiveRole);
  }
  box.setText(QString::fromStdString(text));
  QPushButton* cancel = box.addButton(QString::fromUtf8("Abbrechen"), QMessageBox::RejectRole);
  // Enter on the untouched box and Escape both cancel, so moving takes a deliberate choice.
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == move) return TrashAnswer::kMove;
  // The third button exists only where groups would be left empty; the null test keeps it from
  // matching a clickedButton that is null too. Whatever else ended the box counts as cancelling.
  if (everyMember != nullptr && box.clickedButton() == everyMember) return TrashAnswer::kMoveEveryMember;
  return TrashAnswer::kCancel;
}

void TellMoved(QWidget* parent, const std::vector<MoveResult>& results) {
  TellOutcomes(parent, results, MoveResult::Outcome::kMoved, " in den Papierkorb verschoben.", "Nicht verschoben:");
}

void TellRestored(QWidget* parent, const std::vector<RestoreResult>& results) {
  TellOutcomes(parent, results, RestoreResult::Outcome::kRestored, " aus dem Papierkorb zur\u00FCckgelegt.",
               "Nicht zur\u00FCckgelegt:");
}

}  // namespace zwirnel
