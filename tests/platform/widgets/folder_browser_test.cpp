#include "platform/widgets/folder_browser.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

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

// Opens the folder browser at start and lets answer work the dialog.
Browsed Browse(const std::string& start, std::function<void(QLineEdit*, QListWidget*)> answer) {
  Browsed browsed;
  browsed.folder = start;
  testing::WhenModalShown([&](QWidget* dialog) {
    auto* path = dialog->findChild<QLineEdit*>();
    auto* folders = dialog->findChild<QListWidget*>();
    browsed.title = dialog->windowTitle();
    browsed.pathFieldHasFocus = dialog->focusWidget() == path;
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

TEST(FolderBrowser, DoubleClickOpensAFolder) {
  TempDir dir;
  dir.MakeDir("oben/unten");
  QStringList afterOpening;
  const Browsed browsed = Browse(dir.Path(), [&](QLineEdit* path, QListWidget* folders) {
    emit folders->itemActivated(folders->findItems("oben", Qt::MatchExactly).value(0));
    for (int i = 0; i < folders->count(); ++i) afterOpening << folders->item(i)->text();
    QTest::keyClick(path, Qt::Key_Return);
  });
  EXPECT_EQ(afterOpening, (QStringList{"..", "unten"}));
  EXPECT_EQ(browsed.folder, dir / "oben");
}

}  // namespace
}  // namespace zwirnel
