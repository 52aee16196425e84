/*
 * Asks a TMemo for its accessibility interface through Qt, as a screen reader does, and checks the
 * answers. Offsets run through the whole log: each line adds its length and one for its break, and
 * a range leaves out its end. The tests go from role and states through reading by unit to caret,
 * selection and places on screen. They count on InstallMemoAccessibility having been registered to
 * run before them, as a global test environment.
 */
#include "platform/widgets/memo/memo_accessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>

namespace zwirnel {
namespace {

// Gives null both when Qt has no interface for the memo and when that interface offers no text, so
// callers assert on the result before they use it.
QAccessibleTextInterface* TextOf(TMemo& memo) {
  QAccessibleInterface* memoInterface = QAccessible::queryAccessibleInterface(&memo);
  return memoInterface != nullptr ? memoInterface->textInterface() : nullptr;
}

TEST(MemoAccessible, IsAReadOnlyMultiLineText) {
  TMemo memo(nullptr);
  QAccessibleInterface* memoInterface = QAccessible::queryAccessibleInterface(&memo);
  ASSERT_NE(memoInterface, nullptr);
  EXPECT_EQ(memoInterface->role(), QAccessible::EditableText);
  EXPECT_TRUE(memoInterface->state().readOnly);
  EXPECT_TRUE(memoInterface->state().multiLine);
  EXPECT_NE(memoInterface->textInterface(), nullptr);
}

// A screen reader reads the log a character, a word or a line at a time;
// a line ends with its line break.
TEST(MemoAccessible, ReadsCharactersWordsAndLines) {
  TMemo memo(nullptr);
  memo.SetLines({"0: /a/bericht.doc", "Fertig."});
  QAccessibleTextInterface* text = TextOf(memo);
  ASSERT_NE(text, nullptr);
  // 17 characters and a break make 18 for the first line, 7 and a break make 8 for the second: 26
  // in all.
  EXPECT_EQ(text->characterCount(), 26);
  EXPECT_EQ(text->text(3, 20), "/a/bericht.doc\nFe");

  enum Read { kAt, kBefore, kAfter };
  struct {
    const char* name;
    Read read;
    int offset;
    QAccessible::TextBoundaryType boundary;
    QString text;
    // An empty answer comes with two kinds of range: -1 to -1 before the first line, but the end
    // of the text, 26 to 26, after the last.
    int start;
    int end;
  } specs[] = {
      {"first character", kAt, 0, QAccessible::CharBoundary, "0", 0, 1},
      {"line break", kAt, 17, QAccessible::CharBoundary, "\n", 17, 18},
      {"word", kAt, 8, QAccessible::WordBoundary, "bericht", 6, 13},
      {"word after", kAfter, 8, QAccessible::WordBoundary, ".", 13, 14},
      {"line", kAt, 3, QAccessible::LineBoundary, "0: /a/bericht.doc\n", 0, 18},
      {"last line", kAt, 20, QAccessible::LineBoundary, "Fertig.\n", 18, 26},
      {"line after", kAfter, 3, QAccessible::LineBoundary, "Fertig.\n", 18, 26},
      {"line before", kBefore, 20, QAccessible::LineBoundary, "0: /a/bericht.doc\n", 0, 18},
      {"nothing before the first line", kBefore, 3, QAccessible::LineBoundary, "", -1, -1},
      {"nothing after the last line", kAfter, 20, QAccessible::LineBoundary, "", 26, 26},
      {"everything", kAt, 9, QAccessible::NoBoundary, "0: /a/bericht.doc\nFertig.\n", 0, 26},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    int start = 0;
    int end = 0;
    const QString read = spec.read == kAt       ? text->textAtOffset(spec.offset, spec.boundary, &start, &end)
                         : spec.read == kBefore ? text->textBeforeOffset(spec.offset, spec.boundary, &start, &end)
                                                : text->textAfterOffset(spec.offset, spec.boundary, &start, &end);
    EXPECT_EQ(read, spec.text);
    EXPECT_EQ(start, spec.start);
    EXPECT_EQ(end, spec.end);
  }
}

// A line that wraps is read row by row, as the screen shows it; its rows
// put together are the line, and a sentence is still the whole line.
TEST(MemoAccessible, AWrappedLineIsReadRowByRow) {
  TMemo memo(nullptr);
  // Only 120 pixels wide, so that the path cannot fit on one row.
  memo.setGeometry(0, 0, 120, 100);
  const QString line = "0: /ein/recht/langer/pfad/der/umbricht/datei.txt";
  memo.SetLines({line.toStdString(), "Fertig."});
  memo.show();
  QAccessibleTextInterface* text = TextOf(memo);
  ASSERT_NE(text, nullptr);
  QStringList rows;
  int start = 0;
  int end = 0;
  // Each row must start where the one before ended, and must not be empty, or the loop would never
  // finish. The offset line.size() is that of the line break, so the last row ends one past it and
  // stops the loop.
  for (int offset = 0; offset <= line.size(); offset = end) {
    rows << text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
    ASSERT_EQ(start, offset);
    ASSERT_GT(end, offset);
  }
  EXPECT_GT(rows.size(), 1) << "the line wraps";
  EXPECT_EQ(rows.join(""), line + "\n");
  EXPECT_EQ(text->textAtOffset(5, QAccessible::SentenceBoundary, &start, &end), line + "\n");
}

TEST(MemoAccessible, SetsAndReportsTheCaretAndTheSelection) {
  TMemo memo(nullptr);
  memo.setGeometry(0, 0, 300, 120);
  memo.SetLines({"0: /a/bericht.doc", "Fertig."});
  memo.show();
  QAccessibleTextInterface* text = TextOf(memo);
  ASSERT_NE(text, nullptr);
  // The second line starts at 18, so 19 is the place after its first letter.
  text->setCursorPosition(19);
  EXPECT_EQ(memo.SelStart(), 19);
  EXPECT_EQ(text->selectionCount(), 0);
  text->setSelection(0, 6, 13);
  EXPECT_EQ(memo.SelectedText(), "bericht");
  int start = 0;
  int end = 0;
  text->selection(0, &start, &end);
  EXPECT_EQ(std::pair(start, end), std::pair(6, 13));
  // The caret sits at the end of the range given to setSelection, not at its start.
  EXPECT_EQ(text->cursorPosition(), 13);

  const QRect character = text->characterRect(6);
  ASSERT_FALSE(character.isNull());
  // characterRect and offsetAtPoint both work in screen coordinates, so the middle of a
  // character's rectangle must lead back to its offset. The point outside the memo has to be
  // mapped to the screen first.
  EXPECT_EQ(text->offsetAtPoint(character.center()), 6);
  EXPECT_EQ(text->offsetAtPoint(memo.mapToGlobal(QPoint(-5, -5))), -1);
}

}  // namespace
}  // namespace zwirnel
