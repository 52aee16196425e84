#include "log_lines/log_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace zwirnel {
namespace {

std::vector<std::string> AllLines(const LogLines& lines) {
  std::vector<std::string> all;
  for (int index = 0; index < lines.Count(); ++index) all.emplace_back(lines[index]);
  return all;
}

TEST(LogLines, KeepsEachLineAsShownAndReplacesOneInPlace) {
  LogLines lines;
  lines.Append("");
  lines.Append("0: /a/x\n1: /b/\xE4");
  lines.Append("Fertig.");
  EXPECT_EQ(AllLines(lines), (std::vector<std::string>{"", "0: /a/x?1: /b/\xC3\xA4", "Fertig."}));

  lines.Replace(1, "   Zwirnel V1.0.2.0");
  lines.Replace(0, "kurz");
  EXPECT_EQ(AllLines(lines), (std::vector<std::string>{"kurz", "   Zwirnel V1.0.2.0", "Fertig."}));
  lines.Replace(2, "");
  EXPECT_EQ(AllLines(lines), (std::vector<std::string>{"kurz", "   Zwirnel V1.0.2.0", ""}));

  lines.Replace(3, "nichts");
  EXPECT_EQ(lines.Count(), 3) << "there is no line 3 to replace";
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[-1], "");
  lines.Clear();
  EXPECT_EQ(lines.Count(), 0);
}

// A long log is kept in compressed blocks; every line reads back exactly,
// in order and out of it, a line replaced in a compressed block changes that
// line alone, and character positions and bytes count across blocks, the longer
// replaced line with its umlaut (two bytes, one unit) included.
TEST(LogLines, ReadsBackEveryLineOfALongLog) {
  std::vector<std::string> expected;
  LogLines lines;
  for (int number = 0; number < 6000; ++number) {
    expected.push_back(std::to_string(number % 17) + ": /home/anna/Bilder/" + std::string(number % 90, 'x') + "/IMG_" +
                       std::to_string(number) + ".jpg");
    lines.Append(expected.back());
  }
  expected[3] = "3: ersetzt im ersten Block, l\xC3\xA4nger als vorher";
  lines.Replace(3, expected[3]);
  expected[5999] = "";
  lines.Replace(5999, expected[5999]);

  EXPECT_EQ(AllLines(lines), expected);
  size_t units = 0;
  size_t bytes = 0;
  for (int index = 0; index <= lines.Count(); ++index) {
    if (index % 397 == 0 || index == lines.Count()) {
      SCOPED_TRACE(index);
      EXPECT_EQ(lines.Utf16Before(index), units);
      EXPECT_EQ(lines.BytesBefore(index), bytes);
      EXPECT_EQ(lines.LineAtUtf16(units), std::pair(index, size_t{0}));
      if (index > 0) {
        EXPECT_EQ(lines.LineAtUtf16(units - 1), std::pair(index - 1, units - 1 - lines.Utf16Before(index - 1)));
      }
    }
    if (index == lines.Count()) break;
    units += Utf16Length(expected[static_cast<size_t>(index)]) + 1;
    bytes += expected[static_cast<size_t>(index)].size() + 1;
  }
  EXPECT_EQ(lines.LineAtUtf16(units + 5), std::pair(lines.Count(), size_t{0})) << "beyond the end";
  for (int index = lines.Count() - 1; index >= 0; index -= 797) {
    SCOPED_TRACE(index);
    const int other = index * 3571 % lines.Count();
    EXPECT_EQ(lines[index], expected[static_cast<size_t>(index)]);
    EXPECT_EQ(lines[other], expected[static_cast<size_t>(other)]);
  }
}

// A view of a growing log reads from where it shows and from the end, in
// two blocks or three, between the lines added; lines replaced in blocks
// kept unpacked for such reads are read back changed, from there and once
// those blocks gave way to others.
TEST(LogLines, ReadsFromSeveralBlocksWhileItGrows) {
  std::vector<std::string> expected;
  LogLines lines;
  for (int number = 0; number < 9000; ++number) {
    expected.push_back(std::to_string(number) + ": /daten/" + std::string(number % 70, 'z') + "/f.txt");
    lines.Append(expected.back());
    if (number % 50 != 49) continue;
    for (const int index : {number, number * 2 / 3, number / 3, number - 1}) {
      ASSERT_EQ(lines[index], expected[static_cast<size_t>(index)]) << "after " << number << ", line " << index;
    }
    if (number % 1000 != 999) continue;
    for (const int index : {number * 2 / 3, number - 1}) {
      expected[static_cast<size_t>(index)] = "ersetzt " + std::to_string(index);
      lines.Replace(index, expected[static_cast<size_t>(index)]);
    }
  }
  EXPECT_EQ(AllLines(lines), expected);
}

// Full blocks are compressed on another thread while lines are added. A
// line replaced, or a log cleared and filled anew, before the compressed
// block comes back keeps what it was changed to: the late answer is
// dropped.
TEST(LogLines, ALineChangedWhileItsBlockIsCompressedStaysChanged) {
  const auto lineOf = [](int number, const char* what) {
    return std::to_string(number) + ": /srv/" + what + "/" + std::string(number % 40, 'y') + ".txt";
  };
  struct {
    const char* name;
    bool clear;
  } specs[] = {{"a line replaced", false}, {"the log cleared and filled anew", true}};
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    LogLines lines;
    std::vector<std::string> expected;
    for (int number = 0; number < 6000; ++number) lines.Append(lineOf(number, "alt"));
    if (spec.clear) {
      lines.Clear();
      for (int number = 0; number < 6000; ++number) {
        expected.push_back(lineOf(number, "neu"));
        lines.Append(expected.back());
      }
    } else {
      for (int number = 0; number < 6000; ++number) expected.push_back(lineOf(number, "alt"));
      expected[3] = "3: ersetzt";
      lines.Replace(3, expected[3]);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the answers come back meanwhile
    lines.TakeCompressed();
    EXPECT_EQ(lines[5000], expected[5000]) << "a line of another block, read first";
    ASSERT_EQ(lines.Count(), static_cast<int>(expected.size()));
    for (int index = 0; index < lines.Count(); ++index) {
      if (lines[index] == expected[static_cast<size_t>(index)]) continue;
      ADD_FAILURE() << "line " << index << ": " << lines[index];
      break;
    }
  }
}

// Copies of lines read back as the lines they copy, wherever the copied
// lines lie: from a block begun for them, whose compressed blocks are
// shared, from the middle of a block, from the open block, beyond the end,
// and from blocks still waiting to be compressed. A line replaced in a copy
// or in what it copies changes that line alone.
TEST(LogLines, CopiesOfLinesReadBackAsTheLinesTheyCopy) {
  const auto lineOf = [](int number) {
    return std::to_string(number % 13) + ": /home/ben/" + std::string(number % 60, 'k') + "/b" + std::to_string(number);
  };
  struct {
    const char* name;
    int first;
    int count;
    bool compressedFirst;
  } specs[] = {
      {"whole blocks and part of one, begun for them", 500, 3000, true},
      {"from the middle of a block", 733, 2500, true},
      {"lines of the open block", 4400, 90, true},
      {"running beyond the end", 4000, 900, true},
      {"blocks still waiting to be compressed", 500, 4000, false},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    LogLines lines;
    std::vector<std::string> expected;
    for (int number = 0; number < 4500; ++number) {
      if (number == 500) lines.BeginBlock();
      expected.push_back(lineOf(number));
      lines.Append(expected.back());
    }
    if (spec.compressedFirst) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the packer's answers come back meanwhile
      lines.TakeCompressed();
    }
    lines.BeginBlock();
    lines.AppendCopies(spec.first, spec.count);
    const int end = std::min(spec.first + spec.count, 4500);
    for (int index = spec.first; index < end; ++index) expected.push_back(expected[static_cast<size_t>(index)]);
    lines.Append("Fertig.");
    expected.push_back("Fertig.");
    EXPECT_EQ(AllLines(lines), expected);
    size_t bytes = 0;
    for (const std::string& line : expected) bytes += line.size() + 1;
    EXPECT_EQ(lines.BytesBefore(lines.Count()), bytes);
    EXPECT_EQ(lines.Utf16Before(lines.Count()), bytes);

    const int copyOfFirst = 4500;
    lines.Replace(copyOfFirst, "in der Kopie");
    lines.Replace(spec.first + 1, "im Original");
    expected[static_cast<size_t>(copyOfFirst)] = "in der Kopie";
    expected[static_cast<size_t>(spec.first) + 1] = "im Original";
    EXPECT_EQ(AllLines(lines), expected);
  }
}

// Every reader of two logs gives the same: their lines, and bytes and
// characters before lines here and there.
void ExpectSameLogs(const LogLines& whole, const LogLines& joined) {
  ASSERT_EQ(joined.Count(), whole.Count());
  EXPECT_EQ(AllLines(joined), AllLines(whole));
  for (int index = 0; index <= whole.Count(); index += index % 3 == 0 ? 389 : 1) {
    SCOPED_TRACE(index);
    EXPECT_EQ(joined.BytesBefore(index), whole.BytesBefore(index));
    const size_t units = whole.Utf16Before(index);
    EXPECT_EQ(joined.Utf16Before(index), units);
    EXPECT_EQ(joined.LineAtUtf16(units + 2), whole.LineAtUtf16(units + 2));
  }
}

// Lines added in parts, their folder kept once, read as the same lines
// added whole: while the log grows, in blocks compressed, waiting to be
// compressed and open, with keys that stand for other folders once
// forgotten, with lines replaced and copied, and once the log is cleared
// and filled anew. Some folders and names are no UTF-8 or hold a control
// character, and some folders are shorter than a reference to them.
TEST(LogLines, LinesAddedInPartsReadAsTheSameLinesAddedWhole) {
  const auto folderOf = [](uint32_t key) {
    if (key % 50 == 0) return std::string("/a/");
    const std::string name = key % 7 == 0 ? "\xE4rger" : key % 97 == 0 ? "Tab\tStopp" : "Bilder";
    return "/home/anna/" + name + std::to_string(key) + "/";
  };
  const auto nameOf = [](int number) {
    return "IMG_" + std::to_string(number) + (number % 101 == 0 ? "\x7F" : "") + (number % 89 == 0 ? "\xFC" : "") +
           ".jpg";
  };
  LogLines whole;
  LogLines joined;
  const auto addReport = [&](int lines, uint32_t keyShift) {
    whole.BeginBlock();
    joined.BeginBlock();
    joined.ForgetPartKeys();
    for (int number = 0; number < lines; ++number) {
      const uint32_t key = static_cast<uint32_t>(number * 7 % 311);
      const std::string head = std::to_string(number % 13) + ": ";
      const std::string folder = folderOf(key + keyShift);
      const std::string name = nameOf(number);
      ASSERT_EQ(joined.AppendJoined(head, key, folder, name), whole.Append(head + folder + name)) << number;
      if (number % 50 != 49) continue;
      for (const int index : {joined.Count() - 1, joined.Count() * 2 / 3, joined.Count() / 3}) {
        ASSERT_EQ(joined[index], whole[index]) << "after " << number << ", line " << index;
      }
    }
  };
  whole.Append("Lade Quellenliste.");
  joined.Append("Lade Quellenliste.");
  addReport(9000, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the packer's answers come back meanwhile
  joined.TakeCompressed();
  addReport(7000, 1000);
  ExpectSameLogs(whole, joined);

  for (const int index : {whole.Count() - 2, 4321, 17}) {
    whole.Replace(index, "ersetzt " + std::to_string(index));
    joined.Replace(index, "ersetzt " + std::to_string(index));
  }
  joined.Append("nach dem Ersetzen");
  whole.Append("nach dem Ersetzen");
  whole.BeginBlock();
  joined.BeginBlock();
  whole.AppendCopies(1, 12000);
  joined.AppendCopies(1, 12000);
  ExpectSameLogs(whole, joined);

  whole.Clear();
  joined.Clear();
  addReport(3000, 2000);
  ExpectSameLogs(whole, joined);
}

TEST(LogLines, CountsCharactersInUtf16Units) {
  struct {
    const char* name;
    std::string text;
    size_t units;
  } specs[] = {
      {"empty", "", 0},
      {"ascii", "abc", 3},
      {"two-byte character", "m\xC3\xBCll", 4},
      {"three-byte character", "\xE2\x82\xAC", 1},
      {"four-byte character takes two units", "a\xF0\x9F\x98\x80z", 4},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    EXPECT_EQ(Utf16Length(spec.text), spec.units);
  }
}

TEST(LogLines, FindsTheByteOfACharacterPosition) {
  const std::string text = "a\xC3\xBC\xF0\x9F\x98\x80z";  // a, ü, one emoji, z
  struct {
    size_t position;
    size_t offset;
  } specs[] = {{0, 0}, {1, 1}, {2, 3}, {4, 7}, {5, 8}, {99, 8}};
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.position);
    EXPECT_EQ(Utf8OffsetOf(text, spec.position), spec.offset);
  }
}

}  // namespace
}  // namespace zwirnel
