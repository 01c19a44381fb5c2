/*
 * Makes a folder read-only even for root by cutting its permission bits to owner read and search,
 * then clearing three capabilities from the calling thread's effective set through raw capget and
 * capset. dropped_ records only the bits this object actually cleared, so the destructor gives
 * back just those, never ones the thread lacked before. The destructor then adds owner permissions
 * back, ignoring errors.
 */
#include "support/read_only_folder.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace vexlo::test {

namespace fs = std::filesystem;

namespace {

// The calling thread's capability sets (two 32-bit words each).
bool GetCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capget, &header, data) == 0;
}

bool SetCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const std::filesystem::path& path) : path_(path.string()) {
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec);
  __user_cap_data_struct caps[2] = {};
  if (!GetCapabilities(caps)) return;
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
    // cap / 32 picks the word and cap % 32 the bit: CAP_DAC_OVERRIDE (1) is word 0, bit 1u << 1 =
    // 2.
    const uint32_t bit = 1u << (cap % 32);
    if (caps[cap / 32].effective & bit) dropped_[cap / 32] |= bit;
    caps[cap / 32].effective &= ~bit;
  }
  // Only effective bits change; permitted keeps them, which is what lets the destructor raise them
  // again. On failure nothing was dropped, so nothing is restored.
  if (!SetCapabilities(caps)) dropped_[0] = dropped_[1] = 0;
}

ReadOnlyFolder::~ReadOnlyFolder() {
  __user_cap_data_struct caps[2] = {};
  if (GetCapabilities(caps)) {
    caps[0].effective |= dropped_[0];
    caps[1].effective |= dropped_[1];
    SetCapabilities(caps);
  }
  std::error_code ec;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
}

bool ReadOnlyFolder::Writable() const {
  const std::string probe = path_ + "/.probe";
  // O_EXCL keeps an existing file of that name from counting as writable or being unlinked.
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

}  // namespace vexlo::test
