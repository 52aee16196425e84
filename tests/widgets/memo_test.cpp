/*
 * Checks a memo's text as lines, as one string and as caret positions, which have to agree. Each
 * line counts its own line break, so offsets and the end of the text include the last one. Most
 * tests read the memo straight after changing it; one lets the event loop run first, and the
 * typing test sends key events to the widget.
 */
#include "platform/widgets/memo.h"

#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "platform/widgets/application.h"

namespace zwirnel {
namespace {

// The program speaks German whatever the system's locale, also where Qt
// provides the texts, as in the log's context menu.
TEST(TMemo, ContextMenuSpeaksGerman) {
  // Loaded before the menu is created, so that Qt's texts are already German when the actions get
  // them.
  LoadGermanQtTexts();
  TMemo memo(nullptr);
  memo.SetLines({"eins"});
  const std::unique_ptr<QMenu> menu(memo.CreateContextMenu());
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    // Qt may put the shortcut behind a tab in an action's text; only the part before it is
    // compared, with the mnemonic's ampersand kept.
    if (!action->isSeparator()) texts << action->text().section('\t', 0, 0);
  }
  EXPECT_TRUE(texts.contains("&Kopieren")) << texts.join(" | ").toStdString();
  EXPECT_TRUE(texts.contains(QString::fromUtf8("Alles ausw\u00E4hlen"))) << texts.join(" | ").toStdString();
}

TEST(TMemo, LinesEachEndInALineBreakAndTheLastEmptyLineIsNotCounted) {
  TMemo memo(nullptr);
  memo.SetLines({"", "  eins", ""});
  EXPECT_EQ(memo.Count(), 3);
  EXPECT_EQ(memo.Line(1), "  eins");
  EXPECT_EQ(memo.Text(), "\n  eins\n\n");
  // The lines start at 0, 1 and 8: one break, then six characters and a break, then one break,
  // which makes 9 in all.
  EXPECT_EQ(memo.LineIndex(3), 9) << "the empty line after the text begins at its end";
  EXPECT_EQ(memo.LineIndex(4), -1);
}

TEST(TMemo, SetLineReplacesInPlaceAndAddAppendsWithTheCaretBehind) {
  TMemo memo(nullptr);
  memo.SetLines({"a", "b"});
  memo.SetLine(0, "a1.0.2.0");
  memo.Add("c");
  EXPECT_EQ(memo.Count(), 3);
  // Read without running the event loop, so the added line has to be in the text at once.
  EXPECT_EQ(memo.Text(), "a1.0.2.0\nb\nc\n");
  EXPECT_EQ(memo.SelStart(), static_cast<int>(memo.Text().size()));
}

TEST(TMemo, AddedLinesReachTheControlWhenTheEventLoopComesBack) {
  TMemo memo(nullptr);
  memo.Add("eins");
  memo.Add("zwei");
  QApplication::processEvents();
  EXPECT_EQ(memo.Text(), "eins\nzwei\n");
  EXPECT_EQ(memo.SelStart(), static_cast<int>(memo.Text().size()));
}

TEST(TMemo, ShowsControlCharactersAsQuestionMarks) {
  TMemo memo(nullptr);
  // The line break inside the string must not begin a second line, or one entry could pass for
  // two.
  memo.Add("0: /a/x\n1: /forged");
  EXPECT_EQ(memo.Count(), 1);
  EXPECT_EQ(memo.Line(0), "0: /a/x?1: /forged");
}

TEST(TMemo, SelStartBeyondTheEndStopsAtTheEnd) {
  TMemo memo(nullptr);
  memo.SetLines({"abc"});
  memo.SetSelStart(100);
  // Three characters and the line break make 4, the last valid position.
  EXPECT_EQ(memo.SelStart(), 4);
  memo.SetSelStart(-1);
  EXPECT_EQ(memo.SelStart(), 0);
}

TEST(TMemo, RefusesTypedTextButKeepsItSelectable) {
  TMemo memo(nullptr);
  memo.SetLines({"fest"});
  memo.show();
  memo.setFocus();
  QTest::keyClicks(&memo, "neu");
  QTest::keyClick(&memo, Qt::Key_Backspace);
  QTest::keyClick(&memo, Qt::Key_Return);
  EXPECT_EQ(memo.Text(), "fest\n");
  memo.SelectAll();
  EXPECT_EQ(memo.SelectedText(), "fest\n");
}

}  // namespace
}  // namespace zwirnel
