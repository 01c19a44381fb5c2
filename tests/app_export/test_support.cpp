/*
 * Test helpers for the export tests: a temporary folder that removes itself, a folder made
 * unwritable even for root, a synthetic 24-bit frame, whole-file read and write, and a shell
 * runner with a quoting helper. ReadOnlyFolder clears the folder's mode bits to owner read and
 * search, then drops the three DAC-bypassing capabilities from the thread's effective set. Its
 * destructor raises again only the bits its constructor cleared, then adds owner permissions back.
 * ScratchDir's destructor also adds owner permissions to its own folder before removing it, so a
 * folder left read-only can still be deleted.
 */
#include "test_support.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vexlo::test {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  // mkdtemp replaces the trailing six X's in place, so the template must be a writable buffer;
  // non-const std::string::data() provides one.
  std::string tmpl = (fs::temp_directory_path() / "vexlo_export_XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Errors go into ec instead of throwing, since a destructor must not throw; owner_all is added
  // first so remove_all can unlink entries of a folder left read-only.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::vector<std::string> ScratchDir::Entries() const {
  std::vector<std::string> names;
  // Names come in directory_iterator order, unsorted, without "." and "..".
  for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
  return names;
}

namespace {

// The calling thread's capability sets (two 32-bit words each).
bool GetCapabilities(__user_cap_data_struct (&data)[2]) {
  // A version-3 header with pid 0 addresses the calling thread and uses two data records:
  // capabilities 0-31 in data[0], 32-63 in data[1].
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capget, &header, data) == 0;
}

bool SetCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const std::string& path) : path_(path) {
  // This overload throws on failure; with the default replace option the mode becomes owner r-x
  // only, with no access at all for group and others.
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec);
  __user_cap_data_struct caps[2] = {};
  // If capget fails nothing is dropped, and the folder is read-only by mode bits alone, which root
  // passes over.
  if (!GetCapabilities(caps)) return;
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
    // Capability n lives in word n/32 at bit n%32; CAP_FOWNER (3), for example, is word 0, bit 8.
    // Only bits that were actually set are recorded, so the destructor never raises one the thread
    // lacked.
    const uint32_t bit = 1u << (cap % 32);
    if (caps[cap / 32].effective & bit) dropped_[cap / 32] |= bit;
    caps[cap / 32].effective &= ~bit;
  }
  // A failed capset changed nothing, so the record is cleared and the destructor restores nothing;
  // the permitted set is never touched, which is what lets the effective bits be raised again
  // later.
  if (!SetCapabilities(caps)) dropped_[0] = dropped_[1] = 0;
}

ReadOnlyFolder::~ReadOnlyFolder() {
  __user_cap_data_struct caps[2] = {};
  // Capabilities come back before the permission change below, so that call runs with the thread's
  // full effective set again.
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
  // O_EXCL makes the probe fail instead of reusing an existing file, so a leftover .probe in the
  // folder makes this report false.
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

Bitmap MakeTestFrame(int width, int height, int seed) {
  Bitmap bmp(width, height, PixelFormat::pf24bit);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bmp.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      // Horizontal red ramp from 0 to 255: with width 5, x = 4 gives 4*255/4 = 255; the max(1,
      // ...) keeps width 1 from dividing by zero (r is then 0).
      const int r = x * 255 / std::max(1, width - 1);
      const int g = y * 255 / std::max(1, height - 1);
      // 8x8 cells in a checker: cells where (x/8 + y/8 + seed) is odd are a flat 200, and the
      // others hold a fast-varying ramp, so cell borders give hard edges. The seed flips the
      // checker parity and shifts the ramp.
      const int b = ((x / 8 + y / 8 + seed) & 1) ? 200 : (x * 7 + y * 3 + seed * 31) & 255;
      // Each pixel is stored as blue, green, red, in that order.
      row[3 * x] = uint8_t(b);
      row[3 * x + 1] = uint8_t(g);
      row[3 * x + 2] = uint8_t(r);
    }
  }
  return bmp;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector, not an error.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string RunTool(const std::string& command, int* status) {
  std::string out;
  // Standard error is discarded and only standard output is captured; the command goes through the
  // shell, so paths in it need Quote.
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) throw std::runtime_error("popen failed: " + command);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = pclose(p);
  // The exit code is reported only after a normal exit; a signal, or pclose returning -1, gives
  // -1.
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

std::string Quote(const std::string& path) {
  std::string q = "'";
  // The text is wrapped in single quotes, and each embedded quote becomes '\'' (close, escaped
  // quote, reopen), so a'b turns into 'a'\''b'.
  for (char c : path) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace vexlo::test
