#pragma once
// The system calls a piece of work makes, as strace sees them.
#include <functional>
#include <optional>
#include <string>

namespace vexlo::test {

// Runs work in a child process that strace follows and returns strace's lines for the
// calls named in calls (strace's -e trace= list, "fsync,rename"), file descriptors shown
// with their paths (-y: "fsync(5</tmp/x>) = 0"). nullopt when strace cannot trace here (no
// ptrace allowed); throws std::runtime_error when strace is missing or work does not end
// normally. Work still running after hangSeconds (a bound on a hang, never on its speed) is
// killed, and throws.
std::optional<std::string> TraceSystemCalls(const std::string& calls, const std::function<void()>& work,
                                            int hangSeconds = 120);

}  // namespace vexlo::test
