/*
 * Runs forms and the application through a real event loop and checks what their handlers and
 * results leave behind. Run() and ShowModal() return only once something ends them, so the tests
 * queue the close or the modal result on a zero-delay timer first, and it fires inside the loop.
 * Show and hide handlers report through one static journal.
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
  // The list outlives each form and each test, so a test has to clear it before counting entries.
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
  application.CreateForm(main);
  application.CreateForm(dialog);
  EXPECT_EQ(application.MainForm(), main);
  EXPECT_FALSE(main->isVisible());
  QTimer::singleShot(0, [main] { main->close(); });
  EXPECT_EQ(application.Run(), 0);
  // Both forms log the same name, so a show or hide of the second form would add entries and fail
  // this exact comparison.
  EXPECT_EQ(JournalForm::journal(), (std::vector<std::string>{"show Journal", "hide Journal"}));
}

TEST(TForm, ShowModalEndsWithCancelWhenClosedAndWithTheResultSet) {
  TForm form("Dialog", 10, 10);
  QTimer::singleShot(0, [&form] { form.close(); });
  EXPECT_EQ(form.ShowModal(), TModalResult::mrCancel);
  EXPECT_FALSE(form.isVisible());
  // The same form runs again, so a Cancel left over from the first round would fail here.
  QTimer::singleShot(0, [&form] { form.SetModalResult(TModalResult::mrOk); });
  EXPECT_EQ(form.ShowModal(), TModalResult::mrOk);
  EXPECT_FALSE(form.isVisible());
}

TEST(TForm, ShowHandlerPlacesTheWindowBeforeItIsShown) {
  TForm form("Placed", 10, 10);
  form.OnShow = [&form] { form.move(321, 123); };
  form.show();
  EXPECT_EQ(form.Left(), 321);
  EXPECT_EQ(form.Top(), 123);
}

TEST(TForm, ErrorInAShowHandlerIsShownAndTheWindowShownAllTheSame) {
  TForm form("Failing", 10, 10);
  form.OnShow = [] { throw std::runtime_error("File access denied"); };
  testing::ShownBox shown;
  // Has to be set up before show(), since the handler throws during that call.
  testing::AnswerNextMessageBox(shown);
  form.show();
  EXPECT_TRUE(form.isVisible());
  // The thrown text has no full stop; the box adds it.
  EXPECT_EQ(shown.text.toStdString(), "File access denied.");
}

TEST(TForm, CaptionKeepsItsBytes) {
  TForm form("Captioned", 0, 0);
  form.SetCaption("KALMIR\u00AE Zwirnel 1.0.2.0");
  EXPECT_EQ(form.Caption(), "KALMIR\u00AE Zwirnel 1.0.2.0");
}

}  // namespace
}  // namespace zwirnel
