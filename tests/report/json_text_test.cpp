// The JSON forms of zwirnel-report's bytes: base64 of a path and whether it
// is valid UTF-8.
#include "report/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zwirnel {
namespace {

TEST(JsonBase64, TheVectorsOfRfc4648AndStrayBytes) {
  const struct {
    std::string bytes;
    std::string json;
  } specs[] = {
      {"", "\"\""},
      {"f", "\"Zg==\""},
      {"fo", "\"Zm8=\""},
      {"foo", "\"Zm9v\""},
      {"foob", "\"Zm9vYg==\""},
      {"fooba", "\"Zm9vYmE=\""},
      {"foobar", "\"Zm9vYmFy\""},
      {"/a/\xE4rger\xFF", "\"L2Ev5HJnZXL/\""},
      {std::string("\0\x80\xFE", 3), "\"AID+\""},
      {"\xFB\xEF\xFF", "\"++//\""},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.json);
    std::string out = "[";
    AppendJsonBase64(spec.bytes, out);
    EXPECT_EQ(out, "[" + spec.json);
  }
}

TEST(JsonBase64, ValidUtf8) {
  const struct {
    const char* bytes;
    bool valid;
  } specs[] = {
      {"", true},
      {"/a/\xC3\xA4rger", true},
      {"/a/a\xCC\x88rger", true},
      {"\xF0\x9F\x98\x80", true},
      {"/a/\xE4rger", false},
      {"\xC3", false},
      {"\xED\xA0\x80", false},  // a surrogate, which UTF-8 cannot hold
      {"\xC0\xAF", false},      // an overlong "/"
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.bytes);
    EXPECT_EQ(IsValidUtf8(spec.bytes), spec.valid);
  }
}

}  // namespace
}  // namespace zwirnel
