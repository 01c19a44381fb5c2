#pragma once
// A small file system that fills up, for tests of writes on a full disk.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vexlo::test {

// Runs body in a child process (RunInChild) in which a tmpfs of `bytes` bytes (whole
// pages) is mounted on folder, an existing folder, in a mount namespace of the child's own:
// nothing of it is seen outside, and it is gone when the child ends. Returns what body
// returned, or, when the child ended otherwise, a text saying how; nullopt when no such
// mount can be made here (neither root nor a user namespace).
std::optional<std::string> OnSmallFileSystem(const std::string& folder, int64_t bytes,
                                             const std::function<std::string()>& body);

}  // namespace vexlo::test
