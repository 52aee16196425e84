/*
 * Builds the completion scripts for bash, zsh and fish as strings from kReportOptionTable, so that
 * an option added there turns up in all three. OptionArgument decides what a shell offers after an
 * option: nothing, a count, a file, or no suggestion for a pattern. The bash script gathers
 * options of one kind into a case branch, while zsh and fish get one spec or line for each option.
 * Summaries pass through the quoting helper of their shell before they go into a script.
 */
#include "completions.h"

#include <string_view>

#include "report_option_table.h"

namespace zwirnel {

namespace {

constexpr char kCounts[] = "0 1 2 4 8 16";

// Options that zsh goes on offering after they have been used once; ZshSpec marks them with '*'.
bool Repeatable(const ReportOption& option) {
  return option.argument == OptionArgument::kPattern || option.argument == OptionArgument::kFile;
}

// What the user types for the option in bash: "--exclude=" for an option
// with an argument, so that the argument follows without a space.
std::string BashWords() {
  std::string words;
  for (const ReportOption& option : kReportOptionTable) {
    const std::string suffix = option.argument == OptionArgument::kNone ? "" : "=";
    words += " --" + std::string(option.longName) + suffix;
    if (option.letter != '\0') words += std::string(" -") + option.letter;
  }
  // Drops the space before the first word, so the table must hold at least one option: substr(1)
  // throws on an empty string.
  return words.substr(1);
}

// The case pattern of the options that take one kind of argument,
// "-E|--exclude|...".
std::string BashOptionsTaking(OptionArgument argument) {
  // Each kind asked for needs an option in the table, as an empty pattern would leave the bash
  // case branch without one and the script would not parse.
  std::string pattern;
  for (const ReportOption& option : kReportOptionTable) {
    if (option.argument != argument) continue;
    if (!pattern.empty()) pattern += '|';
    if (option.letter != '\0') pattern += std::string("-") + option.letter + "|";
    pattern += "--" + std::string(option.longName);
  }
  return pattern;
}

// A summary inside a single-quoted zsh spec, where "[", "]" and ":" have
// a meaning of their own.
std::string ZshQuoted(std::string_view text) {
  std::string quoted;
  for (const char c : text) {
    // A single-quoted string cannot hold a quote, so it is closed, an escaped quote added and the
    // string opened again: it's becomes it'\''s.
    if (c == '\'') {
      quoted += "'\\''";
      continue;
    }
    if (c == '[' || c == ']' || c == ':') quoted += '\\';
    quoted += c;
  }
  return quoted;
}

// The part of a spec behind the description, as ":message:action". The blank action of a pattern
// shows the message but offers no matches.
std::string ZshArgument(OptionArgument argument) {
  switch (argument) {
    case OptionArgument::kNone: return "";
    case OptionArgument::kCount: return std::string(":Anzahl:(") + kCounts + ")";
    case OptionArgument::kPattern: return ":Muster: ";
    case OptionArgument::kFile: return ":Datei:_files";
  }
  return "";
}

// For a pattern option -E, --exclude this gives '*'{-E+,--exclude=}'[summary]:Muster: '. The
// braces stay outside the quotes so that zsh expands them into two specs, each with the star and
// the description. "+" lets the argument follow the letter in the same word or the next, "=" lets
// it follow the equals sign or come as the next word.
std::string ZshSpec(const ReportOption& option) {
  const bool takesArgument = option.argument != OptionArgument::kNone;
  const std::string longForm = "--" + std::string(option.longName) + (takesArgument ? "=" : "");
  const std::string description = "[" + ZshQuoted(option.summary) + "]" + ZshArgument(option.argument);
  const std::string repeat = Repeatable(option) ? "'*'" : "";
  if (option.letter == '\0') return "  " + repeat + "'" + longForm + description + "'";
  const std::string shortForm = std::string("-") + option.letter + (takesArgument ? "+" : "");
  return "  " + repeat + "{" + shortForm + "," + longForm + "}'" + description + "'";
}

// Inside fish's single quotes a backslash escapes a quote or another backslash, so unlike in zsh
// the string stays open: it's becomes 'it\'s'.
std::string FishQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

// "-x" requires an argument and offers no files. "-r -F" requires one and brings files back, which
// the "-f" in FishCompletion's first command turns off.
std::string FishLine(const ReportOption& option) {
  std::string line = "complete -c zwirnel-report -l " + std::string(option.longName);
  if (option.letter != '\0') line += std::string(" -s ") + option.letter;
  switch (option.argument) {
    case OptionArgument::kNone: break;
    case OptionArgument::kCount: line += std::string(" -x -a '") + kCounts + "'"; break;
    case OptionArgument::kPattern: line += " -x"; break;
    case OptionArgument::kFile: line += " -r -F"; break;
  }
  return line + " -d " + FishQuoted(option.summary) + "\n";
}

}  // namespace

// With the cursor in FILE of "--sources=FILE" the words are "--sources", "=" and "FILE", so the
// option is two words back; right behind the "=", cur is the "=" itself and is emptied. The case
// on option must come before the loop, which overwrites option with "--" once that word was typed,
// so that later words starting with "-" are completed as directories. A single match ending in "="
// gets no space, leaving the cursor where the argument goes.
std::string BashCompletion() {
  return "# bash completion for zwirnel-report, made from its table of options\n"
         "_zwirnel_report() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} option=${COMP_WORDS[COMP_CWORD-1]} word\n"
         "  # bash splits \"--sources=FILE\" at the \"=\"\n"
         "  if [[ $cur == = ]]; then\n"
         "    cur=\n"
         "  elif [[ $option == = && $COMP_CWORD -ge 2 ]]; then\n"
         "    option=${COMP_WORDS[COMP_CWORD-2]}\n"
         "  fi\n"
         "  COMPREPLY=()\n"
         "  case $option in\n"
         "    " +
         BashOptionsTaking(OptionArgument::kFile) +
         ")\n"
         "      compopt -o filenames 2>/dev/null\n"
         "      mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
         "      return ;;\n"
         "    " +
         BashOptionsTaking(OptionArgument::kCount) +
         ")\n"
         "      mapfile -t COMPREPLY < <(compgen -W '" +
         kCounts +
         "' -- \"$cur\")\n"
         "      return ;;\n"
         "    " +
         BashOptionsTaking(OptionArgument::kPattern) +
         ")\n"
         "      return ;;\n"
         "  esac\n"
         "  for word in \"${COMP_WORDS[@]:1:COMP_CWORD-1}\"; do\n"
         "    [[ $word == -- ]] && option=--\n"
         "  done\n"
         "  if [[ $cur == -* && $option != -- ]]; then\n"
         "    mapfile -t COMPREPLY < <(compgen -W '" +
         BashWords() +
         "' -- \"$cur\")\n"
         "    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null\n"
         "    return\n"
         "  fi\n"
         "  compopt -o filenames 2>/dev/null\n"
         "  mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n"
         "}\n"
         "complete -F _zwirnel_report zwirnel-report\n";
}

std::string ZshCompletion() {
  std::string text =
      "#compdef zwirnel-report\n"
      "# zsh completion for zwirnel-report, made from its table of options\n"
      "_arguments -s -S \\\n";
  // Each spec ends in a backslash that continues the one _arguments command; the directories line
  // closes it and has none.
  for (const ReportOption& option : kReportOptionTable) text += ZshSpec(option) + " \\\n";
  return text + "  '*:Verzeichnis:_files -/'\n";
}

std::string FishCompletion() {
  std::string text =
      "# fish completion for zwirnel-report, made from its table of options\n"
      "complete -c zwirnel-report -f -a '(__fish_complete_directories)'\n";
  for (const ReportOption& option : kReportOptionTable) text += FishLine(option);
  return text;
}

}  // namespace zwirnel
