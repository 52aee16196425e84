#pragma once

#include <sys/stat.h>

#include <string>

namespace zwirnel {

// stat and open for a path of any length. A path the system takes whole
// (shorter than PATH_MAX) is passed on as it is; a longer one, as a walk of
// a deep tree finds them, is reached through its directories, opened one
// component at a time from the root or the working folder without following
// a link, and its last component is then taken as stat and open take it.
// Both return what stat and open return, with errno set on failure;
// LStatAnyLength what lstat returns, of a link itself.
int StatAnyLength(const std::string& path, struct stat* info);
int LStatAnyLength(const std::string& path, struct stat* info);
int OpenAnyLength(const std::string& path, int flags);

}  // namespace zwirnel
