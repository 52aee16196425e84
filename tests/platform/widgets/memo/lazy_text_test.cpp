#include "platform/widgets/memo/lazy_text.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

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
  auto* text = new LazyText(std::make_shared<TextMadeOnce>([&] {
    ++made;
    return QByteArray("Gr\u00FC\u00DFe\n");
  }));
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

// A log of about 50 MB, all of it selected and copied.
std::unique_ptr<TMemo> CopiedLargeLog() {
  auto memo = std::make_unique<TMemo>(nullptr);
  std::vector<std::string> lines;
  for (int i = 0; i < 650'000; ++i) {
    lines.push_back(std::to_string(i % 7) + ": /home/nutzer/bilder/urlaub/ordner_" + std::to_string(i) +
                    "/ein_recht_langer_name_" + std::to_string(i) + ".jpg");
  }
  memo->SetLines(lines);
  memo->SelectAll();
  memo->CopyToClipboard();
  return memo;
}

#ifdef __SANITIZE_ADDRESS__
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// The heap bytes in use: handed out by malloc and not given back. Under
// AddressSanitizer its own count, which leaves out the freed blocks that it
// keeps resident for a while.
long HeldBytes() {
#ifdef __SANITIZE_ADDRESS__
  return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<long>(heap.uordblks + heap.hblkhd);
#endif
}

// Each read of the offer, however often another program asks for it, costs
// no more than the first: three reads hold one text, whether the bytes are
// kept by each reader (as transfers to other programs still under way
// keep them) or a QString is made and let go each time.
TEST(LazyText, ReadingTheOfferAgainHoldsNoMoreThanTheFirstRead) {
  const struct {
    const char* name;
    std::function<void(std::vector<QByteArray>&)> read;
  } specs[] = {
      {"bytes, kept by each reader",
       [](std::vector<QByteArray>& kept) {
         kept.push_back(QApplication::clipboard()->mimeData()->data("text/plain"));
       }},
      {"text, let go after each read", [](std::vector<QByteArray>&) { EXPECT_FALSE(ClipboardText().isEmpty()); }},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    const std::unique_ptr<TMemo> memo = CopiedLargeLog();
    const auto copy = static_cast<long>(memo->Text().size());
    std::vector<QByteArray> kept;
    const long before = HeldBytes();
    spec.read(kept);
    const long afterOne = HeldBytes();
    spec.read(kept);
    spec.read(kept);
    const long afterThree = HeldBytes();
    EXPECT_GT(afterOne - before, copy / 2) << "the first read makes the text";
    EXPECT_LT(afterThree - afterOne, copy / 8) << "later reads hold no further copy";
    for (const QByteArray& bytes : kept) EXPECT_EQ(bytes.size(), copy);
  }
}

// The same part of the same lines offered again (a selection copied once
// more, or made and then copied, which offers it as the primary selection
// and on the clipboard) shares the text made for the offer before; a part
// offered after a line changed is made anew, and shows the change.
TEST(LazyText, OffersOfTheSamePartShareOneText) {
  const std::unique_ptr<TMemo> memo = CopiedLargeLog();
  const auto copy = static_cast<long>(memo->Text().size());
  std::vector<QByteArray> kept{QApplication::clipboard()->mimeData()->data("text/plain")};
  const long afterFirst = HeldBytes();
  memo->CopyToClipboard();
  kept.push_back(QApplication::clipboard()->mimeData()->data("text/plain"));
  EXPECT_LT(HeldBytes() - afterFirst, copy / 8) << "the same part offered again holds no further copy";
  memo->SetLine(0, "anders");
  memo->SelectAll();
  memo->CopyToClipboard();
  kept.push_back(QApplication::clipboard()->mimeData()->data("text/plain"));
  EXPECT_TRUE(kept.back().startsWith("anders\n"));
  EXPECT_FALSE(kept.front().startsWith("anders\n"));
}

// Bytes handed out stay whole after the offer is gone, as when something
// else is copied while another program still reads the last copy.
TEST(LazyText, HandedOutBytesOutliveTheOffer) {
  const std::unique_ptr<TMemo> memo = CopiedLargeLog();
  const QByteArray handedOut = QApplication::clipboard()->mimeData()->data("text/plain");
  const std::string expected = memo->Text();
  QApplication::clipboard()->setText("etwas anderes");
  ASSERT_EQ(static_cast<size_t>(handedOut.size()), expected.size());
  EXPECT_TRUE(std::string_view(handedOut.constData(), expected.size()) == expected);
}

// Without memory for the text, nothing is pasted and the error display
// says why, once however often a paste is tried; the program goes on.
TEST(LazyText, TextThatCannotBeMadeIsGivenUpAndTheErrorShownOnce) {
  QApplication::clipboard()->setMimeData(
      new LazyText(std::make_shared<TextMadeOnce>([]() -> QByteArray { throw std::bad_alloc(); })));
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
