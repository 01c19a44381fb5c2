#pragma once
// The Images Library index, photos/library.dat: one ini section per entry, named after
// its entry key, with "Name", "Path" and "Thumbnail" in this order. Its rows are the
// sections in file order, and each row keeps the section key it was read or stored
// under (a hand-edited or "Untitled" section stays reachable). Every change is written
// at once through the replacing write (temporary file, fsync, rename); an index that
// could not be read is never written over.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_file.h"

namespace vexlo {

// One entry: the row caption, the section key and the file names as the index has them
// (values from a hand-edited file may be empty or name files outside the folder).
struct LibraryEntry {
  std::string Name;
  std::string Key;
  std::string Path;
  std::string Thumbnail;
};

inline constexpr char kUntitledEntryName[] = "Untitled";
// A larger index is refused unread (each entry takes about 70 bytes).
inline constexpr int64_t kMaxLibraryIndexBytes = kMaxIniFileBytes;

class LibraryIndex {
 public:
  // Reads path when it exists. A file that cannot be read, one larger than
  // kMaxLibraryIndexBytes and anything but a regular file (never waited on) leave the
  // index empty and Failed().
  explicit LibraryIndex(const std::string& path);

  bool Failed() const { return !error_.empty(); }
  // Why the file could not be read.
  const std::string& Error() const { return error_; }

  int Count() const { return static_cast<int>(entries_.size()); }
  const std::vector<LibraryEntry>& Entries() const { return entries_; }
  // Row `row`, which must be in 0 .. Count() - 1.
  const LibraryEntry& Entry(int row) const { return entries_[static_cast<size_t>(row)]; }
  // The first row whose caption is name, byte for byte; -1 for none.
  int FindName(std::string_view name) const;
  // The row of the section key, whose name compares as the ini file's do (ASCII letter
  // case ignored); -1 for none.
  int FindKey(const std::string& key) const;

  // Writes the section of key (Name = name, Path = "<key>.bp", Thumbnail = "<key>.sp")
  // and then the file; a key without a section becomes a new last row. Returns the row.
  // A failed write throws and leaves the index as it was, in memory and on disk.
  int Put(const std::string& name, const std::string& key);
  // Erases the section of a row, or of every row, and writes the file; failures as Put.
  void Erase(int row);
  void Clear();

 private:
  // Writes ini_; on failure puts back `before` and rethrows.
  void Write(IniFile before);
  // Throws when the index could not be read.
  void CheckWritable() const;

  std::string error_;
  IniFile ini_;
  std::vector<LibraryEntry> entries_;
};

}  // namespace vexlo
