// zwirnel-report: runs a search without windows and prints its report; see
// its manual page, zwirnel-report(1).
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/files/file_system.h"
#include "platform/files/io_error.h"
#include "platform/text/display_text.h"
#include "product/maker.h"
#include "product/version.h"
#include "report/name_patterns.h"
#include "report/output_sink.h"
#include "report/report_options.h"
#include "report/report_view.h"
#include "report/sources_file.h"
#include "search/search_run.h"
#include "settings/file_locations.h"
#include "settings/source_list.h"

namespace zwirnel {

namespace {

constexpr int kSearched = 0;
constexpr int kSourceNotSearched = 1;
constexpr int kBadUsage = 2;
constexpr int kOutputFailed = 3;
constexpr int kOutOfResources = 4;
constexpr int kInterrupted = 130;

// Once Ctrl+C was pressed, how long a run of writes waits for a reader of
// the output that takes nothing; after that, the timer comes again every
// tenth of a second, so that a write blocked meanwhile ends too.
// Why this value: docs/decisions.md, "Ctrl+C: 0.4 s for the last lines".
constexpr suseconds_t kPatienceMicroseconds = 400000;
constexpr suseconds_t kPatienceRepeatMicroseconds = 100000;

// An atomic, not a sig_atomic_t, since the threads that compare content
// look at it too; lock-free, so the signal handler may set it.
std::atomic<int> interrupted = 0;
static_assert(std::atomic<int>::is_always_lock_free);
// Shared with the signal handlers: whether a run of writes to standard
// output is under way, whether the timer for its reader runs, and whether
// the reader took nothing until the timer came.
volatile std::sig_atomic_t writingOutput = 0;
volatile std::sig_atomic_t patienceRunning = 0;
volatile std::sig_atomic_t readerRanOut = 0;

// (Re)starts the timer; async-signal-safe.
void StartPatience() {
  const itimerval patience{{0, kPatienceRepeatMicroseconds}, {0, kPatienceMicroseconds}};
  setitimer(ITIMER_REAL, &patience, nullptr);
  patienceRunning = 1;
}

void StopPatience() {
  const itimerval none{};
  setitimer(ITIMER_REAL, &none, nullptr);
  patienceRunning = 0;
}

// Ctrl+C: the run ends at the next line; a write under way now waits for
// the reader no longer than the timer says.
void OnInterrupt(int) {
  interrupted.store(1, std::memory_order_relaxed);
  if (writingOutput != 0) StartPatience();
}

void OnPatienceRanOut(int) { readerRanOut = 1; }

// Neither signal restarts a write that waits for the reader: the output
// sink decides whether to wait on.
void CatchInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigaction(SIGINT, &action, nullptr);
  action.sa_handler = OnPatienceRanOut;
  sigaction(SIGALRM, &action, nullptr);
}

// The timer runs only while writes wait for the reader after Ctrl+C, and
// starts again whenever the reader takes bytes: a reader that goes on
// reading gets everything, however long the search took to notice Ctrl+C,
// and one that stopped reading holds the program kPatienceMicroseconds. A
// reader that ran out of patience gets no more writes.
class PatienceAfterInterrupt final : public ReaderPatience {
 public:
  void WritesBegin() override {
    writingOutput = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);  // before a handler may look
    if (interrupted.load(std::memory_order_relaxed) != 0 && patienceRunning == 0) StartPatience();
  }
  void ReaderTook() override {
    if (patienceRunning == 0) return;
    StartPatience();
    readerRanOut = 0;
  }
  void WritesEnd() override {
    writingOutput = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (patienceRunning != 0) StopPatience();
  }
  bool RanOut() const override { return readerRanOut != 0; }
};

void Complain(const std::string& text) { std::fprintf(stderr, "zwirnel-report: %s\n", text.c_str()); }

// Standard output refused the report; error is the errno value.
int OutputFailed(int error) {
  Complain("Ausgabe nicht schreibbar: " + std::system_category().message(error));
  return kOutputFailed;
}

// The source list file of the desktop program installed beside this one.
std::string DesktopSourceListFile() {
  return StoredFileLocation(SourceListFileNameFor(ExtractFilePath(ExecutablePath()) + "zwirnel"));
}

// A status line needs a terminal that understands the escape that clears a
// line; it shares the terminal with the report when both go to one.
StatusLine StatusLineOnStandardError() {
  const char* terminal = std::getenv("TERM");  // NOLINT(concurrency-mt-unsafe): nothing sets the environment
  if (isatty(STDERR_FILENO) != 1 || terminal == nullptr || *terminal == '\0' || std::string_view(terminal) == "dumb") {
    return StatusLine::kNone;
  }
  struct stat output {
  }, error{};
  const bool shared = fstat(STDOUT_FILENO, &output) == 0 && fstat(STDERR_FILENO, &error) == 0 &&
                      S_ISCHR(output.st_mode) && output.st_rdev == error.st_rdev;
  return shared ? StatusLine::kSharedWithOutput : StatusLine::kOwnTerminal;
}

class Report {
 public:
  explicit Report(const ReportOptions& options)
      : options_(options),
        excluded_(options.excludes, options.iexcludes),
        view_(out_, options.format, options.content, stderr, StatusLineOnStandardError(), interrupted,
              options.readersAhead ? std::max<size_t>(*options.readersAhead, 1) : kLooksAtOnceByDefault) {
    rules_.oneFileSystem = options.oneFileSystem;
    rules_.readersAhead = options.readersAhead.value_or(kMostReadersAhead);
    if (!excluded_.Empty()) rules_.isExcluded = [this](std::string_view name) { return excluded_.Match(name); };
    rules_.onNotListed = [this](std::string_view path, int error, bool isSource) {
      sourceNotSearched_ = sourceNotSearched_ || isSource;
      if (!isSource && !options_.verbose) return;
      view_.ClearStatusLine();
      Complain("„" + DisplayText(path) + "“: " + std::system_category().message(error));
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
        view_.Finish();
      } catch (const Interrupted&) {
        status = kInterrupted;
      } catch (const OutputError&) {
        throw;
      } catch (const std::bad_alloc&) {
        status = kOutOfResources;
        failure = "Nicht genug Speicher";
      } catch (const ResourcesExhausted& error) {
        status = kOutOfResources;
        failure = error.what();
      } catch (const EInOutError& error) {  // only the walk raises it: no descriptor to spare
        status = kOutOfResources;
        failure = std::string("Nicht genug Dateideskriptoren: ") + error.what();
      } catch (const std::system_error& error) {  // the walk's reading thread cannot start
        status = kOutOfResources;
        failure = std::string("Kein Thread zum Lesen der Verzeichnisse: ") + error.code().message();
      } catch (const std::exception& error) {  // the source list or a sources file cannot be read
        status = kBadUsage;
        failure = error.what();
      }
      view_.Abandon();
      view_.ClearStatusLine();
      out_.WriteCompleteRecords();
    } catch (const Interrupted&) {  // the reader of the output took no more in time
      return kInterrupted;
    } catch (const OutputError& error) {
      view_.ClearStatusLine();
      return OutputFailed(error.Error());
    }
    if (!failure.empty()) Complain(failure);
    return status == kSearched && sourceNotSearched_ ? kSourceNotSearched : status;
  }

 private:
  // The sources files' directories, then the arguments'; with neither,
  // the desktop program's source list. A list file that is not there
  // searches nothing, and says so: a job whose list was lost must not
  // look as if it searched.
  std::vector<std::string> Sources() {
    if (options_.sourcesFiles.empty() && options_.directories.empty()) {
      const std::string listFile = DesktopSourceListFile();
      if (FileExists(listFile)) return LoadSourceList(listFile);
      sourceNotSearched_ = true;
      Complain("keine Quellenliste: „" + DisplayText(listFile) + "“ gibt es nicht");
      return {};
    }
    std::vector<std::string> sources;
    for (const SourcesFile& file : options_.sourcesFiles) {
      const std::vector<std::string> named =
          ReadSourcesFile(file, [] { return interrupted.load(std::memory_order_relaxed) != 0; });
      sources.insert(sources.end(), named.begin(), named.end());
    }
    sources.insert(sources.end(), options_.directories.begin(), options_.directories.end());
    return sources;
  }

  const ReportOptions& options_;
  const NamePatterns excluded_;
  PatienceAfterInterrupt patience_;
  OutputSink out_{STDOUT_FILENO, &patience_};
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
  // The display widths of the status line; set before any thread starts.
  std::setlocale(LC_CTYPE, "C.UTF-8");  // NOLINT(concurrency-mt-unsafe)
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
  GrowPipe(STDOUT_FILENO);
  return Report(options).Run();
}
