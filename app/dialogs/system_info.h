#pragma once
// What the about box shows of the running system: the operating system's name and
// kernel release (from os-release and uname) and the installed memory (sysinfo).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexlo {

// os-release files are read up to this size.
inline constexpr int64_t kMaxOsReleaseBytes = 64 * 1024;

// The value of PRETTY_NAME in the text of an os-release file, its quotes and
// backslash escapes removed (the last assignment wins); nothing when it is absent or
// empty.
std::optional<std::string> OsReleasePrettyName(std::string_view osRelease);

// prettyName (or "Linux" without one), a blank and the kernel release; no blank when
// the release is empty.
std::string OperatingSystemText(const std::optional<std::string>& prettyName, std::string_view kernelRelease);

// The running system: PRETTY_NAME of /etc/os-release (else /usr/lib/os-release) and
// uname's release.
std::string OperatingSystemText();

// The total physical memory in bytes (totalram times mem_unit, 64-bit); 0 when unknown.
uint64_t TotalPhysicalMemory();

// bytes shifted right by 10, followed by " KB".
std::string MemoryLabelText(uint64_t bytes);

}  // namespace vexlo
