#pragma once

#include <array>
#include <string_view>

namespace zwirnel {

// What an option of zwirnel-report takes after it, which also says what a
// shell offers to complete it with.
enum class OptionArgument {
  kNone,
  kCount,    // a number of threads
  kPattern,  // a shell pattern for names
  kFile,     // a file, or "-" for standard input
};

// One option: its long name, its letter (none: '\0'), its argument, the
// value the command line's reader gets for it and what it does, in a few
// words for the shells' completions.
struct ReportOption {
  std::string_view longName;
  char letter;
  OptionArgument argument;
  int value;
  std::string_view summary;
};

// The values of the options that have no letter.
constexpr int kJsonOption = 256;
constexpr int kSourcesOption = 257;
constexpr int kSources0Option = 258;

// Every option of zwirnel-report. The command line is read by this table,
// and the shells' completions are made from it.
inline constexpr std::array<ReportOption, 12> kReportOptionTable{{
    {"null", '0', OptionArgument::kNone, '0', "Pfade jeder Gruppe, getrennt durch NUL"},
    {"json", '\0', OptionArgument::kNone, kJsonOption, "jede Gruppe als JSON-Zeile"},
    {"content", 'c', OptionArgument::kNone, 'c', "dazu, welche Dateien den gleichen Inhalt haben"},
    {"one-file-system", 'x', OptionArgument::kNone, 'x', "keine anderen Dateisysteme betreten"},
    {"exclude", 'E', OptionArgument::kPattern, 'E', "Namen übergehen, die auf das Muster passen"},
    {"iexclude", 'I', OptionArgument::kPattern, 'I', "ebenso, Groß- und Kleinschreibung zählt nicht"},
    {"sources", '\0', OptionArgument::kFile, kSourcesOption, "Verzeichnisse aus der Datei, eines je Zeile"},
    {"sources0", '\0', OptionArgument::kFile, kSources0Option, "Verzeichnisse aus der Datei, NUL nach jedem"},
    {"readers", 'j', OptionArgument::kCount, 'j', "höchstens so viele Verzeichnisse zugleich vorauslesen"},
    {"verbose", 'v', OptionArgument::kNone, 'v', "nicht lesbare Unterverzeichnisse nennen"},
    {"help", 'h', OptionArgument::kNone, 'h', "die Hilfe zeigen"},
    {"version", 'V', OptionArgument::kNone, 'V', "die Version zeigen"},
}};

}  // namespace zwirnel
