// The log's caret and selection without a widget: real key events carried
// out on a LogCursor over a LogGeometry of a fixed size, against a
// QTextCursor in a document of the same text, laid out at the same width, in
// the same font and with the same wrapping as Qt's plain text view.
#include "platform/widgets/memo/log_cursor.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <string>
#include <vector>

#include "platform/widgets/memo/log_geometry.h"
#include "platform/widgets/memo/log_keys.h"
#include "report_lines.h"

namespace zwirnel {
namespace {

constexpr QSize kViewSize(380, 285);

QFont SmallFont() {
  QFont font;
  font.setPixelSize(11);
  return font;
}

// A report, with a line of characters of two UTF-16 units and one that
// wraps at spaces among its first lines.
std::vector<std::string> LinesToMoveIn() {
  std::vector<std::string> lines = ReportLines(30);
  lines.insert(lines.begin() + 3, {"A\u0308rgerbericht \U0001F4C1 Ordner_1 und Ba\u0308r.txt",
                                   "Durchsuche Verzeichnisse nach Dateien, eine nach der anderen, bis keine mehr "
                                   "bleibt und alle gleichnamigen gefunden sind."});
  return lines;
}

// A log's caret and selection with no widget anywhere.
struct Log {
  explicit Log(const std::vector<std::string>& text) {
    for (const std::string& line : text) lines.Append(line);
    geometry.Relayout(SmallFont());
    geometry.UpdateRange();
  }
  LogLines lines;
  LogGeometry geometry{lines, [] { return kViewSize; }};
  LogCursor cursor{lines, geometry};

  KeyOutcome Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    const QKeyEvent event(QEvent::KeyPress, key, modifiers);
    const KeyOutcome outcome = CarryOutKey(event, cursor, geometry);
    if (outcome == KeyOutcome::kCaretMoved) geometry.EnsureVisible(cursor.Caret());
    return outcome;
  }
  int Position(TextPoint point) const { return static_cast<int>(PositionOf(lines, point)); }
};

// The same text in a document, each line a block.
struct Reference {
  explicit Reference(const std::vector<std::string>& text) {
    document.setDefaultFont(SmallFont());
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    std::string all;
    for (const std::string& line : text) all += line + '\n';
    document.setPlainText(QString::fromStdString(all));
    // The view's width, the same margin on either side as the log's.
    document.setDocumentMargin(LogGeometry::kMargin);
    document.setTextWidth(kViewSize.width());
    cursor = QTextCursor(&document);
    // Lays the whole text out now, not a part at a time as it is shown.
    document.documentLayout()->blockBoundingRect(document.lastBlock());
  }
  // The move QPlainTextEdit's text control makes for a key.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    const bool control = modifiers & Qt::ControlModifier;
    const auto mode = modifiers & Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    switch (key) {
      case Qt::Key_Left: cursor.movePosition(control ? QTextCursor::WordLeft : QTextCursor::Left, mode); break;
      case Qt::Key_Right: cursor.movePosition(control ? QTextCursor::WordRight : QTextCursor::Right, mode); break;
      case Qt::Key_Up: cursor.movePosition(QTextCursor::Up, mode); break;
      case Qt::Key_Down: cursor.movePosition(QTextCursor::Down, mode); break;
      case Qt::Key_Home: cursor.movePosition(control ? QTextCursor::Start : QTextCursor::StartOfLine, mode); break;
      case Qt::Key_End: cursor.movePosition(control ? QTextCursor::End : QTextCursor::EndOfLine, mode); break;
      default: FAIL() << "no reference for key " << key;
    }
  }
  QTextDocument document;
  QTextCursor cursor;
};

struct Key {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

struct Spec {
  const char* name;
  std::vector<Key> keys;
};

TEST(LogCursor, KeysMoveCaretAndSelectionAsQtsTextCursorDoes) {
  constexpr auto kCtrl = Qt::ControlModifier;
  constexpr auto kShift = Qt::ShiftModifier;
  const std::vector<Key> down9(9, Key{Qt::Key_Down});
  auto then = [](std::vector<Key> keys, std::initializer_list<Key> more) {
    keys.insert(keys.end(), more);
    return keys;
  };
  const Spec specs[] = {
      {"right and down", {{Qt::Key_Right}, {Qt::Key_Down}, {Qt::Key_Down}}},
      {"words right", {{Qt::Key_Down}, {Qt::Key_Right, kCtrl}, {Qt::Key_Right, kCtrl}}},
      {"end of text", {{Qt::Key_End, kCtrl}}},
      {"end of text and back up", {{Qt::Key_End, kCtrl}, {Qt::Key_Up}, {Qt::Key_Up}}},
      {"select to the end of a wrapped row", then(down9, {{Qt::Key_End, kShift}})},
      {"end of a wrapped row's second row", then(down9, {{Qt::Key_Down}, {Qt::Key_End}})},
      {"home on a wrapped row's second row", then(down9, {{Qt::Key_Down}, {Qt::Key_End}, {Qt::Key_Home}})},
      {"select all by keys", {{Qt::Key_End, kCtrl | kShift}}},
      {"select to the start", {{Qt::Key_End, kCtrl}, {Qt::Key_Up}, {Qt::Key_Home, kCtrl | kShift}}},
      {"left after selecting right",
       {{Qt::Key_Down}, {Qt::Key_Right, kShift}, {Qt::Key_Right, kShift}, {Qt::Key_Left}}},
      {"right after selecting left",
       {{Qt::Key_Down},
        {Qt::Key_Right},
        {Qt::Key_Right},
        {Qt::Key_Left, kShift},
        {Qt::Key_Left, kShift},
        {Qt::Key_Right}}},
      {"right after selecting right", {{Qt::Key_Right, kShift}, {Qt::Key_Right}}},
      {"over a combining mark", {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Right}}},
      {"over a symbol of two units",
       {{Qt::Key_Down},
        {Qt::Key_Down},
        {Qt::Key_Down},
        {Qt::Key_Right, kCtrl},
        {Qt::Key_Right},
        {Qt::Key_Right},
        {Qt::Key_Right, kShift}}},
      {"words left from a line's end",
       {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_End}, {Qt::Key_Left, kCtrl}, {Qt::Key_Left, kCtrl}}},
      {"end of a row that wraps at a space",
       {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_End}}},
      {"select to the end of a row that wraps at a space",
       {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_End, kShift}}},
      {"left at a line's start goes to the line before", {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Left}}},
      {"right at a line's end goes to the next line", {{Qt::Key_Down}, {Qt::Key_End}, {Qt::Key_Right}}},
  };
  const std::vector<std::string> lines = LinesToMoveIn();
  for (const Spec& spec : specs) {
    SCOPED_TRACE(spec.name);
    Log log(lines);
    Reference reference(lines);
    for (const Key& key : spec.keys) {
      EXPECT_EQ(log.Press(key.key, key.modifiers), KeyOutcome::kCaretMoved);
      reference.Press(key.key, key.modifiers);
    }
    EXPECT_EQ(log.Position(log.cursor.Caret()), reference.cursor.position());
    EXPECT_EQ(log.Position(log.cursor.Anchor()), reference.cursor.anchor());
  }
}

// Paging scrolls the view by what it shows and takes the caret along to the
// first row at or below its height on screen; where the view cannot scroll
// on, the caret goes to the first or the last row.
TEST(LogCursor, PagesKeepTheCaretsHeightOnScreen) {
  Log log(LinesToMoveIn());
  const int rowsInView = log.geometry.VisibleRows();
  log.Press(Qt::Key_Down, Qt::NoModifier);
  log.Press(Qt::Key_Down, Qt::NoModifier);
  const int caretY = log.geometry.ScreenY(log.geometry.RowOf(log.cursor.Caret()));
  ASSERT_EQ(log.Press(Qt::Key_PageDown, Qt::NoModifier), KeyOutcome::kCaretMoved);
  EXPECT_EQ(log.geometry.Top(), log.geometry.Rows().Advance({}, rowsInView));
  const int pagedY = log.geometry.ScreenY(log.geometry.RowOf(log.cursor.Caret()));
  EXPECT_GE(pagedY, caretY);
  EXPECT_LT(pagedY - log.geometry.Rows().RowHeight(), caretY);
  EXPECT_FALSE(log.cursor.HasSelection());

  const TextPoint paged = log.cursor.Caret();
  log.Press(Qt::Key_PageUp, Qt::ShiftModifier);
  EXPECT_EQ(log.geometry.Top(), RowPoint{});
  EXPECT_EQ(log.cursor.Caret(), (TextPoint{0, 0}));
  EXPECT_EQ(log.cursor.Anchor(), paged);

  log.Press(Qt::Key_End, Qt::ControlModifier);
  log.Press(Qt::Key_PageDown, Qt::NoModifier);
  EXPECT_EQ(log.geometry.Top(), log.geometry.LastTop());
  EXPECT_EQ(log.cursor.Caret(), (TextPoint{log.lines.Count(), 0}));
}

TEST(LogCursor, CtrlUpAndDownScrollARowAndLeaveTheCaret) {
  Log log(LinesToMoveIn());
  EXPECT_EQ(log.Press(Qt::Key_Down, Qt::ControlModifier), KeyOutcome::kViewScrolled);
  EXPECT_EQ(log.geometry.Top(), (RowPoint{1, 0}));
  EXPECT_EQ(log.cursor.Caret(), (TextPoint{0, 0}));
  EXPECT_EQ(log.Press(Qt::Key_Up, Qt::ControlModifier), KeyOutcome::kViewScrolled);
  EXPECT_EQ(log.Press(Qt::Key_Up, Qt::ControlModifier), KeyOutcome::kViewScrolled);
  EXPECT_EQ(log.geometry.Top(), RowPoint{});
  EXPECT_EQ(log.Press(Qt::Key_A, Qt::NoModifier), KeyOutcome::kNone);
}

// A drag after a double click keeps the clicked word and grows by words;
// after a triple click by whole lines, backwards as well.
TEST(LogCursor, DragsGrowByTheClickedUnit) {
  Log log({"alpha beta gamma", "delta epsilon", "zeta"});
  log.cursor.SelectUnitAt(LogCursor::DragUnit::kWord, {0, 7});
  EXPECT_EQ(log.cursor.Selection(), std::pair(TextPoint{0, 6}, TextPoint{0, 10}));
  EXPECT_TRUE(log.cursor.DragTo({0, 8}, 0));  // within the word: the word stays
  EXPECT_EQ(log.cursor.Selection(), std::pair(TextPoint{0, 6}, TextPoint{0, 10}));

  log.cursor.SelectUnitAt(LogCursor::DragUnit::kLine, {1, 3});
  EXPECT_EQ(log.cursor.Selection(), std::pair(TextPoint{1, 0}, TextPoint{2, 0}));
  EXPECT_TRUE(log.cursor.DragTo({0, 2}, 0));
  EXPECT_EQ(log.cursor.Anchor(), (TextPoint{2, 0}));
  EXPECT_EQ(log.cursor.Caret(), (TextPoint{0, 0}));
  EXPECT_TRUE(log.cursor.DragTo({2, 1}, 0));
  EXPECT_EQ(log.cursor.Selection(), std::pair(TextPoint{1, 0}, TextPoint{3, 0}));
}

}  // namespace
}  // namespace zwirnel
