/*
 * Spawns a child process, drains its standard error through a pipe until end of file, then
 * collects its exit status; start failures come back in the result as text, not as exceptions.
 */
#include "content/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace content {

ProgramResult RunProgram(const std::vector<std::string>& argv) {
  ProgramResult result;
  if (argv.empty()) return result;
  int errors[2];
  if (::pipe2(errors, O_CLOEXEC) != 0) {
    result.errorOutput = std::string("pipe: ") + std::strerror(errno);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // The copy made by dup2 lacks close-on-exec, so standard error stays open in the program while
  // both original pipe ends close.
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(errors[1]);
  if (rc != 0) {
    ::close(errors[0]);
    result.errorOutput = argv[0] + ": " + std::strerror(rc);
    return result;
  }
  char buffer[4096];
  // End of file can arrive only because the parent closed its own write end above.
  for (;;) {
    ssize_t n = ::read(errors[0], buffer, sizeof buffer);
    if (n > 0) {
      // Past the limit reading goes on but the text is dropped, so the child cannot block on a
      // full pipe.
      if (result.errorOutput.size() < 65536) result.errorOutput.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(errors[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

}  // namespace content
