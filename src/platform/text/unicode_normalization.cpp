/*
 * Composes text with utf8proc and appends the result, or appends the input unchanged when the
 * library reports an error other than lack of memory.
 */
#include "unicode_normalization.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>
#include <new>

namespace zwirnel {

void AppendCanonicalComposition(std::string_view utf8, std::string& out) {
  utf8proc_uint8_t* composed = nullptr;
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()), static_cast<utf8proc_ssize_t>(utf8.size()),
                   &composed, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  // The library allocates the result with malloc, so free must release it, also when an exception
  // leaves the function.
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(composed, &std::free);
  if (length == UTF8PROC_ERROR_NOMEM) throw std::bad_alloc();
  if (length < 0) {
    out.append(utf8);  // not valid UTF-8 after all: kept as it is
    return;
  }
  out.append(reinterpret_cast<const char*>(composed), static_cast<size_t>(length));
}

}  // namespace zwirnel
