/*
 * Loads the decoder shared library with dlopen and binds its exports, giving each live binding its
 * own loaded copy. Every binding after the first copies the file to a temporary path and loads
 * that copy instead. A global count of live bindings decides which binding loads the original.
 * Release undoes construction from any partial state and serves both the constructor's failure
 * path and the destructor. The other methods forward to the bound exports, with Open and
 * ReadStreamInfo turning the library's results into EMPEG2Error.
 */
#include "app/playback/mpeg2_lib.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/common/program_folder.h"

namespace vexlo {

namespace {

// Counts bindings from the start of construction until Release; it decides whether a new binding
// loads the original file or a copy.
std::atomic<int32_t> gInstanceCount{0};

std::string TempFolder() {
  const char* dir = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  return AppendBackslash(dir && *dir ? dir : "/tmp");
}

std::string LastDlError(const char* fallback) {
  const char* text = dlerror();
  // dlerror's text is used when one is pending, else the fallback.
  return text ? std::string(text) : std::string(fallback);
}

// Copies the file at source over target byte for byte.
void CopyFileOver(const std::string& source, const std::string& target) {
  // O_CLOEXEC keeps both descriptors out of any child process.
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) throw ELoadLibraryError(source + ": " + std::strerror(errno));
  // Without O_CREAT the target must already exist, as the file made by mkstemp does.
  int out = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (out < 0) {
    // errno is saved before close, which could overwrite it.
    int err = errno;
    close(in);
    throw ELoadLibraryError(target + ": " + std::strerror(err));
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 is end of file: both files are closed and the copy is complete; a negative read
    // throws.
    if (n <= 0) {
      int err = errno;
      close(in);
      close(out);
      if (n < 0) throw ELoadLibraryError(source + ": " + std::strerror(err));
      return;
    }
    // write may take fewer bytes than asked, so the loop repeats until the whole chunk is written.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        int err = errno;
        close(in);
        close(out);
        throw ELoadLibraryError(target + ": " + std::strerror(err));
      }
      done += w;
    }
  }
}

}  // namespace

int32_t TQuillon::InstanceCount() { return gInstanceCount.load(); }

TQuillon::TQuillon(const std::string& folder) {
  counted_ = true;
  // The count is taken before anything can throw and counted_ is set, so Release undoes it on
  // failure. first is true only when the count was 0 before this binding.
  const bool first = gInstanceCount.fetch_add(1) + 1 == 1;
  try {
    const std::string libraryPath =
        (folder.empty() ? ProgramFolder() : AppendBackslash(folder)) + kQuillonFileName;
    std::string loadPath = libraryPath;
    // dlopen of an already loaded path returns the same handle and library state, so each further
    // binding needs a distinct file.
    if (!first) {
      std::string pattern = TempFolder() + "quiXXXXXX";
      // mkstemp replaces the XXXXXX in place and creates the file, so the pattern's buffer must be
      // writable.
      int fd = mkstemp(pattern.data());
      if (fd < 0) throw ELoadLibraryError(TempFolder() + ": " + std::strerror(errno));
      close(fd);
      // Recorded before copying so Release deletes the file even when the copy fails.
      tempCopy_ = pattern;
      CopyFileOver(libraryPath, tempCopy_);
      loadPath = tempCopy_;
    }
    // Clears any stale error so a failure reports this call's own text.
    dlerror();
    // RTLD_NOW resolves all symbols at load, so unresolved dependencies fail here; RTLD_LOCAL
    // keeps one copy's symbols from satisfying another's.
    handle_ = dlopen(loadPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw ELoadLibraryError(LastDlError("cannot load the decoder library"));

    // A missing export throws, and the catch below releases the handle, the count and the copy,
    // since the destructor does not run for a failed constructor.
    openMPEG2File_ = reinterpret_cast<decltype(openMPEG2File_)>(Bind("OpenMPEG2File"));
    openMPEG2Disk_ = reinterpret_cast<decltype(openMPEG2Disk_)>(Bind("OpenMPEG2Disk"));
    openMPEG2Stream_ = reinterpret_cast<decltype(openMPEG2Stream_)>(Bind("OpenMPEG2Stream"));
    getMPEG2FrameInfo_ = reinterpret_cast<decltype(getMPEG2FrameInfo_)>(Bind("GetMPEG2FrameInfo"));
    getMPEG2FileInfo_ = reinterpret_cast<decltype(getMPEG2FileInfo_)>(Bind("GetMPEG2FileInfo"));
    closeMPEG2File_ = reinterpret_cast<decltype(closeMPEG2File_)>(Bind("CloseMPEG2File"));
    getMPEG2Frame_ = reinterpret_cast<decltype(getMPEG2Frame_)>(Bind("GetMPEG2Frame"));
    mpeg2Seek_ = reinterpret_cast<decltype(mpeg2Seek_)>(Bind("MPEG2Seek"));
    skipMPEG2Frames_ = reinterpret_cast<decltype(skipMPEG2Frames_)>(Bind("SkipMPEG2Frames"));
    setMPEG2PixelFormat_ =
        reinterpret_cast<decltype(setMPEG2PixelFormat_)>(Bind("SetMPEG2PixelFormat"));
    setRGBScaleFlag_ = reinterpret_cast<decltype(setRGBScaleFlag_)>(Bind("SetRGBScaleFlag"));
    writeDataToFile_ = reinterpret_cast<decltype(writeDataToFile_)>(Bind("WriteDataToFile"));
  } catch (...) {
    Release();
    throw;
  }
  pixelFormat_ = kPixelFormatRgb24;
}

void* TQuillon::Bind(const char* name) {
  dlerror();
  void* symbol = dlsym(handle_, name);
  if (!symbol) throw ELoadLibraryError(LastDlError(name));
  return symbol;
}

TQuillon::~TQuillon() {
  // Only a fully bound library has a close to call; the library then unloads with
  // no source open.
  if (closeMPEG2File_) closeMPEG2File_();
  Release();
}

void TQuillon::Release() noexcept {
  if (handle_) {
    dlclose(handle_);
    handle_ = nullptr;
  }
  // counted_ makes the decrement happen once, however often Release runs.
  if (counted_) {
    gInstanceCount.fetch_sub(1);
    counted_ = false;
  }
  if (!tempCopy_.empty()) {
    // The private copy is removed after the library is closed.
    unlink(tempCopy_.c_str());
    tempCopy_.clear();
  }
  closeMPEG2File_ = nullptr;
}

void TQuillon::Open(const std::string& fileName, int64_t start, int64_t count) {
  // Zeroed first so a failed open leaves Length() at 0.
  length_ = 0;
  if (openMPEG2File_(fileName.c_str(), start, count) == 0)
    throw EMPEG2Error("Unable to open video file: " + fileName);
  ReadStreamInfo();
}

void TQuillon::ReadStreamInfo() {
  TVideoFrameInfo frame{};
  getMPEG2FrameInfo_(&frame);
  // A 64-bit product keeps large dimensions from overflowing the pixel count.
  const int64_t pixels = static_cast<int64_t>(frame.Width) * frame.Height;
  TVideoFileInfo file{};
  getMPEG2FileInfo_(&file);
  // A size left behind by an earlier video does not count: the open must have decoded
  // a picture of its own.
  if (pixels < 1 || file.FramesOutput == 0) throw EMPEG2Error("Error decoding video");
  width_ = frame.Width;
  height_ = frame.Height;
  frameRate_ = frame.FrameRate;
  length_ = file.Length;
}

void TQuillon::Seek(int64_t position) {
  mpeg2Seek_(position);
  TVideoFileInfo file{};
  getMPEG2FileInfo_(&file);
}

int64_t TQuillon::GetPosition() {
  TVideoFileInfo file{};
  getMPEG2FileInfo_(&file);
  return file.Position;
}

void TQuillon::SetPixelFormat(uint8_t format) {
  setMPEG2PixelFormat_(static_cast<int32_t>(format));
  // Recorded after the library call so PixelFormat() reports the format last requested.
  pixelFormat_ = format;
}

void TQuillon::SetRGBScale(bool value) {
  // The library flag is -1 for on and 0 for off.
  setRGBScaleFlag_(value ? -1 : 0);
  rgbScale_ = value;
}

const uint8_t* TQuillon::GetFrame() { return getMPEG2Frame_(); }

}  // namespace vexlo
