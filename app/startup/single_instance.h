#pragma once
// One running program per user. In place of a search for the main window by its class
// and title, the first instance holds an exclusive lock on a file named after the
// main window's class, in $XDG_RUNTIME_DIR (else /tmp with the user id), for the life
// of the process.
#include <string>

namespace vexlo {

class SingleInstanceLock {
 public:
  // Tries to take the lock at path; Held() tells whether it was taken.
  explicit SingleInstanceLock(const std::string& path = DefaultPath());
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  // Another process holds the lock. A lock file that cannot be opened at all does not
  // stop the program.
  bool OtherInstanceRuns() const { return busy_; }

  static std::string DefaultPath();

 private:
  int fd_ = -1;
  bool busy_ = false;
};

}  // namespace vexlo
