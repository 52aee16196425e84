/*
 * Runs forms and the application in real Qt event loops, and checks the argument list made for Qt
 * from the environment. Run and ShowModal return only when their window has closed or a result is
 * set, so the tests queue that step beforehand with a zero timer, which fires once the loop runs.
 * Show and hide handlers are observed through a journal, through the window's position and through
 * the message box an error raises.
 */
#include "platform/widgets/application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "support/modal_answer.h"

namespace zwirnel {
namespace {

// A form that records its show and hide handlers into a shared journal.
class JournalForm : public TForm {
 public:
  JournalForm() : TForm("Journal", 100, 100) {
    OnShow = [this] { journal().push_back("show " + Name()); };
    OnHide = [this] { journal().push_back("hide " + Name()); };
  }
  // One list serves all forms of this class and outlives them, so a test has to clear it before it
  // starts.
  static std::vector<std::string>& journal() {
    static std::vector<std::string> entries;
    return entries;
  }
};

TEST(TApplication, RunEndsWhenTheMainWindowClosesAndHidesItOnceAtShutdown) {
  JournalForm::journal().clear();
  TApplication application;
  JournalForm* main = nullptr;
  JournalForm* dialog = nullptr;
  // The form created first becomes the main form; creating it doesn't show it yet.
  application.CreateForm(main);
  application.CreateForm(dialog);
  EXPECT_EQ(application.MainForm(), main);
  EXPECT_FALSE(main->isVisible());
  QTimer::singleShot(0, [main] { main->close(); });
  EXPECT_EQ(application.Run(), 0);
  // Read while application still exists, so the one "hide" stems from closing the window. The
  // dialog was never shown and adds no entry, though it would write the same name.
  EXPECT_EQ(JournalForm::journal(), (std::vector<std::string>{"show Journal", "hide Journal"}));
}

TEST(TForm, ShowModalEndsWithCancelWhenClosedAndWithTheResultSet) {
  TForm form("Dialog", 10, 10);
  QTimer::singleShot(0, [&form] { form.close(); });
  EXPECT_EQ(form.ShowModal(), TModalResult::mrCancel);
  EXPECT_FALSE(form.isVisible());
  // The same form is used again to show that the mrCancel of the first round doesn't carry over
  // into the second.
  QTimer::singleShot(0, [&form] { form.SetModalResult(TModalResult::mrOk); });
  EXPECT_EQ(form.ShowModal(), TModalResult::mrOk);
  EXPECT_FALSE(form.isVisible());
}

TEST(TForm, ShowHandlerPlacesTheWindowBeforeItIsShown) {
  TForm form("Placed", 10, 10);
  // The handler runs within show(), so the position it sets must already hold when show() returns.
  form.OnShow = [&form] {
    form.SetLeft(321);
    form.SetTop(123);
  };
  form.show();
  EXPECT_EQ(form.Left(), 321);
  EXPECT_EQ(form.Top(), 123);
}

TEST(TForm, ErrorInAShowHandlerIsShownAndTheWindowShownAllTheSame) {
  TForm form("Failing", 10, 10);
  form.OnShow = [] { throw std::runtime_error("File access denied"); };
  testing::ShownBox shown;
  // Has to be arranged before show(), which opens the box and would otherwise wait for an answer.
  testing::AnswerNextMessageBox(shown);
  form.show();
  EXPECT_TRUE(form.isVisible());
  // The box adds a full stop to the message of the exception.
  EXPECT_EQ(shown.text.toStdString(), "File access denied.");
}

TEST(TForm, CaptionKeepsItsBytes) {
  TForm form("Captioned", 0, 0);
  form.SetCaption("KALMIR\u00AE Zwirnel 1.0.2.0");
  EXPECT_EQ(form.Caption(), "KALMIR\u00AE Zwirnel 1.0.2.0");
}

}  // namespace
}  // namespace zwirnel

namespace zwirnel {
namespace {

TEST(ApplicationArguments, XcbOnlyWhenBothDisplaysAreThereAndNothingWasChosenAndTheEnvironmentStays) {
  using Arguments = std::vector<std::string>;
  struct {
    const char* name;
    const char* wayland;
    const char* x11;
    const char* chosen;
    Arguments expected;
    // Rows that name no arguments start from these; the last two rows give their own, which must
    // come back unchanged.
    Arguments given = {"zwirnel", "-x"};
  } specs[] = {
      {"wayland with xwayland", "wayland-0", ":0", nullptr, {"zwirnel", "-x", "-platform", "xcb"}},
      {"wayland alone", "wayland-0", nullptr, nullptr, {"zwirnel", "-x"}},
      {"x11 alone", nullptr, ":0", nullptr, {"zwirnel", "-x"}},
      {"user's choice stays", "wayland-0", ":0", "wayland", {"zwirnel", "-x"}},
      {"user's argument stays",
       "wayland-0",
       ":0",
       nullptr,
       {"zwirnel", "-platform", "wayland"},
       {"zwirnel", "-platform", "wayland"}},
      {"user's argument with two dashes stays",
       "wayland-0",
       ":0",
       nullptr,
       {"zwirnel", "--platform", "offscreen"},
       {"zwirnel", "--platform", "offscreen"}},
  };
  const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    const auto set = [](const char* name, const char* value) {
      if (value != nullptr)
        qputenv(name, value);
      else
        qunsetenv(name);
    };
    set("WAYLAND_DISPLAY", spec.wayland);
    set("DISPLAY", spec.x11);
    set("QT_QPA_PLATFORM", spec.chosen);
    // A copy for each row, because argv needs writable characters. It must live as long as argv,
    // which points into its strings.
    std::vector<std::string> given = spec.given;
    std::vector<char*> argv;
    for (std::string& argument : given) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The result ends in a null pointer just as argv does; the comparison below leaves it out,
    // since no string can be made from it.
    const std::vector<char*> arguments = ApplicationArguments(static_cast<int>(given.size()), argv.data());
    ASSERT_EQ(arguments.back(), nullptr);
    EXPECT_EQ(Arguments(arguments.begin(), arguments.end() - 1), spec.expected);
    // The choice of platform travels in the arguments alone. A null spec.chosen makes an empty
    // QByteArray, which equals what qgetenv gives for an unset variable.
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(spec.chosen));
  }
  qputenv("QT_QPA_PLATFORM", saved);
}

}  // namespace
}  // namespace zwirnel
