// make_tree: writes a directory tree of empty files for the benchmark.
//
//   make_tree DIR [FILES [SHAPE]]      FILES defaults to 200000
//
// The tree looks like a user's data: nested folders 1 to 7 levels deep with
// 5 to 60 files each, names from a vocabulary of stems, numbers and
// extensions in mixed letter case. SHAPE says how often names recur across
// folders: "mixed" (the default: about a third of all files belong to a
// group), "many" (nearly every file does, so the report holds about as many
// lines as there are files), "few" (about one file in fifty does) or
// "groups" (nearly every file does, in many small groups: about 290,000
// groups of a million files).
// The same arguments always give the same tree.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

const char* const kStems[] = {"IMG_",       "DSC",       "bericht",   "Notiz",        "rechnung_",  "Urlaub", "scan",
                              "Protokoll",  "brief_an_", "foto",      "Präsentation", "angebot-",   "readme", "index",
                              "Lebenslauf", "vertrag",   "Übersicht", "backup",       "kopie von ", "liste"};
const char* const kExtensions[] = {".jpg",  ".JPG", ".pdf",  ".docx", ".txt", ".png",
                                   ".xlsx", ".mp3", ".html", ".md",   "",     ".tar.gz"};
const char* const kFolders[] = {"Bilder", "dokumente", "Musik",  "projekte", "Archiv", "2019",  "2020", "2021",
                                "2022",   "2023",      "Kunden", "privat",   "src",    "Daten", "alt",  "neu"};

class TreeWriter {
 public:
  TreeWriter(std::string root, long files, unsigned commonInHundred, unsigned commonNumbers)
      : root_(std::move(root)), remaining_(files), commonInHundred_(commonInHundred), commonNumbers_(commonNumbers) {}

  void Write() {
    mkdir(root_.c_str(), 0755);
    long folder = 0;
    while (remaining_ > 0) WriteFolder(root_ + "/top" + std::to_string(folder++), 1);
  }

 private:
  void WriteFolder(const std::string& path, int depth) {
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
      std::perror(path.c_str());
      std::exit(1);
    }
    const long files = std::min<long>(remaining_, 5 + random_() % 56);
    for (long i = 0; i < files; ++i) Touch(path + "/" + FileName());
    remaining_ -= files;
    const int subfolders = depth >= 7 ? 0 : static_cast<int>(random_() % 5);
    for (int i = 0; i < subfolders && remaining_ > 0; ++i) {
      WriteFolder(path + "/" + kFolders[random_() % std::size(kFolders)] + std::to_string(i), depth + 1);
    }
  }

  // Small numbers recur often across folders; large ones rarely.
  std::string FileName() {
    const bool common = random_() % 100 < commonInHundred_;
    const unsigned number = common ? random_() % commonNumbers_ : random_() % 10'000'000;
    return kStems[random_() % std::size(kStems)] + std::to_string(number) +
           kExtensions[random_() % std::size(kExtensions)];
  }

  static void Touch(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }

  std::string root_;
  long remaining_;
  unsigned commonInHundred_;  // how many names in a hundred come from the small, recurring numbers
  unsigned commonNumbers_;    // how many of those there are
  std::mt19937 random_{1217};
};

}  // namespace

int main(int argc, char** argv) {
  const std::string shape = argc > 3 ? argv[3] : "mixed";
  const unsigned commonInHundred = shape == "many" || shape == "groups" ? 100
                                   : shape == "few"                     ? 2
                                   : shape == "mixed"                   ? 33
                                                                        : 0;
  // An option where the folder belongs ("--help") is a user asking, not a
  // folder to fill with a tree.
  if (argc < 2 || argv[1][0] == '-' || commonInHundred == 0) {
    std::fprintf(stderr, "usage: make_tree DIR [FILES [mixed|many|few|groups]]\n");
    return 2;
  }
  const unsigned commonNumbers = shape == "groups" ? 2000 : 200;
  TreeWriter(argv[1], argc > 2 ? std::atol(argv[2]) : 200000, commonInHundred, commonNumbers).Write();
  return 0;
}
