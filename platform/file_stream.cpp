/*
 * A POSIX file stream that reads and writes the file in place for the open modes. For Create, it
 * writes to a hidden temporary file beside the target, and Commit fsyncs that file and renames it
 * over the target. Read and Write loop over partial transfers and EINTR, and errors become the
 * stream exception classes. Until Commit succeeds, Discard (also run by the destructor) deletes
 * the temporary, so a failed save never renames over the target. A process-wide hook, if set, runs
 * just before the rename.
 */
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/exceptions.h"
#include "platform/stream.h"

namespace vexlo {

namespace {

std::string ErrText(int err) { return std::strerror(err); }

// mkostemp's six letters and digits.
constexpr char kTemporaryMark[] = "XXXXXX";
// Six, because sizeof also counts the terminating NUL.
constexpr size_t kTemporaryMarkLength = sizeof kTemporaryMark - 1;

std::atomic<BeforeRenameHook> gBeforeRename{nullptr};

// The folder of a path and the name in it.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  // A file at the root has "/" as its folder, and a bare name lives in ".".
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// After a rename, the folder's entry is durable only once the folder is flushed. The
// file is in place by then, so a failure here is not reported.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

mode_t CurrentUmask() {
  // umask can only be read by setting it, so it is set to 0 and then restored at once.
  mode_t m = umask(0);
  umask(m);
  return m;
}

}  // namespace

FileStream::FileStream(const std::string& path, FileMode mode) : path_(path), mode_(mode) {
  if (mode == FileMode::OpenRead || mode == FileMode::OpenReadWrite) {
    fd_ = ::open(path.c_str(), (mode == FileMode::OpenRead ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd_ < 0) throw EFOpenError("Cannot open file \"" + path + "\". " + ErrText(errno));
    struct stat st {};
    // A folder can be opened read-only, so it is refused here explicitly with EISDIR.
    if (fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      throw EFOpenError("Cannot open file \"" + path + "\". " + ErrText(EISDIR));
    }
    return;
  }
  // Create: a temporary file in the target's folder, so the final rename
  // stays within one file system.
  const auto [dir, base] = SplitPath(path);
  // E.g. "/pics/a.bmp" gives "/pics/.a.bmp.XXXXXX", and "/a.bmp" gives "/.a.bmp.XXXXXX" rather
  // than a double slash.
  std::string tmpl = (dir == "/" ? "" : dir) + "/." + base + "." + kTemporaryMark;
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) throw EFCreateError("Cannot create file \"" + path + "\". " + ErrText(errno));
  temp_path_ = name.data();
  // Keep the permissions of a file being replaced, else the usual 0666 & ~umask.
  struct stat st {};
  mode_t perms = (::stat(path.c_str(), &st) == 0) ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
  fchmod(fd_, perms);
}

FileStream::~FileStream() { Discard(); }

void FileStream::Discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_path_.empty()) {
    ::unlink(temp_path_.c_str());
    temp_path_.clear();
  }
}

int64_t FileStream::Read(void* buffer, int64_t count) {
  // A closed stream or a non-positive count reads nothing rather than throwing.
  if (fd_ < 0 || count <= 0) return 0;
  auto* p = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    // Each request is capped at 1 GiB, and the loop runs until count bytes are read or end of file
    // is reached.
    ssize_t n = ::read(fd_, p + done, size_t(std::min<int64_t>(count - done, 1 << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EReadError("Stream read error: " + ErrText(errno));
    if (n == 0) break;
    done += n;
  }
  return done;
}

int64_t FileStream::Write(const void* buffer, int64_t count) {
  // Writing to a read-only or closed stream returns 0 instead of throwing.
  if (fd_ < 0 || mode_ == FileMode::OpenRead || count <= 0) return 0;
  auto* p = static_cast<const uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd_, p + done, size_t(std::min<int64_t>(count - done, 1 << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EWriteError("Cannot write file \"" + path_ + "\". " + ErrText(errno));
    if (n == 0) break;
    done += n;
  }
  return done;
}

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin) {
  if (fd_ < 0) throw EStreamError("File is closed");
  int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(fd_, off_t(offset), whence);
  if (r < 0) throw EStreamError("Invalid stream position");
  return int64_t(r);
}

int64_t FileStream::Size() {
  if (fd_ < 0) throw EStreamError("File is closed");
  struct stat st {};
  if (fstat(fd_, &st) != 0) throw EStreamError("Cannot get file size: " + ErrText(errno));
  return int64_t(st.st_size);
}

void FileStream::SetSize(int64_t size) {
  if (fd_ < 0 || mode_ == FileMode::OpenRead || size < 0) throw EWriteError("Cannot change file size");
  if (ftruncate(fd_, off_t(size)) != 0) throw EWriteError("Cannot change file size: " + ErrText(errno));
}

void FileStream::Commit() {
  if (fd_ < 0) return;
  // The open modes have no temporary file, so closing is all that remains, and a close error is
  // reported only when the file was opened for writing.
  if (mode_ != FileMode::Create) {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && mode_ == FileMode::OpenReadWrite)
      throw EWriteError("Stream write error: " + ErrText(errno));
    return;
  }
  int err = 0;
  // EINVAL and EROFS mean the descriptor cannot be synced, which is not treated as a write
  // failure.
  if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) err = errno;
  int fd = fd_;
  fd_ = -1;
  // The first error is kept, and the descriptor is still closed after a failed fsync.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0) {
    // The hook receives the target path while the temporary is complete but not yet renamed.
    if (const BeforeRenameHook hook = gBeforeRename.load()) hook(path_);
    if (::rename(temp_path_.c_str(), path_.c_str()) != 0) err = errno;
  }
  if (err != 0) {
    // fd_ is already -1 here, so Discard only unlinks the temporary.
    Discard();
    throw EWriteError("Cannot write file \"" + path_ + "\". " + ErrText(err));
  }
  // Cleared so that the later Discard does not unlink a path that no longer names this file.
  temp_path_.clear();
  SyncFolder(SplitPath(path_).first);
}

std::string ReplacedFileOfTemporary(const std::string& fileName) {
  // "." + name + "." + six letters or digits, name not empty.
  const size_t n = fileName.size();
  // The shortest match is "." plus one character plus "." plus six, which is nine characters.
  if (n < 3 + kTemporaryMarkLength || fileName[0] != '.' || fileName[n - kTemporaryMarkLength - 1] != '.')
    return std::string();
  for (size_t i = n - kTemporaryMarkLength; i < n; ++i) {
    const char c = fileName[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return std::string();
  }
  // E.g. ".a.bmp.Ab12Cd" gives "a.bmp".
  return fileName.substr(1, n - kTemporaryMarkLength - 2);
}

void SetBeforeRenameHook(BeforeRenameHook hook) { gBeforeRename.store(hook); }

}  // namespace vexlo
