#include "platform/widgets/folder_browser.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "platform/widgets/widget_accessibility.h"
#include "support/modal_answer.h"
#include "support/temp_dir.h"

namespace zwirnel {
namespace {

using testing::TempDir;

constexpr char kTitle[] = "Bitte w\u00E4hlen Sie eine Datenquelle.";

struct Browsed {
  bool chosen = false;
  std::string folder;
  QString title;
  QStringList shown;  // the list's entries
  bool pathFieldHasFocus = false;
};

// Waits until the list shows every subfolder of the folder it lists, read
// in the background meanwhile with a busy pointer over the list.
void WaitForListing(QListWidget* folders) {
  EXPECT_TRUE(QTest::qWaitFor([folders] { return folders->cursor().shape() != Qt::BusyCursor; }));
}

// Opens the folder browser at start and lets answer work the dialog, once
// the list is complete.
Browsed Browse(const std::string& start, std::function<void(QLineEdit*, QListWidget*)> answer) {
  Browsed browsed;
  browsed.folder = start;
  testing::WhenModalShown([&](QWidget* dialog) {
    auto* path = dialog->findChild<QLineEdit*>();
    auto* folders = dialog->findChild<QListWidget*>();
    browsed.title = dialog->windowTitle();
    browsed.pathFieldHasFocus = dialog->focusWidget() == path;
    WaitForListing(folders);
    for (int i = 0; i < folders->count(); ++i) browsed.shown << folders->item(i)->text();
    answer(path, folders);
  });
  browsed.chosen = SelectDirectory(kTitle, "", browsed.folder);
  return browsed;
}

TEST(FolderBrowser, ChoosesAFolderWhoseNameIsNotUtf8ByItsExactBytes) {
  TempDir dir;
  dir.MakeDir("\xE4rger");
  dir.MakeDir("Bilder");
  dir.WriteFile("keine-ordner.txt");
  const Browsed browsed = Browse(dir.Path(), [](QLineEdit* path, QListWidget* folders) {
    folders->setCurrentItem(folders->findItems(QString::fromUtf8("\u00E4rger"), Qt::MatchExactly).value(0));
    QTest::keyClick(path, Qt::Key_Return);
  });
  EXPECT_EQ(browsed.shown, (QStringList{"..", "Bilder", QString::fromUtf8("\u00E4rger")}));
  EXPECT_TRUE(browsed.chosen);
  EXPECT_EQ(browsed.folder, dir / "\xE4rger");
  EXPECT_EQ(browsed.title, QString::fromUtf8(kTitle));
  EXPECT_TRUE(browsed.pathFieldHasFocus);
}

TEST(FolderBrowser, PathTypedIntoTheFieldAndEnterChooseIt) {
  TempDir dir;
  const std::string typed = dir.MakeDir("getippt/tief");
  const Browsed browsed = Browse(dir.Path(), [&](QLineEdit* path, QListWidget*) {
    path->setText(QString::fromStdString(typed));
    QTest::keyClick(path, Qt::Key_Return);
  });
  EXPECT_TRUE(browsed.chosen);
  EXPECT_EQ(browsed.folder, typed);
}

TEST(FolderBrowser, EscapeCancels) {
  TempDir dir;
  const Browsed browsed =
      Browse(dir.Path(), [](QLineEdit* path, QListWidget*) { QTest::keyClick(path, Qt::Key_Escape); });
  EXPECT_FALSE(browsed.chosen);
  EXPECT_EQ(browsed.folder, dir.Path());
}

QStringList Entries(const QListWidget* folders) {
  QStringList entries;
  for (int i = 0; i < folders->count(); ++i) entries << folders->item(i)->text();
  return entries;
}

TEST(FolderBrowser, DoubleClickOpensAFolder) {
  TempDir dir;
  dir.MakeDir("oben/unten");
  QStringList afterOpening;
  const Browsed browsed = Browse(dir.Path(), [&](QLineEdit* path, QListWidget* folders) {
    const QPoint oben = folders->visualItemRect(folders->findItems("oben", Qt::MatchExactly).value(0)).center();
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, oben);
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, oben);
    WaitForListing(folders);
    afterOpening = Entries(folders);
    QTest::keyClick(path, Qt::Key_Return);
  });
  EXPECT_EQ(afterOpening, (QStringList{"..", "unten"}));
  EXPECT_EQ(browsed.folder, dir / "oben");
}

// Keys as a user without a mouse gives them, through the widgets: Enter on
// a folder in the list opens it and never chooses, not even "..", the field
// follows; Enter in the field chooses what it names; Backspace in the list
// and Alt+Up go to the folder above; a typed path that is no folder is said
// so and chooses nothing. The list, given the focus, starts on its first
// entry, "..".
TEST(FolderBrowser, ByKeyboardTheListOpensAndTheFieldChooses) {
  TempDir dir;
  dir.MakeDir("start/Bilder/Urlaub");
  dir.MakeDir("start/Musik");
  dir.MakeDir("nebenan");
  struct Key {
    const char* where;  // "list" or "field"
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  };
  struct {
    const char* name;
    std::vector<Key> keys;
    std::string typed;  // typed into the field before the keys, when set
    bool chosen;
    std::string folder;
    QStringList listed;  // the list when the dialog ends, or after the keys
  } specs[] = {
      {"Enter on .. opens the folder above", {{"list", Qt::Key_Return}}, "", false, "", {"..", "nebenan", "start"}},
      {"Enter on a folder opens it, Enter in the field chooses it",
       {{"list", Qt::Key_Down}, {"list", Qt::Key_Return}, {"field", Qt::Key_Return}},
       "",
       true,
       "start/Bilder",
       {"..", "Urlaub"}},
      {"Backspace in the list goes up",
       {{"list", Qt::Key_Backspace}, {"field", Qt::Key_Return}},
       "",
       true,
       "/",
       {"..", "nebenan", "start"}},
      {"Alt+Up in the field goes up",
       {{"field", Qt::Key_Up, Qt::AltModifier}},
       "",
       false,
       "",
       {"..", "nebenan", "start"}},
      {"a typed path that is no folder",
       {{"field", Qt::Key_Return}},
       "/gibt/es/nicht",
       false,
       "",
       {"..", "Bilder", "Musik"}},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    QStringList listed;
    QString said;
    bool openAfterKeys = false;
    const Browsed browsed = Browse(dir / "start", [&](QLineEdit* path, QListWidget* folders) {
      path->window()->activateWindow();  // focus moves as in an active window
      ASSERT_TRUE(QTest::qWaitForWindowActive(path->window()));
      if (!spec.typed.empty()) QTest::keyClicks(path, QString::fromStdString(spec.typed));
      for (const Key& key : spec.keys) {
        QWidget* target = std::string_view(key.where) == "list" ? static_cast<QWidget*>(folders) : path;
        target->setFocus();
        QTest::keyClick(target, key.key, key.modifiers);
        if (!path->window()->isVisible()) break;
        WaitForListing(folders);
        listed = Entries(folders);
      }
      openAfterKeys = path->window()->isVisible();
      if (auto* label = path->window()->findChild<QLabel*>(); label != nullptr && label->isVisible()) {
        said = label->text();
      }
      if (openAfterKeys) QTest::keyClick(path, Qt::Key_Escape);
    });
    EXPECT_EQ(browsed.chosen, spec.chosen);
    EXPECT_EQ(openAfterKeys, !spec.chosen);
    if (spec.chosen) {
      EXPECT_EQ(browsed.folder, spec.folder == "/" ? dir.Path() + "/" : dir / spec.folder);
    }
    EXPECT_EQ(listed, spec.listed);
    EXPECT_EQ(said, spec.typed.empty() ? QString() : QString::fromUtf8("\u201E/gibt/es/nicht\u201C ist kein Ordner."));
  }
}

// Moving the focus by keys changes nothing: Tab into the list leaves the
// field as it was, and Enter on the focused "Abbrechen" cancels.
TEST(FolderBrowser, ByKeyboardFocusAloneChoosesNothing) {
  TempDir dir;
  dir.MakeDir("start/Bilder");
  const struct {
    const char* name;
    std::vector<Qt::Key> keys;  // from the field; with Shift held for Backtab
    bool chosen;
  } specs[] = {
      {"Tab into the list, Shift+Tab back, Enter", {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return}, true},
      {"Shift+Tab onto Abbrechen, Enter", {Qt::Key_Backtab, Qt::Key_Return}, false},
      {"Tab, Tab onto Auswaehlen, Enter", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, true},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    QString fieldAfterTab;
    bool open = false;
    const Browsed browsed = Browse(dir / "start", [&](QLineEdit* path, QListWidget*) {
      path->window()->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(path->window()));
      for (const Qt::Key key : spec.keys) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused, key == Qt::Key_Backtab ? Qt::Key_Tab : key,
                        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        if (!path->window()->isVisible()) break;
        if (key == Qt::Key_Tab && fieldAfterTab.isEmpty()) fieldAfterTab = path->text();
      }
      open = path->window()->isVisible();
      if (open) QTest::keyClick(path, Qt::Key_Escape);
    });
    EXPECT_FALSE(open);
    EXPECT_EQ(browsed.chosen, spec.chosen);
    if (spec.chosen) {
      EXPECT_EQ(browsed.folder, dir / "start");
    }
    if (!fieldAfterTab.isEmpty()) {
      EXPECT_EQ(fieldAfterTab, QString::fromStdString(dir / "start"));
    }
  }
}

// The field and the list have visible labels that name them, and "... ist
// kein Ordner." is an alert a screen reader speaks.
TEST(FolderBrowser, LabelledControlsAndAnAlert) {
  TempDir dir;
  QStringList labels;
  QAccessible::Role role = QAccessible::NoRole;
  QString alert;
  bool listFocusedByKey = false;
  bool fieldFocusedByKey = false;
  Browse(dir.Path(), [&](QLineEdit* path, QListWidget* folders) {
    for (QLabel* label : path->window()->findChildren<QLabel*>()) {
      if (label->buddy() == path || label->buddy() == folders) labels << label->text();
    }
    path->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(path->window()));
    QTest::keyClick(path, Qt::Key_D, Qt::AltModifier);
    listFocusedByKey = folders->hasFocus();
    QTest::keyClick(folders, Qt::Key_O, Qt::AltModifier);
    fieldFocusedByKey = path->hasFocus();
    QTest::keyClicks(path, "x");
    QTest::keyClick(path, Qt::Key_Return);
    for (QLabel* label : path->window()->findChildren<QLabel*>()) {
      if (!label->isVisible() || label->buddy() != nullptr) continue;
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
      role = accessible->role();
      alert = accessible->text(QAccessible::Name);
    }
    QTest::keyClick(path, Qt::Key_Escape);
  });
  EXPECT_EQ(labels, (QStringList{"&Ordner:", "Ordner &darin:"}));
  EXPECT_TRUE(listFocusedByKey) << "Alt+D";
  EXPECT_TRUE(fieldFocusedByKey) << "Alt+O";
  EXPECT_EQ(role, QAccessible::AlertMessage);
  EXPECT_TRUE(alert.endsWith(QString::fromUtf8("x\u201C ist kein Ordner."))) << alert.toStdString();
}

}  // namespace
}  // namespace zwirnel
