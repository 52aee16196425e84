#pragma once

#include <string_view>

namespace zwirnel {

// The name part of a path: what follows its last "/", or the whole path when
// it holds none.
std::string_view FileNamePart(std::string_view path);

}  // namespace zwirnel
