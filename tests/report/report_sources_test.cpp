// Runs the real zwirnel-report with its directories named in a file or on
// standard input, and without the source list it looks for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace zwirnel {
namespace {

using testing::RunCommand;
using testing::TempDir;
using Arguments = std::vector<std::string>;

// The log of a search that found the groups given, each as its paths.
std::string LogOf(const std::vector<std::vector<std::string>>& groups) {
  std::string log = "Lade Quellenliste.\nDurchsuche Verzeichnisse nach Dateien.\nDateidoppel werden gesucht.\n";
  for (const auto& group : groups) {
    log += " \n<--------- Gleichnamige Dateien gefunden.\n";
    for (size_t i = 0; i < group.size(); ++i) log += std::to_string(i) + ": " + group[i] + "\n";
  }
  if (groups.empty()) log += "Keine Dateidoppel gefunden. Gut so :-)\n";
  return log + " \nFertig.\n";
}

// zwirnel-report with arguments, its standard input a pipe that cat fills
// with input.
testing::CommandResult ReportReading(const std::string& input, const Arguments& arguments) {
  const TempDir dir;
  const std::string file = dir.WriteFile("eingabe", input);
  Arguments command{"sh", "-c", "cat \"$0\" | exec \"$@\"", file, ZWIRNEL_REPORT};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunCommand(command);
}

// Three folders, "zeile\numbruch" with a line break in its name; each pair
// of them holds one name twice.
struct SourcesTree {
  TempDir tree;
  std::string a = tree / "a", b = tree / "b", broken = tree / "zeile\numbruch";
  std::string brokenShown = tree / "zeile?umbruch";  // as the log shows it
  std::string inA = tree.WriteFile("a/Bild.png"), inB = tree.WriteFile("b/bild.PNG");
  std::string alsoInA = tree.WriteFile("a/notiz.txt"), inBroken = tree.WriteFile("zeile\numbruch/Notiz.txt");

  std::string File(const std::string& name, const std::string& content) const { return tree.WriteFile(name, content); }
};

TEST(ReportSources, DirectoriesFromAFileOrStandardInput) {
  const SourcesTree t;
  const std::string nul(1, '\0');
  const std::string both = LogOf({{t.inA, t.inB}});
  struct {
    const char* name;
    std::string input;  // on standard input
    Arguments arguments;
    std::string out;
    int exitCode;
  } specs[] = {
      {"lines ending in LF", "", {"--sources=" + t.File("lf", t.a + "\n" + t.b + "\n")}, both, 0},
      {"lines ending in CR LF", "", {"--sources", t.File("crlf", t.a + "\r\n" + t.b + "\r\n")}, both, 0},
      {"the last line without its end", "", {"--sources=" + t.File("open", t.a + "\n" + t.b)}, both, 0},
      {"standard input, from a pipe", t.a + "\n" + t.b + "\n", {"--sources=-"}, both, 0},
      {"NUL after each", t.a + nul + t.b + nul, {"--sources0=-"}, both, 0},
      {"a line break in a name, NUL after each",
       t.a + nul + t.broken + nul,
       {"--sources0", "-"},
       LogOf({{t.alsoInA, t.brokenShown + "/Notiz.txt"}}),
       0},
      {"a line break in a name, one a line: two folders that are not there",
       t.a + "\n" + t.broken + "\n",
       {"--sources=-"},
       LogOf({}),
       1},
      {"the file's first, then the arguments'", t.b + "\n", {"--sources=-", t.a}, LogOf({{t.inB, t.inA}}), 0},
      {"arguments before the option change nothing", t.b + "\n", {t.a, "--sources=-"}, LogOf({{t.inB, t.inA}}), 0},
      {"a duplicate across the file's and the arguments' folders",
       t.broken + nul,
       {t.a, "--sources0=-", t.b},
       LogOf({{t.brokenShown + "/Notiz.txt", t.alsoInA}, {t.inA, t.inB}}),
       0},
      {"two files, in order",
       "",
       {"--sources=" + t.File("one", t.b + "\n"), "--sources0=" + t.File("two", t.a)},
       LogOf({{t.inB, t.inA}}),
       0},
      {"an empty file with arguments", "", {"--sources=/dev/null", t.a, t.b}, both, 0},
      {"an empty file alone",
       "",
       {"--sources=/dev/null"},
       "Lade Quellenliste.\nKeine Verzeichnisquellen vorhanden.\n",
       0},
      {"an empty line is refused", t.a + "\n\n" + t.b + "\n", {"--sources=-"}, "Lade Quellenliste.\n", 2},
      {"an empty entry is refused", t.a + nul + nul, {"--sources0=-"}, "Lade Quellenliste.\n", 2},
      {"a file that is not there", "", {"--sources=" + t.tree / "fehlt", t.a}, "Lade Quellenliste.\n", 2},
      {"a folder for a file", "", {"--sources=" + t.a}, "Lade Quellenliste.\n", 2},
      {"no file named", "", {"--sources"}, "", 2},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    const auto result = ReportReading(spec.input, spec.arguments);
    EXPECT_EQ(result.out, spec.out);
    EXPECT_EQ(result.exitCode, spec.exitCode) << result.err;
    EXPECT_EQ(result.err.empty(), spec.exitCode == 0) << result.err;
  }
}

// What is wrong with a sources file is named, with its place in the file.
TEST(ReportSources, MessagesNameTheFile) {
  const SourcesTree t;
  const std::string file = t.File("liste", t.a + "\r\n\r\n");
  EXPECT_EQ(ReportReading("", {"--sources=" + file}).err,
            "zwirnel-report: Quellen aus „" + file +
                "“, Eintrag 2: ein leerer Eintrag ist kein Verzeichnis (für das ganze Dateisystem: „/“)\n");
  EXPECT_EQ(ReportReading("\n", {"--sources=-"}).err,
            "zwirnel-report: Quellen aus der Standardeingabe, Eintrag 1: ein leerer Eintrag ist kein Verzeichnis "
            "(für das ganze Dateisystem: „/“)\n");
  EXPECT_EQ(ReportReading("", {"--sources0=" + t.tree / "fehlt"}).err,
            "zwirnel-report: Quellen aus „" + t.tree / "fehlt" + "“ nicht lesbar: No such file or directory\n");
}

// A file the user may not read ends the run with status 2, as an
// unreadable source list does; the kernel refuses it to user 65534.
TEST(ReportSources, AnUnreadableFileExitsWithTwo) {
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to switch to an unprivileged user";
  TempDir dir;
  chmod(dir.Path().c_str(), 0755);
  const std::string program = testing::CopyProgramInto(dir.Path(), ZWIRNEL_REPORT);
  const std::string file = dir.WriteFile("liste", "/tmp\n");
  chmod(file.c_str(), 0600);
  const auto result = RunCommand({program, "--sources=" + file}, /*asUnprivileged=*/true);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "Lade Quellenliste.\n");
  EXPECT_EQ(result.err, "zwirnel-report: Quellen aus „" + file + "“ nicht lesbar: Permission denied\n");
}

// Without arguments the command searches the desktop program's source
// list beside it: where there is none, nothing was searched, and a job
// whose list was lost must not look as if it had succeeded.
TEST(ReportSources, TheSourceListThatIsNotThere) {
  TempDir dir;
  const std::string program = testing::CopyProgramInto(dir.Path(), ZWIRNEL_REPORT);
  const std::string list = dir / "zwirnel.SRC";
  const auto missing = RunCommand({program});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "Lade Quellenliste.\nKeine Verzeichnisquellen vorhanden.\n");
  EXPECT_EQ(missing.err, "zwirnel-report: keine Quellenliste: „" + list + "“ gibt es nicht\n");
  std::ofstream{list};
  const auto empty = RunCommand({program});
  EXPECT_EQ(empty.exitCode, 0) << "an empty list is a list";
  EXPECT_EQ(empty.out, missing.out);
  EXPECT_EQ(empty.err, "");
}

}  // namespace
}  // namespace zwirnel
