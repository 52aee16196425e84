// Starts the real program on a real X server with a window manager and
// drives it as a user would.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace zwirnel {
namespace {

using testing::ReadFileBytes;
using testing::RunCommand;
using testing::TempDir;
using namespace std::chrono_literals;

struct Position {
  int x = 0;
  int y = 0;
  bool operator==(const Position&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Position& position) { return out << position.x << "," << position.y; }

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

std::string Xdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"timeout", "20", "xdotool"});
  return Trimmed(RunCommand(arguments).out);
}

// A number that xwininfo gives of a window after label.
int WindowInfo(const std::string& window, const std::string& label) {
  const std::string info = RunCommand({"xwininfo", "-id", window}).out;
  const size_t at = info.find(label);
  return at == std::string::npos ? -99999 : std::stoi(info.substr(at + label.size()));
}

// The screen position of a window's client area, inside the frame.
Position ClientPosition(const std::string& window) {
  return {WindowInfo(window, "Absolute upper-left X:"), WindowInfo(window, "Absolute upper-left Y:")};
}

// The size of a window's client area.
Position ClientSize(const std::string& window) { return {WindowInfo(window, "Width:"), WindowInfo(window, "Height:")}; }

// The real program, copied into a folder of its own, so that the settings
// file beside it belongs to this test; a browser stand-in records every
// address the program opens, and the platform its environment names.
class DesktopProgram {
 public:
  DesktopProgram() : program_(testing::CopyProgramInto(dir_.Path(), ZWIRNEL_PROGRAM)) {
    std::ofstream(browser_) << "#!/bin/sh\necho \"$@\" >> " << opened_ << "\necho \"${QT_QPA_PLATFORM-(unset)}\" >> "
                            << browserPlatform_ << "\n";
    std::filesystem::permissions(browser_, std::filesystem::perms::owner_all);
  }
  ~DesktopProgram() {
    if (pid_ > 0) kill(pid_, SIGKILL);
  }

  std::string Folder() const { return dir_.Path(); }
  std::string Settings() const { return dir_ / "zwirnel.ini"; }
  std::string SourceList() const { return dir_ / "zwirnel.SRC"; }
  // Writes the source list: the folders, each ended by CR LF.
  void WriteSources(const std::vector<std::string>& folders) const {
    std::ofstream list(SourceList(), std::ios::binary);
    for (const std::string& folder : folders) list << folder << "\r\n";
  }
  std::string Opened() const { return std::filesystem::exists(opened_) ? ReadFileBytes(opened_) : ""; }
  void ForgetOpened() const { std::filesystem::remove(opened_); }
  std::string BrowserPlatform() const { return ReadFileBytes(browserPlatform_); }
  std::string MainWindow() const { return main_; }

  // Starts the program, with the environment changed as given (a null
  // value unsets), and waits for its main window to be shown.
  std::string Start(const std::vector<std::pair<const char*, const char*>>& environment = {}) {
    pid_ = fork();
    if (pid_ == 0) {
      for (const auto& [name, value] : environment) value != nullptr ? setenv(name, value, 1) : unsetenv(name);
      setenv("BROWSER", browser_.c_str(), 1);
      execl(program_.c_str(), program_.c_str(), nullptr);
      _exit(127);
    }
    main_ = ShownWindow();
    return main_;
  }

  // The window that the program shows and has made active last.
  std::string ShownWindow() const {
    const std::string found =
        Xdotool({"search", "--sync", "--onlyvisible", "--pid", std::to_string(pid_), "--name", "Zwirnel"});
    std::this_thread::sleep_for(300ms);  // the window manager places it
    return found.substr(0, found.find('\n'));
  }

  // Closes the main window as a user would, with Alt+F4, and waits for the
  // program to end.
  int Quit() {
    Xdotool({"windowactivate", "--sync", main_, "key", "--clearmodifiers", "alt+F4"});
    for (int waited = 0; waited < 100; ++waited) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(100ms);
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
  }

  // Runs a menu command: the menu counted from "Datei" to the right, the
  // command from the top down. Returns the window that is active then.
  std::string RunMenuCommand(int menusRight, int commandsDown) {
    const Position main = ClientPosition(main_);
    Xdotool({"mousemove", std::to_string(main.x + 15), std::to_string(main.y + 8), "click", "1"});
    std::this_thread::sleep_for(300ms);
    for (int i = 0; i < menusRight; ++i) Xdotool({"key", "Right"});
    for (int i = 0; i < commandsDown; ++i) Xdotool({"key", "Down"});
    Xdotool({"key", "Return"});
    std::this_thread::sleep_for(500ms);
    return Xdotool({"getactivewindow"});
  }
  std::string OpenSourcesDialog() { return RunMenuCommand(1, 0); }
  std::string OpenAboutWindow() { return RunMenuCommand(2, 0); }
  void Search() { RunMenuCommand(1, 1); }

  // Waits until the program has used no processor time for 0.4 s: a search
  // started by the menu has ended, and its report is in the log.
  void WaitUntilIdle() const {
    const auto used = [this] {
      std::istringstream stat(ReadFileBytes("/proc/" + std::to_string(pid_) + "/stat"));
      std::string field;
      long long ticks = 0;
      for (int index = 1; index <= 15 && stat >> field; ++index) {
        if (index >= 14) ticks += std::stoll(field);  // utime and stime
      }
      return ticks;
    };
    long long before = used();
    for (int waited = 0; waited < 300; ++waited) {
      std::this_thread::sleep_for(400ms);
      const long long now = used();
      if (now == before) return;
      before = now;
    }
    ADD_FAILURE() << "the program kept busy";
  }

  // Types keys into the main window, as xdotool names them.
  void Keys(std::vector<std::string> keys) const {
    keys.insert(keys.begin(), {"windowactivate", "--sync", main_, "key", "--clearmodifiers"});
    Xdotool(keys);
    std::this_thread::sleep_for(300ms);
  }

  // Clicks at a place in a window's client area.
  static void ClickAt(const Position& client, int x, int y) {
    Xdotool({"mousemove", std::to_string(client.x + x), std::to_string(client.y + y), "click", "1"});
    std::this_thread::sleep_for(300ms);
  }

 private:
  TempDir dir_;
  std::string program_;
  std::string browser_ = dir_ / "browser.sh";
  std::string opened_ = dir_ / "opened.txt";
  std::string browserPlatform_ = dir_ / "browser-platform.txt";
  pid_t pid_ = 0;
  std::string main_;
};

// What xprop says of a window transient for the main window.
std::string TransientForLine(const std::string& mainWindow) {
  std::ostringstream line;
  line << "WM_TRANSIENT_FOR(WINDOW): window id # 0x" << std::hex << std::stoul(mainWindow) << "\n";
  return line.str();
}

// The text of an X selection ("clipboard" or "primary"), from its owner.
std::string Selection(const std::string& name) {
  return RunCommand({"timeout", "10", "xclip", "-o", "-selection", name}).out;
}

constexpr Position kMainDesignPosition{192, 114};
constexpr Position kSourcesDesignPosition{460, 123};
constexpr Position kAboutDesignPosition{208, 254};

// Left alone, the windows open at the same place run after run, and the
// settings file keeps the same bytes.
TEST(OnARealDesktop, WindowsLeftAloneNeverMove) {
  DesktopProgram program;
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(ClientPosition(program.Start()), kMainDesignPosition);
    const Position dialog = ClientPosition(program.OpenSourcesDialog());
    EXPECT_EQ(dialog, kSourcesDesignPosition);
    DesktopProgram::ClickAt(dialog, 152 + 37, 176 + 12);  // "Abbrechen"
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_EQ(ReadFileBytes(program.Settings()),
              "[Window->Form2]\r\nCoordX=460\r\nCoordY=123\r\n\r\n[Window->Form1]\r\nCoordX=192\r\nCoordY=114\r\n");
  }
}

TEST(OnARealDesktop, MovedWindowComesBackWhereItWasLeft) {
  DesktopProgram program;
  const std::string window = program.Start();
  Xdotool({"windowmove", "--sync", window, "600", "400"});
  std::this_thread::sleep_for(300ms);
  const Position left = ClientPosition(window);
  EXPECT_NE(left, kMainDesignPosition);
  program.Quit();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(ClientPosition(program.Start()), left);
    program.Quit();
  }
}

TEST(OnARealDesktop, StoredPositionOffEveryScreenGivesTheDesignPosition) {
  DesktopProgram program;
  std::ofstream(program.Settings(), std::ios::binary) << "[Window->Form1]\r\nCoordX=5000\r\nCoordY=5000\r\n";
  EXPECT_EQ(ClientPosition(program.Start()), kMainDesignPosition);
  program.Quit();
}

// The About window opens where it was at every opening; its link opens the
// home page on a click, and not when the button is pressed on it and
// released elsewhere.
TEST(OnARealDesktop, AboutWindowStaysAndItsLinkWantsAClick) {
  DesktopProgram program;
  program.Start();
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    const std::string about = program.OpenAboutWindow();
    const Position at = ClientPosition(about);
    EXPECT_EQ(at, kAboutDesignPosition);
    const std::string linkX = std::to_string(at.x + 8 + 93 + 20), linkY = std::to_string(at.y + 241 + 6);
    Xdotool(
        {"mousemove", linkX, linkY, "mousedown", "1", "mousemove", linkX, std::to_string(at.y + 150), "mouseup", "1"});
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(program.Opened(), "") << "pressed on the link, released off it";
    if (opening == 0) {
      Xdotool({"mousemove", linkX, linkY, "click", "1"});
      for (int waited = 0; waited < 30 && program.Opened().empty(); ++waited) std::this_thread::sleep_for(100ms);
      EXPECT_EQ(program.Opened(), "https://www.kalmir.example/\n");
    }
    DesktopProgram::ClickAt(at, 608 + 30, 240 + 12);  // "Schließen"
    program.ForgetOpened();
  }
  EXPECT_EQ(program.Quit(), 0);
  EXPECT_EQ(ReadFileBytes(program.Settings()),
            "[Window->FMueber]\r\nCoordX=208\r\nCoordY=254\r\n\r\n[Window->Form1]\r\nCoordX=192\r\nCoordY=114\r\n");
}

// The log after a search whose paths wrap: Ctrl+A and Ctrl+C copy all of
// it, the keys move over wrapped rows to a report line whose context menu
// copies its path, and a drag with the mouse fills the primary selection.
TEST(OnARealDesktop, LogIsReadWithKeysMouseAndClipboard) {
  TempDir tree;
  const std::string name = "Ein_recht_langer_Dateiname_der_im_Protokoll_umbrechen_muss_weil_er_nicht_passt.txt";
  const std::string first = tree.WriteFile("a/" + name);
  const std::string second = tree.WriteFile("b/" + name);
  DesktopProgram program;
  program.WriteSources({tree / "a", tree / "b"});
  const std::string window = program.Start();
  program.Search();

  const std::string banner =
      "\n  Zwirnelsuche\n   --- Suche Dateien mit gleichem Dateinamen\n\n   Zwirnel V1.0.2.0\n"
      "   Copyright \u00A9 2026 KALMIR\u00AE Software GmbH\n\n";
  const std::string report =
      "Lade Quellenliste.\nDurchsuche Verzeichnisse nach Dateien.\nDateidoppel werden gesucht.\n \n"
      "<--------- Gleichnamige Dateien gefunden.\n0: " +
      first + "\n1: " + second + "\n \nFertig.\n";
  program.Keys({"ctrl+a", "ctrl+c"});
  EXPECT_EQ(Selection("clipboard"), banner + report);
  EXPECT_EQ(Selection("primary"), banner + report) << "what Ctrl+A selects is offered for the middle button";

  program.Keys({"ctrl+End", "Up", "Up", "Up", "Menu"});
  program.Keys({"p"});  // "Pfad kopieren", by its access key
  EXPECT_EQ(Selection("clipboard"), second);

  program.Keys({"ctrl+Home"});
  const Position client = ClientPosition(window);
  const std::string info = RunCommand({"xwininfo", "-id", window}).out;
  const int menuBar = std::stoi(info.substr(info.find("Height:") + 7)) - 319;
  const int logTop = client.y + menuBar + 8;
  // Heights 24 and 37 below the log's top lie in its display rows 1 and 2
  // for any row height from 12 to 15 pixels.
  const std::string left = std::to_string(client.x + 8 + 6), right = std::to_string(client.x + 8 + 380);
  Xdotool({"mousemove", left, std::to_string(logTop + 24), "mousedown", "1", "mousemove", right,
           std::to_string(logTop + 37), "mouseup", "1"});
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Selection("primary"), "  Zwirnelsuche\n   --- Suche Dateien mit gleichem Dateinamen");
  program.Keys({"shift+Down"});
  EXPECT_EQ(Selection("primary"), "  Zwirnelsuche\n   --- Suche Dateien mit gleichem Dateinamen\n")
      << "a mouse selection extended by keys is offered as it stands";
  program.Keys({"ctrl+Home", "Down", "shift+Down"});
  EXPECT_EQ(Selection("primary"), "  Zwirnelsuche\n") << "a selection made by keys is offered";
  EXPECT_EQ(program.Quit(), 0);
}

// Starts the program with the folder slowFolder answering late, as on a
// slow network: reading it waits while the file gate exists.
std::string StartWithASlowFolder(DesktopProgram& program, const std::string& slowFolder, const std::string& gate) {
  std::ofstream{gate};
  const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
  const std::string asanOptions = std::string(sanitizerOptions ? sanitizerOptions : "") + ":verify_asan_link_order=0";
  return program.Start({{"LD_PRELOAD", ZWIRNEL_GATED_DIRECTORY},
                        {"ASAN_OPTIONS", asanOptions.c_str()},
                        {"ZWIRNEL_GATED_DIRECTORY", slowFolder.c_str()},
                        {"ZWIRNEL_GATE", gate.c_str()}});
}

// The log's text, copied by keys.
std::string LogText(const DesktopProgram& program) {
  program.Keys({"ctrl+a", "ctrl+c"});
  return Selection("clipboard");
}

// The program started on a tree of two same-named files, one of them in a
// folder that answers only once the gate is removed.
struct SlowTree {
  TempDir tree;
  std::string first = tree.WriteFile("langsam/x.txt");
  std::string second = tree.WriteFile("schnell/x.txt");
  DesktopProgram program;
  std::string gate = program.Folder() + "/gate";
  std::string window = (std::ofstream(program.SourceList(), std::ios::binary) << tree.Path() << "\r\n",
                        StartWithASlowFolder(program, tree / "langsam", gate));
};

// A log that ends with a whole report of the group of first and second.
void ExpectWholeReportOf(const std::string& log, const std::string& first, const std::string& second) {
  EXPECT_NE(log.find("<--------- Gleichnamige Dateien gefunden.\n"), std::string::npos) << log;
  EXPECT_NE(log.find(": " + first + "\n"), std::string::npos) << log;
  EXPECT_NE(log.find(": " + second + "\n"), std::string::npos) << log;
  EXPECT_TRUE(log.ends_with("\n \nFertig.\n")) << log;
}

// A search that waits long for a folder on a slow network: meanwhile the
// window answers the window manager's ping and repaints when uncovered, and
// input given meanwhile is dropped, so keys pressed during the search do
// nothing after it.
TEST(OnARealDesktop, WindowStaysAliveAndTakesNoInputDuringALongSearch) {
  SlowTree slow;
  DesktopProgram& program = slow.program;
  const std::string& window = slow.window;
  program.Search();

  const testing::CommandResult ping = RunCommand({ZWIRNEL_X_WINDOW_PROBE, "ping", window});
  EXPECT_EQ(ping.exitCode, 0) << ping.out;
  const testing::CommandResult cover = RunCommand({ZWIRNEL_X_WINDOW_PROBE, "cover", window});
  EXPECT_EQ(cover.exitCode, 0) << "share of pixels not repainted: " << cover.out;
  Xdotool({"key", "space", "Return", "ctrl+a", "Delete"});
  std::this_thread::sleep_for(500ms);
  std::filesystem::remove(slow.gate);
  std::this_thread::sleep_for(1s);

  ExpectWholeReportOf(LogText(program), slow.first, slow.second);
  EXPECT_EQ(program.Quit(), 0);
}

// Escape stops a search held by a folder that does not answer: the log says
// so and ends with "Abgebrochen." at once, without waiting for the folder.
// Once the folder answers, the next search is whole.
TEST(OnARealDesktop, EscapeStopsASearchThatWaitsForAFolder) {
  SlowTree slow;
  DesktopProgram& program = slow.program;
  program.Search();
  Xdotool({"key", "Escape"});
  std::this_thread::sleep_for(500ms);
  const std::string stopped = LogText(program);
  EXPECT_NE(stopped.find("\nSuche abgebrochen: nicht alle Verzeichnisse durchsucht.\n"), std::string::npos) << stopped;
  EXPECT_TRUE(stopped.ends_with("\n \nAbgebrochen.\n")) << stopped;
  EXPECT_EQ(stopped.find(": " + slow.first + "\n"), std::string::npos) << stopped;

  std::filesystem::remove(slow.gate);
  program.Search();
  std::this_thread::sleep_for(500ms);
  ExpectWholeReportOf(LogText(program).substr(stopped.size()), slow.first, slow.second);
  EXPECT_EQ(program.Quit(), 0);
}

// Alt+F4 during a search held by a folder that never answers ends the
// program as it ends otherwise: status 0, the window's place saved.
TEST(OnARealDesktop, ClosingDuringASearchEndsTheProgram) {
  SlowTree slow;
  DesktopProgram& program = slow.program;
  program.Search();
  EXPECT_EQ(program.Quit(), 0);
  EXPECT_NE(ReadFileBytes(program.Settings()).find("[Window->Form1]\r\nCoordX="), std::string::npos);
}

// A name found, the bar closed, a second search: Ctrl+F opens the bar with
// the name still in its field and finds it in the new log, selected there
// for Escape and Ctrl+C to copy.
TEST(OnARealDesktop, FindingAfterASecondSearchFindsTheName) {
  TempDir tree;
  tree.WriteFile("a/gleich.txt");
  tree.WriteFile("b/gleich.txt");
  DesktopProgram program;
  program.WriteSources({tree.Path()});
  program.Start();
  program.Search();
  program.Keys({"ctrl+f"});
  Xdotool({"type", "--delay", "50", "gleich.txt"});
  program.Keys({"Escape"});
  program.Search();
  RunCommand({"sh", "-c", "printf leer | timeout 10 xclip -i -selection clipboard"});
  program.Keys({"ctrl+f"});
  program.Keys({"Escape", "ctrl+c"});
  EXPECT_EQ(Selection("clipboard"), "gleich.txt");
  EXPECT_EQ(program.Quit(), 0);
}

// A log of some 850 million characters (eight reports of 100,000 files
// whose folder's path is a thousand characters long): while keys type a query
// found nowhere into the find bar, the window answers every ping of the
// window manager. How long the longest answer took is printed, not judged
// here: how fast depends on the machine, and log_find_bench measures the
// longest time a key keeps the window's thread.
TEST(OnARealDesktop, FindingNothingInALongLogLeavesTheWindowAnswering) {
  TempDir tree;
  std::string deep = tree.Path();
  for (int level = 0; level < 10; ++level) deep += "/" + std::string(96, 'o') + "_" + std::to_string(level);
  for (const char* side : {"/a", "/b"}) {
    std::filesystem::create_directories(deep + side);
    for (int file = 0; file < 50000; ++file) {
      std::ofstream(deep + side + "/datei_" + std::to_string(file) + ".txt");
    }
  }
  DesktopProgram program;
  program.WriteSources({tree.Path()});
  program.Start();
  for (int search = 0; search < 8; ++search) {
    program.Search();
    program.WaitUntilIdle();
  }
  program.Keys({"ctrl+f"});
  std::atomic<bool> typed = false;
  std::thread typing([&typed] {
    Xdotool({"type", "--delay", "150", "ein_solcher_name"});
    typed = true;
  });
  int longest = 0, pings = 0;
  while (!typed) {
    const testing::CommandResult ping = RunCommand({ZWIRNEL_X_WINDOW_PROBE, "ping", program.MainWindow()});
    EXPECT_EQ(ping.exitCode, 0) << ping.out;
    if (ping.exitCode == 0) longest = std::max(longest, std::stoi(ping.out));
    ++pings;
    std::this_thread::sleep_for(20ms);
  }
  typing.join();
  EXPECT_GE(pings, 10);
  std::printf("the longest of %d answers to a ping: %d ms\n", pings, longest);
  program.WaitUntilIdle();
  EXPECT_EQ(program.Quit(), 0);
}

// The menus by keys alone: Alt+Z opens "Zwirnel" and S runs "Suchen"; F10
// opens the menu bar at "Datei", Right moves to "Zwirnel", D opens the
// sources dialog.
TEST(OnARealDesktop, MenusOpenByTheirAccessKeysAndF10) {
  TempDir tree;
  tree.WriteFile("a/x.txt");
  tree.WriteFile("b/x.txt");
  DesktopProgram program;
  program.WriteSources({tree / "a", tree / "b"});
  program.Start();
  program.Keys({"alt+z"});
  program.Keys({"s"});
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(LogText(program).ends_with("\n \nFertig.\n"));
  program.Keys({"F10"});
  program.Keys({"Right"});
  program.Keys({"d"});
  std::this_thread::sleep_for(500ms);
  EXPECT_NE(Xdotool({"getactivewindow"}), program.MainWindow()) << "the sources dialog is not open";
  Xdotool({"key", "Escape"});  // does nothing in the sources dialog
  const Position dialog = ClientPosition(Xdotool({"getactivewindow"}));
  DesktopProgram::ClickAt(dialog, 152 + 37, 176 + 12);  // "Abbrechen"
  EXPECT_EQ(program.Quit(), 0);
}

// "Inhalt vergleichen" from the context menu, by keys, on a group of the
// last search: the results window comes up over the main window, tied to
// it. (What it shows is checked offscreen.)
TEST(OnARealDesktop, ContentOfAGroupIsComparedFromTheContextMenu) {
  TempDir tree;
  tree.WriteFile("a/x.txt", "eins");
  tree.WriteFile("b/x.txt", "zwei");
  tree.WriteFile("c/x.txt", "eins");
  DesktopProgram program;
  program.WriteSources({tree / "a", tree / "b", tree / "c"});
  program.Start();
  program.Search();
  program.Keys({"ctrl+End", "Up", "Up", "Up", "Menu"});
  program.Keys({"i"});  // "Inhalt vergleichen", by its access key
  const std::string results = Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Ergebnisse"});
  ASSERT_FALSE(results.empty()) << "the results window, with what the comparison found";
  EXPECT_EQ(RunCommand({"xprop", "-id", results.substr(0, results.find('\n')), "WM_TRANSIENT_FOR"}).out,
            TransientForLine(program.MainWindow()));
  EXPECT_EQ(program.Quit(), 0);
}

// The results window opens from the menu and by Ctrl+E, tied to the main
// window but not modal: the log still takes keys beside it. It can be
// resized and maximised, and comes back where it was left, in its size.
TEST(OnARealDesktop, ResultsWindowOpensResizesMaximisesAndComesBack) {
  TempDir tree;
  tree.WriteFile("a/x.txt");
  tree.WriteFile("b/X.txt");
  DesktopProgram program;
  program.WriteSources({tree / "a", tree / "b"});
  program.Start();
  program.Search();
  const std::string results = program.RunMenuCommand(1, 2);
  EXPECT_TRUE(Xdotool({"getwindowname", results}).starts_with("Ergebnisse"));
  EXPECT_EQ(RunCommand({"xprop", "-id", results, "WM_TRANSIENT_FOR"}).out, TransientForLine(program.MainWindow()));
  Xdotool({"windowsize", "--sync", results, "700", "450"});
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(ClientSize(results), (Position{700, 450}));
  const Position left = ClientPosition(results);

  program.Keys({"ctrl+a", "ctrl+c"});
  EXPECT_NE(Selection("clipboard").find(tree / "b/X.txt"), std::string::npos) << "the log takes keys beside it";
  Xdotool({"windowactivate", "--sync", results, "key", "--clearmodifiers", "alt+F4"});
  std::this_thread::sleep_for(300ms);
  EXPECT_NE(ReadFileBytes(program.Settings()).find("[Window->Ergebnisse]\r\nCoordX="), std::string::npos);

  program.Keys({"ctrl+e"});
  const std::string again = Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Ergebnisse"});
  ASSERT_FALSE(again.empty());
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(ClientSize(again), (Position{700, 450}));
  EXPECT_EQ(ClientPosition(again), left);
  RunCommand({ZWIRNEL_X_WINDOW_PROBE, "maximize", again});
  EXPECT_GT(ClientSize(again).x, 1200) << "maximised on the 1280 pixels wide screen";
  EXPECT_EQ(program.Quit(), 0);
}

// The results window by keys alone: Alt+F reaches the filter, Tab the
// table, whose arrows go to a member, and Ctrl+S opens the export's file
// dialog with its name field focused, where a typed name and Return write
// the export.
TEST(OnARealDesktop, ResultsWindowWorksByKeysAlone) {
  TempDir tree;
  tree.WriteFile("a/x.txt");
  tree.WriteFile("b/X.txt");
  tree.WriteFile("a/anders.txt");
  tree.WriteFile("b/Anders.txt");
  DesktopProgram program;
  program.WriteSources({tree / "a", tree / "b"});
  program.Start();
  program.Search();
  program.Keys({"ctrl+e"});
  const std::string results = Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Ergebnisse"});
  ASSERT_FALSE(results.empty());
  const auto keys = [&results](std::vector<std::string> pressed) {
    pressed.insert(pressed.begin(), {"windowactivate", "--sync", results, "key", "--clearmodifiers", "--delay", "80"});
    Xdotool(pressed);
    std::this_thread::sleep_for(300ms);
  };
  keys({"alt+f", "A", "N", "D"});
  keys({"ctrl+s"});
  const std::string dialog = Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Exportieren"});
  ASSERT_FALSE(dialog.empty()) << "the export's file dialog";
  const std::string exported = tree / "export.json";
  Xdotool({"type", "--delay", "30", exported});
  Xdotool({"key", "Return"});
  for (int waited = 0; waited < 30 && !std::filesystem::exists(exported); ++waited) std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(std::filesystem::exists(exported)) << "typed into the focused name field";
  const std::string text = ReadFileBytes(exported);
  EXPECT_NE(text.find("anders.txt"), std::string::npos);
  EXPECT_EQ(text.find("x.txt"), std::string::npos) << "the filter's groups only";
  EXPECT_EQ(program.Quit(), 0);
}

// A helper program of the test's own, started with the environment changed
// as given; what it prints is read line by line. It is stopped by its pid
// when the object goes.
class Helper {
 public:
  Helper(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& environment) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execvp(arguments[0], arguments.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
  }
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;
  ~Helper() {
    Stop();
    close(out_);
  }

  // The next line it prints, without its line break; empty where none
  // comes within 20 s.
  std::string NextLine() {
    for (size_t end = 0; (end = printed_.find('\n')) == std::string::npos;) {
      pollfd ready{out_, POLLIN, 0};
      std::array<char, 256> buffer{};
      const ssize_t got = poll(&ready, 1, 20000) == 1 ? read(out_, buffer.data(), buffer.size()) : 0;
      if (got <= 0) return "";
      printed_.append(buffer.data(), static_cast<size_t>(got));
    }
    const size_t end = printed_.find('\n');
    std::string line = printed_.substr(0, end);
    printed_.erase(0, end + 1);
    return line;
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  int out_ = -1;
  std::string printed_;
};

// A D-Bus session bus of the test's own, which starts no service by itself:
// a name is owned only while a program of the test holds it.
class PrivateSessionBus {
 public:
  const std::string& Address() const { return address_; }

 private:
  // A session bus's configuration without service folders, its socket in dir.
  static std::string WriteConfig(const TempDir& dir) {
    return dir.WriteFile("bus.conf", "<busconfig><type>session</type><listen>unix:tmpdir=" + dir.Path() +
                                         "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                         "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                         "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
  }

  TempDir dir_;
  Helper daemon_{{"dbus-daemon", "--config-file=" + WriteConfig(dir_), "--nofork", "--print-address"}, {}};
  std::string address_ = daemon_.NextLine();
};

// Presses keys in the window that has the focus, as xdotool names them.
void Press(std::vector<std::string> keys) {
  keys.insert(keys.begin(), {"key", "--clearmodifiers", "--delay", "60"});
  Xdotool(keys);
}

// Whether holds() comes true within 10 s, looked at every 50 ms.
bool Eventually(const std::function<bool()>& holds) {
  for (int waited = 0; waited < 200; ++waited) {
    if (holds()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return holds();
}

// The window that becomes active next, none of others; empty where none
// does within 10 s.
std::string NextActiveWindow(const std::vector<std::string>& others) {
  std::string active;
  Eventually([&] {
    active = Xdotool({"getactivewindow"});
    return !active.empty() && std::find(others.begin(), others.end(), active) == others.end();
  });
  return std::find(others.begin(), others.end(), active) == others.end() ? active : "";
}

// What xprop says of a window's title and whom it is transient for.
std::string TitleAndOwner(const std::string& window) {
  return RunCommand({"xprop", "-id", window, "WM_NAME", "WM_TRANSIENT_FOR"}).out;
}

// The results window of a search of tree's folders a and b, opened by
// Ctrl+E, driven by keys as a user does.
class ResultsByKeys {
 public:
  ResultsByKeys(DesktopProgram& program, const TempDir& tree,
                const std::vector<std::pair<const char*, const char*>>& environment)
      : program_(program) {
    program.WriteSources({tree / "a", tree / "b"});
    program.Start(environment);
    program.Search();
    program.Keys({"ctrl+e"});
    const std::string found = Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Ergebnisse"});
    window_ = found.substr(0, found.find('\n'));
    Xdotool({"windowactivate", "--sync", window_});
  }
  const std::string& Window() const { return window_; }

  // Shows only the group of name and puts the focus on its member'th
  // member in the table.
  void FocusMember(const std::string& name, int member) const {
    Press({"alt+f", "ctrl+a"});
    Xdotool({"type", "--delay", "30", name});
    std::vector<std::string> keys{"alt+u", "Home", "KP_Add"};
    keys.insert(keys.end(), static_cast<size_t>(member) + 1, "Down");
    Press(keys);
  }

  // Presses keys that open a message box of the program, on top of the
  // results window and made active, and returns its window; before names
  // the boxes open until then.
  std::string BoxOpenedBy(const std::vector<std::string>& keys, const std::vector<std::string>& before = {}) const {
    std::vector<std::string> others = before;
    others.push_back(window_);
    others.push_back(program_.MainWindow());
    Press(keys);
    std::string box = NextActiveWindow(others);
    EXPECT_NE(box, "") << "no box came up and was made active";
    if (!box.empty()) {
      EXPECT_EQ(TitleAndOwner(box), "WM_NAME(STRING) = \"zwirnel\"\n" + TransientForLine(window_))
          << "the program's box on the results window";
    }
    return box;
  }

  // Return closes the active box; the results window is active again.
  void CloseBox() const {
    Press({"Return"});
    EXPECT_TRUE(Eventually([this] { return Xdotool({"getactivewindow"}) == window_; }))
        << "the results window is not active after a box closed";
  }

 private:
  DesktopProgram& program_;
  std::string window_;
};

// On a real desktop, with a home trash of the test's own: Space and Delete
// move the member focused, after a confirmation answered by its access key;
// Ctrl+Z puts it back; a whole group chosen keeps one member through "Je
// Gruppe eine behalten"; a file replaced after the search stays. After each
// box the results window is active again and takes the next key.
TEST(OnARealDesktop, ResultsWindowMovesToTheTrashAndBackByKeys) {
  TempDir tree, home;
  for (const char* name : {"eins.txt", "ganz.txt", "ersetzt.txt"}) {
    tree.WriteFile(std::string("a/") + name, "0123456789");
    tree.WriteFile(std::string("b/") + name, "0123456789");
  }
  const std::string data = home / "daten";
  DesktopProgram program;
  const ResultsByKeys results(program, tree, {{"XDG_DATA_HOME", data.c_str()}});
  const std::string moved = tree / "b/eins.txt";

  results.FocusMember("eins", 1);
  std::string confirmation = results.BoxOpenedBy({"space", "Delete"});
  results.BoxOpenedBy({"alt+v"}, {confirmation});
  results.CloseBox();
  EXPECT_FALSE(std::filesystem::exists(moved));
  EXPECT_TRUE(std::filesystem::exists(tree / "a/eins.txt"));
  EXPECT_EQ(ReadFileBytes(data + "/Trash/files/eins.txt"), "0123456789");
  EXPECT_NE(ReadFileBytes(data + "/Trash/info/eins.txt.trashinfo").find("\nPath=" + moved + "\n"), std::string::npos);

  results.BoxOpenedBy({"ctrl+z"});
  results.CloseBox();
  EXPECT_EQ(ReadFileBytes(moved), "0123456789");
  EXPECT_FALSE(std::filesystem::exists(data + "/Trash/info/eins.txt.trashinfo"));

  results.FocusMember("ganz", 0);
  confirmation = results.BoxOpenedBy({"space", "Down", "space", "Delete"});
  results.BoxOpenedBy({"alt+b"}, {confirmation});
  results.CloseBox();
  EXPECT_TRUE(std::filesystem::exists(tree / "a/ganz.txt")) << "the first shown stays";
  EXPECT_FALSE(std::filesystem::exists(tree / "b/ganz.txt"));

  const std::string replaced = tree / "b/ersetzt.txt";
  const std::string other = tree.WriteFile("b/neu", "0123456789");
  ASSERT_EQ(std::rename(other.c_str(), replaced.c_str()), 0);
  results.FocusMember("ersetzt", 1);
  confirmation = results.BoxOpenedBy({"space", "Delete"});
  results.BoxOpenedBy({"alt+v"}, {confirmation});
  results.CloseBox();
  EXPECT_TRUE(std::filesystem::exists(replaced));
  EXPECT_FALSE(std::filesystem::exists(data + "/Trash/info/ersetzt.txt.trashinfo"));
  EXPECT_EQ(program.Quit(), 0);
}

// "Im Dateimanager zeigen" (Alt+D) on the member focused asks the file
// manager's service on the session bus to show the file by its address;
// with no service and no xdg-open on PATH, a message box says so, and
// Return closes it.
TEST(OnARealDesktop, ResultsWindowShowsTheFileInTheFileManagerOrSaysWhyNot) {
  TempDir tree, nothing;
  tree.WriteFile("a/eins.txt");
  tree.WriteFile("b/eins.txt");
  const PrivateSessionBus bus;
  Helper fileManager({ZWIRNEL_FILE_MANAGER_STAND_IN}, {{"DBUS_SESSION_BUS_ADDRESS", bus.Address()}});
  ASSERT_EQ(fileManager.NextLine(), "ready");
  DesktopProgram program;
  const ResultsByKeys results(program, tree,
                              {{"DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str()}, {"PATH", nothing.Path().c_str()}});

  results.FocusMember("eins", 1);
  Press({"alt+d"});
  EXPECT_EQ(fileManager.NextLine(), "ShowItems file://" + (tree / "b/eins.txt"));
  fileManager.Stop();

  results.BoxOpenedBy({"alt+d"});
  results.CloseBox();
  EXPECT_EQ(program.Quit(), 0);
}

// The sources dialog and the About window are transient for the main
// window, as dialogs are.
TEST(OnARealDesktop, DialogsAreTransientForTheMainWindow) {
  DesktopProgram program;
  const std::string window = program.Start();
  std::ostringstream mainId;
  mainId << "WM_TRANSIENT_FOR(WINDOW): window id # 0x" << std::hex << std::stoul(window) << "\n";
  const std::string dialog = program.OpenSourcesDialog();
  EXPECT_EQ(RunCommand({"xprop", "-id", dialog, "WM_TRANSIENT_FOR"}).out, mainId.str());
  DesktopProgram::ClickAt(ClientPosition(dialog), 152 + 37, 176 + 12);  // "Abbrechen"
  const std::string about = program.OpenAboutWindow();
  EXPECT_EQ(RunCommand({"xprop", "-id", about, "WM_TRANSIENT_FOR"}).out, mainId.str());
  DesktopProgram::ClickAt(ClientPosition(about), 608 + 30, 240 + 12);  // "Schließen"
  EXPECT_EQ(program.Quit(), 0);
}

// The folder browser driven by keys alone: Enter in the list opens the
// folder (".." too) and never chooses; Enter in the path field chooses the
// folder it shows, which "Speichern" writes to the source list.
TEST(OnARealDesktop, FolderBrowserByKeysAddsExactlyTheFolderChosen) {
  DesktopProgram program;
  std::filesystem::create_directories(program.Folder() + "/alpha/innen");
  program.Start();
  const std::string dialog = program.OpenSourcesDialog();
  DesktopProgram::ClickAt(ClientPosition(dialog), 8 + 272 + 12, 8 + 48 + 12);  // "+"
  const std::string browser = Xdotool({"search", "--sync", "--onlyvisible", "--name", "Bitte w"});
  ASSERT_FALSE(browser.empty());
  const auto keys = [&](std::vector<std::string> names) {
    for (const std::string& name : names) {
      Xdotool({"key", "--clearmodifiers", name});
      std::this_thread::sleep_for(150ms);
    }
  };
  // Into the list, which starts on ".."; down to alpha, Enter opens it;
  // down past ".." to innen, Enter opens it; up to "..", Enter opens alpha
  // again; back in the path field, Enter chooses alpha.
  keys({"Tab", "Down", "Return"});
  EXPECT_EQ(Xdotool({"getactivewindow"}), browser) << "Enter on alpha chose it";
  keys({"Down", "Down", "Return"});
  EXPECT_EQ(Xdotool({"getactivewindow"}), browser) << "Enter on innen chose it";
  keys({"Down", "Return"});
  EXPECT_EQ(Xdotool({"getactivewindow"}), browser) << "Enter on .. chose it";
  keys({"shift+Tab", "Return"});
  EXPECT_NE(Xdotool({"getactivewindow"}), browser) << "Enter in the path field chose nothing";
  DesktopProgram::ClickAt(ClientPosition(dialog), 232 + 37, 176 + 12);  // "Speichern"
  EXPECT_EQ(program.Quit(), 0);
  EXPECT_EQ(ReadFileBytes(program.SourceList()), program.Folder() + "/alpha/\r\n");
}

// The sources list by keys: the dialog opens with the focus in the list;
// Tab once round the dialog's controls (+, -, Speichern, Abbrechen) and
// into the list again puts the focus frame on the first folder, and Delete
// removes that folder, which "Speichern" leaves out of the source list.
TEST(OnARealDesktop, TabIntoTheSourcesListAndDeleteRemoveTheFirstFolder) {
  DesktopProgram program;
  program.WriteSources({"/eins/", "/zwei/", "/drei/"});
  program.Start();
  const std::string dialog = program.OpenSourcesDialog();
  for (const char* key : {"Tab", "Tab", "Tab", "Tab", "Tab", "Delete"}) {
    Xdotool({"key", "--clearmodifiers", key});
    std::this_thread::sleep_for(200ms);
  }
  DesktopProgram::ClickAt(ClientPosition(dialog), 232 + 37, 176 + 12);  // "Speichern"
  EXPECT_EQ(program.Quit(), 0);
  EXPECT_EQ(ReadFileBytes(program.SourceList()), "/zwei/\r\n/drei/\r\n");
}

// On a Wayland desktop with XWayland, the program asks for the xcb platform
// for itself only: the browser it starts gets the user's environment.
TEST(OnARealDesktop, ProgramsItStartsGetTheUsersEnvironment) {
  DesktopProgram program;
  program.Start({{"WAYLAND_DISPLAY", "wayland-zwirnel-test"}, {"QT_QPA_PLATFORM", nullptr}});
  const Position at = ClientPosition(program.OpenAboutWindow());
  DesktopProgram::ClickAt(at, 8 + 93 + 20, 241 + 6);
  for (int waited = 0; waited < 30 && program.Opened().empty(); ++waited) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(program.Opened(), "https://www.kalmir.example/\n");
  EXPECT_EQ(program.BrowserPlatform(), "(unset)\n");
  DesktopProgram::ClickAt(at, 608 + 30, 240 + 12);  // "Schließen"
  EXPECT_EQ(program.Quit(), 0);
}

TEST(OnARealDesktop, WindowIsTiedToItsDesktopEntry) {
  DesktopProgram program;
  const std::string window = program.Start();
  EXPECT_EQ(RunCommand({"xprop", "-id", window, "WM_CLASS"}).out, "WM_CLASS(STRING) = \"zwirnel\", \"zwirnel\"\n")
      << "StartupWMClass of the desktop entry";
  EXPECT_NE(testing::ReadFileBytes(ZWIRNEL_DESKTOP_ENTRY).find("\nStartupWMClass=zwirnel\n"), std::string::npos);
  program.Quit();
}

}  // namespace
}  // namespace zwirnel
