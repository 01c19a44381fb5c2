/*
 * Turns a drive number into a device path and opens it as an ordinary file source. The path comes
 * from an environment override or from the sorted list of whole disks in /sys/block.
 */
#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "byte_source.h"

namespace quillon {

namespace {

bool IsWholeDisk(const std::string& name) {
    static const char* const kSkipped[] = {"loop", "ram", "zram", "sr", "fd"};
    for (const char* prefix : kSkipped) {
        // rfind at position 0 is a prefix test, so "sr0", "fd0", "loop3" and "zram0" are all left
        // out.
        if (name.rfind(prefix, 0) == 0) return false;
    }
    // Also drops the "." and ".." entries.
    return !name.empty() && name[0] != '.';
}

}  // namespace

std::string DriveDevicePath(uint8_t drive) {
    std::string key = "QUILLON_DRIVE" + std::to_string(drive);
    if (const char* over = std::getenv(key.c_str()); over != nullptr && *over != '\0') return over;

    std::vector<std::string> disks;
    if (DIR* dir = opendir("/sys/block")) {
        while (const dirent* e = readdir(dir)) {
            if (IsWholeDisk(e->d_name)) disks.emplace_back(e->d_name);
        }
        closedir(dir);
    }
    // Sorting makes the numbering independent of readdir order: of sda, sdb and nvme0n1, drive 0
    // is nvme0n1.
    std::sort(disks.begin(), disks.end());
    // A number past the last disk gives an empty path, which makes CreateDriveSource return null.
    if (drive >= disks.size()) return {};
    return "/dev/" + disks[drive];
}

ByteSource* CreateDriveSource(uint8_t drive, int64_t start, int64_t length) {
    std::string path = DriveDevicePath(drive);
    if (path.empty()) return nullptr;
    return CreateFileSource(path.c_str(), start, length);
}

}  // namespace quillon
