// Runs the real zwirnel-report on a terminal, interrupts it, and renders its
// manual page.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/latency_mount.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace zwirnel {
namespace {

using testing::ReadToTheEnd;
using testing::RunCommand;
using testing::TempDir;
using Lines = std::vector<std::string>;

// Runs zwirnel-report with standard output and standard error on one new
// pseudo-terminal; everything that reached the terminal.
std::string RunOnTerminal(const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(ZWIRNEL_REPORT)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int terminal = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 100;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
  if (child == 0) {
    setenv("TERM", "xterm", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::string shown;
  char buffer[4096];
  for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<size_t>(got));
  waitpid(child, nullptr, 0);
  close(terminal);
  return shown;
}

// The lines a terminal shows after it received output: a carriage return
// goes to the line's start, a line feed to the next line, ESC [ K clears
// to the line's end, and every other byte stands in one column.
Lines Screen(const std::string& output) {
  Lines lines(1);
  size_t column = 0;
  for (size_t i = 0; i < output.size(); ++i) {
    std::string& line = lines.back();
    if (output[i] == '\r') {
      column = 0;
    } else if (output[i] == '\n') {
      lines.emplace_back();
      column = 0;
    } else if (output.compare(i, 3, "\x1b[K") == 0) {
      line.resize(std::min(line.size(), column));
      i += 2;
    } else {
      if (line.size() <= column) line.resize(column + 1, ' ');
      line[column++] = output[i];
    }
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

Lines SplitLines(const std::string& text) {
  Lines lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Three sources of 80 files each, every name in all three: the status line
// is drawn while the report is under way.
struct ThreeSources {
  TempDir tree;
  std::vector<std::string> sources{tree / "a", tree / "b", tree / "c"};
  ThreeSources() {
    for (const std::string& source : sources) {
      for (int i = 0; i < 80; ++i) tree.WriteFile(source.substr(tree.Path().size() + 1) + "/datei" + std::to_string(i));
    }
  }
};

TEST(ReportOnATerminal, ScreenHoldsExactlyTheReportLines) {
  ThreeSources fixture;
  const std::string shown = RunOnTerminal(fixture.sources);
  EXPECT_NE(shown.find("Verz. |"), std::string::npos) << "a status line was drawn";
  EXPECT_EQ(Screen(shown),
            SplitLines(RunCommand({ZWIRNEL_REPORT, fixture.sources[0], fixture.sources[1], fixture.sources[2]}).out));
}

TEST(ReportOnATerminal, DumbTerminalGetsNoStatusLineAndNoEscapes) {
  ThreeSources fixture;
  const auto result =
      RunCommand({"env", "TERM=dumb", "script", "-qec",
                  std::string(ZWIRNEL_REPORT) + " " + fixture.sources[0] + " " + fixture.sources[1], "/dev/null"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(result.out.find("Verz. |"), std::string::npos);
}

// Sources of 6,000 files each with names of over 200 bytes, whose report
// fills even a pipe grown to 1 MiB several times.
std::vector<std::string> LongReportSources(const TempDir& tree, std::initializer_list<const char*> names) {
  const std::string longName = "eine-recht-lange-datei-" + std::string(200, 'x') + "-";
  std::vector<std::string> sources;
  for (const char* source : names) {
    sources.push_back(tree / source);
    for (int i = 0; i < 6000; ++i) tree.WriteFile(std::string(source) + "/" + longName + std::to_string(i));
  }
  return sources;
}

// zwirnel-report on sources with its output into a pipe that nobody reads
// yet, interrupted with Ctrl+C (SIGINT) once the pipe is full and the
// program waits to write; the pipe's reading end goes to readEnd.
pid_t InterruptedWhileThePipeIsFull(const std::vector<std::string>& sources, int& readEnd) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    std::vector<char*> arguments{const_cast<char*>(ZWIRNEL_REPORT)};
    for (const std::string& source : sources) arguments.push_back(const_cast<char*>(source.c_str()));
    arguments.push_back(nullptr);
    execv(ZWIRNEL_REPORT, arguments.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  readEnd = pipeEnds[0];
  pollfd ready{readEnd, POLLIN, 0};
  if (poll(&ready, 1, 10000) == 1) usleep(300000);  // the report began; the pipe fills
  kill(child, SIGINT);
  return child;
}

// Waits up to ten seconds for child to end, with its status; a child that
// is still running then is killed, and false returned.
bool EndsWithinTenSeconds(pid_t child, int& status) {
  for (int tenths = 0; tenths < 100; ++tenths) {
    if (waitpid(child, &status, WNOHANG) == child) return true;
    usleep(100000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return false;
}

// The line that ends a report cut short.
constexpr char kCutShort[] = "Bericht abgebrochen: nicht alle Gruppen ausgegeben.\n";

// Interrupted while its output waits in a full pipe, the program ends with
// 130 after writing the complete lines it had, and after them only the line
// that says the report is cut short.
TEST(ReportInterrupted, EndsWith130AfterTheCompleteLines) {
  TempDir tree;
  const std::vector<std::string> sources = LongReportSources(tree, {"a", "b", "c"});
  const std::string whole = RunCommand({ZWIRNEL_REPORT, sources[0], sources[1], sources[2]}).out;
  ASSERT_GT(whole.size(), 4u << 20);

  int readEnd = -1;
  const pid_t child = InterruptedWhileThePipeIsFull(sources, readEnd);
  ASSERT_GT(child, 0);
  std::string out = ReadToTheEnd(readEnd);
  close(readEnd);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  ASSERT_TRUE(out.ends_with(kCutShort)) << out.substr(out.size() - std::min<size_t>(out.size(), 80));
  out.resize(out.size() - std::string(kCutShort).size());
  EXPECT_LT(out.size(), whole.size());
  EXPECT_TRUE(whole.starts_with(out)) << "only whole lines, as far as they came";
  EXPECT_TRUE(out.ends_with("\n"));
}

// Interrupted while the reader of its output has stopped reading, the
// program still ends, with 130, instead of waiting for the reader; what it
// left in the pipe ends at a line's end (the line that says the report is
// cut short, where it found room).
TEST(ReportInterrupted, EndsWhileTheReaderHasStoppedReading) {
  TempDir tree;
  const std::vector<std::string> sources = LongReportSources(tree, {"a", "b"});
  const std::string whole = RunCommand({ZWIRNEL_REPORT, sources[0], sources[1]}).out;
  int readEnd = -1;
  const pid_t child = InterruptedWhileThePipeIsFull(sources, readEnd);
  ASSERT_GT(child, 0);
  int status = 0;
  const bool ended = EndsWithinTenSeconds(child, status);
  std::string out = ended ? ReadToTheEnd(readEnd) : "";
  close(readEnd);
  ASSERT_TRUE(ended) << "still waiting for the reader ten seconds after Ctrl+C";
  if (out.ends_with(kCutShort)) out.resize(out.size() - std::string(kCutShort).size());  // where it found room
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_GT(out.size(), 0u);
  EXPECT_TRUE(whole.starts_with(out)) << "only whole lines, as far as they came";
  EXPECT_TRUE(out.ends_with("\n")) << out.substr(out.size() - std::min<size_t>(out.size(), 80));
}

// Interrupted while it compares the content of huge files, the program
// reads no more and ends with 130, instead of reading them to their end.
TEST(ReportInterrupted, EndsWhileComparingContent) {
  TempDir tree;
  for (const char* member : {"a/riesig.bin", "b/riesig.bin"}) {
    const std::string path = tree.WriteFile(member);
    ASSERT_EQ(truncate(path.c_str(), off_t{1} << 38), 0);  // 256 GiB, sparse: minutes to read
  }
  const pid_t child = fork();
  if (child == 0) {
    if (freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
    execl(ZWIRNEL_REPORT, ZWIRNEL_REPORT, "-c", (tree / "a").c_str(), (tree / "b").c_str(), nullptr);
    _exit(127);
  }
  ASSERT_GT(child, 0);
  usleep(500000);  // the comparison runs
  kill(child, SIGINT);
  int status = 0;
  const bool ended = EndsWithinTenSeconds(child, status);
  ASSERT_TRUE(ended) << "still reading ten seconds after Ctrl+C";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
}

#ifdef ZWIRNEL_LATENCY_FS

// A tree mirrored through the latency file system, whose search takes
// seconds: groups of same-named files, then folders that hold only folders,
// where the walk meets no file for a long time and seldom waits long for
// one folder, then more groups. Searched as its three sources, in order.
struct SlowTree {
  TempDir dir;
  std::vector<std::string> sources{dir / "fern/vorn", dir / "fern/leer", dir / "fern/hinten"};
  std::optional<testing::LatencyMount> mount;

  SlowTree() {
    for (const char* part : {"vorn", "hinten"}) {
      for (int group = 0; group < 40; ++group) {
        for (int copy = 0; copy < 3; ++copy) {
          dir.WriteFile(std::string("quelle/") + part + "/k" + std::to_string(copy) + "/u" + std::to_string(group) +
                            "/datei" + std::to_string(group) + ".txt",
                        "Inhalt " + std::to_string((group + copy) % 5));
        }
      }
    }
    for (int folder = 0; folder < 400; ++folder) {
      dir.MakeDir("quelle/leer/e" + std::to_string(folder / 20) + "/f" + std::to_string(folder));
    }
    mount.emplace(ZWIRNEL_LATENCY_FS, dir / "quelle", dir / "fern", 5);
  }
};

// zwirnel-report with its output into a file, or into a pipe that another
// process reads meanwhile, interrupted with SIGINT after delay; its exit
// status (-1 when it did not exit) and the output.
std::pair<int, std::string> RunInterrupted(const std::vector<std::string>& arguments, bool intoAPipe,
                                           std::chrono::milliseconds delay, const TempDir& scratch) {
  const std::string file = scratch / "ausgabe";
  int pipeEnds[2] = {-1, -1};
  if (intoAPipe && pipe(pipeEnds) != 0) return {-1, ""};
  const pid_t child = fork();
  if (child == 0) {
    const int out = intoAPipe ? pipeEnds[1] : open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    if (intoAPipe) close(pipeEnds[0]);
    std::vector<char*> argv{const_cast<char*>(ZWIRNEL_REPORT)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::future<std::string> read;
  if (intoAPipe) {
    close(pipeEnds[1]);
    read = std::async(std::launch::async, [readEnd = pipeEnds[0]] { return ReadToTheEnd(readEnd); });
  }
  std::this_thread::sleep_for(delay);
  kill(child, SIGINT);
  int status = 0;
  waitpid(child, &status, 0);
  std::string out = intoAPipe ? read.get() : testing::ReadFileBytes(file);
  if (intoAPipe) close(pipeEnds[0]);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::move(out)};
}

// Interrupted at any moment, also long after the last moment the search
// could have noticed it, the program ends with 130, and its output, into a
// file or a pipe, is the start of the uninterrupted run's, as far as a
// line's end: the lines it had written, beginning with the two written
// before the walk, are all there.
TEST(ReportInterrupted, KeepsEveryCompleteLineWhenever) {
  SlowTree tree;
  if (!tree.mount->Mounted()) GTEST_SKIP() << tree.mount->Why();
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::string firstLines;
  } specs[] = {
      {"log", {}, "Lade Quellenliste.\nDurchsuche Verzeichnisse nach Dateien.\n"},
      {"content", {"-c"}, "Lade Quellenliste.\nDurchsuche Verzeichnisse nach Dateien.\n"},
      {"JSON", {"--json"}, ""},
  };
  TempDir scratch;
  for (const auto& spec : specs) {
    std::vector<std::string> arguments = spec.options;
    arguments.insert(arguments.end(), tree.sources.begin(), tree.sources.end());
    std::vector<std::string> command{ZWIRNEL_REPORT};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const std::string whole = RunCommand(command).out;
    ASSERT_TRUE(whole.ends_with("\n")) << spec.name;
    int interrupted = 0;
    for (const int milliseconds : {100, 350, 600, 850, 1100}) {
      for (const bool intoAPipe : {false, true}) {
        SCOPED_TRACE(std::string(spec.name) + (intoAPipe ? " into a pipe" : " into a file") + ", SIGINT after " +
                     std::to_string(milliseconds) + " ms");
        const auto [status, out] =
            RunInterrupted(arguments, intoAPipe, std::chrono::milliseconds(milliseconds), scratch);
        if (status == 0) {
          EXPECT_EQ(out, whole) << "ended before the signal";
          continue;
        }
        ++interrupted;
        EXPECT_EQ(status, 130);
        EXPECT_TRUE(out.starts_with(spec.firstLines)) << out;
        EXPECT_TRUE(whole.starts_with(out)) << out;
        EXPECT_TRUE(out.empty() || out.ends_with("\n")) << out;
      }
    }
    EXPECT_GT(interrupted, 0) << spec.name << ": every run ended before its signal";
  }
}

// A reader that stopped reading before Ctrl+C, while the search still ran,
// holds the program no longer than one that stops while it writes: the
// output that waited for the walk's end cannot go into the full pipe, and
// the program ends with 130.
TEST(ReportInterrupted, EndsWhenTheReaderStoppedBeforeTheSignal) {
  SlowTree tree;
  if (!tree.mount->Mounted()) GTEST_SKIP() << tree.mount->Why();
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  if (fcntl(pipeEnds[1], F_SETPIPE_SZ, 1 << 20) < 0) GTEST_SKIP() << "the pipe cannot hold 1 MiB";
  const int flags = fcntl(pipeEnds[1], F_GETFL);
  fcntl(pipeEnds[1], F_SETFL, flags | O_NONBLOCK);
  const std::string filler(1 << 16, 'x');
  while (write(pipeEnds[1], filler.data(), filler.size()) > 0) {
  }
  fcntl(pipeEnds[1], F_SETFL, flags);
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    execl(ZWIRNEL_REPORT, ZWIRNEL_REPORT, tree.sources[0].c_str(), tree.sources[1].c_str(), tree.sources[2].c_str(),
          nullptr);
    _exit(127);
  }
  close(pipeEnds[1]);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the walk goes through the folders of folders
  kill(child, SIGINT);
  int status = 0;
  const bool ended = EndsWithinTenSeconds(child, status);
  close(pipeEnds[0]);
  ASSERT_TRUE(ended) << "still waiting for the reader ten seconds after Ctrl+C";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
}

#endif

// The pipe the report goes into is grown to 1 MiB, so that the program and
// the reader wake each other less often; a pipe made larger already keeps
// its size. What comes through it is the whole report.
// A reader that closes the pipe ends the program as it ends other filters,
// by SIGPIPE; where SIGPIPE is ignored, the output could not be written:
// status 3.
TEST(ReportIntoAPipe, AReaderThatClosesItEndsTheProgramAsAFilter) {
  TempDir tree;
  const std::vector<std::string> sources = LongReportSources(tree, {"a", "b"});
  const struct {
    const char* name;
    void (*sigpipe)(int);
    bool signalled;
    int status;  // the signal or the exit status
  } specs[] = {
      {"SIGPIPE as it comes", SIG_DFL, true, SIGPIPE},
      {"SIGPIPE ignored", SIG_IGN, false, 3},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    if (child == 0) {
      signal(SIGPIPE, spec.sigpipe);
      dup2(pipeEnds[1], STDOUT_FILENO);
      close(pipeEnds[0]);
      execl(ZWIRNEL_REPORT, ZWIRNEL_REPORT, sources[0].c_str(), sources[1].c_str(), nullptr);
      _exit(127);
    }
    close(pipeEnds[1]);
    char first[64];
    EXPECT_GT(read(pipeEnds[0], first, sizeof first), 0);  // it began to write
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_TRUE(EndsWithinTenSeconds(child, status));
    EXPECT_EQ(WIFSIGNALED(status), spec.signalled);
    EXPECT_EQ(spec.signalled ? WTERMSIG(status) : WEXITSTATUS(status), spec.status);
  }
}

TEST(ReportIntoAPipe, GrowsItTo1MiBAndNeverShrinksIt) {
  TempDir tree;
  tree.WriteFile("a/x");
  tree.WriteFile("b/X");
  const std::string whole = RunCommand({ZWIRNEL_REPORT, tree / "a", tree / "b"}).out;
  const struct {
    const char* name;
    int sizeBefore;  // 0: as the kernel makes it
    int sizeAfter;
  } specs[] = {
      {"a new pipe", 0, 1 << 20},
      {"a pipe of 2 MiB", 2 << 20, 2 << 20},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    if (spec.sizeBefore != 0 && fcntl(pipeEnds[1], F_SETPIPE_SZ, spec.sizeBefore) < 0) {
      close(pipeEnds[0]);
      close(pipeEnds[1]);
      continue;  // only a privileged user may pass the system's limit of 1 MiB
    }
    const pid_t child = fork();
    if (child == 0) {
      dup2(pipeEnds[1], STDOUT_FILENO);
      execl(ZWIRNEL_REPORT, ZWIRNEL_REPORT, (tree / "a").c_str(), (tree / "b").c_str(), nullptr);
      _exit(127);
    }
    close(pipeEnds[1]);
    const std::string out = ReadToTheEnd(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(fcntl(pipeEnds[0], F_GETPIPE_SZ), spec.sizeAfter);
    close(pipeEnds[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(out, whole);
  }
}

// The German pages and the English ones, as man renders them and as groff
// checks them with every warning.
TEST(ReportManual, RendersWithoutWarnings) {
  for (const char* manual :
       {ZWIRNEL_REPORT_MANUAL, ZWIRNEL_PROGRAM_MANUAL, ZWIRNEL_REPORT_MANUAL_EN, ZWIRNEL_PROGRAM_MANUAL_EN}) {
    SCOPED_TRACE(manual);
    const auto result = RunCommand({"sh", "-c", "MANWIDTH=80 man --warnings -l \"$0\" 2>&1 >/dev/null", manual});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
    const auto groff = RunCommand({"groff", "-k", "-ww", "-z", "-man", manual});
    EXPECT_EQ(groff.exitCode, 0);
    EXPECT_EQ(groff.err, "");
  }
}

// The English pages are English, where every locale but German reads them:
// the German pages stand apart, under de/.
TEST(ReportManual, TheEnglishPagesAreEnglish) {
  for (const auto& [manual, heading] :
       {std::pair{ZWIRNEL_REPORT_MANUAL_EN, "EXIT STATUS"}, std::pair{ZWIRNEL_PROGRAM_MANUAL_EN, "EXIT STATUS"},
        std::pair{ZWIRNEL_REPORT_MANUAL, "EXIT-STATUS"}}) {
    SCOPED_TRACE(manual);
    const auto result = RunCommand({"sh", "-c", "LANG=C MANWIDTH=80 man -l \"$0\" 2>/dev/null", manual});
    EXPECT_NE(result.out.find(heading), std::string::npos) << result.out;
  }
}

// The command lines of a manual page's examples, as a shell reads them.
std::vector<std::string> ManualExamples(const char* page, const std::string& heading) {
  std::ifstream manual(page);
  std::vector<std::string> examples;
  bool inExamples = false;
  for (std::string line; std::getline(manual, line);) {
    if (line.starts_with(".SH")) inExamples = line == ".SH " + heading;
    if (!inExamples || !line.starts_with(".B ") || line.find("zwirnel-report") == std::string::npos) continue;
    std::string command;
    for (size_t pos = 3; pos < line.size(); ++pos) {
      if (line.compare(pos, 2, "\\-") == 0) {
        command += '-';
        ++pos;
      } else if (line.compare(pos, 4, "\\(aq") == 0) {
        command += '\'';
        pos += 3;
      } else if (line.compare(pos, 2, "\\e") == 0) {
        command += '\\';
        ++pos;
      } else {
        command += line[pos];
      }
    }
    examples.push_back(command);
  }
  return examples;
}

// Every example of the manual page runs as written, in a home folder that
// holds what the examples name.
TEST(ReportManual, ExamplesRunAsWritten) {
  TempDir home;
  home.WriteFile("Bilder/urlaub.jpg");
  home.WriteFile("Sicherung/2025/Urlaub.JPG");
  home.WriteFile("Projekte/a/readme", "eins\n");
  home.WriteFile("Projekte/b/README", "zwei\n");
  home.WriteFile("Projekte/.git/readme");
  home.WriteFile("Projekte/fotos-2025/urlaub.JPG");
  const std::string path = std::filesystem::path(ZWIRNEL_REPORT).parent_path().string() + ":" + std::getenv("PATH");
  struct {
    std::vector<std::string> shown;
    size_t lines;
  } expected[] = {
      {{"0: " + home / "Bilder/urlaub.jpg", "1: " + home / "Sicherung/2025/Urlaub.JPG"}, 9},
      {{" " + home / "Projekte/a/readme\n", " " + home / "Projekte/b/README\n"}, 2},
      {{"0: " + home / "Projekte/fotos-2025/urlaub.JPG\n1: " + home / "Bilder/urlaub.jpg\n"}, 9},
  };
  for (const auto& [page, heading] :
       {std::pair{ZWIRNEL_REPORT_MANUAL, "BEISPIELE"}, std::pair{ZWIRNEL_REPORT_MANUAL_EN, "EXAMPLES"}}) {
    const std::vector<std::string> examples = ManualExamples(page, heading);
    ASSERT_EQ(examples.size(), std::size(expected));
    for (size_t i = 0; i < examples.size(); ++i) {
      SCOPED_TRACE(examples[i]);
      const auto result = RunCommand({"env", "HOME=" + home.Path(), "PATH=" + path, "sh", "-ec", examples[i]});
      EXPECT_EQ(result.exitCode, 0);
      EXPECT_EQ(result.err, "");
      for (const std::string& shown : expected[i].shown) EXPECT_NE(result.out.find(shown), std::string::npos);
      EXPECT_EQ(static_cast<size_t>(std::count(result.out.begin(), result.out.end(), '\n')), expected[i].lines)
          << result.out;
    }
  }
}

}  // namespace
}  // namespace zwirnel
