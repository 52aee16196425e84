/*
 * Checks how an error reaches the user: the message gets its full stop, the box its title from the
 * executable's name, and Guarded catches the exception and shows both.
 */
#include "platform/widgets/error_display.h"

#include <gtest/gtest.h>

#include "platform/files/exceptions.h"
#include "support/modal_answer.h"

namespace zwirnel {
namespace {

// Only the last byte decides, compared as unsigned with the full stop, 2E. "?" is 3F and gets one,
// giving "?."; ")" is 29 and gets none; BC, the end of a UTF-8 umlaut, gets one.
TEST(MessageWithFullStop, AppendsAFullStopAfterAByteAboveTheFullStop) {
  struct {
    const char* message;
    const char* shown;
  } specs[] = {
      {"Cannot open file /x/zwirnel.SRC", "Cannot open file /x/zwirnel.SRC."},
      {"File access denied", "File access denied."},
      {"Fertig.", "Fertig."},
      {"Was nun?", "Was nun?."},
      {"Zahl 5", "Zahl 5."},
      {"Klammer)", "Klammer)"},
      {"Strich-", "Strich-"},
      {"Komma,", "Komma,"},
      {"", ""},
      {"Umlaut \xC3\xBC", "Umlaut \xC3\xBC."},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.message);
    EXPECT_EQ(MessageWithFullStop(spec.message), spec.shown);
  }
}

// The first letter keeps its case, so "zwirnel" stays small. Dots in folder names, as in "/a.b/",
// don't count.
TEST(ApplicationTitle, FileNameUpToItsFirstDotLowerCasedAfterTheFirstLetter) {
  struct {
    const char* executable;
    const char* title;
  } specs[] = {
      {"/opt/zw/Zwirnel.Exe", "Zwirnel"},
      {"/opt/zw/ZWIRNEL", "Zwirnel"},
      {"/usr/bin/zwirnel", "zwirnel"},
      {"/a.b/Mein.Tool.bin", "Mein"},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.executable);
    EXPECT_EQ(ApplicationTitleFor(spec.executable), spec.title);
  }
}

TEST(Guarded, ShowsWhatEscapesInAStopBoxAndGoesOn) {
  testing::ShownBox shown;
  testing::AnswerNextMessageBox(shown);
  bool after = false;
  Guarded([] { throw EFOpenError("/opt/zw/zwirnel.SRC"); });
  // Reached only if Guarded lets nothing out.
  after = true;
  EXPECT_TRUE(after);
  EXPECT_EQ(shown.title.toStdString(), ApplicationTitle());
  EXPECT_EQ(shown.text.toStdString(), "Cannot open file /opt/zw/zwirnel.SRC.");
  EXPECT_EQ(shown.icon, QMessageBox::Critical);
}

}  // namespace
}  // namespace zwirnel
