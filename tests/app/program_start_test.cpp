// Starts the real program zwirnel where no display can be reached, and asks
// it for its help and version there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/unprivileged.h"

namespace zwirnel {
namespace {

using testing::RunCommand;

// A display number of this test's own that no server answers at.
constexpr char kUnansweredDisplay[] = ":79";

TEST(ProgramStart, WithoutADisplayOneGermanLineAndStatusOne) {
  struct stat socket {};
  // An X server on display 79 listens at this socket path. Only the file's existence is checked,
  // so a socket left behind also counts as answering.
  const bool displayAnswers = stat("/tmp/.X11-unix/X79", &socket) == 0;
  const std::string noDisplay =
      "zwirnel: keine Anzeige erreichbar; das Programm braucht eine X11- oder Wayland-Sitzung (DISPLAY, "
      "WAYLAND_DISPLAY)\n";
  struct {
    const char* name;
    std::vector<std::string> environment;  // set after DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset
    std::vector<std::string> arguments;
    int exitCode;
    // A prefix of standard output; the empty one matches whatever is printed.
    std::string outStart;
    std::string err;
  } specs[] = {
      {"no display at all", {}, {}, 1, "", noDisplay},
      {"a display no server answers at", {std::string("DISPLAY=") + kUnansweredDisplay}, {}, 1, "", noDisplay},
      {"a Wayland display that is not there", {"WAYLAND_DISPLAY=zwirnel-nirgends"}, {}, 1, "", noDisplay},
      {"the X11 platform chosen, no display", {}, {"-platform", "xcb"}, 1, "", noDisplay},
      {"--help", {}, {"--help"}, 0, "Aufruf: zwirnel [-platform NAME]\n", ""},
      {"-h", {}, {"-h"}, 0, "Aufruf: zwirnel [-platform NAME]\n", ""},
      {"--version", {}, {"--version"}, 0, "zwirnel 1.0.2.0\nCopyright \u00A9 2026 KALMIR\u00AE Software GmbH\n", ""},
      {"-V", {}, {"-V"}, 0, "zwirnel 1.0.2.0\n", ""},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    // Only the DISPLAY case depends on a free number. The size check keeps the index off an empty
    // list, and "WAYLAND_DISPLAY=" does not match the prefix.
    if (displayAnswers && spec.environment.size() == 1 && spec.environment[0].starts_with("DISPLAY=")) continue;
    // env takes its options first, then assignments, then the program, so the appending order
    // matters. An inherited QT_QPA_PLATFORM such as offscreen would let Qt start without a
    // display.
    std::vector<std::string> command{"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"};
    command.insert(command.end(), spec.environment.begin(), spec.environment.end());
    command.emplace_back(ZWIRNEL_PROGRAM);
    command.insert(command.end(), spec.arguments.begin(), spec.arguments.end());
    const auto result = RunCommand(command);
    // 134 is 128 plus 6, the number of SIGABRT, which Qt raises when no platform plugin loads.
    EXPECT_EQ(result.exitCode, spec.exitCode) << "an abort is 134";
    EXPECT_TRUE(result.out.starts_with(spec.outStart)) << result.out;
    // Compared whole, so one extra line from Qt on standard error fails the case.
    EXPECT_EQ(result.err, spec.err);
  }
}

}  // namespace
}  // namespace zwirnel
