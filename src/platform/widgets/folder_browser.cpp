#include "folder_browser.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/threads/started_thread.h"
#include "qt_text.h"
#include "widget_accessibility.h"

namespace zwirnel {

namespace {

FolderBrowser& ReplacedBrowser() {
  static FolderBrowser browser;
  return browser;
}

// A folder's subfolders, read on a thread of their own, so that the browser
// shows itself and takes keys at once even where a folder holds a hundred
// thousand subfolders or lies on a network that answers late. The thread
// keeps this alive; the browser lets go of a listing it no longer waits for
// and never waits for the thread.
class FolderListing {
 public:
  using Entries = std::vector<std::pair<QString, std::string>>;  // shown name and path, sorted

  // Starts reading folder's subfolders; where the system gives no thread,
  // they are read at once.
  static std::shared_ptr<FolderListing> Start(const std::string& folder) {
    auto listing = std::make_shared<FolderListing>();
    std::optional<std::jthread> thread =
        StartedOrDoneHere([listing, folder](const std::stop_token&) { listing->Read(folder); });
    if (thread) thread->detach();
    return listing;
  }

  // The entries once they are all read; nothing before.
  std::optional<Entries> Take() {
    const std::lock_guard lock(mutex_);
    if (!done_) return std::nullopt;
    return std::move(entries_);
  }

 private:
  void Read(const std::string& folder) {
    Entries entries;
    for (std::string& name : ListSubfolders(folder)) {
      std::string path = folder;
      if (!path.ends_with('/')) path += '/';
      path += name;
      entries.emplace_back(ToQString(name), std::move(path));
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    const std::lock_guard lock(mutex_);
    entries_ = std::move(entries);
    done_ = true;
  }

  std::mutex mutex_;
  Entries entries_;
  bool done_ = false;
};

// A visible label that names control, with its access key.
QLabel* LabelFor(const char* caption, QWidget* control) {
  auto* label = new QLabel(QString::fromUtf8(caption), control->parentWidget());
  label->setBuddy(control);
  return label;
}

// A folder browser of the program's own: it lists folders by their exact
// bytes, so a name that is not UTF-8 is shown readably and chosen as it is,
// and it keeps nothing outside the program's files. As in every file
// dialog: the path field has the focus, and a path typed or pasted there and
// Enter, or "Auswählen", choose the folder the field names (one that is not
// a folder is said so); Enter or a double click on a folder in the list
// opens it, and the field follows; Backspace in the list or Alt+Up goes to
// the folder above; Escape cancels.
class FolderBrowserDialog : public QDialog {
 public:
  FolderBrowserDialog(const std::string& title, std::string root, const std::string& start)
      : QDialog(QApplication::activeWindow()),
        root_(std::move(root)),
        path_(new QLineEdit(this)),
        notAFolder_(new QLabel(this)),
        folders_(new QListWidget(this)) {
    setWindowTitle(ToQString(title));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("Ausw\u00E4hlen"));
    buttons->button(QDialogButtonBox::Cancel)->setText("Abbrechen");
    // No button is the default: Enter in the field or the list does what the
    // field or the list does, and on a button it presses that button.
    for (QAbstractButton* button : buttons->buttons()) {
      auto* push = static_cast<QPushButton*>(button);
      push->setAutoDefault(false);
      push->setDefault(false);
      push->installEventFilter(this);
    }
    path_->setAccessibleName("Ordner");
    folders_->setAccessibleName("Ordner darin");
    notAFolder_->hide();
    MarkAsAlert(notAFolder_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelFor("&Ordner:", path_));
    layout->addWidget(path_);
    layout->addWidget(notAFolder_);
    layout->addWidget(LabelFor("Ordner &darin:", folders_));
    layout->addWidget(folders_);
    layout->addWidget(buttons);
    resize(420, 360);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ChooseFromField(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(path_, &QLineEdit::textEdited, notAFolder_, &QWidget::hide);
    connect(folders_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { Open(PathOf(item)); });
    // The field follows the folder the user moves to (arrows, clicks,
    // type-ahead), which selects it; not the current entry that the list
    // takes by itself when it gets the focus.
    connect(folders_, &QListWidget::itemSelectionChanged, this, [this] {
      const QList<QListWidgetItem*> selected = folders_->selectedItems();
      if (!selected.isEmpty()) ShowInField(PathOf(selected.front()));
    });
    path_->installEventFilter(this);
    folders_->installEventFilter(this);
    folders_->setUniformItemSizes(true);
    connect(&listingDone_, &QTimer::timeout, this, [this] { ShowListing(); });
    Open(IsDirectory(start) ? start : (root_.empty() ? "/" : root_));
    path_->setFocus();
  }

  const std::string& Chosen() const { return chosen_; }

 protected:
  // The keys of the field and the list, taken before the dialog's default
  // button can take Enter.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && watched == path_) {
      ChooseFromField();
    } else if (auto* button = qobject_cast<QPushButton*>(watched); enter && button != nullptr) {
      button->click();
    } else if (enter && watched == folders_) {
      if (folders_->currentItem() != nullptr) Open(PathOf(folders_->currentItem()));
    } else if ((key->key() == Qt::Key_Up && key->modifiers() == Qt::AltModifier) ||
               (key->key() == Qt::Key_Backspace && watched == folders_)) {
      if (const std::string above = Above(opened_); !above.empty()) Open(above);
    } else {
      return QDialog::eventFilter(watched, event);
    }
    return true;
  }

 private:
  static constexpr int kListingPollMilliseconds = 20;

  // The folder above folder, or nothing at the top of what may be browsed.
  std::string Above(const std::string& folder) const {
    if (folder == "/" || folder == root_) return {};
    return ExtractFilePath(folder.ends_with('/') ? folder.substr(0, folder.size() - 1) : folder);
  }

  // Lists folder's subfolders, with the folder above it first, and shows
  // folder in the path field. The subfolders follow ".." as soon as they are
  // read; until then the list shows a busy pointer. A listing still being
  // read when another folder is opened is dropped.
  void Open(const std::string& folder) {
    opened_ = folder;
    folders_->clear();
    paths_.clear();
    if (const std::string above = Above(folder); !above.empty()) {
      folders_->addItem("..");
      paths_.push_back(above);
    }
    ShowInField(folder);
    listing_ = FolderListing::Start(folder);
    folders_->setCursor(Qt::BusyCursor);
    listingDone_.start(kListingPollMilliseconds);
    ShowListing();
  }

  void ShowListing() {
    std::optional<FolderListing::Entries> entries = listing_ ? listing_->Take() : std::nullopt;
    if (!entries) return;
    listingDone_.stop();
    listing_.reset();
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(entries->size()));
    for (auto& [name, path] : *entries) {
      shown << name;
      paths_.push_back(std::move(path));
    }
    folders_->addItems(shown);
    folders_->unsetCursor();
  }

  // The exact path of the folder an entry of the list stands for, as a copy:
  // opening it replaces the list.
  std::string PathOf(const QListWidgetItem* item) const { return paths_.at(static_cast<size_t>(folders_->row(item))); }

  void ShowInField(const std::string& folder) {
    shown_ = folder;
    path_->setText(ToQString(folder));
    notAFolder_->hide();
  }

  // The field still shows a folder picked or opened: its exact bytes. A path
  // typed or pasted: its UTF-8 bytes, when it is a folder.
  void ChooseFromField() {
    const std::string folder = path_->text() == ToQString(shown_) ? shown_ : ToBytes(path_->text());
    if (!IsDirectory(folder)) {
      notAFolder_->setText(QString::fromUtf8("\u201E") + path_->text() + QString::fromUtf8("\u201C ist kein Ordner."));
      notAFolder_->show();
      return;
    }
    chosen_ = folder;
    accept();
  }

  const std::string root_;
  QLineEdit* path_;
  QLabel* notAFolder_;
  QListWidget* folders_;
  std::vector<std::string> paths_;          // of the list's entries, by row, as bytes
  std::shared_ptr<FolderListing> listing_;  // the subfolders being read
  QTimer listingDone_;
  std::string opened_;  // the folder the list shows, as bytes
  std::string shown_;   // the folder the path field shows, as bytes
  std::string chosen_;
};

}  // namespace

void SetFolderBrowser(FolderBrowser browser) { ReplacedBrowser() = std::move(browser); }

bool SelectDirectory(const std::string& title, const std::string& root, std::string& folder) {
  if (ReplacedBrowser()) return ReplacedBrowser()(title, root, folder);
  FolderBrowserDialog dialog(title, root, folder.empty() ? root : folder);
  if (dialog.exec() != QDialog::Accepted) return false;
  folder = dialog.Chosen();
  return true;
}

}  // namespace zwirnel
