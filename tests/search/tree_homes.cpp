#include "tree_homes.h"

#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "support/latency_mount.h"
#include "support/loop_device.h"
#include "support/mounted.h"
#include "support/unprivileged.h"

namespace zwirnel::testing {

namespace {

namespace fs = std::filesystem;

constexpr int kNotFound = 127;  // RunCommand's exit code when the program is missing

// What running a tool of package gave: nothing when it worked.
std::optional<std::string> Ran(const std::vector<std::string>& command, const std::string& package) {
  const CommandResult result = RunCommand(command);
  if (result.exitCode == kNotFound) return command.front() + " is not installed (Debian package " + package + ")";
  if (result.exitCode != 0) return command.front() + " failed: " + result.err;
  return std::nullopt;
}

std::string Image(const std::string& folder, const std::string& name, long mebibytes) {
  std::string image = folder + "/" + name;
  std::ofstream made(image);
  made.close();
  fs::resize_file(image, static_cast<uintmax_t>(mebibytes) << 20);
  return image;
}

// A file system whose kernel keeps every folder's status change time,
// mounted at the folder where the tree is made, changed and searched: a
// second search serves the listings of the folders that did not change.
class KeptTimesHome : public TreeHome {
 public:
  std::string EditRoot() const override { return root_; }
  std::string SearchRoot() const override { return root_; }
  bool ServesListingsAgain() const override { return true; }

 protected:
  std::string root_;
  std::optional<Mounted> mount_;
};

class TmpfsHome : public KeptTimesHome {
 public:
  std::optional<std::string> Make(const std::string& folder) override {
    root_ = folder + "/fs";
    fs::create_directory(root_);
    mount_.emplace("tmpfs", root_, "tmpfs", 0, "size=16m,mode=0755");
    if (!mount_->Done()) return mount_->Why();
    return std::nullopt;
  }
};

class Ext4Home : public KeptTimesHome {
 public:
  std::optional<std::string> Make(const std::string& folder) override {
    root_ = folder + "/fs";
    fs::create_directory(root_);
    const std::string image = Image(folder, "ext4.img", 16);
    if (auto why = Ran({"mkfs.ext4", "-q", "-F", image}, "e2fsprogs")) return why;
    loop_.emplace(image, false);
    if (!loop_->Attached()) return loop_->Why();
    mount_.emplace(loop_->Path(), root_, "ext4");
    if (!mount_->Done()) return mount_->Why();
    fs::remove_all(root_ + "/lost+found");
    return std::nullopt;
  }

 private:
  // Let go before the mount (a member of the base): the kernel detaches it
  // once the mount lets go of it too.
  std::optional<LoopDevice> loop_;
};

// A read-only image file system: the tree is made in a folder beside it,
// and each Publish() builds an image of it, reproducibly (every time the
// same, so the folders' inode numbers and times repeat), and mounts it at
// one mount point through the same loop device, whose device number thus
// repeats too.
class ImageHome : public TreeHome {
 public:
  using Builder = std::function<std::vector<std::string>(const std::string& tree, const std::string& image)>;
  ImageHome(std::string type, std::string package, Builder builder)
      : type_(std::move(type)), package_(std::move(package)), builder_(std::move(builder)) {}

  // Mounts an image of the empty tree once, to learn whether this machine
  // can.
  std::optional<std::string> Make(const std::string& folder) override {
    folder_ = folder;
    tree_ = folder + "/baum";
    root_ = folder + "/fs";
    fs::create_directory(tree_);
    fs::create_directory(root_);
    const std::string image = folder + "/leer.img";
    if (auto why = Ran(builder_(tree_, image), package_)) return why;
    loop_.emplace(image, true);
    if (!loop_->Attached()) return loop_->Why();
    mount_.emplace(loop_->Path(), root_, type_, MS_RDONLY);
    if (!mount_->Done()) return "the kernel cannot mount " + type_ + " here: " + mount_->Why();
    mount_.reset();
    return std::nullopt;
  }
  std::string EditRoot() const override { return tree_; }
  std::string SearchRoot() const override { return root_; }
  bool PublishWritesOver() const override { return true; }

  std::optional<std::string> Publish() override {
    mount_.reset();
    const std::string image = folder_ + "/bild" + std::to_string(++images_) + ".img";
    if (auto why = Ran(builder_(tree_, image), package_)) return why;
    if (!loop_->Serve(image)) return loop_->Why();
    mount_.emplace(loop_->Path(), root_, type_, MS_RDONLY);
    if (!mount_->Done()) return mount_->Why();
    struct stat info {};
    stat(root_.c_str(), &info);
    if (images_ > 1 && info.st_dev != device_) {
      return "the device number did not repeat: " + std::to_string(device_) + ", then " + std::to_string(info.st_dev);
    }
    device_ = info.st_dev;
    return std::nullopt;
  }

 private:
  const std::string type_;
  const std::string package_;
  const Builder builder_;
  std::string folder_;
  std::string tree_;
  std::string root_;
  int images_ = 0;
  dev_t device_ = 0;
  std::optional<LoopDevice> loop_;
  std::optional<Mounted> mount_;
};

std::vector<std::string> SquashfsImage(const std::string& tree, const std::string& image) {
  return {"mksquashfs", tree,        image,       "-noappend", "-quiet",     "-no-progress",
          "-no-xattrs", "-all-root", "-all-time", "1",         "-mkfs-time", "1"};
}

std::vector<std::string> ErofsImage(const std::string& tree, const std::string& image) {
  return {"mkfs.erofs", "--quiet", "-T1", "--all-root", "-x-1", "-U00000000-0000-0000-0000-000000000001", image, tree};
}

// exFAT through FUSE, which gives a folder's modification time as its
// status change time too, in whole seconds. The tree is made beside it and
// copied over with rsync, times and all, as a user brings a copy up to
// date; without rsync it is made and changed in place.
class ExfatHome : public TreeHome {
 public:
  std::optional<std::string> Make(const std::string& folder) override {
    root_ = folder + "/fs";
    fs::create_directory(root_);
    const std::string image = Image(folder, "exfat.img", 16);
    if (auto why = Ran({"mkfs.exfat", image}, "exfatprogs")) return why;
    loop_.emplace(image, false);
    if (!loop_->Attached()) return loop_->Why();
    if (auto why = Ran({"mount.exfat-fuse", "-V"}, "exfat-fuse")) return why;
    mount_.emplace(std::vector<std::string>{"mount.exfat-fuse", loop_->Path(), root_}, root_);
    if (!mount_->Done()) return "cannot mount exFAT through FUSE here: " + mount_->Why();
    copied_ = RunCommand({"rsync", "--version"}).exitCode == 0;
    tree_ = copied_ ? folder + "/baum" : root_;
    fs::create_directories(tree_);
    return std::nullopt;
  }
  std::string EditRoot() const override { return tree_; }
  std::string SearchRoot() const override { return root_; }
  bool PublishWritesOver() const override { return copied_; }
  bool HoldsLinks() const override { return false; }
  std::chrono::seconds TimeStep() const override { return std::chrono::seconds(1); }

  std::optional<std::string> Publish() override {
    if (!copied_) return std::nullopt;
    return Ran({"rsync", "-rt", "--delete", tree_ + "/", root_ + "/"}, "rsync");
  }

 private:
  std::string tree_;
  std::string root_;
  bool copied_ = false;
  std::optional<LoopDevice> loop_;
  std::optional<Mounted> mount_;
};

// The latency mirror (FUSE) of a folder beside it, without delay; the tree
// is made and changed in the folder mirrored.
class MirrorHome : public TreeHome {
 public:
  explicit MirrorHome(std::string program) : program_(std::move(program)) {}
  std::optional<std::string> Make(const std::string& folder) override {
    if (program_.empty()) return "built without the latency file system (libfuse3)";
    tree_ = folder + "/quelle";
    root_ = folder + "/fs";
    fs::create_directory(tree_);
    mount_.emplace(program_, tree_, root_, 0);
    if (!mount_->Mounted()) return mount_->Why();
    return std::nullopt;
  }
  std::string EditRoot() const override { return tree_; }
  std::string SearchRoot() const override { return root_; }

 private:
  const std::string program_;
  std::string tree_;
  std::string root_;
  std::optional<LatencyMount> mount_;
};

// overlayfs over a lower folder that holds the tree; the first Publish()
// mounts it and makes every second folder a merged one (a file written
// through the overlay copies it up), and from then on the tree changes
// through the overlay. Its own change puts a file into the lower layer of a
// merged folder, whose times the overlay takes from the upper layer.
class OverlayHome : public TreeHome {
 public:
  std::optional<std::string> Make(const std::string& folder) override {
    lower_ = folder + "/unten";
    upper_ = folder + "/oben";
    work_ = folder + "/arbeit";
    root_ = folder + "/fs";
    for (const std::string& made : {lower_, upper_, work_, root_}) fs::create_directory(made);
    Mounted probe("overlay", root_, "overlay", 0, Options());
    if (!probe.Done()) return "the kernel cannot mount overlayfs here: " + probe.Why();
    return std::nullopt;
  }
  std::string EditRoot() const override { return mount_ ? root_ : lower_; }
  std::string SearchRoot() const override { return root_; }

  std::optional<std::string> Publish() override {
    if (mount_) return std::nullopt;
    mount_.emplace("overlay", root_, "overlay", 0, Options());
    if (!mount_->Done()) return mount_->Why();
    const std::vector<std::string> folders = FoldersOf(root_);
    for (size_t folder = 0; folder < folders.size(); folder += 2) {
      std::ofstream(root_ + "/" + folders[folder] + "/oben.dat") << "oben";
    }
    return std::nullopt;
  }

  std::optional<std::string> ChangeOfItsOwn(Dice& dice) override {
    std::vector<std::string> merged;
    for (const std::string& folder : FoldersOf(upper_)) {
      if (fs::is_directory(lower_ + "/" + folder)) merged.push_back(folder);
    }
    const std::string folder = lower_ + "/" + dice.Among(merged);
    const std::string file = folder + "/" + FreshFileName(dice, folder);
    std::ofstream(file) << "unten";
    return "file added in the lower layer: " + file;
  }

 private:
  // Folders from the lower layer may be renamed, as with redirect_dir.
  std::string Options() const {
    return "lowerdir=" + lower_ + ",upperdir=" + upper_ + ",workdir=" + work_ + ",redirect_dir=on";
  }

  std::string lower_;
  std::string upper_;
  std::string work_;
  std::string root_;
  std::optional<Mounted> mount_;
};

}  // namespace

std::vector<TreeHomeKind> TreeHomeKinds(const std::string& latencyMirror) {
  return {
      {"tmpfs", [] { return std::make_unique<TmpfsHome>(); }},
      {"ext4", [] { return std::make_unique<Ext4Home>(); }},
      {"squashfs", [] { return std::make_unique<ImageHome>("squashfs", "squashfs-tools", SquashfsImage); }},
      {"erofs", [] { return std::make_unique<ImageHome>("erofs", "erofs-utils", ErofsImage); }},
      {"exfat", [] { return std::make_unique<ExfatHome>(); }},
      {"mirror", [latencyMirror] { return std::make_unique<MirrorHome>(latencyMirror); }},
      {"overlayfs", [] { return std::make_unique<OverlayHome>(); }},
  };
}

}  // namespace zwirnel::testing
