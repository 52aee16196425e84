// Runs the real zwirnel-report program on real trees.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/deep_tree.h"
#include "support/latency_mount.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace zwirnel {
namespace {

using testing::RunCommand;
using testing::TempDir;

// A copy of zwirnel-report in a directory of its own, so that the desktop
// program's source list file beside it belongs to this test alone.
struct InstalledReport {
  TempDir dir;
  std::string program = dir / "zwirnel-report";
  std::string sourceList = dir / "zwirnel.SRC";

  InstalledReport() { testing::CopyProgramInto(dir.Path(), ZWIRNEL_REPORT); }
};

TEST(ZwirnelReport, SearchesTheGivenDirectoriesInOrder) {
  TempDir tree;
  tree.WriteFile("b/Notiz.txt");
  tree.WriteFile("a/notiz.TXT");
  const auto result = RunCommand({ZWIRNEL_REPORT, tree / "b", tree / "a"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out,
            "Lade Quellenliste.\nDurchsuche Verzeichnisse nach Dateien.\nDateidoppel werden gesucht.\n \n"
            "<--------- Gleichnamige Dateien gefunden.\n0: " +
                tree / "b/Notiz.txt" + "\n1: " + tree / "a/notiz.TXT" + "\n \nFertig.\n");
  EXPECT_EQ(result.err, "") << "no status line when standard error is not a terminal";
}

TEST(ZwirnelReport, SearchesTheDesktopProgramsSourceListBesideIt) {
  InstalledReport report;
  TempDir tree;
  tree.WriteFile("x/a.txt");
  tree.WriteFile("y/A.txt");
  std::ofstream(report.sourceList, std::ios::binary) << tree / "x"
                                                     << "\r\n"
                                                     << tree / "y"
                                                     << "\r\n";
  const auto result = RunCommand({report.program});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.out.find("0: " + tree / "x/a.txt\n1: " + tree / "y/A.txt\n"), std::string::npos) << result.out;
}

TEST(ZwirnelReport, NoSourceListFile) {
  InstalledReport report;
  const auto result = RunCommand({report.program});
  EXPECT_EQ(result.exitCode, 1) << "nothing could be searched";
  EXPECT_EQ(result.out, "Lade Quellenliste.\nKeine Verzeichnisquellen vorhanden.\n");
}

TEST(ZwirnelReport, BadSourceListContentIsHandledAsWritten) {
  InstalledReport report;
  TempDir tree;
  const std::string file = tree.WriteFile("ein/file.txt");
  std::string content = tree / "fehlt" + "\r" + file + "\n";
  for (int i = 0; i < 100000; ++i) content += tree / "ein" + "/\r\n";
  content += std::string("\0", 1) + "/etc\r\n";
  std::ofstream(report.sourceList, std::ios::binary) << content;
  chmod(report.sourceList.c_str(), 0444);
  const auto before = testing::ReadFileBytes(report.sourceList);
  const auto result = RunCommand({report.program});
  EXPECT_EQ(result.exitCode, 1) << "two sources cannot be searched";
  EXPECT_EQ(result.err, "zwirnel-report: „" + tree / "fehlt" + "“: No such file or directory\nzwirnel-report: „" +
                            file + "“: Not a directory\n");
  EXPECT_EQ(result.out,
            "Lade Quellenliste.\nDurchsuche Verzeichnisse nach Dateien.\nDateidoppel werden gesucht.\n"
            "Keine Dateidoppel gefunden. Gut so :-)\n \nFertig.\n");
  EXPECT_EQ(testing::ReadFileBytes(report.sourceList), before);
}

TEST(ZwirnelReport, NamesWithLineBreaksCannotForgeReportLines) {
  TempDir tree;
  tree.WriteFile("a/x\n1: /forged");
  tree.WriteFile("b/X\n1: /forged");
  tree.WriteFile("c/\xC4rger\r");
  tree.WriteFile("d/\xE4rger\r");
  const auto result = RunCommand({ZWIRNEL_REPORT, tree / "a", tree / "b", tree / "c", tree / "d"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out,
            "Lade Quellenliste.\nDurchsuche Verzeichnisse nach Dateien.\nDateidoppel werden gesucht.\n \n"
            "<--------- Gleichnamige Dateien gefunden.\n0: " +
                tree / "a/x?1: /forged" + "\n1: " + tree / "b/X?1: /forged" +
                "\n \n<--------- Gleichnamige Dateien gefunden.\n0: " + tree / "c/\xC3\x84rger?" +
                "\n1: " + tree / "d/\xC3\xA4rger?" + "\n \nFertig.\n");
}

// Names group by their characters, whatever their bytes: a legacy byte and
// its UTF-8 twin, a composed and a decomposed umlaut; a stray byte never
// joins its neighbours. Paths are shown as always.
TEST(ZwirnelReport, NamesGroupByTheirCharacters) {
  TempDir tree;
  const char* const files[] = {"a/\xC4pfel.txt",       "b/\xC3\x84pfel.txt", "c/Mu\xCC\x88ller.txt",
                               "d/M\xC3\xBCller.txt",  "e/\x8E\xB6\xBC.txt", "f/\xE4\xB6\xBC.txt",
                               "g/\xE1\x80.txt",       "h/\xDF\x80.txt",     "i/\xE2\x80\xAEgpj.exe",
                               "j/\xE2\x80\xAEGPJ.exe"};
  std::vector<std::string> command{ZWIRNEL_REPORT};
  for (const char* file : files) {
    tree.WriteFile(file);
    command.push_back(tree / std::string(file, 1));
  }
  const auto result = RunCommand(command);
  EXPECT_EQ(result.exitCode, 0);
  const std::string header = "\n \n<--------- Gleichnamige Dateien gefunden.\n0: ";
  EXPECT_EQ(result.out, "Lade Quellenliste.\nDurchsuche Verzeichnisse nach Dateien.\nDateidoppel werden gesucht." +
                            header + tree / "a/\xC3\x84pfel.txt" + "\n1: " + tree / "b/\xC3\x84pfel.txt" + header +
                            tree / "c/Mu\xCC\x88ller.txt" + "\n1: " + tree / "d/M\xC3\xBCller.txt" + header +
                            tree / "i/?gpj.exe" + "\n1: " + tree / "j/?GPJ.exe" + "\n \nFertig.\n");
}

TEST(ZwirnelReport, UnreadableSourceListExitsWithTwo) {
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to switch to an unprivileged user";
  InstalledReport report;
  std::ofstream(report.sourceList) << "/tmp\r\n";
  chmod(report.sourceList.c_str(), 0600);
  const auto result = RunCommand({report.program}, /*asUnprivileged=*/true);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "Lade Quellenliste.\n");
  EXPECT_EQ(result.err, "zwirnel-report: Cannot open file " + report.sourceList + "\n");
}

// A source that cannot be listed is named and makes the exit status 1; a
// directory below a source stays silent unless --verbose asks for it.
TEST(ZwirnelReport, DirectoriesThatCannotBeListed) {
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to switch to an unprivileged user";
  TempDir tree;
  tree.WriteFile("offen/doppelt.txt");
  tree.WriteFile("zu/doppelt.txt");
  tree.WriteFile("auch/doppelt.txt");
  tree.WriteFile("auch/innen/doppelt.txt");
  chmod((tree / "zu").c_str(), 0);
  chmod((tree / "auch/innen").c_str(), 0);
  InstalledReport report;
  const std::string log =
      "Lade Quellenliste.\nDurchsuche Verzeichnisse nach Dateien.\nDateidoppel werden gesucht.\n \n"
      "<--------- Gleichnamige Dateien gefunden.\n0: " +
      tree / "offen/doppelt.txt" + "\n1: " + tree / "auch/doppelt.txt" + "\n \nFertig.\n";
  struct {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    std::string err;
  } specs[] = {
      {"below a source", {tree / "offen", tree / "auch"}, 0, ""},
      {"below a source, verbose",
       {"-v", tree / "offen", tree / "auch"},
       0,
       "zwirnel-report: „" + tree / "auch/innen" + "“: Permission denied\n"},
      {"a source",
       {tree / "offen", tree / "zu", tree / "auch"},
       1,
       "zwirnel-report: „" + tree / "zu" + "“: Permission denied\n"},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    std::vector<std::string> command{report.program};
    command.insert(command.end(), spec.arguments.begin(), spec.arguments.end());
    const auto result = RunCommand(command, true);
    EXPECT_EQ(result.exitCode, spec.exitCode);
    EXPECT_EQ(result.err, spec.err);
    EXPECT_EQ(result.out, log);
  }
}

// A file the user may not read gets no content number, whether its size is
// its own or 0; readable ones of the same sizes get theirs. Without a
// descriptor to spare for comparing, the run ends with status 4 and says
// so, or gives every readable file its number: never a readable file none.
TEST(ZwirnelReport, ContentNumbersOnlyForWhatCouldBeRead) {
  TempDir tree;
  chmod(tree.Path().c_str(), 0755);
  const std::string closedAlone = tree.WriteFile("a/x.txt",
                                                 "eigene Gr\xC3\xB6\xC3\x9F"
                                                 "e");
  const std::string open = tree.WriteFile("b/x.txt", "offen");
  const std::string closedEmpty = tree.WriteFile("c/x.txt", "");
  const std::string openEmpty = tree.WriteFile("d/x.txt", "");
  chmod(closedAlone.c_str(), 0);
  chmod(closedEmpty.c_str(), 0);
  const std::vector<std::string> sources{tree / "a", tree / "b", tree / "c", tree / "d"};
  if (testing::RunningAsRoot()) {
    InstalledReport report;
    std::vector<std::string> command{report.program, "-c"};
    command.insert(command.end(), sources.begin(), sources.end());
    const auto result = RunCommand(command, /*asUnprivileged=*/true);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("0: " + closedAlone + " (?)\n1: " + open + " (=0)\n2: " + closedEmpty +
                              " (?)\n3: " + openEmpty + " (=1)\n"),
              std::string::npos)
        << result.out;
  }
  chmod(closedAlone.c_str(), 0644);
  chmod(closedEmpty.c_str(), 0644);
  std::vector<std::string> command{
      "sh", "-c",           "for fd in 3 4 5 6 7 8 9; do eval \"exec $fd>&-\"; done; exec \"$@\"",
      "sh", "prlimit",      "--nofile=5",
      "--", ZWIRNEL_REPORT, "-c"};
  command.insert(command.end(), sources.begin(), sources.end());
  const auto starved = RunCommand(command);
  if (starved.exitCode == 4) {
    EXPECT_EQ(starved.err.rfind("zwirnel-report: ", 0), 0u) << starved.err;
  } else {
    EXPECT_EQ(starved.exitCode, 0) << starved.err;
    EXPECT_NE(starved.out.find("0: " + closedAlone + " (=0)\n1: " + open + " (=1)\n2: " + closedEmpty +
                               " (=2)\n3: " + openEmpty + " (=2)\n"),
              std::string::npos)
        << starved.out;
  }
}

// A folder that may be listed but not searched: the listing names its
// entries, but nothing tells their kind where the file system leaves it
// open. Such an entry is taken for a directory that cannot be listed (named
// by -v), never reported as a file, even when it is a folder.
TEST(ZwirnelReport, EntriesOfUnknownKindAreNeverReportedAsFiles) {
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to switch to an unprivileged user";
  TempDir tree;
  chmod(tree.Path().c_str(), 0755);
  tree.WriteFile("offen/innen");
  tree.WriteFile("offen/x.txt");
  tree.WriteFile("halb/innen/y.txt");
  tree.WriteFile("halb/x.txt");
  chmod((tree / "halb").c_str(), 0744);
  InstalledReport report;
  const std::string shim = testing::CopyProgramInto(report.dir.Path(), ZWIRNEL_UNKNOWN_ENTRY_TYPES);
  chmod(report.dir.Path().c_str(), 0755);
  const std::string begin = "Lade Quellenliste.\nDurchsuche Verzeichnisse nach Dateien.\nDateidoppel werden gesucht.\n";
  struct {
    const char* name;
    std::vector<std::string> environment;
    std::string out;
    std::vector<std::string> named;
  } specs[] = {
      {"kinds listed",
       {},
       begin + " \n<--------- Gleichnamige Dateien gefunden.\n0: " + tree / "offen/x.txt" +
           "\n1: " + tree / "halb/x.txt" + "\n \nFertig.\n",
       {tree / "halb/innen"}},
      {"kinds left open",
       {"LD_PRELOAD=" + shim, "ASAN_OPTIONS=verify_asan_link_order=0"},
       begin + "Keine Dateidoppel gefunden. Gut so :-)\n \nFertig.\n",
       {tree / "halb/innen", tree / "halb/x.txt"}},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    std::vector<std::string> command{"env"};
    command.insert(command.end(), spec.environment.begin(), spec.environment.end());
    command.insert(command.end(), {report.program, "-v", tree / "offen", tree / "halb"});
    const auto result = RunCommand(command, true);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, spec.out);
    for (const std::string& path : spec.named) {
      EXPECT_NE(result.err.find("„" + path + "“: Permission denied\n"), std::string::npos) << result.err;
    }
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), std::ssize(spec.named)) << result.err;
  }
}

// A chain far deeper than the descriptors allowed and than the call stack
// could hold one frame a level for: the file at its bottom is still found.
TEST(ZwirnelReport, DeepTreeWithFewDescriptorsAndASmallStack) {
  TempDir tree;
  tree.WriteFile("datei");
  testing::MakeDirectoryChain(tree.Path(), 6000, "d", "datei", testing::FilesAt::kBottom);
  std::string bottom = tree.Path();
  for (int level = 0; level < 6000; ++level) bottom += "/d";
  const auto result = RunCommand({"prlimit", "--nofile=128", "--stack=1048576", "--", ZWIRNEL_REPORT, tree.Path()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::string expected =
      "Lade Quellenliste.\nDurchsuche Verzeichnisse nach Dateien.\nDateidoppel werden gesucht.\n \n"
      "<--------- Gleichnamige Dateien gefunden.\n0: " +
      tree / "datei" + "\n1: " + bottom + "/datei\n \nFertig.\n";
  EXPECT_TRUE(result.out == expected) << result.out.substr(0, 300);
}

// Memory grows with the files found and the current path, not with the
// square of the depth: 1,500 levels of 200-byte names hold a 300 KB path.
// A file whose path is longer than the system takes whole (PATH_MAX) gets
// its size, time and content number all the same: it is reached through
// its folders, as the walk reaches it.
TEST(ZwirnelReport, FilesBelowPathMaxHaveTheirFacts) {
  TempDir tree;
  tree.WriteFile("datei");
  testing::MakeDirectoryChain(tree.Path(), 3000, "d", "datei", testing::FilesAt::kBottom);
  const auto json = RunCommand({ZWIRNEL_REPORT, "--json", "-c", tree.Path()});
  EXPECT_EQ(json.exitCode, 0) << json.err;
  EXPECT_NE(json.out.find("\"sizes\": [0, 0]"), std::string::npos) << json.out.substr(json.out.size() - 300);
  EXPECT_EQ(json.out.find("null"), std::string::npos) << json.out.substr(json.out.size() - 300);
  EXPECT_NE(json.out.find("\"content\": [0, 0]"), std::string::npos) << json.out.substr(json.out.size() - 300);
  const auto plain = RunCommand({ZWIRNEL_REPORT, "-c", tree.Path()});
  EXPECT_NE(plain.out.find("/datei (=0)\n \nFertig.\n"), std::string::npos) << plain.out.substr(plain.out.size() - 100);
}

#ifdef ZWIRNEL_LATENCY_FS

// On a far-away file system the members' facts are looked up while the
// walk goes on, by threads of their own: with few descriptors to spare the
// walk still gets the ones it needs, and the report is the same.
TEST(ZwirnelReport, JsonOfAFarTreeIsTheSameWithFewDescriptors) {
  TempDir dir;
  for (int folder = 0; folder < 40; ++folder) {
    for (int file = 0; file < 6; ++file) {
      dir.WriteFile("quelle/o" + std::to_string(folder % 4) + "/u" + std::to_string(folder) + "/n" +
                        std::to_string((folder + file) % 15) + ".txt",
                    std::string(static_cast<size_t>(file), 'x'));
    }
  }
  testing::LatencyMount mount(ZWIRNEL_LATENCY_FS, dir / "quelle", dir / "fern", 1);
  if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
  const auto plenty = RunCommand({ZWIRNEL_REPORT, "--json", dir / "fern"});
  ASSERT_EQ(plenty.exitCode, 0) << plenty.err;
  EXPECT_EQ(std::count(plenty.out.begin(), plenty.out.end(), '\n'), 15);
  const auto few = RunCommand({"sh", "-c", "for fd in 3 4 5 6 7 8 9; do eval \"exec $fd>&-\"; done; exec \"$@\"", "sh",
                               "prlimit", "--nofile=12", "--", ZWIRNEL_REPORT, "--json", dir / "fern"});
  EXPECT_EQ(few.exitCode, 0) << few.err;
  EXPECT_EQ(few.out, plenty.out);
}

#endif

TEST(ZwirnelReport, DeepTreeOfLongNamesStaysSmall) {
  TempDir tree;
  tree.WriteFile("datei");
  testing::MakeDirectoryChain(tree.Path(), 1500, std::string(200, 'n'), "datei", testing::FilesAt::kBottom);
  const auto result = RunCommand({ZWIRNEL_REPORT, tree.Path()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 9);
  EXPECT_GT(result.out.size(), 1500u * 201);
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(result.maxResidentKiB, 64 * 1024);
#endif
}

}  // namespace
}  // namespace zwirnel
