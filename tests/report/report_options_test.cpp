// Runs the real zwirnel-report with every option and exit status.
#include "report/report_options.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace zwirnel {
namespace {

using testing::RunCommand;
using testing::TempDir;
using Arguments = std::vector<std::string>;

testing::CommandResult Report(const Arguments& arguments) {
  Arguments command{ZWIRNEL_REPORT};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunCommand(command);
}

// The log of a search whose groups are given, each as its paths.
std::string LogOf(const std::vector<std::vector<std::string>>& groups, bool filesFound = true) {
  std::string log = "Lade Quellenliste.\nDurchsuche Verzeichnisse nach Dateien.\n";
  if (filesFound) log += "Dateidoppel werden gesucht.\n";
  for (const auto& group : groups) {
    log += " \n<--------- Gleichnamige Dateien gefunden.\n";
    for (size_t i = 0; i < group.size(); ++i) log += std::to_string(i) + ": " + group[i] + "\n";
  }
  if (groups.empty()) log += "Keine Dateidoppel gefunden. Gut so :-)\n";
  return log + " \nFertig.\n";
}

TEST(ReportCommandLine, OptionsAndExitStatus) {
  TempDir tree;
  const std::string a = tree.WriteFile("a/x"), b = tree.WriteFile("b/X"), c = tree.WriteFile("c/sub/X");
  const std::string version = "zwirnel-report 1.0.2.0\nCopyright \u00A9 2026 KALMIR\u00AE Software GmbH\n";
  const std::string all = LogOf({{a, b, c}});
  struct {
    const char* name;
    Arguments arguments;
    std::string out;
    bool complains;
    int exitCode;
  } specs[] = {
      {"sources in order", {tree / "a", tree / "b", tree / "c"}, all, false, 0},
      {"options after directories", {tree / "a", tree / "b", tree / "c", "-x"}, all, false, 0},
      {"-- ends the options", {"-x", "--", tree / "a", tree / "b", tree / "c"}, all, false, 0},
      {"an option after -- is a directory", {tree / "a", "--", "-V"}, LogOf({}), true, 1},
      {"--version", {"--version", tree / "a"}, version, false, 0},
      {"-V", {"-V"}, version, false, 0},
      {"--help", {"--help"}, kReportHelp, false, 0},
      {"-h", {tree / "a", "-h"}, kReportHelp, false, 0},
      {"unknown long option", {"--bogus", tree / "a"}, "", true, 2},
      {"unknown short option", {tree / "a", "-q"}, "", true, 2},
      {"missing option argument", {tree / "a", "--exclude"}, "", true, 2},
      {"missing short option argument", {tree / "a", "-E"}, "", true, 2},
      {"null and json at once", {"-0", "--json", tree / "a"}, "", true, 2},
      {"an empty directory", {tree / "a", ""}, "", true, 2},
      {"a pattern with a slash", {"-E", "b/X", tree / "a", tree / "b"}, "", true, 2},
      {"missing source", {tree / "a", tree / "fehlt", tree / "b"}, LogOf({{a, b}}), true, 1},
      {"source that is a file", {a, tree / "a", tree / "b"}, LogOf({{a, b}}), true, 1},
      {"exclude a directory", {"--exclude=sub", tree / "a", tree / "b", tree / "c"}, LogOf({{a, b}}), false, 0},
      {"exclude is case-sensitive", {"-E", "X", tree / "a", tree / "b", tree / "c"}, LogOf({}), false, 0},
      {"exclude everything", {"-E", "[xX]", "-E", "s*", tree / "a", tree / "c"}, LogOf({}, false), false, 0},
      {"one file system", {"--one-file-system", tree / "a", tree / "b", tree / "c"}, all, false, 0},
      {"one reader", {"-j1", tree / "a", tree / "b", tree / "c"}, all, false, 0},
      {"no readers ahead", {"--readers=0", tree / "a", tree / "b", tree / "c"}, all, false, 0},
      {"most readers ahead", {"--readers", "16", tree / "a", tree / "b", tree / "c"}, all, false, 0},
      {"too many readers", {"-j", "17", tree / "a"}, "", true, 2},
      {"readers not a number", {"--readers=4x", tree / "a"}, "", true, 2},
      {"readers negative", {"-j-1", tree / "a"}, "", true, 2},
      {"overlapping sources", {tree / "a", tree.Path() + "//a/", tree / "b"}, LogOf({{a, b}}), false, 0},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    const auto result = Report(spec.arguments);
    EXPECT_EQ(result.out, spec.out);
    EXPECT_EQ(!result.err.empty(), spec.complains) << result.err;
    EXPECT_EQ(result.exitCode, spec.exitCode);
  }
}

TEST(ReportCommandLine, MessagesNameWhatIsWrong) {
  EXPECT_EQ(Report({"--bogus=1"}).err,
            "zwirnel-report: unbekannte Option „--bogus“\nMehr mit „zwirnel-report --help“.\n");
  EXPECT_EQ(Report({"-vq"}).err, "zwirnel-report: unbekannte Option „-q“\nMehr mit „zwirnel-report --help“.\n");
  EXPECT_EQ(Report({"--exclude"}).err,
            "zwirnel-report: Option „--exclude“ braucht ein Argument\nMehr mit „zwirnel-report --help“.\n");
  EXPECT_EQ(Report({"-vE"}).err,
            "zwirnel-report: Option „-E“ braucht ein Argument\nMehr mit „zwirnel-report --help“.\n");
  EXPECT_EQ(Report({"--json=ja"}).err,
            "zwirnel-report: Option „--json“ nimmt kein Argument\nMehr mit „zwirnel-report --help“.\n");
  EXPECT_EQ(Report({"--jso=ja"}).err,
            "zwirnel-report: Option „--jso“ nimmt kein Argument\nMehr mit „zwirnel-report --help“.\n");
  EXPECT_EQ(Report({"--json", "-qv"}).err,
            "zwirnel-report: unbekannte Option „-q“\nMehr mit „zwirnel-report --help“.\n");
  EXPECT_EQ(Report({"/tmp", ""}).err,
            "zwirnel-report: ein leeres Argument ist kein Verzeichnis (für das ganze Dateisystem: „/“)\n"
            "Mehr mit „zwirnel-report --help“.\n");
  EXPECT_EQ(Report({"--exclude=.git/*", "/tmp"}).err,
            "zwirnel-report: Muster „.git/*“ enthält „/“ und passt auf keinen Namen\n"
            "Mehr mit „zwirnel-report --help“.\n");
  EXPECT_EQ(Report({"--readers=+3", "/tmp"}).err,
            "zwirnel-report: „+3“ ist keine Anzahl von 0 bis 16 für --readers\n"
            "Mehr mit „zwirnel-report --help“.\n");
  TempDir tree;
  EXPECT_EQ(Report({tree / "fehlt"}).err, "zwirnel-report: „" + tree / "fehlt" + "“: No such file or directory\n");
}

TEST(ReportCommandLine, OutputThatCannotBeWritten) {
  TempDir tree;
  tree.WriteFile("a/x");
  tree.WriteFile("b/x");
  for (const Arguments& arguments :
       {Arguments{tree / "a"}, Arguments{"--json", tree / "a", tree / "b"}, Arguments{"-V"}}) {
    SCOPED_TRACE(arguments.front());
    Arguments command{"sh", "-c", "exec \"$0\" \"$@\" >/dev/full", ZWIRNEL_REPORT};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = RunCommand(command);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.err, "zwirnel-report: Ausgabe nicht schreibbar: No space left on device\n");
  }
}

// Without a descriptor to spare for a subdirectory, or without the memory a
// search needs, the search ends with status 4 and says why in German; what
// was written is whole lines. The descriptors that the test's own process
// hands down are closed first, so that the limit leaves exactly one for the
// source.
TEST(ReportCommandLine, RunningOutOfDescriptorsOrMemory) {
  TempDir tree;
  tree.WriteFile("a/x");
  tree.WriteFile("a/sub/x");
  const auto result = RunCommand({"sh", "-c", "for fd in 3 4 5 6 7 8 9; do eval \"exec $fd>&-\"; done; exec \"$@\"",
                                  "sh", "prlimit", "--nofile=4", "--", ZWIRNEL_REPORT, tree / "a"});
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_EQ(result.err, "zwirnel-report: Nicht genug Dateideskriptoren: Too many open files\n");
  EXPECT_EQ(result.out, "Lade Quellenliste.\nDurchsuche Verzeichnisse nach Dateien.\n");
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // How much address space the program needs depends on the machine (its
  // libraries, a thread's stack), so every limit from too little to load
  // the program up to enough is tried: each run that starts ends with the
  // whole report or with status 4 and a reason, and on the way memory runs
  // short at least once.
  for (int i = 0; i < 3000; ++i) tree.WriteFile("b/datei" + std::to_string(i));
  const std::set<std::string> reasons{
      "zwirnel-report: Nicht genug Speicher\n",
      "zwirnel-report: Kein Thread zum Lesen der Verzeichnisse: Resource temporarily unavailable\n"};
  bool started = false;
  bool memoryRanShort = false;
  bool searched = false;
  for (int megabytes = 4; megabytes <= 256 && !searched; ++megabytes) {
    SCOPED_TRACE(std::to_string(megabytes) + " MiB");
    const auto starved =
        RunCommand({"prlimit", "--as=" + std::to_string(megabytes << 20), "--", ZWIRNEL_REPORT, tree / "b"});
    constexpr int kNotLoaded = 127;  // the loader could not map the libraries
    started |= starved.exitCode != kNotLoaded;
    searched = starved.exitCode == 0;
    if (searched || !started) continue;
    EXPECT_EQ(starved.exitCode, 4);
    EXPECT_TRUE(reasons.contains(starved.err)) << starved.err;
    EXPECT_EQ(starved.out, "Lade Quellenliste.\nDurchsuche Verzeichnisse nach Dateien.\n");
    memoryRanShort |= starved.err == "zwirnel-report: Nicht genug Speicher\n";
  }
  EXPECT_TRUE(memoryRanShort);
  EXPECT_TRUE(searched);
#endif
}

using Groups = std::vector<std::vector<std::string>>;

Groups Sorted(Groups groups) {
  std::sort(groups.begin(), groups.end());
  return groups;
}

// Groups of -0 output: paths ended by NUL, a group ended by one more.
Groups ReadNullSeparated(const std::string& out) {
  Groups groups(1);
  for (size_t pos = 0; pos < out.size();) {
    const size_t end = out.find('\0', pos);
    if (end == pos) {
      groups.emplace_back();
    } else {
      groups.back().push_back(out.substr(pos, end - pos));
    }
    pos = end + 1;
  }
  groups.pop_back();
  return groups;
}

// The bytes a JSON string stands for, read as Python's json.loads and
// os.fsencode read them: \udcXX is the byte XX.
std::string ReadJsonString(const std::string& line, size_t& pos) {
  std::string bytes;
  for (++pos; line[pos] != '"'; ++pos) {
    if (line[pos] != '\\') {
      bytes += line[pos];
    } else if (line[++pos] != 'u') {
      bytes += line[pos];
    } else {
      const unsigned code = static_cast<unsigned>(std::stoul(line.substr(pos + 1, 4), nullptr, 16));
      EXPECT_TRUE(code < 0x20 || (code >= 0xDC80 && code <= 0xDCFF)) << code;
      bytes += static_cast<char>(code & 0xFF);
      pos += 4;
    }
  }
  ++pos;
  return bytes;
}

// The paths of --json output: one {"paths": [...], ...} object a line.
Groups ReadJsonLines(const std::string& out) {
  Groups groups;
  for (size_t start = 0; start < out.size();) {
    const size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    EXPECT_TRUE(line.starts_with("{\"paths\": [\"")) << line;
    groups.emplace_back();
    for (size_t pos = 11; pos < line.size() && line[pos] == '"'; pos += 2) {
      groups.back().push_back(ReadJsonString(line, pos));
    }
    start = end + 1;
  }
  return groups;
}

// Names that are not UTF-8, and names with a line break, a tab, a quote or
// a backslash, come back as their exact bytes.
TEST(ReportCommandLine, NullAndJsonGiveBackTheExactBytes) {
  TempDir tree;
  Groups expected;
  for (const char* name : {"\xE4rger", "zeile\numbruch", "mit\ttab", "anf\xC3\xBChrung\"\\"}) {
    expected.push_back({tree.WriteFile(std::string("a/") + name), tree.WriteFile(std::string("b/") + name)});
  }
  const auto null = Report({"-0", tree / "a", tree / "b"});
  EXPECT_EQ(null.exitCode, 0);
  const auto json = Report({tree / "a", "--json", tree / "b"});
  EXPECT_EQ(json.exitCode, 0);
  const Groups fromNull = ReadNullSeparated(null.out), fromJson = ReadJsonLines(json.out);
  EXPECT_EQ(fromNull, fromJson);
  EXPECT_EQ(Sorted(fromNull), Sorted(expected));
  EXPECT_EQ(json.out.find("\xE4"), std::string::npos) << "a stray byte is escaped";
}

// A JSON reader that turns a lone surrogate into U+FFFD, as jq does, still
// finds a path's exact bytes: in "paths_base64", where a group's path is
// not UTF-8 (null for the paths that are), and a group of UTF-8 paths has
// no such key.
TEST(ReportCommandLine, JsonGivesTheBytesOfPathsThatAreNotUtf8InBase64) {
  if (RunCommand({"jq", "--version"}).exitCode != 0) GTEST_SKIP() << "needs jq";
  TempDir tree;
  const std::string stray = tree.WriteFile("a/\xE4rger\xFF"), utf8 = tree.WriteFile("b/\xC3\xA4rger\xC3\xBF");
  const std::string x = tree.WriteFile("a/x"), y = tree.WriteFile("b/X");
  std::ofstream(tree / "out.json", std::ios::binary) << Report({"--json", tree / "a", tree / "b"}).out;
  const auto keys = RunCommand({"jq", "-c", "[.paths_base64 | if . then map(type) else null end]", tree / "out.json"});
  EXPECT_EQ(keys.out, "[null]\n[[\"string\",\"null\"]]\n");
  const auto bytes =
      RunCommand({"sh", "-c", "jq -r '.paths_base64[]? | values' \"$0\" | base64 -d", tree / "out.json"});
  EXPECT_EQ(bytes.exitCode, 0) << bytes.err;
  EXPECT_EQ(bytes.out, stray);
  const auto paths = RunCommand({"jq", "-r", ".paths[]", tree / "out.json"});
  EXPECT_EQ(paths.out, x + "\n" + y + "\n" + tree / "a/\xEF\xBF\xBDrger\xEF\xBF\xBD\n" + utf8 + "\n")
      << "jq loses the stray bytes of \\udcXX, which scripts in Python rely on";
}

// --iexclude compares a pattern as the search compares names: the letter
// case of A to Z and the umlauts ignored, a decomposed umlaut equal to a
// composed one, a byte of code page 1252 equal to its character; --exclude
// compares the letters as they are.
TEST(ReportCommandLine, IexcludeComparesAsNamesAreCompared) {
  TempDir tree;
  const std::string lower = tree.WriteFile("a/foto.jpg"), upper = tree.WriteFile("b/Foto.JPG");
  const std::string mixed = tree.WriteFile("c/FOTO.jpg"), capitals = tree.WriteFile("d/FOTO.JPG");
  const std::string composed = tree.WriteFile("a/\xC3\x84rger.txt"), decomposed = tree.WriteFile("b/a\xCC\x88rger.txt");
  tree.WriteFile("c/\xC4RGER.txt");
  const std::string legacy = tree / "c/\xC3\x84RGER.txt";  // as the log shows it
  const std::vector<std::string> photos{lower, upper, mixed, capitals}, trouble{composed, decomposed, legacy};
  struct {
    const char* name;
    Arguments patterns;
    std::string out;
  } specs[] = {
      {"no pattern", {}, LogOf({trouble, photos})},
      {"-E drops only the exact letters", {"-E", "*.jpg"}, LogOf({trouble, {upper, capitals}})},
      {"-I drops every spelling", {"-I", "*.jpg"}, LogOf({trouble})},
      {"-I in capitals", {"--iexclude=*.JPG"}, LogOf({trouble})},
      {"-I with a bracket of capitals", {"-I", "[F]OTO.*"}, LogOf({trouble})},
      {"-E with a composed umlaut", {"-E", "\xC3\x84rger.txt"}, LogOf({photos, {decomposed, legacy}})},
      {"-I with a composed umlaut", {"-I", "\xC3\x84rger.txt"}, LogOf({photos})},
      {"-I with a decomposed small umlaut", {"-I", "a\xCC\x88*"}, LogOf({photos})},
      {"-I with a byte of code page 1252", {"-I", "\xE4*"}, LogOf({photos})},
      {"-I with a question mark for the umlaut", {"-I", "?rger.txt"}, LogOf({photos})},
      {"-I and -E together", {"-I", "*.jpg", "-E", "a*"}, LogOf({{composed, legacy}})},
      {"-I with a pattern that matches no name", {"-I", "*.png"}, LogOf({trouble, photos})},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    Arguments arguments = spec.patterns;
    arguments.insert(arguments.end(), {tree / "a", tree / "b", tree / "c", tree / "d"});
    const auto result = Report(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, spec.out);
  }
  EXPECT_EQ(Report({"-I", "a/*", tree / "a"}).exitCode, 2) << "a pattern with a slash matches no name";
}

// Beside its paths, each JSON group gives every member's size and time of
// last change as the file system tells them, and null for a member that
// is not there (a broken link); read back by Python's json module.
TEST(ReportCommandLine, JsonGivesEachMembersSizeAndTimeOfChange) {
  if (RunCommand({"python3", "--version"}).exitCode != 0) GTEST_SKIP() << "needs python3";
  TempDir tree;
  const std::string first = tree.WriteFile("a/x.txt", "eins");
  const std::string second = tree.WriteFile("b/x.txt", "zweizwei");
  const timespec firstTime[2] = {{0, UTIME_OMIT}, {1796133785, 120000000}};
  const timespec secondTime[2] = {{0, UTIME_OMIT}, {981173106, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, first.c_str(), firstTime, 0), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, second.c_str(), secondTime, 0), 0);
  std::filesystem::create_directory(tree / "c");
  std::filesystem::create_symlink(tree / "nirgends", tree / "c/x.txt");
  const auto json = Report({"--json", tree / "a", tree / "b", tree / "c"});
  EXPECT_EQ(json.exitCode, 0);
  std::ofstream(tree / "out.json", std::ios::binary) << json.out;
  const auto read = RunCommand({"python3", "-c",
                                "import json, sys\n"
                                "for line in open(sys.argv[1], encoding='utf-8', errors='surrogateescape'):\n"
                                "    group = json.loads(line)\n"
                                "    print(group['paths'], group['sizes'], group['mtimes'])\n",
                                tree / "out.json"});
  EXPECT_EQ(read.err, "");
  EXPECT_EQ(read.out, "['" + first + "', '" + second + "', '" + tree / "c/x.txt" +
                          "'] [4, 8, None] ['2026-12-01T14:03:05.120000000Z', '2001-02-03T04:05:06Z', None]\n");
}

// With --content, each group also says which members hold the same bytes:
// the same number for the same content, nothing for what cannot be read (a
// FIFO, never opened, and a broken link); in JSON as "content", in the
// report after each member's line, with -0 after each path.
TEST(ReportCommandLine, ContentTellsWhichMembersHoldTheSameBytes) {
  if (RunCommand({"python3", "--version"}).exitCode != 0) GTEST_SKIP() << "needs python3";
  TempDir tree;
  tree.WriteFile("a/x.txt", "eins");
  tree.WriteFile("b/x.txt", "zwei");
  tree.WriteFile("c/x.txt", "eins");
  std::filesystem::create_directory(tree / "d");
  ASSERT_EQ(mkfifo((tree / "d/x.txt").c_str(), 0600), 0);
  std::filesystem::create_directory(tree / "e");
  std::filesystem::create_symlink(tree / "nirgends", tree / "e/x.txt");
  const auto json = Report({"--json", "-c", tree / "a", tree / "b", tree / "c", tree / "d", tree / "e"});
  EXPECT_EQ(json.exitCode, 0);
  std::ofstream(tree / "out.json", std::ios::binary) << json.out;
  const auto read = RunCommand({"python3", "-c",
                                "import json, sys\n"
                                "for line in open(sys.argv[1]):\n"
                                "    print(json.loads(line)['content'])\n",
                                tree / "out.json"});
  EXPECT_EQ(read.err, "");
  EXPECT_EQ(read.out, "[0, 1, 0, None, None]\n");

  const std::vector<std::string> sources{tree / "a", tree / "b", tree / "c", tree / "d", tree / "e"};
  Arguments plain{"-c"};
  plain.insert(plain.end(), sources.begin(), sources.end());
  const std::string report = Report(plain).out;
  EXPECT_NE(report.find("0: " + tree / "a/x.txt" + " (=0)\n1: " + tree / "b/x.txt" + " (=1)\n2: " + tree / "c/x.txt" +
                        " (=0)\n3: " + tree / "d/x.txt" + " (?)\n4: " + tree / "e/x.txt" + " (?)\n \nFertig.\n"),
            std::string::npos)
      << report;
  Arguments null{"-0", "--content"};
  null.insert(null.end(), sources.begin(), sources.end());
  using namespace std::string_literals;
  EXPECT_EQ(Report(null).out, tree / "a/x.txt" + "\0"s + "0\0"s + tree / "b/x.txt" + "\0"s + "1\0"s + tree / "c/x.txt" +
                                  "\0"s + "0\0"s + tree / "d/x.txt" + "\0\0"s + tree / "e/x.txt" + "\0\0\0"s);
}

}  // namespace
}  // namespace zwirnel
