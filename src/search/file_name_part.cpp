/*
 * Drops as many leading characters as the number LastPos returns.
 */
#include "file_name_part.h"

#include "stage/text.h"

namespace zwirnel {

std::string_view FileNamePart(std::string_view path) {
  return path.substr(static_cast<size_t>(LastPos("/", path)));
}

}  // namespace zwirnel
