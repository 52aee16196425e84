#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "zwirnel_fixture.h"

namespace zwirnel::testing {
namespace {

class FindInLog : public ZwirnelTest {
 protected:
  void SetUp() override {
    ZwirnelTest::SetUp();
    Form1->show();
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    Form1->Memo1->SetLines({
        "0: /home/anna/Rechnung.pdf",
        "1: /home/anna/Alt/rechnung.pdf",
        "0: /home/anna/A\xCC\x88pfel.txt",
        "1: /home/anna/RECHNUNG.PDF",
    });
    Form1->Memo1->SetSelStart(0);
    Form1->Memo1->setFocus();
  }

  static FindBar* Bar() {
    for (QObject* child : Form1->Memo1->parentWidget()->children()) {
      if (auto* bar = dynamic_cast<FindBar*>(child)) return bar;
    }
    return nullptr;
  }
  static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
  }
  // Types text as a keyboard would, letters beyond ASCII included.
  static void Type(const QString& text) {
    for (const QChar character : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
      QApplication::sendEvent(QApplication::focusWidget(), &press);
    }
  }
  static std::string Selected() { return Form1->Memo1->SelectedText(); }
  static void WaitForCount(const QString& state) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return Bar()->State() == state; })) << Bar()->State().toStdString();
  }
};

TEST_F(FindInLog, CtrlFOpensTheBarOverTheLogWhichKeepsItsSize) {
  const QRect log = Form1->Memo1->geometry();
  Press(Qt::Key_F, Qt::ControlModifier);
  ASSERT_NE(Bar(), nullptr);
  EXPECT_TRUE(Bar()->isVisible());
  EXPECT_TRUE(Bar()->isAncestorOf(QApplication::focusWidget()));
  EXPECT_EQ(Form1->Memo1->geometry(), log);
  EXPECT_EQ(Bar()->geometry().bottom(), log.bottom());
  EXPECT_EQ(Bar()->width(), log.width());
}

// Typing finds from the caret on; Enter and F3 step on, Shift with them
// back, round the ends; the bar counts the matches and tells the wrap.
TEST_F(FindInLog, TypingFindsAndKeysStepThroughTheMatches) {
  Press(Qt::Key_F, Qt::ControlModifier);
  Type("RECHNUNG");
  EXPECT_EQ(Selected(), "Rechnung");
  EXPECT_EQ(Form1->Memo1->Selection().first.line, 0);
  WaitForCount("1 von 3");
  Press(Qt::Key_Return);
  EXPECT_EQ(Selected(), "rechnung");
  WaitForCount("2 von 3");
  Press(Qt::Key_F3);
  EXPECT_EQ(Selected(), "RECHNUNG");
  Press(Qt::Key_F3);
  EXPECT_EQ(Form1->Memo1->Selection().first.line, 0);
  WaitForCount(QString::fromUtf8("1 von 3 \u2013 Weiter am Anfang"));
  Press(Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(Form1->Memo1->Selection().first.line, 3);
  WaitForCount(QString::fromUtf8("3 von 3 \u2013 Weiter am Ende"));
  Press(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(Form1->Memo1->Selection().first.line, 1);
}

// A composed letter typed finds the name stored with a combining mark.
TEST_F(FindInLog, ATypedLetterFindsItsDecomposedSpelling) {
  Press(Qt::Key_F, Qt::ControlModifier);
  Type(QString::fromUtf8("\u00E4pfel"));
  EXPECT_EQ(Selected(), "A\xCC\x88pfel");
  WaitForCount("1 von 1");
}

// Nothing found leaves nothing selected, which would look like a match;
// the caret stays where the search started, so that taking the letter back
// finds the match again.
TEST_F(FindInLog, NothingFoundIsShownAndNothingStaysSelected) {
  Press(Qt::Key_F, Qt::ControlModifier);
  Type("rechnung");
  Type("x");
  EXPECT_EQ(Bar()->State(), "Nicht gefunden");
  EXPECT_FALSE(Form1->Memo1->HasSelection());
  EXPECT_EQ(Form1->Memo1->Caret(), (TextPoint{0, 14}));
  Press(Qt::Key_Backspace);
  EXPECT_EQ(Selected(), "Rechnung");
  EXPECT_EQ(Form1->Memo1->Selection().first, (TextPoint{0, 14}));
}

// Escape gives the focus back to the log with the match selected; F3 goes
// on with the bar closed; Ctrl+F again selects the field's text.
TEST_F(FindInLog, EscapeReturnsToTheLogWithTheMatchSelected) {
  Press(Qt::Key_F, Qt::ControlModifier);
  Type("rechnung.pdf");
  Press(Qt::Key_Escape);
  EXPECT_FALSE(Bar()->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), Form1->Memo1);
  EXPECT_EQ(Selected(), "Rechnung.pdf");
  Press(Qt::Key_F3);
  EXPECT_EQ(Selected(), "rechnung.pdf");
  Press(Qt::Key_F, Qt::ControlModifier);
  auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->selectedText(), "rechnung.pdf");
}

TEST_F(FindInLog, EveryMatchIsMarkedWhileTheBarIsOpen) {
  using Pieces = std::vector<std::pair<int, int>>;
  const auto marked = [](int line) {
    Pieces pieces;
    Form1->Memo1->OnFoundText(line, pieces);
    return pieces;
  };
  Press(Qt::Key_F, Qt::ControlModifier);
  Type("rechnung");
  EXPECT_EQ(marked(3), (Pieces{{14, 22}}));
  EXPECT_EQ(marked(2), Pieces{});
  Press(Qt::Key_Escape);
  EXPECT_EQ(marked(3), Pieces{});
}

// A search changes the log: the bar closes, and F3 afterwards finds in the
// log as it is then, counting its new lines.
TEST_F(FindInLog, ASearchClosesTheBarAndFindingGoesOnInTheNewLog) {
  TempDir tree;
  tree.WriteFile("a/rechnung.pdf");
  tree.WriteFile("b/Rechnung.pdf");
  WriteSourceList({tree / "a", tree / "b"});
  Press(Qt::Key_F, Qt::ControlModifier);
  Type("rechnung");
  Form1->Suchen1->trigger();
  EXPECT_FALSE(Bar()->isVisible());
  Form1->Memo1->SetSelStart(0);
  for (int match = 0; match < 5; ++match) Press(Qt::Key_F3);
  EXPECT_EQ(Form1->Memo1->Line(Form1->Memo1->CaretLine()), "1: " + tree / "b/Rechnung.pdf");
  Press(Qt::Key_F, Qt::ControlModifier);
  WaitForCount("5 von 5");
}

// A log long enough (30 MB) that the search for a match runs in slices
// between events: steps asked for meanwhile follow one another as they
// would at once, the bar says nothing until their result, and a query found
// nowhere leaves nothing selected.
TEST_F(FindInLog, StepsDuringALongSearchFollowOneAnother) {
  constexpr int kLines = 400000;
  std::vector<std::string> lines;
  lines.reserve(kLines);
  for (int line = 0; line < kLines; ++line) {
    lines.push_back("0: /home/anna/baum/ordner_" + std::to_string(line % 97) + "/unterordner_mit_langem_namen_" +
                    std::to_string(line % 89) + "/datei_" + std::to_string(line));
  }
  for (const int line : {kLines - 3, kLines - 2, kLines - 1}) lines[static_cast<size_t>(line)] += "/Rechnung.pdf";
  Form1->Memo1->SetLines(lines);
  Form1->Memo1->SetSelStart(0);
  Press(Qt::Key_F, Qt::ControlModifier);
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "rechnung");
  QApplication::sendEvent(QApplication::focusWidget(), &typed);
  Press(Qt::Key_Return);
  Press(Qt::Key_F3);
  Press(Qt::Key_Return, Qt::ShiftModifier);
  QStringList said{Bar()->State()};
  EXPECT_TRUE(QTest::qWaitFor([&] {
    if (said.back() != Bar()->State()) said.append(Bar()->State());
    return Bar()->State() == "2 von 3";
  }));
  // On a slow machine the search may take longer than the half second after
  // which the bar says that it looks; no other result is said before.
  said.removeAll(QString::fromUtf8("Wird gesucht \u2026"));
  said.removeAll(QString::fromUtf8("Treffer werden gez\u00E4hlt \u2026"));
  EXPECT_EQ(said.join(" | ").toStdString(), " | 2 von 3") << "no other result is said before the one asked for";
  EXPECT_EQ(Form1->Memo1->Selection().first.line, kLines - 2);
  EXPECT_EQ(Selected(), "Rechnung");

  QKeyEvent more(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "x");
  QApplication::sendEvent(QApplication::focusWidget(), &more);
  WaitForCount("Nicht gefunden");
  EXPECT_FALSE(Form1->Memo1->HasSelection());
}

// A name found, the bar closed, a second search: Ctrl+F opens the bar with
// the name in its field and finds it in the new log, and counts it there.
TEST_F(FindInLog, ReopenedAfterASecondSearchTheBarFindsInTheNewLog) {
  TempDir tree;
  tree.WriteFile("a/rechnung.pdf");
  tree.WriteFile("b/Rechnung.pdf");
  WriteSourceList({tree / "a", tree / "b"});
  Form1->Suchen1->trigger();
  Press(Qt::Key_F, Qt::ControlModifier);
  Type("rechnung.pdf");
  const std::pair<TextPoint, TextPoint> first = Form1->Memo1->Selection();
  WaitForCount("1 von 5");
  Press(Qt::Key_Escape);
  Form1->Suchen1->trigger();
  Press(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(Bar()->Query(), "rechnung.pdf");
  EXPECT_EQ(Form1->Memo1->Selection(), first) << "from the caret a search leaves at the log's end, round to the start";
  WaitForCount(QString::fromUtf8("1 von 7 \u2013 Weiter am Anfang"));
}

// F3 with nothing to find yet opens the bar.
TEST_F(FindInLog, F3WithNothingToFindOpensTheBar) {
  Press(Qt::Key_F3);
  EXPECT_TRUE(Bar()->isVisible());
}

}  // namespace
}  // namespace zwirnel::testing
