// zwirnel-report: runs a search without windows and prints its report; see
// its manual page, zwirnel-report(1).
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"
#include "platform/text/display_text.h"
#include "product/maker.h"
#include "product/version.h"
#include "report/output_sink.h"
#include "report/report_options.h"
#include "report/report_view.h"
#include "search/search_run.h"
#include "stage/file_locations.h"
#include "stage/source_list.h"

namespace zwirnel {

namespace {

constexpr int kSearched = 0;
constexpr int kSourceNotSearched = 1;
constexpr int kBadUsage = 2;
constexpr int kOutputFailed = 3;
constexpr int kInterrupted = 130;

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

void CatchInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

void Complain(const std::string& text) { std::fprintf(stderr, "zwirnel-report: %s\n", text.c_str()); }

// Standard output refused the report; error is the errno value.
int OutputFailed(int error) {
  Complain(std::string("Ausgabe nicht schreibbar: ") + std::strerror(error));
  return kOutputFailed;
}

// The source list file of the desktop program installed beside this one.
std::string DesktopSourceListFile() {
  return StoredFileLocation(SourceListFileNameFor(ExtractFilePath(ExecutablePath()) + "zwirnel"));
}

// A status line needs a terminal that understands the escape that clears a
// line; it shares the terminal with the report when both go to one.
StatusLine StatusLineOnStandardError() {
  const char* terminal = std::getenv("TERM");
  if (isatty(STDERR_FILENO) != 1 || terminal == nullptr || *terminal == '\0' || std::string_view(terminal) == "dumb") {
    return StatusLine::kNone;
  }
  struct stat output {
  }, error{};
  const bool shared = fstat(STDOUT_FILENO, &output) == 0 && fstat(STDERR_FILENO, &error) == 0 &&
                      S_ISCHR(output.st_mode) && output.st_rdev == error.st_rdev;
  return shared ? StatusLine::kSharedWithOutput : StatusLine::kOwnTerminal;
}

bool MatchesAny(const std::vector<std::string>& patterns, std::string_view name) {
  const std::string terminated(name);
  for (const std::string& pattern : patterns) {
    if (fnmatch(pattern.c_str(), terminated.c_str(), 0) == 0) return true;
  }
  return false;
}

class Report {
 public:
  explicit Report(const ReportOptions& options)
      : options_(options), view_(out_, options.format, stderr, StatusLineOnStandardError(), interrupted) {
    rules_.oneFileSystem = options.oneFileSystem;
    if (!options.excludes.empty()) {
      rules_.isExcluded = [this](std::string_view name) { return MatchesAny(options_.excludes, name); };
    }
    rules_.onNotListed = [this](std::string_view path, int error, bool isSource) {
      sourceNotSearched_ = sourceNotSearched_ || isSource;
      if (!isSource && !options_.verbose) return;
      view_.ClearStatusLine();
      Complain("„" + DisplayText(path) + "“: " + std::strerror(error));
    };
  }

  // Runs the search and writes its report; the exit status.
  int Run() {
    std::string failure;
    int status = kSearched;
    try {
      try {
        RunSearch(
            view_, counters_, [this] { return Sources(); }, rules_);
      } catch (const Interrupted&) {
        status = kInterrupted;
      } catch (const OutputError&) {
        throw;
      } catch (const std::exception& error) {  // the source list cannot be read
        status = kBadUsage;
        failure = error.what();
      }
      view_.ClearStatusLine();
      out_.WriteCompleteRecords();
    } catch (const OutputError& error) {
      view_.ClearStatusLine();
      return OutputFailed(error.Error());
    }
    if (!failure.empty()) Complain(failure);
    return status == kSearched && sourceNotSearched_ ? kSourceNotSearched : status;
  }

 private:
  std::vector<std::string> Sources() const {
    return options_.directories.empty() ? LoadSourceList(DesktopSourceListFile()) : options_.directories;
  }

  const ReportOptions& options_;
  OutputSink out_{STDOUT_FILENO};
  ReportView view_;
  ScanRules rules_;
  SearchCounters counters_;
  bool sourceNotSearched_ = false;
};

// Prints text as the whole of standard output; the exit status.
int PrintOnly(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return std::fflush(stdout) == 0 ? kSearched : OutputFailed(errno);
}

}  // namespace

}  // namespace zwirnel

int main(int argc, char** argv) {
  using namespace zwirnel;
  std::setlocale(LC_CTYPE, "C.UTF-8");  // display widths of the status line
  const ReportOptions options = ParseReportOptions(argc, argv);
  if (!options.usageError.empty()) {
    Complain(options.usageError);
    std::fputs("Mehr mit „zwirnel-report --help“.\n", stderr);
    return kBadUsage;
  }
  if (options.showHelp) return PrintOnly(kReportHelp);
  if (options.showVersion)
    return PrintOnly(std::string("zwirnel-report ") + kVersionText + "\n" + maker::kCopyright + "\n");
  ExecutablePath();  // read before the run, in case the program is replaced meanwhile
  CatchInterrupt();
  return Report(options).Run();
}
