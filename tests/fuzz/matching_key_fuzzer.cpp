// libFuzzer target for the matching key every file name passes through: for
// any bytes, the key is valid UTF-8 and its own key; the name's spellings
// that must be one name give one key: A to Z and the German capitals for
// their small letters, the canonically decomposed form (NFD) for the
// composed one, and each stray byte's code page 1252 character written as
// UTF-8 for the byte.
#include <utf8proc.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "matching/matching_key.h"
#include "platform/text/text_decoding.h"

namespace {

using zwirnel::fuzz::Check;

std::string KeyOf(std::string_view name) {
  std::string key;
  zwirnel::AppendMatchingKey(name, key);
  return key;
}

// The name with a to z and ä, ö, ü (as UTF-8) put in capitals where no
// combining mark follows: a letter that composes with one is another
// character (É is not é).
std::string InCapitals(std::string_view name) {
  std::string capitals(name);
  const auto nextIsAscii = [&](size_t after) {
    return after == capitals.size() || static_cast<unsigned char>(capitals[after]) < 0x80;
  };
  for (size_t i = 0; i < capitals.size(); ++i) {
    if (capitals[i] >= 'a' && capitals[i] <= 'z' && nextIsAscii(i + 1)) {
      capitals[i] = static_cast<char>(capitals[i] - 'a' + 'A');
    }
    const bool umlaut = capitals[i] == '\xC3' && i + 1 < capitals.size() &&
                        (capitals[i + 1] == '\xA4' || capitals[i + 1] == '\xB6' || capitals[i + 1] == '\xBC');
    if (umlaut && nextIsAscii(i + 2)) capitals[++i] -= 0x20;
  }
  return capitals;
}

// The name read as characters (a stray byte as its code page 1252
// character) and written as UTF-8.
std::string AsUtf8(std::string_view name) {
  std::string text;
  for (size_t pos = 0; pos < name.size();) {
    const zwirnel::DecodedChar c = zwirnel::DecodeCharAt(name, pos);
    zwirnel::AppendCharAsUtf8(name, pos, c, text);
    pos += c.length;
  }
  return text;
}

std::string Decomposed(const std::string& utf8) {
  utf8proc_uint8_t* nfd = utf8proc_NFD(reinterpret_cast<const utf8proc_uint8_t*>(utf8.c_str()));
  if (nfd == nullptr) return utf8;
  std::string result(reinterpret_cast<const char*>(nfd));
  std::free(nfd);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  if (name.find('\0') != std::string_view::npos) return 0;  // no file name holds a NUL
  const std::string key = KeyOf(name);
  Check(zwirnel::fuzz::StrictUtf8(key).has_value());
  Check(KeyOf(key) == key);
  Check(KeyOf(InCapitals(name)) == key);
  const std::string text = AsUtf8(name);
  Check(KeyOf(text) == key);
  Check(KeyOf(Decomposed(text)) == key);
  return 0;
}
