/*
 * Runs commands for tests in a child process, as another user if asked, and gathers output, exit
 * code and peak memory. Output goes to temporary files that are read once the child has ended.
 */
#include "support/unprivileged.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace zwirnel::testing {

std::string ReadToTheEnd(int fd) {
  std::string content;
  char buffer[65536];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<size_t>(got));
  return content;
}

namespace {

std::string ReadAllAndClose(int fd) {
  std::string content = ReadToTheEnd(fd);
  close(fd);
  return content;
}

}  // namespace

bool RunningAsRoot() { return geteuid() == 0; }

// An older copy of the same name is overwritten; copy_file carries the permissions over, so the
// copy stays executable.
std::string CopyProgramInto(const std::string& directory, const std::string& program) {
  const std::filesystem::path copy = std::filesystem::path(directory) / std::filesystem::path(program).filename();
  std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
  return copy.string();
}

CommandResult RunCommand(const std::vector<std::string>& argv, bool asUnprivileged) {
  std::vector<std::string> command;
  if (asUnprivileged && RunningAsRoot()) {
    command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  }
  command.insert(command.end(), argv.begin(), argv.end());
  std::vector<char*> args;
  // These pointers lead into the strings of command, which must not change or go before execvp.
  for (std::string& arg : command) args.push_back(arg.data());
  args.push_back(nullptr);

  // Files, unlike pipes, cannot fill up and block the child while the parent waits for it to end.
  char outPath[] = "/tmp/zwirnel-out-XXXXXX";
  char errPath[] = "/tmp/zwirnel-err-XXXXXX";
  const int outFd = mkstemp(outPath);
  const int errFd = mkstemp(errPath);
  if (outFd < 0 || errFd < 0) throw std::runtime_error("mkstemp failed");
  // The names go at once; the data lives until the last descriptor is closed.
  unlink(outPath);
  unlink(errPath);

  const pid_t child = fork();
  if (child == 0) {
    dup2(outFd, STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit keeps the child from running the parent's exit
    // handlers or flushing its copied buffers.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  CommandResult result;
  result.maxResidentKiB = usage.ru_maxrss;
  // A command ended by signal 9 gives 128 + 9 = 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The child shares the file offset and has left it behind its output, so reading must start
  // over.
  lseek(outFd, 0, SEEK_SET);
  lseek(errFd, 0, SEEK_SET);
  result.out = ReadAllAndClose(outFd);
  result.err = ReadAllAndClose(errFd);
  return result;
}

}  // namespace zwirnel::testing
