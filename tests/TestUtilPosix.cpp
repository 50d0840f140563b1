// Test helpers that only POSIX systems have: child processes with limits,
// files handed to another user.
#include <csignal>
#include <grp.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/TestUtil.h"

namespace testutil {
namespace {

constexpr uid_t kNobody = 65534;  // the user nobody

}  // namespace

// Runs call in a forked copy of the process, so the limits and the dropped user end with the
// child. Only the exit status comes back: what call changes in memory is lost to the parent.
bool InChild(const std::function<bool()>& call, ChildLimits limits) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (limits.fileSizeLimit > 0) {
      // With the signal ignored, a write past the limit fails with EFBIG instead of killing the
      // child.
      std::signal(SIGXFSZ, SIG_IGN);
      const struct rlimit limit = {limits.fileSizeLimit, limits.fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
    }
    // The user is changed last, because setgroups and setgid need the root rights that setuid
    // gives up.
    if (limits.unprivileged && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(2);
    }
    ::_exit(call() ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // A child killed by a signal counts as false, as does exit code 2 from a failed setup.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void GiveToChild(const std::filesystem::path& path) {
  if (::geteuid() == 0 && ::lchown(path.c_str(), kNobody, kNobody) != 0) {
    throw std::runtime_error("cannot hand " + path.string() + " over");
  }
}

}  // namespace testutil
