/*
 * Loads the library index into one row per ini section and keeps those rows in step with the ini
 * data on every change. Each change first checks that the index was read, then copies the ini
 * data, edits it and writes the file. The rows change only after the write succeeds. A failed
 * write restores the copy, so memory and disk still agree.
 */
#include "app/library/library_index.h"

#include "app/library/library_files.h"
#include "platform/exceptions.h"
#include "platform/picture_registry.h"

namespace vexlo {

namespace {

// The ini file at path, or an empty one (with the reason in error) when it cannot be read.
IniFile ReadIndex(const std::string& path, std::string& error) {
  try {
    return IniFile(path, kMaxLibraryIndexBytes);
  } catch (const std::exception& e) {
    error = e.what();
  }
  return IniFile("");  // empty, and never written
}

}  // namespace

// error_ is declared before ini_, so it is already constructed when ReadIndex fills it during
// ini_'s initialisation.
LibraryIndex::LibraryIndex(const std::string& path) : ini_(ReadIndex(path, error_)) {
  if (Failed()) return;
  const std::vector<std::string> keys = ini_.ReadSections();
  entries_.reserve(keys.size());
  for (const std::string& key : keys)
    entries_.push_back({ini_.ReadString(key, "Name", kUntitledEntryName), key, ini_.ReadString(key, "Path", ""),
                        ini_.ReadString(key, "Thumbnail", "")});
}

int LibraryIndex::FindName(std::string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].Name == name) return static_cast<int>(i);
  return -1;
}

int LibraryIndex::FindKey(const std::string& key) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (SameTextAscii(entries_[i].Key, key)) return static_cast<int>(i);
  return -1;
}

void LibraryIndex::CheckWritable() const {
  if (Failed()) throw EIniFileException("The Images Library index could not be read, so it is left as it is: " + error_);
}

void LibraryIndex::Write(IniFile before) {
  try {
    ini_.UpdateFile();
  } catch (...) {
    ini_ = std::move(before);
    throw;
  }
}

int LibraryIndex::Put(const std::string& name, const std::string& key) {
  CheckWritable();
  IniFile before = ini_;
  const LibraryEntry entry{name, key, FrameFileName(key), ThumbnailFileName(key)};
  ini_.WriteString(key, "Name", entry.Name);
  ini_.WriteString(key, "Path", entry.Path);
  ini_.WriteString(key, "Thumbnail", entry.Thumbnail);
  Write(std::move(before));
  // Reached only after a successful write, so a throwing Put leaves entries_ untouched. A key
  // differing only in ASCII case finds its row and updates it instead of adding a second one.
  int row = FindKey(key);
  if (row < 0) {
    entries_.push_back(entry);
    return Count() - 1;
  }
  LibraryEntry& e = entries_[static_cast<size_t>(row)];
  e.Name = entry.Name;
  e.Path = entry.Path;
  e.Thumbnail = entry.Thumbnail;
  return row;
}

void LibraryIndex::Erase(int row) {
  CheckWritable();
  IniFile before = ini_;
  ini_.EraseSection(Entry(row).Key);
  Write(std::move(before));
  // The row is dropped only once the file is written.
  entries_.erase(entries_.begin() + row);
}

void LibraryIndex::Clear() {
  CheckWritable();
  IniFile before = ini_;
  ini_.Clear();
  Write(std::move(before));
  entries_.clear();
}

}  // namespace vexlo
