// The log against the control it stands in for: the same input on a TMemo
// and on a read-only QPlainTextEdit of the same size, font and text, read
// back through the accessibility interface of each, as a screen reader
// would read them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <variant>
#include <vector>

#include "platform/widgets/memo/memo.h"
#include "report_lines.h"

namespace zwirnel {
namespace {

// Both controls take this size, since the width decides where lines wrap and the height how far a
// page goes.
constexpr QSize kLogSize(401, 289);  // the main window's log

struct Key {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
// Mouse input at a place in the viewport.
struct Click {
  QPoint at;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
struct DoubleClick {
  QPoint at;
};
struct TripleClick {
  QPoint at;
};
struct Drag {
  QPoint from;
  QPoint to;
};
// A double or triple click that drags on without letting go.
struct DoubleClickDrag {
  QPoint from;
  QPoint to;
};
struct TripleClickDrag {
  QPoint from;
  QPoint to;
};
struct Wheel {
  // A negative count turns the wheel up: Wheel{-2} scrolls back two notches.
  int notches;  // down when positive
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
// A click on the scroll bar, at a share of its height from the top.
struct ScrollBarClick {
  double at;
};
using Input =
    std::variant<Key, Click, DoubleClick, TripleClick, Drag, DoubleClickDrag, TripleClickDrag, Wheel, ScrollBarClick>;

// What a screen reader reads of a text control, and what the user sees of
// it: caret, selection, the selected text, the first and the last character
// position in view.
struct Reading {
  // The positions start at -1, which no real position has. Without a selection its two ends stay
  // -1 and the text stays empty, so two controls that both have none compare equal.
  int caret = -1;
  int selectionStart = -1;
  int selectionEnd = -1;
  std::string selected;
  int firstInView = -1;
  int lastInView = -1;
  // Compares every field, so a difference in the view alone fails a test even when caret and
  // selection agree.
  bool operator==(const Reading&) const = default;
};

// GoogleTest prints both readings with this when they differ; without it the message would show
// only raw bytes.
std::ostream& operator<<(std::ostream& out, const Reading& reading) {
  return out << "caret " << reading.caret << ", selection " << reading.selectionStart << "-" << reading.selectionEnd
             << " \"" << reading.selected << "\", in view " << reading.firstInView << "-" << reading.lastInView;
}

// The character position at a point of the viewport; the reference's
// accessibility interface does not tell it.
int OffsetAt(QAbstractScrollArea& control, QPoint at) {
  // cursorForPosition takes viewport coordinates as they come, while offsetAtPoint expects screen
  // coordinates, hence the mapping in the other branch.
  if (auto* reference = qobject_cast<QPlainTextEdit*>(&control)) return reference->cursorForPosition(at).position();
  return QAccessible::queryAccessibleInterface(&control)->textInterface()->offsetAtPoint(
      control.viewport()->mapToGlobal(at));
}

Reading Read(QAbstractScrollArea& control) {
  // Lets pending events such as layout and scrolling finish, so that the reading shows the settled
  // state.
  QApplication::processEvents();
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&control);
  QAccessibleTextInterface* text = accessible->textInterface();
  Reading reading;
  reading.caret = text->cursorPosition();
  if (text->selectionCount() > 0) {
    text->selection(0, &reading.selectionStart, &reading.selectionEnd);
    // Qt's text documents separate blocks in selected text with U+2029. Turning it into a newline
    // lets a selection over several lines compare equal whichever of the two a control gives.
    reading.selected =
        text->text(reading.selectionStart, reading.selectionEnd).replace(QChar(0x2029), '\n').toStdString();
  }
  const int rowHeight = control.fontMetrics().lineSpacing();
  // One pixel inside the margin on both axes, so the point falls on the first row shown.
  const QPoint first(TMemo::kMargin + 1, TMemo::kMargin + 1);
  // The division drops a row that is cut off at the bottom, and the 2 pixels taken off keep the
  // point inside the last whole row. With a margin of 4, rows of 13 and a viewport 285 high, 281 /
  // 13 gives 21 rows, which end at 4 + 273 = 277, so y is 275.
  const QPoint last(first.x(),
                    TMemo::kMargin + (control.viewport()->height() - TMemo::kMargin) / rowHeight * rowHeight - 2);
  reading.firstInView = OffsetAt(control, first);
  reading.lastInView = OffsetAt(control, last);
  return reading;
}

// Keys go to the control itself, but mouse and wheel events go to its viewport, the child widget
// that covers the text in a QAbstractScrollArea. All positions are therefore relative to the
// viewport.
void Give(QAbstractScrollArea& control, const Input& input) {
  QWidget* viewport = control.viewport();
  if (const auto* key = std::get_if<Key>(&input)) {
    QTest::keyClick(&control, key->key, key->modifiers);
  } else if (const auto* click = std::get_if<Click>(&input)) {
    QTest::mouseClick(viewport, Qt::LeftButton, click->modifiers, click->at);
  } else if (const auto* doubleClick = std::get_if<DoubleClick>(&input)) {
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, doubleClick->at);
  } else if (const auto* tripleClick = std::get_if<TripleClick>(&input)) {
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, tripleClick->at);
    // A further click at the same place, right after the double click, is what makes it a triple
    // click.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, tripleClick->at);
  } else if (const auto* drag = std::get_if<Drag>(&input)) {
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, drag->from);
    // The stop halfway gives the control a move while the selection is still growing, as a real
    // drag does; from (20, 20) to (200, 100) it is at (110, 60).
    QTest::mouseMove(viewport, (drag->from + drag->to) / 2);
    QTest::mouseMove(viewport, drag->to);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, drag->to);
  } else if (const auto* doubleDrag = std::get_if<DoubleClickDrag>(&input)) {
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, doubleDrag->from);
    QTest::mouseMove(viewport, doubleDrag->to);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, doubleDrag->to);
  } else if (const auto* tripleDrag = std::get_if<TripleClickDrag>(&input)) {
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, tripleDrag->from);
    // A press and not a click: the third press has to stay down while the mouse moves, or there
    // would be no drag.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, tripleDrag->from);
    QTest::mouseMove(viewport, tripleDrag->to);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, tripleDrag->to);
  } else if (const auto* wheel = std::get_if<Wheel>(&input)) {
    const QPoint at(50, 50);
    // Qt counts a wheel's turn in eighths of a degree, 120 to a usual notch, and a negative y
    // scrolls down. Wheel{3} thus sends -360.
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120 * wheel->notches), Qt::NoButton,
                      wheel->modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
  } else if (const auto* bar = std::get_if<ScrollBarClick>(&input)) {
    QScrollBar* scrollBar = control.verticalScrollBar();
    // Halfway across the bar and at the given share of its height: 0.9 on a bar 200 pixels high
    // clicks at y 180.
    QTest::mouseClick(scrollBar, Qt::LeftButton, Qt::NoModifier,
                      QPoint(scrollBar->width() / 2, static_cast<int>(scrollBar->height() * bar->at)));
  }
  // Each input is fully handled before the next one is given, since a later key or click depends
  // on where the earlier one left caret and view.
  QApplication::processEvents();
}

// A TMemo and its reference, side by side, with the same lines.
class ControlPair {
 public:
  explicit ControlPair(const std::vector<std::string>& lines) {
    QFont font;
    font.setPixelSize(11);
    std::string text;
    // Every line gets a break, the last one too, so the reference ends in an empty block and its
    // positions match those of the log, which also counts a break after its last line.
    for (const std::string& line : lines) text += line + '\n';
    // The element type is spelled out because the two addresses have different types, from which
    // no common one would be deduced.
    for (QAbstractScrollArea* control : std::initializer_list<QAbstractScrollArea*>{&memo, &reference}) {
      control->setFont(font);
      control->resize(kLogSize);
      // A bar that came and went with the length of the text would change the viewport's width,
      // and with it the wrapping.
      control->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      control->show();
    }
    reference.setReadOnly(true);
    // Has to follow setReadOnly, which sets the interaction flags itself and leaves only selection
    // by mouse. Without the keyboard flag the reference would not move its caret by keys.
    reference.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    reference.setPlainText(QString::fromStdString(text));
    memo.SetLines(lines);
    memo.move(0, 0);
    // Both are windows of their own. The gap of 20 pixels keeps them from covering each other.
    reference.move(kLogSize.width() + 20, 0);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&memo));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&reference));
  }

  TMemo memo{nullptr};
  QPlainTextEdit reference;
};

struct Spec {
  const char* name;
  std::vector<Input> inputs;
};

// Builds a new pair for each spec, so nothing carries over from one to the next. Both controls get
// the inputs in step, but only the state after the last one is compared.
void ExpectSameReading(const std::vector<std::string>& lines, const Spec& spec) {
  SCOPED_TRACE(spec.name);
  ControlPair pair(lines);
  for (const Input& input : spec.inputs) {
    Give(pair.memo, input);
    Give(pair.reference, input);
  }
  EXPECT_EQ(Read(pair.memo), Read(pair.reference));
}

TEST(TMemoAgainstQPlainTextEdit, KeysGiveTheSameCaretSelectionAndView) {
  // The first spec gives no input and so compares the controls as they start out. The paging specs
  // need a text longer than the view, and those on wrapped rows a line too wide for it.
  const Spec specs[] = {
      {"start", {}},
      {"right and down", {Key{Qt::Key_Right}, Key{Qt::Key_Down}, Key{Qt::Key_Down}}},
      {"words right",
       {Key{Qt::Key_Down}, Key{Qt::Key_Right, Qt::ControlModifier}, Key{Qt::Key_Right, Qt::ControlModifier}}},
      {"end of text", {Key{Qt::Key_End, Qt::ControlModifier}}},
      {"end of text and back up", {Key{Qt::Key_End, Qt::ControlModifier}, Key{Qt::Key_Up}, Key{Qt::Key_Up}}},
      {"page down", {Key{Qt::Key_PageDown}}},
      {"page down twice", {Key{Qt::Key_PageDown}, Key{Qt::Key_PageDown}}},
      {"page up after end", {Key{Qt::Key_End, Qt::ControlModifier}, Key{Qt::Key_PageUp}}},
      {"page down after home",
       {Key{Qt::Key_PageDown}, Key{Qt::Key_PageDown}, Key{Qt::Key_Home, Qt::ControlModifier}, Key{Qt::Key_PageDown}}},
      {"select to end of a wrapped row",
       {Key{Qt::Key_Down}, Key{Qt::Key_Down}, Key{Qt::Key_Down}, Key{Qt::Key_Down}, Key{Qt::Key_Down},
        Key{Qt::Key_Down}, Key{Qt::Key_Down}, Key{Qt::Key_Down}, Key{Qt::Key_End, Qt::ShiftModifier}}},
      {"down from the end of a wrapped row",
       {Key{Qt::Key_PageDown}, Key{Qt::Key_Down}, Key{Qt::Key_End}, Key{Qt::Key_Down}, Key{Qt::Key_Down}}},
      {"end of a wrapped row's second row", {Key{Qt::Key_PageDown}, Key{Qt::Key_Down}, Key{Qt::Key_End}}},
      {"select a page", {Key{Qt::Key_Down}, Key{Qt::Key_PageDown, Qt::ShiftModifier}}},
      {"select all", {Key{Qt::Key_A, Qt::ControlModifier}}},
      {"select to the start", {Key{Qt::Key_PageDown}, Key{Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier}}},
      {"left after selecting right",
       {Key{Qt::Key_Down}, Key{Qt::Key_Right, Qt::ShiftModifier}, Key{Qt::Key_Right, Qt::ShiftModifier},
        Key{Qt::Key_Left}}},
      {"right after selecting left",
       {Key{Qt::Key_Down}, Key{Qt::Key_Right}, Key{Qt::Key_Right}, Key{Qt::Key_Right},
        Key{Qt::Key_Left, Qt::ShiftModifier}, Key{Qt::Key_Left, Qt::ShiftModifier}, Key{Qt::Key_Right}}},
      {"right after selecting right", {Key{Qt::Key_Right, Qt::ShiftModifier}, Key{Qt::Key_Right}}},
      {"ctrl+down scrolls a row, the caret stays", {Key{Qt::Key_Down, Qt::ControlModifier}}},
      {"ctrl+up after a page down", {Key{Qt::Key_PageDown}, Key{Qt::Key_Up, Qt::ControlModifier}}},
  };
  for (const Spec& spec : specs) ExpectSameReading(ReportLines(40), spec);
}

TEST(TMemoAgainstQPlainTextEdit, MouseGivesTheSameCaretSelectionAndView) {
  // Places are in viewport pixels. Specs that begin with keys scroll first, so that the click
  // lands in a view that no longer shows the start of the text. Drags after a double click go both
  // ways, because dragging back past the clicked word has to keep that word selected from its
  // other end.
  const Spec specs[] = {
      {"click on a row", {Click{{60, 40}}}},
      {"click in the top margin", {Key{Qt::Key_PageDown}, Key{Qt::Key_Down}, Click{{60, 1}}}},
      {"click right of a short row", {Click{{300, 40}}}},
      {"click below the text", {Key{Qt::Key_End, Qt::ControlModifier}, Click{{60, 280}}}},
      {"shift click", {Click{{60, 40}}, Click{{120, 80}, Qt::ShiftModifier}}},
      {"double click a word", {DoubleClick{{40, 30}}}},
      {"triple click a row", {TripleClick{{40, 30}}}},
      {"drag", {Drag{{20, 20}, {200, 100}}}},
      {"drag left after a double click", {DoubleClickDrag{{200, 100}, {20, 60}}}},
      {"drag right after a double click", {DoubleClickDrag{{20, 60}, {200, 100}}}},
      {"drag after a triple click", {TripleClickDrag{{40, 30}, {120, 80}}}},
      {"wheel", {Wheel{3}}},
      {"wheel down and up", {Wheel{5}, Wheel{-2}}},
      {"scroll bar below the handle", {ScrollBarClick{0.9}}},
      {"scroll bar below the handle, three times", {ScrollBarClick{0.9}, ScrollBarClick{0.9}, ScrollBarClick{0.9}}},
      {"shift+wheel pages", {Wheel{1, Qt::ShiftModifier}}},
  };
  for (const Spec& spec : specs) ExpectSameReading(ReportLines(40), spec);
}

// Characters made of more than one UTF-16 unit: a letter with a combining
// mark, and a symbol outside the basic plane.
TEST(TMemoAgainstQPlainTextEdit, CaretAndSelectionNeverEndInsideACharacter) {
  // The first letter takes units 0 and 1 and the symbol units 14 and 15, so a caret at 1 or 15
  // would split a character. One step right from the start has to end at 2.
  const std::vector<std::string> lines{"A\u0308rgerbericht \U0001F4C1 Ordner_1 und Ba\u0308r.txt", "zweite Zeile"};
  // A few pixels below the margin, which is within the first row.
  const int y = TMemo::kMargin + 6;
  const Spec specs[] = {
      {"right over a combining mark", {Key{Qt::Key_Right}}},
      {"right over a symbol",
       {Key{Qt::Key_End}, Key{Qt::Key_Left}, Key{Qt::Key_Left, Qt::ControlModifier},
        Key{Qt::Key_Left, Qt::ControlModifier}, Key{Qt::Key_Left, Qt::ControlModifier},
        Key{Qt::Key_Left, Qt::ControlModifier}, Key{Qt::Key_Right, Qt::ShiftModifier}}},
      {"words right",
       {Key{Qt::Key_Right, Qt::ControlModifier}, Key{Qt::Key_Right, Qt::ControlModifier},
        Key{Qt::Key_Right, Qt::ControlModifier}, Key{Qt::Key_Right, Qt::ControlModifier}}},
      {"words left",
       {Key{Qt::Key_End}, Key{Qt::Key_Left, Qt::ControlModifier}, Key{Qt::Key_Left, Qt::ControlModifier}}},
  };
  for (const Spec& spec : specs) ExpectSameReading(lines, spec);
  // Steps of 3 pixels put clicks at different places within the characters, where a control must
  // choose between the position before and the one after.
  for (int x = TMemo::kMargin + 1; x < 260; x += 3) {
    // The name points into a temporary string, which lives until the call has returned. A Spec
    // built this way must not be kept in a variable.
    ExpectSameReading(lines, {("double click at x " + std::to_string(x)).c_str(), {DoubleClick{{x, y}}}});
    ExpectSameReading(lines, {("click at x " + std::to_string(x)).c_str(), {Click{{x, y}}}});
  }
}

}  // namespace
}  // namespace zwirnel
