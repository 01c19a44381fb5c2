#include "support/small_file_system.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/child_process.h"

namespace vexlo::test {

namespace {

constexpr int kCannotMount = 77;

bool WriteFile(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
  close(fd);
  return ok;
}

// A mount namespace of this process's own; as another user than root, inside a user
// namespace where that user is root.
bool OwnMountNamespace() {
  if (geteuid() == 0) return unshare(CLONE_NEWNS) == 0;
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  WriteFile("/proc/self/setgroups", "deny");
  return WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

}  // namespace

std::optional<std::string> OnSmallFileSystem(const std::string& folder, int64_t bytes,
                                             const std::function<std::string()>& body) {
  const ChildResult r = RunInChild([&]() -> std::string {
    // Private propagation first, so that the mount does not reach the parent's namespace.
    if (!OwnMountNamespace() || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
              ("size=" + std::to_string(bytes) + ",mode=0755").c_str()) != 0)
      _exit(kCannotMount);
    return body();
  });
  if (r.Exited() && WEXITSTATUS(r.status) == kCannotMount) return std::nullopt;
  if (r.Exited() && WEXITSTATUS(r.status) == 0) return r.output;
  return "the child process ended with " + r.Describe();
}

}  // namespace vexlo::test
