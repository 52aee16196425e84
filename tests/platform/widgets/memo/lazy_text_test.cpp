#include "platform/widgets/memo/lazy_text.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <memory>
#include <new>

#include "platform/widgets/memo/memo.h"
#include "support/modal_answer.h"

namespace zwirnel {
namespace {

QString ClipboardText() { return QApplication::clipboard()->text(); }

// The text is made when it is first asked for, once, and what the clipboard
// gives is what was selected when it was copied, whatever happens to the
// log after.
TEST(LazyText, IsMadeOnceWhenFirstAskedFor) {
  int made = 0;
  auto* text = new LazyText([&] {
    ++made;
    return std::string("Gr\u00FC\u00DFe\n");
  });
  QApplication::clipboard()->setMimeData(text);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(ClipboardText(), QString::fromUtf8("Gr\u00FC\u00DFe\n"));
  EXPECT_EQ(QApplication::clipboard()->mimeData()->data("text/plain;charset=utf-8"), "Gr\u00FC\u00DFe\n");
  EXPECT_EQ(made, 1);
}

TEST(LazyText, CopiedLogTextStaysWhatWasSelected) {
  const struct {
    const char* name;
    std::function<void(std::unique_ptr<TMemo>&)> after;
  } specs[] = {
      {"nothing", [](std::unique_ptr<TMemo>&) {}},
      {"lines added", [](std::unique_ptr<TMemo>& memo) { memo->Add("neu"); }},
      {"a line replaced", [](std::unique_ptr<TMemo>& memo) { memo->SetLine(0, "anders"); }},
      {"all lines replaced", [](std::unique_ptr<TMemo>& memo) { memo->SetLines({"x"}); }},
      {"the log gone", [](std::unique_ptr<TMemo>& memo) { memo.reset(); }},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    auto memo = std::make_unique<TMemo>(nullptr);
    memo->SetLines({"0: /a/b\u00E4r.doc", "1: /b/b\u00E4r.doc"});
    memo->SelectAll();
    memo->CopyToClipboard();
    spec.after(memo);
    EXPECT_EQ(ClipboardText(), QString::fromUtf8("0: /a/b\u00E4r.doc\n1: /b/b\u00E4r.doc\n"));
  }
}

// Without memory for the text, nothing is pasted and the error display
// says why, once however often a paste is tried; the program goes on.
TEST(LazyText, TextThatCannotBeMadeIsGivenUpAndTheErrorShownOnce) {
  QApplication::clipboard()->setMimeData(new LazyText([]() -> std::string { throw std::bad_alloc(); }));
  testing::ShownBox shown;
  testing::AnswerNextMessageBox(shown);
  EXPECT_EQ(ClipboardText(), "");
  EXPECT_EQ(ClipboardText(), "");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.text.isEmpty(); }));
  EXPECT_EQ(shown.text.toStdString(), "std::bad_alloc.");
  EXPECT_EQ(shown.icon, QMessageBox::Critical);
}

}  // namespace
}  // namespace zwirnel
