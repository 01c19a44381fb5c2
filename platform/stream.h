#pragma once
// Byte streams: the base class, a memory stream and a file stream.
#include <cstdint>
#include <string>
#include <vector>

namespace vexlo {

enum class SeekOrigin { Begin, Current, End };

class Stream {
 public:
  virtual ~Stream() = default;

  // Reads up to count bytes; returns the number read (0 at the end).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes up to count bytes; returns the number written, which is less than
  // count only when the medium refused the rest. A file stream throws
  // EWriteError naming the file and the system's reason instead when the
  // system reports an error (a full disk, an I/O error).
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Moves the position and returns the new one. A position before 0 throws
  // EStreamError; a position beyond the end is allowed (a later write extends).
  virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
  virtual int64_t Size();
  // Truncates or extends (with zero bytes).
  virtual void SetSize(int64_t size) = 0;

  int64_t Position() { return Seek(0, SeekOrigin::Current); }
  void SetPosition(int64_t pos) { Seek(pos, SeekOrigin::Begin); }
  int64_t Remaining() { return Size() - Position(); }

  // Exact forms: a short read throws EReadError, a short write EWriteError.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);

  // Copies count bytes from source (all of source from its start when count
  // is 0). Returns the bytes copied; a short source throws EReadError.
  int64_t CopyFrom(Stream& source, int64_t count);

  // Little-endian helpers over ReadBuffer/WriteBuffer.
  uint8_t ReadU8();
  uint16_t ReadU16LE();
  uint32_t ReadU32LE();
  void WriteU8(uint8_t v);
  void WriteU16LE(uint16_t v);
  void WriteU32LE(uint32_t v);
};

class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> data) : data_(std::move(data)) {}

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() override { return int64_t(data_.size()); }
  void SetSize(int64_t size) override;

  void Clear();
  const std::vector<uint8_t>& Data() const { return data_; }
  std::vector<uint8_t>& Data() { return data_; }
  uint8_t* Memory() { return data_.data(); }

  void LoadFromStream(Stream& source);  // whole source from its start; position 0
  void LoadFromFile(const std::string& path);
  void SaveToStream(Stream& dest) const;
  void SaveToFile(const std::string& path) const;  // replaces the file completely

 private:
  std::vector<uint8_t> data_;
  int64_t pos_ = 0;
};

enum class FileMode {
  OpenRead,       // existing file, read only (EFOpenError when it cannot be opened)
  OpenReadWrite,  // existing file, read and write in place
  Create,         // new contents for path, written to a temporary file beside it
};

// A file stream. In Create mode the data go to a temporary file in the same
// folder, named ".<name>.XXXXXX" after the file it replaces; Commit() flushes
// it, renames it over path and flushes the folder, so the old file (if any)
// stays whole until the new one is complete and durable. A Create stream
// destroyed without Commit() (for instance while an exception propagates)
// removes its temporary file and leaves path untouched; one of a process that
// was killed stays behind.
class FileStream : public Stream {
 public:
  FileStream(const std::string& path, FileMode mode);
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() override;
  void SetSize(int64_t size) override;

  // Create mode: makes the written data the file's contents (throws
  // EWriteError when flushing or renaming fails, removing the temporary file).
  // Other modes: closes the file, reporting a failed close as EWriteError.
  void Commit();

  const std::string& FileName() const { return path_; }

 private:
  void Discard() noexcept;

  std::string path_;
  std::string temp_path_;
  FileMode mode_;
  int fd_ = -1;
};

// The name of the file that a Create-mode temporary named fileName (a name
// without folder) was made for; empty when fileName is not such a name.
std::string ReplacedFileOfTemporary(const std::string& fileName);

// Test hook: called by every Create-mode Commit() with the final path, after
// the data are flushed and just before the rename; nullptr for none.
using BeforeRenameHook = void (*)(const std::string& path);
void SetBeforeRenameHook(BeforeRenameHook hook);

// Writes a file through a Create-mode FileStream: calls write(stream), then
// commits. Any exception leaves the previous file (or none) in place.
template <typename WriteFn>
void WriteFileReplacing(const std::string& path, WriteFn&& write) {
  FileStream fs(path, FileMode::Create);
  write(static_cast<Stream&>(fs));
  fs.Commit();
}

}  // namespace vexlo
