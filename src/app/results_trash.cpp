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

}  // namespace

TrashAnswer AskToTrash(QWidget* parent, const TrashAsked& asked) {
  QMessageBox box(QMessageBox::Question, QString::fromStdString(ApplicationTitle()), {}, QMessageBox::NoButton, parent);
  std::string text = FileCount(asked.files) + " (" + GermanSize(asked.bytes) + ") in den Papierkorb verschieben?";
  QPushButton* move = nullptr;
  QPushButton* everyMember = nullptr;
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
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == move) return TrashAnswer::kMove;
  if (everyMember != nullptr && box.clickedButton() == everyMember) return TrashAnswer::kMoveEveryMember;
  return TrashAnswer::kCancel;
}

void TellMoved(QWidget* parent, const std::vector<MoveResult>& results) {
  size_t moved = 0;
  std::string left;
  for (const MoveResult& result : results) {
    if (result.outcome == MoveResult::Outcome::kMoved) {
      ++moved;
    } else {
      left += "\n" + result.path + ": " + result.why + ".";
    }
  }
  std::string text = FileCount(moved) + " in den Papierkorb verschoben.";
  if (!left.empty()) text += "\n\nNicht verschoben:" + left;
  Tell(parent, left.empty(), text);
}

void TellRestored(QWidget* parent, const std::vector<RestoreResult>& results) {
  size_t restored = 0;
  std::string left;
  for (const RestoreResult& result : results) {
    if (result.outcome == RestoreResult::Outcome::kRestored) {
      ++restored;
    } else {
      left += "\n" + result.path + ": " + result.why + ".";
    }
  }
  std::string text = FileCount(restored) + " aus dem Papierkorb zur\u00FCckgelegt.";
  if (!left.empty()) text += "\n\nNicht zur\u00FCckgelegt:" + left;
  Tell(parent, left.empty(), text);
}

}  // namespace zwirnel
