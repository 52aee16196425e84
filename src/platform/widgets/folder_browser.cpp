#include "folder_browser.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "item_bytes.h"
#include "platform/files/file_system.h"
#include "qt_text.h"

namespace zwirnel {

namespace {

FolderBrowser& ReplacedBrowser() {
  static FolderBrowser browser;
  return browser;
}

// A folder browser of the program's own: it lists folders by their exact
// bytes, so a name that is not UTF-8 is shown readably and chosen as it is,
// and it keeps nothing outside the program's files. The path field has the
// focus: a path typed or pasted there and Enter choose that folder; a folder
// picked in the list and Enter choose it; a double click opens a folder;
// Escape cancels.
class FolderBrowserDialog : public QDialog {
 public:
  FolderBrowserDialog(const std::string& title, std::string root, const std::string& start)
      : QDialog(QApplication::activeWindow()),
        root_(std::move(root)),
        path_(new QLineEdit(this)),
        folders_(new QListWidget(this)) {
    setWindowTitle(ToQString(title));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("Ausw\u00E4hlen"));
    buttons->button(QDialogButtonBox::Cancel)->setText("Abbrechen");
    for (QAbstractButton* button : buttons->buttons()) static_cast<QPushButton*>(button)->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(path_);
    layout->addWidget(folders_);
    layout->addWidget(buttons);
    resize(420, 360);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ChooseFromField(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(path_, &QLineEdit::returnPressed, this, [this] { ChooseFromField(); });
    connect(folders_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { Open(ItemBytes(item)); });
    connect(folders_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
      if (item != nullptr) ShowInField(ItemBytes(item));
    });
    Open(IsDirectory(start) ? start : (root_.empty() ? "/" : root_));
    path_->setFocus();
  }

  const std::string& Chosen() const { return chosen_; }

 private:
  static std::string Joined(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
  }

  // Lists folder's subfolders, with the folder above it first, and shows
  // folder in the path field.
  void Open(const std::string& folder) {
    folders_->clear();
    const std::string above = ExtractFilePath(folder.ends_with('/') ? folder.substr(0, folder.size() - 1) : folder);
    if (!above.empty() && folder != "/" && folder != root_) AddFolderItem("..", above);
    std::vector<std::string> names = ListSubfolders(folder);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return ToQString(a).compare(ToQString(b), Qt::CaseInsensitive) < 0;
    });
    for (const std::string& name : names) AddFolderItem(ToQString(name), Joined(folder, name));
    ShowInField(folder);
  }

  void AddFolderItem(const QString& shown, const std::string& bytes) {
    auto* item = new QListWidgetItem(shown, folders_);
    SetItemBytes(item, bytes);
  }

  void ShowInField(const std::string& folder) {
    shown_ = folder;
    path_->setText(ToQString(folder));
  }

  // The field still shows a folder picked or opened: its exact bytes. A path
  // typed or pasted: its UTF-8 bytes, when it is a folder.
  void ChooseFromField() {
    const std::string folder = path_->text() == ToQString(shown_) ? shown_ : ToBytes(path_->text());
    if (!IsDirectory(folder)) return;
    chosen_ = folder;
    accept();
  }

  const std::string root_;
  QLineEdit* path_;
  QListWidget* folders_;
  std::string shown_;  // the folder the path field shows, as bytes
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
