/*
 * Turns the command line into a ReportOptions. One table gives getopt_long both its short and its
 * long options, each option it returns sets a field, and the arguments left over become the
 * directories. Wrong usage is stored as text in usageError, which stays empty on success, so a
 * caller must look at it before using the other fields. Parsing goes through getopt's global
 * variables and therefore has to be done before other threads start.
 */
#include "report_options.h"

#include <getopt.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "report_option_table.h"
#include "walk/walk_options.h"

namespace zwirnel {

// Written by hand: neither the option table, nor kMostReadersAhead, nor the exit codes of
// report_main.cpp feed this text, so a change to one of them needs a change here.
const char kReportHelp[] =
    "Aufruf: zwirnel-report [OPTION]... [VERZEICHNIS]...\n"
    "Sucht Dateien mit gleichem Namen (Groß- und Kleinschreibung zählt nicht) in\n"
    "den angegebenen Verzeichnissen und allen Unterverzeichnissen oder, ohne\n"
    "Verzeichnisse, in denen der Quellenliste des Programms zwirnel, das neben\n"
    "zwirnel-report installiert ist. Alle Verzeichnisse sind eine Suche.\n"
    "\n"
    "  -0, --null               jede Gruppe als ihre Pfade, jeder gefolgt von einem\n"
    "                           NUL-Byte, und ein weiteres NUL-Byte nach der Gruppe\n"
    "      --json               jede Gruppe als eine JSON-Zeile: ihre Pfade, die\n"
    "                           Größen und die Änderungszeiten der Dateien\n"
    "  -c, --content            dazu, welche Dateien einer Gruppe den gleichen Inhalt\n"
    "                           haben\n"
    "  -x, --one-file-system    keine Verzeichnisse auf anderen Dateisystemen betreten\n"
    "  -E, --exclude=MUSTER     Dateien und Verzeichnisse übergehen, deren Name auf das\n"
    "                           Shell-Muster passt (mehrfach möglich)\n"
    "  -I, --iexclude=MUSTER    ebenso, aber Groß- und Kleinschreibung zählt nicht,\n"
    "                           wie beim Vergleich der Namen\n"
    "      --sources=DATEI      die Verzeichnisse aus DATEI, eines je Zeile, vor\n"
    "                           denen der Argumente („-“: die Standardeingabe)\n"
    "      --sources0=DATEI     ebenso, mit einem NUL-Byte nach jedem Verzeichnis\n"
    "  -j, --readers=ANZAHL     höchstens so viele Verzeichnisse zugleich vorauslesen\n"
    "                           (0 bis 16; ohne: 16), so viele, wie die Antwortzeit\n"
    "                           des Dateisystems verlangt, und die Deskriptoren\n"
    "                           erlauben (bis zu 15); im Seitencache höchstens so\n"
    "                           viele, wie Prozessoren da sind, und 8\n"
    "  -v, --verbose            Unterverzeichnisse, die nicht lesbar sind, auf der\n"
    "                           Standardfehlerausgabe nennen\n"
    "  -h, --help               diese Hilfe zeigen und beenden\n"
    "  -V, --version            die Version zeigen und beenden\n"
    "\n"
    "Exit-Status: 0 durchsucht; 1 eine Quelle war nicht durchsuchbar oder die\n"
    "Quellenliste fehlt; 2 falscher Aufruf oder Quellen nicht lesbar; 3 Ausgabe\n"
    "nicht schreibbar; 4 nicht genug Speicher oder Dateideskriptoren; 130 mit\n"
    "Strg+C abgebrochen.\n"
    "\n"
    "Mehr in der Handbuchseite: man zwirnel-report\n";

namespace {

// getopt_long's short options (":" first: a missing argument is told
// apart) and long options, both from the one table.
std::string ShortOptions() {
  std::string letters = ":";
  for (const ReportOption& known : kReportOptionTable) {
    if (known.letter == '\0') continue;
    letters += known.letter;
    // A colon after a letter tells getopt_long that the option takes an argument; the table as it
    // stands gives ":0cxE:I:j:vhV".
    if (known.argument != OptionArgument::kNone) letters += ':';
  }
  return letters;
}

std::vector<option> LongOptions() {
  std::vector<option> options;
  for (const ReportOption& known : kReportOptionTable) {
    const int argument = known.argument == OptionArgument::kNone ? no_argument : required_argument;
    // getopt_long reads the name as a C string, which data() gives only because the table's names
    // are whole string literals. With no flag pointer it returns known.value, so --null and -0
    // both arrive as '0'.
    options.push_back({known.longName.data(), argument, nullptr, known.value});
  }
  // getopt_long finds the end of the array by this entry of zeros.
  options.push_back({nullptr, 0, nullptr, 0});
  return options;
}

// The option that getopt_long just refused, as the user wrote it, and
// whether it is one of ours (refused for its argument). A long one stands
// in the argument before optind, perhaps abbreviated; a short one is in
// optopt, which for a refused long option is its value, or 0 when it is
// unknown.
struct RefusedOption {
  std::string written;
  bool known;
};

RefusedOption Refused(char** argv) {
  const std::string argument = argv[optind - 1];
  // Cuts off a value given with the option: "--json=x" becomes "--json". Without "=", find gives
  // npos and substr keeps the whole argument.
  const std::string longName = argument.starts_with("--") ? argument.substr(0, argument.find('=')) : std::string();
  if (!longName.empty() && optopt == 0) return {longName, false};
  const bool isKnownLong =
      std::any_of(kReportOptionTable.begin(), kReportOptionTable.end(), [&](const ReportOption& known) {
        // The prefix test admits abbreviations: for "--js=x", optopt is kJsonOption and "js"
        // begins "json". The value must match as well, since the argument before optind may be an
        // earlier long option that has nothing to do with the letter refused.
        return known.value == optopt && longName.size() > 2 &&
               known.longName.starts_with(std::string_view(longName).substr(2));
      });
  if (isKnownLong) return {longName, true};
  return {std::string("-") + static_cast<char>(optopt), false};
}

std::string RefusalMessage(char** argv, bool missingArgument) {
  const RefusedOption refused = Refused(argv);
  // Tested before known, because Refused reports a short option as not known even when it is in
  // the table, such as -E without its pattern.
  if (missingArgument) return "Option „" + refused.written + "“ braucht ein Argument";
  if (refused.known) return "Option „" + refused.written + "“ nimmt kein Argument";
  return "unbekannte Option „" + refused.written + "“";
}

void SetFormat(ReportOptions& options, ReportFormat format) {
  // kLog stands for no format chosen yet, so giving the same option twice is accepted and only a
  // different second one is refused.
  if (options.format != ReportFormat::kLog && options.format != format) {
    options.usageError = "--null und --json schließen einander aus";
  }
  options.format = format;
}

// A count of threads: digits alone, no more than the most there may be.
void SetReadersAhead(ReportOptions& options, const std::string& count) {
  // At most two characters, all digits, so that stoul below can neither throw nor overflow; "007"
  // is refused for its length, and a sign or a space for not being a digit.
  const bool digits = !count.empty() && count.size() <= 2 &&
                      std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits || std::stoul(count) > kMostReadersAhead) {
    options.usageError =
        "„" + count + "“ ist keine Anzahl von 0 bis " + std::to_string(kMostReadersAhead) + " für --readers";
    return;
  }
  options.readersAhead = std::stoul(count);
}

// An empty directory argument would search the whole file system (an empty
// source stands for "/"), which an unset variable in a script gives by
// accident; a pattern with "/" matches no name, since names hold none.
void CheckArguments(ReportOptions& options) {
  // An error found while parsing is kept, as the checks below would overwrite it.
  if (!options.usageError.empty()) return;
  if (std::find(options.directories.begin(), options.directories.end(), "") != options.directories.end()) {
    options.usageError = "ein leeres Argument ist kein Verzeichnis (für das ganze Dateisystem: „/“)";
  }
  std::vector<std::string> patterns = options.excludes;
  patterns.insert(patterns.end(), options.iexcludes.begin(), options.iexcludes.end());
  // Each failing check replaces the message before it, so the last pattern with a slash is the one
  // named, even when an empty directory was found too.
  for (const std::string& pattern : patterns) {
    if (pattern.find('/') != std::string::npos) {
      options.usageError = "Muster „" + pattern + "“ enthält „/“ und passt auf keinen Namen";
    }
  }
}

}  // namespace

ReportOptions ParseReportOptions(int argc, char** argv) {
  ReportOptions options;
  // Keeps getopt_long from printing its own messages; RefusalMessage words them instead.
  opterr = 0;
  // Zero rather than one makes glibc start its scan afresh, so the function can be called again
  // with another command line.
  optind = 0;
  const std::string shortOptions = ShortOptions();
  const std::vector<option> longOptions = LongOptions();
  int option = 0;
  // usageError is tested before the next option is fetched, so parsing stops at the first error
  // and that one is reported.
  while (options.usageError.empty() &&
         // NOLINTNEXTLINE(concurrency-mt-unsafe): the options are read before any thread starts
         (option = getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr)) != -1) {
    switch (option) {
      case '0': SetFormat(options, ReportFormat::kNullSeparated); break;
      case kJsonOption: SetFormat(options, ReportFormat::kJsonLines); break;
      case 'c': options.content = true; break;
      case 'x': options.oneFileSystem = true; break;
      case 'E': options.excludes.emplace_back(optarg); break;
      case 'I': options.iexcludes.emplace_back(optarg); break;
      // Both kinds of sources file go into one list, which keeps their order on the command line
      // and gives each its own separator.
      case kSourcesOption: options.sourcesFiles.push_back({optarg, '\n'}); break;
      case kSources0Option: options.sourcesFiles.push_back({optarg, '\0'}); break;
      case 'j': SetReadersAhead(options, optarg); break;
      case 'v': options.verbose = true; break;
      // Parsing goes on after --help and --version, so a wrong option behind them is still a usage
      // error.
      case 'h': options.showHelp = true; break;
      case 'V': options.showVersion = true; break;
      // getopt_long returns ':' for a missing argument only because the short options begin with a
      // colon; otherwise it would be '?', which the default case takes.
      case ':': options.usageError = RefusalMessage(argv, true); break;
      default: options.usageError = RefusalMessage(argv, false); break;
    }
  }
  // glibc moves the arguments that are no options to the end of argv, unless POSIXLY_CORRECT is
  // set, so "a -c b" gives the directories a and b. After an error the scan may have stopped
  // midway, so the rest is not taken for directories.
  if (options.usageError.empty()) options.directories.assign(argv + optind, argv + argc);
  CheckArguments(options);
  return options;
}

}  // namespace zwirnel
