#include "search/string_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zwirnel {
namespace {

// Keys whose hashes are equal are told apart by their text, also where one
// begins with the other.
TEST(StringIndex, KeysOfOneHashAreToldApartByTheirText) {
  struct {
    const char* name;
    std::string key;
    uint32_t expected;
    bool isNew;
  } specs[] = {
      {"first key", "abc", 0, true},
      {"shorter key that begins the first", "ab", 1, true},
      {"longer key that the first begins", "abcdef", 2, true},
      {"empty key", "", 3, true},
      {"first again", "abc", 0, false},
      {"shorter again", "ab", 1, false},
      {"longer again", "abcdef", 2, false},
      {"empty again", "", 3, false},
      {"same length, other text", "abd", 4, true},
  };
  StringIndex index;
  uint32_t next = 0;
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    const auto [found, isNew] = index.FindOrInsert(spec.key, 7, next);
    EXPECT_EQ(found, spec.expected);
    EXPECT_EQ(isNew, spec.isNew);
    if (isNew) ++next;
  }
}

// Growing the table many times over keeps every key and its index; fetching
// ahead changes nothing.
TEST(StringIndex, FindsEveryKeyAfterGrowing) {
  StringIndex index;
  std::vector<std::string> keys;
  for (uint32_t i = 0; i < 5000; ++i) keys.push_back("datei" + std::to_string(i) + ".txt");
  for (uint32_t i = 0; i < keys.size(); ++i) {
    const uint32_t hash = StringIndex::HashOf(keys[i]);
    index.FetchSlot(hash);
    index.FetchString(hash);
    ASSERT_EQ(index.FindOrInsert(keys[i], hash, i), std::make_pair(i, true));
  }
  for (uint32_t i = 0; i < keys.size(); ++i) {
    ASSERT_EQ(index.FindOrInsert(keys[i], StringIndex::HashOf(keys[i]), 99999), std::make_pair(i, false));
  }
  index.Clear();
  EXPECT_EQ(index.FindOrInsert(keys[0], StringIndex::HashOf(keys[0]), 5), std::make_pair(5u, true));
}

}  // namespace
}  // namespace zwirnel
