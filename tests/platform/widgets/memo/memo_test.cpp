#include "platform/widgets/memo/memo.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/widgets/application.h"

namespace zwirnel {
namespace {

int RowHeight(const TMemo& memo) { return memo.fontMetrics().lineSpacing(); }

// The middle of display row `row` in view, in the viewport's coordinates.
int RowY(const TMemo& memo, int row) { return TMemo::kMargin + row * RowHeight(memo) + RowHeight(memo) / 2; }

// Where every display row begins, by LineIndex.
std::vector<int> RowStarts(const TMemo& memo) {
  std::vector<int> starts;
  for (int row = 0; memo.LineIndex(row) >= 0; ++row) starts.push_back(memo.LineIndex(row));
  return starts;
}

void SendMouse(TMemo& memo, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, memo.viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(memo.viewport(), &event);
}

void Click(TMemo& memo, QPoint at) {
  SendMouse(memo, QEvent::MouseButtonPress, at, Qt::LeftButton);
  SendMouse(memo, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// The program speaks German whatever the system's locale, also where Qt
// provides the texts, as in the log's context menu.
TEST(TMemo, ContextMenuSpeaksGerman) {
  LoadGermanQtTexts();
  TMemo memo(nullptr);
  memo.SetLines({"eins"});
  const std::unique_ptr<QMenu> menu(memo.CreateContextMenu());
  QStringList texts;
  QList<QKeySequence> keys;
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    texts << action->text();
    keys << action->shortcut();
    EXPECT_TRUE(action->isShortcutVisibleInContextMenu()) << action->text().toStdString();
  }
  EXPECT_EQ(texts, (QStringList{"&Kopieren", QString::fromUtf8("&Alles ausw\u00E4hlen")}))
      << "each with an access key, and its shortcut not a part of its name";
  EXPECT_EQ(keys, (QList<QKeySequence>{QKeySequence::Copy, QKeySequence::SelectAll}));
}

TEST(TMemo, LinesEachEndInALineBreakAndTheLastEmptyLineIsNotCounted) {
  TMemo memo(nullptr);
  memo.SetLines({"", "  eins", ""});
  EXPECT_EQ(memo.Count(), 3);
  EXPECT_EQ(memo.Line(1), "  eins");
  EXPECT_EQ(memo.Text(), "\n  eins\n\n");
  EXPECT_EQ(memo.LineIndex(3), 9) << "the empty line after the text begins at its end";
  EXPECT_EQ(memo.LineIndex(4), -1);
}

TEST(TMemo, SetLineReplacesInPlaceAndAddAppendsWithTheCaretBehind) {
  TMemo memo(nullptr);
  memo.SetLines({"a", "b"});
  memo.SetLine(0, "a1.0.2.0");
  memo.Add("c");
  EXPECT_EQ(memo.Count(), 3);
  EXPECT_EQ(memo.Text(), "a1.0.2.0\nb\nc\n");
  EXPECT_EQ(memo.SelStart(), static_cast<int>(memo.Text().size()));
}

// Lines added are shown when the event loop comes back: the view then ends
// with the empty line behind the last line break, where the caret stands.
TEST(TMemo, AddedLinesScrollIntoViewWhenTheEventLoopComesBack) {
  TMemo memo(nullptr);
  memo.setGeometry(0, 0, 240, 120);
  memo.show();
  for (int line = 0; line < 500; ++line) memo.Add("Zeile " + std::to_string(line));
  EXPECT_EQ(memo.verticalScrollBar()->value(), 0) << "not before";
  QApplication::processEvents();
  EXPECT_GT(memo.verticalScrollBar()->maximum(), 490);
  EXPECT_EQ(memo.verticalScrollBar()->value(), memo.verticalScrollBar()->maximum());
  EXPECT_EQ(memo.SelStart(), static_cast<int>(memo.Text().size()));

  const int bottomRow = (memo.viewport()->height() - TMemo::kMargin) / RowHeight(memo) - 1;
  Click(memo, QPoint(40, RowY(memo, bottomRow)));
  EXPECT_EQ(memo.SelStart(), static_cast<int>(memo.Text().size())) << "the bottom row is the empty last line";
  Click(memo, QPoint(TMemo::kMargin, RowY(memo, bottomRow - 1)));
  EXPECT_EQ(memo.SelStart(), static_cast<int>(memo.Text().size() - std::string("Zeile 499\n").size()));
}

// Shows 500 short lines in a memo of 240 x 120 pixels, scrolled to the end.
void ShowFiveHundredLines(TMemo& memo) {
  memo.setGeometry(0, 0, 240, 120);
  for (int line = 0; line < 500; ++line) memo.Add("Zeile " + std::to_string(line));
  memo.show();
  QApplication::processEvents();
}

// The wheel scrolls by rows, as many a notch as the system says, and stops
// at either end of the text; with Ctrl it does not scroll.
TEST(TMemo, WheelScrollsByRowsAndStopsAtTheEnds) {
  TMemo memo(nullptr);
  ShowFiveHundredLines(memo);
  QScrollBar* bar = memo.verticalScrollBar();
  const int bottom = bar->value();
  const auto turnWheel = [&](int angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF at(20, 20);
    QWheelEvent event(at, memo.viewport()->mapToGlobal(at), {}, QPoint(0, angle), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(memo.viewport(), &event);
  };
  turnWheel(120, Qt::ControlModifier);
  EXPECT_EQ(bar->value(), bottom) << "Ctrl+wheel, a zoom in Qt's own view, does not scroll";
  turnWheel(120);
  EXPECT_EQ(bar->value(), bottom - QApplication::wheelScrollLines());
  turnWheel(-360);
  EXPECT_EQ(bar->value(), bottom);
  for (int notch = 0; notch < 200; ++notch) turnWheel(120);
  EXPECT_EQ(bar->value(), 0);
}

// The menu key (Shift+F10, the Menu key), with the caret scrolled out of
// view, brings the caret's line into view before the menu opens for it.
TEST(TMemo, MenuKeyBringsTheCaretIntoView) {
  TMemo memo(nullptr);
  ShowFiveHundredLines(memo);
  QScrollBar* bar = memo.verticalScrollBar();
  const int atCaret = bar->value();
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  ASSERT_EQ(bar->value(), 0);
  int lineOfMenu = -1;
  int valueAtMenu = -1;
  memo.OnContextMenu = [&](QMenu&, int line) {
    lineOfMenu = line;
    valueAtMenu = bar->value();
    QTimer::singleShot(0, [] { QApplication::activePopupWidget()->close(); });
  };
  QTest::keyClick(&memo, Qt::Key_F10, Qt::ShiftModifier);  // as the Menu key asks
  EXPECT_EQ(lineOfMenu, 500);
  EXPECT_EQ(valueAtMenu, atCaret);
}

// A line longer than the memo is wide wraps at word boundaries onto further
// display rows, and LineIndex counts those rows, also before the memo is
// first shown, when start-up places the caret.
TEST(TMemo, WrapsLongLinesAtItsWidthAndCountsDisplayRows) {
  const std::string longLine =
      "eins zwei drei vier f\u00FCnf sechs sieben acht neun zehn elf zw\u00F6lf dreizehn vierzehn "
      "f\u00FCnfzehn sechzehn siebzehn achtzehn neunzehn zwanzig";
  const int longLength = QString::fromStdString(longLine).size();
  TMemo memo(nullptr);
  memo.setGeometry(0, 0, 200, 150);
  memo.SetLines({longLine, "kurz"});
  const std::vector<int> hidden = RowStarts(memo);
  memo.show();
  QApplication::processEvents();
  EXPECT_EQ(RowStarts(memo), hidden) << "the same rows before and after showing";

  ASSERT_GE(hidden.size(), 5u) << "the long line wraps onto three rows or more";
  const QString text = QString::fromStdString(longLine);
  const size_t longRows = hidden.size() - 2;
  for (size_t row = 1; row < longRows; ++row) {
    SCOPED_TRACE(row);
    EXPECT_GT(hidden[row], hidden[row - 1]);
    EXPECT_EQ(text[hidden[row] - 1], ' ') << "broken after a blank";
  }
  EXPECT_EQ(hidden[longRows], longLength + 1) << "\"kurz\" begins a row of its own";
  EXPECT_EQ(hidden[longRows + 1], longLength + 1 + 5) << "and the empty last line";

  memo.resize(400, 150);
  EXPECT_LT(RowStarts(memo).size(), hidden.size()) << "wider, fewer rows";
}

// The rows wholly in view, by their number in rows (where each row begins).
std::set<size_t> RowsInView(TMemo& memo, const std::vector<int>& rows) {
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&memo)->textInterface();
  const QPoint origin = memo.viewport()->mapToGlobal(QPoint(0, 0));
  std::set<size_t> inView;
  for (size_t row = 0; row < rows.size(); ++row) {
    const QRect rect = text->characterRect(rows[row]).translated(-origin);
    if (!rect.isNull() && rect.top() >= 0 && rect.bottom() < memo.viewport()->height()) inView.insert(row);
  }
  return inView;
}

// Paging through a log of wrapped lines, by the scroll bar or by keys,
// shows every row on the way from the top to the end.
TEST(TMemo, PagingShowsEveryRow) {
  std::vector<std::string> lines;
  for (int line = 0; line < 120; ++line) {
    lines.push_back(line % 3 != 0 ? "Zeile " + std::to_string(line)
                                  : "/srv/freigabe/gemeinsam/sicherung/2026/dezember/woche/tag/ein_langer_name_" +
                                        std::to_string(line) + ".txt");
  }
  const struct {
    const char* name;
    std::function<void(TMemo&)> page;
  } specs[] = {
      {"scroll bar below its handle",
       [](TMemo& memo) {
         QScrollBar* bar = memo.verticalScrollBar();
         QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() - 20));
       }},
      {"PageDown", [](TMemo& memo) { QTest::keyClick(&memo, Qt::Key_PageDown); }},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    TMemo memo(nullptr);
    memo.setGeometry(0, 0, 300, 200);
    memo.SetLines(lines);
    memo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
    const std::vector<int> rows = RowStarts(memo);
    std::set<size_t> seen;
    for (int page = 0; page < 100 && !seen.contains(rows.size() - 1); ++page) {
      seen.merge(RowsInView(memo, rows));
      spec.page(memo);
    }
    for (size_t row = 0; row < rows.size(); ++row) EXPECT_TRUE(seen.contains(row)) << "row " << row << " never shown";
  }
}

// End on a row of a wrapped line stops behind the row's last character
// (only a blank that the row broke at stays out), so that Shift+End on
// each row, copied row by row, gives the whole line.
TEST(TMemo, ShiftEndSelectsEachRowOfAWrappedLineWhole) {
  const std::string path = "/srv/freigabe/gemeinsam/sicherung/2026/dezember/woche_4/tag/bericht_mit_langem_namen.txt";
  TMemo memo(nullptr);
  memo.setGeometry(0, 0, 200, 150);
  memo.SetLines({path, "kurz"});
  memo.show();
  const std::vector<int> rows = RowStarts(memo);
  ASSERT_GE(rows.size(), 5u) << "the path wraps onto three rows or more";
  std::string joined;
  for (size_t row = 0; rows[row] < static_cast<int>(path.size()); ++row) {
    memo.SetSelStart(rows[row]);
    QTest::keyClick(&memo, Qt::Key_End, Qt::ShiftModifier);
    joined += memo.SelectedText();
  }
  EXPECT_EQ(joined, path);
}

// The keys of a read-only text move the caret, with Shift they select, and
// the selection is copied as text with a line break between lines.
TEST(TMemo, KeysMoveTheCaretAndSelectWithShift) {
  struct {
    const char* name;
    std::vector<QKeyCombination> keys;
    std::string selected;
  } specs[] = {
      {"three characters", {Qt::SHIFT | Qt::Key_Right, Qt::SHIFT | Qt::Key_Right, Qt::SHIFT | Qt::Key_Right}, "ein"},
      {"a line down, then to its end", {Qt::Key_Down, Qt::SHIFT | Qt::Key_End}, "drei"},
      {"two lines down", {Qt::SHIFT | Qt::Key_Down, Qt::SHIFT | Qt::Key_Down}, "eins zwei\ndrei\n"},
      {"from the end a line up", {Qt::CTRL | Qt::Key_End, Qt::SHIFT | Qt::Key_Up}, "vier\n"},
      {"a word", {Qt::CTRL | Qt::SHIFT | Qt::Key_Right}, "eins "},
      {"from the end of the line to the start", {Qt::Key_End, Qt::CTRL | Qt::SHIFT | Qt::Key_Home}, "eins zwei"},
      {"over a line break", {Qt::Key_End, Qt::SHIFT | Qt::Key_Right, Qt::SHIFT | Qt::Key_Right}, "\nd"},
      {"a selection ends at a move without Shift", {Qt::SHIFT | Qt::Key_Down, Qt::Key_Right}, ""},
      {"everything", {Qt::CTRL | Qt::Key_A}, "eins zwei\ndrei\nvier\n"},
  };
  TMemo memo(nullptr);
  memo.setGeometry(0, 0, 300, 120);
  memo.SetLines({"eins zwei", "drei", "vier"});
  memo.show();
  memo.setFocus();
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    memo.SetSelStart(0);
    for (const QKeyCombination key : spec.keys) QTest::keyClick(&memo, key.key(), key.keyboardModifiers());
    EXPECT_EQ(memo.SelectedText(), spec.selected);
  }
  QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "eins zwei\ndrei\nvier\n");
}

TEST(TMemo, MouseSelectsByDraggingAWordByDoubleClickAndALineByTripleClick) {
  TMemo memo(nullptr);
  memo.setGeometry(0, 0, 300, 120);
  memo.SetLines({"Datei bericht.doc", "zweite Zeile", "dritte"});
  memo.show();
  const QPoint lineStart(TMemo::kMargin, RowY(memo, 0));
  const QPoint secondLineEnd(290, RowY(memo, 1));
  SendMouse(memo, QEvent::MouseButtonPress, lineStart, Qt::LeftButton);
  SendMouse(memo, QEvent::MouseMove, secondLineEnd, Qt::LeftButton);
  SendMouse(memo, QEvent::MouseButtonRelease, secondLineEnd, Qt::NoButton);
  EXPECT_EQ(memo.SelectedText(), "Datei bericht.doc\nzweite Zeile");

  const int insideBericht = memo.fontMetrics().horizontalAdvance("Datei be") + TMemo::kMargin;
  const QPoint onBericht(insideBericht, RowY(memo, 0));
  SendMouse(memo, QEvent::MouseButtonDblClick, onBericht, Qt::LeftButton);
  SendMouse(memo, QEvent::MouseButtonRelease, onBericht, Qt::NoButton);
  EXPECT_EQ(memo.SelectedText(), "bericht");
  Click(memo, onBericht);
  EXPECT_EQ(memo.SelectedText(), "Datei bericht.doc\n") << "a third click selects the line with its break";
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  Click(memo, onBericht);
  EXPECT_EQ(memo.SelectedText(), "") << "a click later is a click";
}

// Held below the text, a dragging mouse keeps scrolling and selecting until
// it is let go.
TEST(TMemo, DraggingBelowTheTextScrollsOnUntilReleased) {
  TMemo memo(nullptr);
  memo.setGeometry(0, 0, 240, 120);
  std::vector<std::string> lines;
  for (int line = 0; line < 200; ++line) lines.push_back("Zeile " + std::to_string(line));
  memo.SetLines(lines);
  memo.show();
  const QPoint below(20, memo.viewport()->height() + 10);
  SendMouse(memo, QEvent::MouseButtonPress, QPoint(TMemo::kMargin, RowY(memo, 0)), Qt::LeftButton);
  SendMouse(memo, QEvent::MouseMove, below, Qt::LeftButton);
  QTest::qWait(400);
  SendMouse(memo, QEvent::MouseButtonRelease, below, Qt::NoButton);
  const int scrolled = memo.verticalScrollBar()->value();
  EXPECT_GT(scrolled, 3) << "a row every 50 ms";
  EXPECT_EQ(memo.SelectedText().substr(0, 16), "Zeile 0\nZeile 1\n");
  QTest::qWait(200);
  EXPECT_EQ(memo.verticalScrollBar()->value(), scrolled) << "no more after release";
}

// The owner learns the line under the pointer, also on a wrapped line's
// later rows and below the text; the memo's own commands stand first.
TEST(TMemo, ContextMenuNamesTheLineUnderThePointer) {
  LoadGermanQtTexts();
  TMemo memo(nullptr);
  memo.setGeometry(0, 0, 160, 200);
  memo.SetLines({"ein langer Name, der in der schmalen Liste umbricht", "kurz"});
  memo.show();
  QApplication::processEvents();
  std::vector<int> lines;
  QStringList commands;
  memo.OnContextMenu = [&](QMenu& menu, int line) {
    lines.push_back(line);
    for (const QAction* action : menu.actions()) {
      if (!action->isSeparator()) commands << action->text() + (action->isEnabled() ? "" : "-");
    }
    QTimer::singleShot(0, &menu, &QMenu::close);
  };
  const int wrappedRows = static_cast<int>(RowStarts(memo).size()) - 2;
  ASSERT_GE(wrappedRows, 2);
  for (const int row : {0, wrappedRows - 1, wrappedRows, wrappedRows + 3}) {
    const QPoint at(20, RowY(memo, row));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, memo.viewport()->mapToGlobal(at));
    QApplication::sendEvent(memo.viewport(), &event);
  }
  EXPECT_EQ(lines, (std::vector<int>{0, 0, 1, 2}));
  EXPECT_EQ(commands.mid(0, 2), (QStringList{"&Kopieren-", QString::fromUtf8("&Alles ausw\u00E4hlen")}))
      << "nothing selected, nothing to copy";
}

// Asked for by key (the Menu key, Shift+F10), the context menu opens below
// the caret, for the caret's line.
TEST(TMemo, ContextMenuByKeyOpensAtTheCaret) {
  TMemo memo(nullptr);
  memo.setGeometry(0, 0, 300, 200);
  memo.SetLines({"erste Zeile", "zweite Zeile", "dritte Zeile"});
  memo.show();
  memo.activateWindow();
  memo.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&memo));
  memo.SetSelStart(QString("erste Zeile\nzwei").size());
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&memo)->textInterface();
  const QRect caret = text->characterRect(text->cursorPosition());
  const std::function<void()> byKey[] = {
      [&] {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), memo.mapToGlobal(QPoint(0, 0)));
        QApplication::sendEvent(memo.viewport(), &event);
      },
      [&] { QTest::keyClick(&memo, Qt::Key_F10, Qt::ShiftModifier); },
  };
  for (const auto& press : byKey) {
    int line = -1;
    QPoint opened;
    memo.OnContextMenu = [&](QMenu& menu, int menuLine) {
      line = menuLine;
      QTimer::singleShot(0, &menu, [&] {
        opened = menu.pos();
        menu.close();
      });
    };
    press();
    EXPECT_EQ(line, 1);
    EXPECT_EQ(opened, caret.bottomLeft());
  }
}

// A log that nothing clears can outgrow what an int counts: the caret's
// place there reads as the last place an int holds for the program, never
// as a negative one. A screen reader counts from a window around the caret
// instead, so that what it reads at and before the caret is the text there.
TEST(TMemo, PlacesBeyondWhatAnIntHoldsReadAsItsLast) {
  const std::string line(1 << 16, 'x');
  TMemo memo(nullptr);
  memo.Add("Lade Quellenliste.");
  for (int lines = 0; lines < 32769; ++lines) memo.Add(line);
  memo.Add("Fertig.");
  EXPECT_EQ(memo.SelStart(), std::numeric_limits<int>::max());

  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&memo)->textInterface();
  const int caret = text->cursorPosition();
  EXPECT_EQ(caret, text->characterCount());
  int start = 0;
  int end = 0;
  EXPECT_EQ(text->textBeforeOffset(caret, QAccessible::LineBoundary, &start, &end), "Fertig.\n");
  EXPECT_EQ(end - start, 8);
  EXPECT_EQ(end, caret);
  EXPECT_EQ(text->text(caret - 11, caret - 9), "xx");

  // With the caret back at the start, the window holds the log's first lines.
  memo.SetSelStart(0);
  EXPECT_EQ(text->cursorPosition(), 0);
  EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), "Lade Quellenliste.\n");
}

// Found text is painted on a tint, the rest of the line on the base.
TEST(TMemo, PaintsFoundTextOnATint) {
  TMemo memo(nullptr);
  memo.setGeometry(0, 0, 300, 120);
  memo.SetLines({"          ", "          "});  // no ink to tell apart from the tint
  memo.OnFoundText = [](int line, std::vector<std::pair<int, int>>& pieces) {
    if (line == 0) pieces.emplace_back(0, 5);
  };
  memo.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
  const QImage picture = memo.viewport()->grab().toImage();
  const int y = RowY(memo, 0) + 1;
  const QColor base = memo.palette().base().color();
  EXPECT_NE(picture.pixelColor(TMemo::kMargin + 1, y), base);
  EXPECT_EQ(picture.pixelColor(picture.width() - 5, y), base);
  EXPECT_EQ(picture.pixelColor(TMemo::kMargin + 1, RowY(memo, 1) + 1), base);
}

// A line struck through shows a stroke across its text, a line beside it
// none, and the log's text is what was added.
TEST(TMemo, StrikesThroughTheLinesItsOwnerNames) {
  TMemo memo(nullptr);
  memo.setGeometry(0, 0, 300, 120);
  memo.SetLines({"          ", "          "});  // no ink but the stroke's
  memo.OnStruckThrough = [](int line) { return line == 0; };
  memo.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
  const QImage picture = memo.viewport()->grab().toImage();
  const QColor base = memo.palette().base().color();
  const auto inked = [&](int row) {
    int pixels = 0;
    const int top = RowY(memo, row) - RowHeight(memo) / 2;
    for (int y = top; y < top + RowHeight(memo); ++y) {
      for (int x = TMemo::kMargin; x < picture.width() / 2; ++x) pixels += picture.pixelColor(x, y) != base ? 1 : 0;
    }
    return pixels;
  };
  EXPECT_GT(inked(0), 10);
  EXPECT_EQ(inked(1), 0);
  EXPECT_EQ(memo.Text(), "          \n          \n");
}

// Resting on a line, the pointer shows the tooltip the owner gives for it;
// a line without one shows none.
TEST(TMemo, ToolTipIsTheOwnersForTheLineUnderThePointer) {
  TMemo memo(nullptr);
  memo.setGeometry(0, 0, 300, 120);
  memo.SetLines({"erste", "zweite"});
  memo.OnToolTip = [](int line) { return line == 1 ? QString("Zeile 1") : QString(); };
  memo.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
  const auto restOn = [&](int row) {
    const QPoint at(20, RowY(memo, row));
    QHelpEvent event(QEvent::ToolTip, at, memo.viewport()->mapToGlobal(at));
    QApplication::sendEvent(memo.viewport(), &event);
  };
  restOn(1);
  EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }));
  EXPECT_EQ(QToolTip::text(), "Zeile 1");
  restOn(0);
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
}

// A log of many lines keeps them in compressed blocks; the caret finds its
// place and a selection its text in any of them.
TEST(TMemo, PlacesTheCaretAndSelectsAnywhereInALongLog) {
  TMemo memo(nullptr);
  memo.setGeometry(0, 0, 400, 200);
  std::vector<std::string> lines;
  for (int line = 0; line < 60000; ++line) {
    lines.push_back(std::to_string(line % 9) + ": /home/anna/Dokumente/Ordner" + std::to_string(line) + "/datei.txt");
    memo.Add(lines.back());
  }
  memo.show();
  QApplication::processEvents();
  size_t position = 0;
  for (int line = 0; line < 43210; ++line) position += lines[static_cast<size_t>(line)].size() + 1;
  memo.SetSelStart(static_cast<int>(position));
  QTest::keyClick(&memo, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(memo.SelectedText(), lines[43210]);
  EXPECT_EQ(memo.SelStart(), static_cast<int>(position));
  EXPECT_EQ(memo.Line(59999), lines.back());
}

TEST(TMemo, ShowsControlCharactersAsQuestionMarks) {
  TMemo memo(nullptr);
  memo.Add("0: /a/x\n1: /forged");
  EXPECT_EQ(memo.Count(), 1);
  EXPECT_EQ(memo.Line(0), "0: /a/x?1: /forged");
}

TEST(TMemo, SelStartBeyondTheEndStopsAtTheEnd) {
  TMemo memo(nullptr);
  memo.SetLines({"abc"});
  memo.SetSelStart(100);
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
