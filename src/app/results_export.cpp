/*
 * Builds the text of an export in one of three forms and puts it on disk under the chosen name.
 * ExportText walks the shown groups in order; for each, GroupShown gathers numbers, paths, facts
 * and content classes into parallel vectors, which the JSON, CSV or log writer then appends to one
 * string. WriteExport takes that finished string, so no file is open while groups are still being
 * read. Error codes from the file layer end in Fail, which throws ExportFailed with a German text.
 */
#include "results_export.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "facts/facts_lookup.h"
#include "platform/files/file_system.h"
#include "platform/files/io_error.h"
#include "platform/files/text_file.h"
#include "platform/text/display_text.h"
#include "report/json_group.h"
#include "report/json_text.h"

namespace zwirnel {

namespace {

// How many files are looked at at once where the file system answers late,
// as many as "Inhalt vergleichen" looks at.
constexpr size_t kLooksAtOnce = 8;

// A group's members in the order shown, with their paths, facts and
// contents.
struct ShownGroup {
  // Member numbers within the group; paths, facts and classes follow the same order, so one
  // position means one member in all of them.
  std::vector<uint32_t> numbers;
  std::vector<std::string> paths;
  std::vector<std::optional<FileFacts>> facts;
  std::optional<std::vector<std::optional<uint32_t>>> classes;  // after a comparison
};

ShownGroup GroupShown(const ExportedGroups& exported, uint32_t group, FactsLookup& lookup) {
  ShownGroup shown;
  shown.numbers = ShownMembers(exported.groups, exported.details, group, exported.order);
  const size_t first = exported.groups.FirstMember(group);
  std::vector<std::string> unknown;
  for (const uint32_t number : shown.numbers) {
    shown.paths.push_back(exported.groups.Path(first + number));
    if (!exported.details.FactsKnown(first + number)) unknown.push_back(shown.paths.back());
  }
  // Only facts not known yet are looked up, in one call per group, so that the lookup can work on
  // several files at once.
  std::vector<std::optional<FileFacts>> looked = lookup.Of(unknown);
  size_t next = 0;
  // The looked-up facts are matched to the unknown paths by position, so next moves on only for
  // those. With numbers 2, 0, 1 and only member 0 known, looked[0] goes to member 2 and looked[1]
  // to member 1.
  for (const uint32_t number : shown.numbers) {
    const bool known = exported.details.FactsKnown(first + number);
    shown.facts.push_back(known ? exported.details.Facts(first + number) : looked[next++]);
  }
  if (!exported.details.Compared(exported.groups, group)) return shown;
  shown.classes.emplace();
  for (const uint32_t number : shown.numbers) {
    const int32_t content = exported.details.Content(first + number);
    // A negative content number stands for no class, so such a member gets an empty entry instead
    // of a huge unsigned number.
    shown.classes->push_back(content >= 0 ? std::optional<uint32_t>(content) : std::nullopt);
  }
  return shown;
}

// A CSV field, in quotes where it holds a comma, a quote or a line break,
// its quotes doubled.
void AppendCsvField(std::string_view field, std::string& out) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(field);
    return;
  }
  // The field a"b comes out as "a""b".
  out.push_back('"');
  for (const char c : field) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

// The time as --json writes it, without its quotes; empty where unknown.
std::string CsvTime(const std::optional<FileFacts>& facts) {
  if (!facts) return {};
  std::string time;
  AppendJsonTime(facts->modified, time);
  // The text is either null or a quoted string; dropping the first and last character removes the
  // quotes.
  return time == "null" ? std::string() : time.substr(1, time.size() - 2);
}

// The fields follow the header row that ExportText writes, so both have to change together. The
// first is the group's index in ResultGroups, not its place among those shown. Unknown sizes,
// times and contents leave their fields empty but keep the commas, so a row still has six columns.
void AppendCsvGroup(uint32_t group, const ShownGroup& shown, std::string& out) {
  for (size_t member = 0; member < shown.paths.size(); ++member) {
    const std::optional<FileFacts>& facts = shown.facts[member];
    std::optional<uint32_t> content;
    if (shown.classes) content = (*shown.classes)[member];
    out.append(std::to_string(group)).append(",").append(std::to_string(shown.numbers[member])).append(",");
    AppendCsvField(shown.paths[member], out);
    out.append(",").append(facts ? std::to_string(facts->size) : "").append(",");
    AppendCsvField(CsvTime(facts), out);
    out.append(",").append(content ? std::to_string(*content) : "").append("\r\n");
  }
}

void AppendLogGroup(const ShownGroup& shown, std::string& out) {
  out.append(" \n<--------- Gleichnamige Dateien gefunden.\n");
  for (size_t member = 0; member < shown.paths.size(); ++member) {
    out.append(std::to_string(shown.numbers[member])).append(": ");
    AppendDisplayText(shown.paths[member], out);
    out.push_back('\n');
  }
}

std::string GermanReason(int code) {
  switch (code) {
    case 2: return "Ordner nicht gefunden";
    case 3: return "ung\u00FCltiger Dateiname";
    case 4: return "zu viele offene Dateien";
    case 5: return "Zugriff verweigert";
    case 101: return "Datentr\u00E4ger voll";
    // A code without a text of its own keeps its number: 103 gives "Ein-/Ausgabefehler 103".
    default: return "Ein-/Ausgabefehler " + std::to_string(code);
  }
}

// Names the file the export was meant for, not the temporary one.
[[noreturn]] void Fail(const std::string& fileName, int code) {
  throw ExportFailed("Die Datei \u201E" + DisplayText(fileName) +
                     "\u201C konnte nicht geschrieben werden: " + GermanReason(code) + ".");
}

}  // namespace

ExportFormat ExportFormatOf(const std::string& fileName) {
  if (fileName.ends_with(".json") || fileName.ends_with(".jsonl")) return ExportFormat::kJsonLines;
  if (fileName.ends_with(".csv")) return ExportFormat::kCsv;
  return ExportFormat::kLogLines;
}

std::string ExportText(const ExportedGroups& exported, ExportFormat format) {
  FactsLookup lookup(kLooksAtOnce);
  JsonGroupWriter json;
  std::string text;
  if (format == ExportFormat::kCsv) text.append("Gruppe,Nummer,Pfad,Gr\u00F6\u00DFe,Ge\u00E4ndert,Inhalt\r\n");
  for (const uint32_t group : exported.shown) {
    const ShownGroup shown = GroupShown(exported, group, lookup);
    if (format == ExportFormat::kJsonLines) {
      // A null pointer stands for a group that was not compared.
      json.Append(shown.paths, shown.facts, shown.classes ? &*shown.classes : nullptr, text);
    } else if (format == ExportFormat::kCsv) {
      AppendCsvGroup(group, shown, text);
    } else {
      AppendLogGroup(shown, text);
    }
  }
  return text;
}

// The fresh file gets a name of its own beside the target, so that nothing
// that lies there already is touched before the rename.
void WriteExport(const std::string& fileName, const std::string& text) {
  TextFileWriter out;
  std::string temporaryName;
  if (const int code = out.CreateUnique(fileName + "-", 0666, temporaryName); code != 0) Fail(fileName, code);
  try {
    SaveThroughTemporaryFile(temporaryName, [&] {
      // The rename comes last: when writing or closing throws, fileName has not been touched.
      // errno is read right after the failed rename, before another call can change it.
      out.Write(text);
      out.Close();
      if (!RenameDurably(temporaryName, fileName)) throw EInOutError::FromErrno(errno);
    });
  } catch (const EInOutError& error) {
    Fail(fileName, error.ErrorCode());
  }
}

}  // namespace zwirnel
