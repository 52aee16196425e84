/*
 * Moves a file from the log to the trash, but only after the user agrees. MoveAfterAsking asks,
 * moves through a TrashSession and tells each result in a message box before returning them. The
 * session is made at the first agreed move and kept for later ones.
 */
#include "log_trash.h"

#include <QMessageBox>
#include <QPushButton>
#include <ctime>

#include "platform/text/german_format.h"
#include "platform/widgets/error_display.h"

namespace zwirnel {

LogTrash::LogTrash(QWidget* parent) : parent_(parent) {
  // A passing session does this clearing up, so session_ stays unmade until a move needs it.
  TrashSession(TrashPlacesOfThisUser()).RemoveStaleHomeInfo(std::time(nullptr));
}

std::vector<MoveResult> LogTrash::MoveAfterAsking(const KnownFile& file, int othersLeft) {
  // An empty list means the user declined, and nothing was touched.
  if (!Confirmed(file, othersLeft)) return {};
  std::vector<MoveResult> results = Session().Move({file});
  for (const MoveResult& result : results) Tell(result);
  return results;
}

TrashSession& LogTrash::Session() {
  if (!session_) {
    session_.emplace(TrashPlacesOfThisUser());
    session_->OnChanged = [this] {
      // OnChanged is looked up at each call, so it can be set or replaced after the session is
      // made. The lambda holds this, so the object must stay where it is.
      if (OnChanged) OnChanged();
    };
  }
  return *session_;
}

bool LogTrash::Confirmed(const KnownFile& file, int othersLeft) const {
  QMessageBox box(QMessageBox::Question, QString::fromStdString(ApplicationTitle()), {}, QMessageBox::NoButton,
                  parent_);
  std::string text = "Die Datei " + file.path + " (" + GermanSize(file.stamp.size) + ") in den Papierkorb verschieben?";
  const char* move = "In den Papierkorb &verschieben";
  if (othersLeft == 0) {
    text += "\n\nSie ist die letzte verbliebene Datei ihrer Gruppe: danach bleibt von der Gruppe keine Datei.";
    move = "Auch die letzte Datei &verschieben";
  }
  box.setText(QString::fromStdString(text));
  QPushButton* moveButton = box.addButton(QString::fromUtf8(move), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QString::fromUtf8("Abbrechen"), QMessageBox::RejectRole);
  // Cancel is both the default and the escape button: Enter on the freshly opened box, Escape or
  // closing it moves nothing.
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == moveButton;
}

void LogTrash::Tell(const MoveResult& result) const {
  const bool moved = result.outcome == MoveResult::Outcome::kMoved;
  // The full stop is added here, so why is expected without one.
  const std::string text = moved ? "In den Papierkorb verschoben: " + result.path + "\nnach " + result.trashedAs
                                 : "Nicht verschoben: " + result.path + "\n" + result.why + ".";
  QMessageBox box(moved ? QMessageBox::Information : QMessageBox::Warning, QString::fromStdString(ApplicationTitle()),
                  QString::fromStdString(text), QMessageBox::Ok, parent_);
  box.exec();
}

}  // namespace zwirnel
