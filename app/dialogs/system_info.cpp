/*
 * Gathers what the about box shows of the system. It reads the first os-release file that can be
 * read, takes the PRETTY_NAME value with shell-like unquoting and appends uname's release. Memory
 * comes from sysinfo and is shown in units of 1024 bytes.
 */
#include "app/dialogs/system_info.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include "app/common/small_text_file.h"

namespace vexlo {

namespace {

// A value as a shell would read it: single quotes literal, double quotes and bare text
// with backslash escapes.
std::string Unquote(std::string_view v) {
  std::string out;
  char quote = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const char c = v[i];
    if (quote == '\'') {
      if (c == '\'') quote = 0;
      else out += c;
    } else if (c == '\\' && i + 1 < v.size()) {
      out += v[++i];
    } else if (c == '"' && quote == '"') {
      quote = 0;
    } else if ((c == '"' || c == '\'') && quote == 0) {
      quote = c;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> OsReleasePrettyName(std::string_view text) {
  constexpr std::string_view kKey = "PRETTY_NAME=";
  std::optional<std::string> result;
  size_t start = 0;
  // Lines end at \n with a trailing \r dropped and leading blanks or tabs skipped. Each later
  // PRETTY_NAME line overwrites the earlier one.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.substr(0, kKey.size()) == kKey) result = Unquote(line.substr(kKey.size()));
    start = end + 1;
  }
  // An empty value counts as absent, so the caller falls back to "Linux".
  if (result && result->empty()) result.reset();
  return result;
}

std::string OperatingSystemText(const std::optional<std::string>& prettyName, std::string_view kernelRelease) {
  std::string text = prettyName.value_or("Linux");
  if (!kernelRelease.empty()) {
    text += ' ';
    text += kernelRelease;
  }
  return text;
}

std::string OperatingSystemText() {
  std::optional<std::string> name;
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    if (auto text = ReadSmallTextFile(path, kMaxOsReleaseBytes)) {
      name = OsReleasePrettyName(*text);
      // The loop stops at the first file that can be read even when it has no PRETTY_NAME; the
      // second file is then not consulted.
      break;
    }
  }
  struct utsname u {};
  // When uname fails, the release is empty and no blank is appended.
  const std::string release = uname(&u) == 0 ? u.release : "";
  return OperatingSystemText(name, release);
}

uint64_t TotalPhysicalMemory() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  // A mem_unit of 0 is treated as 1.
  const uint64_t unit = info.mem_unit == 0 ? 1 : info.mem_unit;
  return static_cast<uint64_t>(info.totalram) * unit;
}

// The remainder is dropped: 8589934592 bytes give "8388608 KB", and 1535 bytes give "1 KB".
std::string MemoryLabelText(uint64_t bytes) { return std::to_string(bytes >> 10) + " KB"; }

}  // namespace vexlo
