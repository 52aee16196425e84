// "Im Dateimanager zeigen": the file manager's D-Bus service is asked to
// show the file, else xdg-open opens its folder, else a message box says
// so. Each case runs again in a private session bus of its own
// (dbus-run-session), with a stand-in service and a stub xdg-open.
#include "platform/widgets/file_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/widgets/open_address.h"
#include "support/modal_answer.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace zwirnel {
namespace {

using testing::TempDir;

// True in the run inside the private bus; in the outer run, runs the case
// there and judges it by how that ended.
bool InPrivateBus(const std::string& name) {
  if (std::getenv("ZWIRNEL_PRIVATE_BUS") != nullptr) return true;
  if (testing::RunCommand({"dbus-run-session", "--version"}).exitCode != 0) {
    ADD_FAILURE() << "needs dbus-run-session";
    return false;
  }
  TempDir empty;
  const testing::CommandResult run =
      testing::RunCommand({"env", "ZWIRNEL_PRIVATE_BUS=1", "XDG_DATA_DIRS=" + empty.Path(), "dbus-run-session", "--",
                           std::filesystem::read_symlink("/proc/self/exe"), "--gtest_filter=FileManager." + name});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("[  PASSED  ] 1 test."), std::string::npos) << run.out << run.err;
  return false;
}

// PATH holds nothing but what the case lays into folder.
void OnlyOnPath(const TempDir& folder) { setenv("PATH", folder.Path().c_str(), 1); }

TEST(FileManager, AsksTheServiceToShowTheFileByItsAddress) {
  if (!InPrivateBus("AsksTheServiceToShowTheFileByItsAddress")) return;
  QProcess standIn;
  standIn.start(ZWIRNEL_FILE_MANAGER_STAND_IN, QStringList{});
  ASSERT_TRUE(standIn.waitForReadyRead(60000));
  ASSERT_EQ(standIn.readLine(), "ready\n");
  EXPECT_EQ(AskToShowFile("/tmp/Ordner mit Leer/\xC3\x84rger 100%.txt"), ShownBy::kFileManager);
  ASSERT_TRUE(standIn.canReadLine() || standIn.waitForReadyRead(60000));
  EXPECT_EQ(standIn.readLine(), "ShowItems file:///tmp/Ordner%20mit%20Leer/%C3%84rger%20100%25.txt\n");
  standIn.kill();
  standIn.waitForFinished();
}

TEST(FileManager, OpensTheFolderWithXdgOpenWhereNoServiceAnswers) {
  if (!InPrivateBus("OpensTheFolderWithXdgOpenWhereNoServiceAnswers")) return;
  TempDir dir;
  const std::string asked = dir / "gefragt";
  dir.WriteFile("bin/xdg-open",
                "#!/bin/sh\nprintf '%s' \"$1\" > " + asked + ".neu && mv " + asked + ".neu " + asked + "\n");
  std::filesystem::permissions(dir / "bin/xdg-open", std::filesystem::perms::owner_all);
  setenv("PATH", ((dir / "bin") + ":/usr/bin:/bin").c_str(), 1);
  EXPECT_EQ(AskToShowFile("/tmp/Ordner mit Leer/datei.txt"), ShownBy::kFolder);
  while (!std::filesystem::exists(asked)) usleep(10000);
  EXPECT_EQ(testing::ReadFileBytes(asked), "file:///tmp/Ordner%20mit%20Leer");
}

// Neither a service nor xdg-open: "Im Dateimanager zeigen", "Enthaltenden
// Ordner öffnen" and the About window's link each say so in a box.
TEST(FileManager, SaysSoInAMessageBoxWhereNothingCanBeAsked) {
  if (!InPrivateBus("SaysSoInAMessageBoxWhereNothingCanBeAsked")) return;
  TempDir empty;
  OnlyOnPath(empty);
  EXPECT_EQ(AskToShowFile("/tmp/datei.txt"), ShownBy::kNothing);
  const std::function<void()> kOpens[] = {[] { ShowInFileManager("/tmp/datei.txt"); }, [] { OpenFolder("/tmp"); },
                                          [] { OpenAddress("https://www.kalmir.example/"); }};
  for (const auto& open : kOpens) {
    testing::ShownBox shown;
    testing::AnswerNextMessageBox(shown);
    open();
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    EXPECT_TRUE(shown.text.startsWith("Kein ")) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains("xdg-open")) << shown.text.toStdString();
  }
}

}  // namespace
}  // namespace zwirnel
