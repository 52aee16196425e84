// Writes the shells' completions of zwirnel-report at build time:
//   make_completions bash|zsh|fish FILE
#include <fstream>
#include <iostream>
#include <string_view>

#include "report/completions.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Aufruf: make_completions bash|zsh|fish DATEI\n";
    return 2;
  }
  const std::string_view shell = argv[1];
  std::string text;
  if (shell == "bash") {
    text = zwirnel::BashCompletion();
  } else if (shell == "zsh") {
    text = zwirnel::ZshCompletion();
  } else if (shell == "fish") {
    text = zwirnel::FishCompletion();
  } else {
    std::cerr << "make_completions: unbekannte Shell „" << shell << "“\n";
    return 2;
  }
  // Opened only once the shell is known, so that a wrong name leaves an existing file untouched.
  std::ofstream out(argv[2], std::ios::binary);
  out << text;
  // Closing flushes what is still buffered, so a failed open, write or flush shows in the state
  // tested next.
  out.close();
  return out ? 0 : 1;
}
