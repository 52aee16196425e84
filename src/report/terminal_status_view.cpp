/*
 * Log lines go to one stream and a status line, rewritten in place, to another. SetStatus only
 * stores a field's text; Refresh, at most once per interval, has DrawStatusLine join the fields
 * and write them. The line ends without a newline, so the next draw or the destructor returns to
 * its start and overwrites it.
 */
#include "terminal_status_view.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/display_text.h"

namespace zwirnel {

namespace {

constexpr auto kMinDrawInterval = std::chrono::milliseconds(50);
constexpr char kClearToLineEnd[] = "\x1b[K";

size_t TerminalWidth(std::FILE* terminal) {
  winsize size{};
  // The caller subtracts one, so a reported width of 0 or 1 falls back to 80.
  if (ioctl(fileno(terminal), TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col;
  return 80;
}

// text cut to at most columns characters, never inside a UTF-8 sequence.
std::string CutToColumns(const std::string& text, size_t columns) {
  size_t characters = 0;
  for (size_t pos = 0; pos < text.size(); ++pos) {
    const bool startsCharacter = (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
    // Continuation bytes (10xxxxxx) are not counted: "aéb" cut to 2 stops at byte 3, after both
    // bytes of é.
    if (startsCharacter && ++characters > columns) return text.substr(0, pos);
  }
  return text;
}

}  // namespace

TerminalStatusView::TerminalStatusView(std::FILE* log, std::FILE* status, bool showStatus)
    : log_(log), status_(status), showStatus_(showStatus) {}

TerminalStatusView::~TerminalStatusView() {
  if (statusShown_) std::fprintf(status_, "\r%s", kClearToLineEnd);
  std::fflush(status_);
}

void TerminalStatusView::AppendLog(std::string_view line) {
  const std::string shown = DisplayText(line);
  std::fwrite(shown.data(), 1, shown.size(), log_);
  std::fputc('\n', log_);
}

void TerminalStatusView::SetStatus(int field, std::string_view text) {
  if (showStatus_) fields_.at(static_cast<size_t>(field)).assign(text);
}

void TerminalStatusView::Refresh() {
  if (!showStatus_) return;
  const auto now = std::chrono::steady_clock::now();
  // The fields keep their text, so a later refresh shows what this one skips.
  if (now - lastDraw_ < kMinDrawInterval) return;
  lastDraw_ = now;
  DrawStatusLine();
}

void TerminalStatusView::DrawStatusLine() {
  std::fflush(log_);
  const std::string line = DisplayText(fields_[3] + " " + fields_[1] + " Verz. | " + fields_[2] +
                                       " Dateien |" + fields_[0]);
  // One column stays free: a wrapped line would leave its upper row behind, as \r returns only
  // within the last.
  const std::string shown = CutToColumns(line, TerminalWidth(status_) - 1);
  std::fprintf(status_, "\r%s%s", shown.c_str(), kClearToLineEnd);
  std::fflush(status_);
  statusShown_ = true;
}

}  // namespace zwirnel
