#pragma once
// The Images Library as files: the folder (photos/ beside the program, never created
// by the program), its index and each entry's frame and thumbnail. No windows here: the
// main window's library handling (LibraryControl) asks, confirms and shows.
#include <optional>
#include <string>

#include "app/library/library_index.h"
#include "platform/bitmap.h"

namespace vexlo {

class LibraryStore {
 public:
  // folder: the library folder, with or without a trailing '/'. Reads its index and
  // removes the temporaries of stores and index writes that a killed program left there.
  explicit LibraryStore(const std::string& folder);

  const std::string& Folder() const { return folder_; }  // with a trailing '/'
  const LibraryIndex& Index() const { return index_; }
  int Count() const { return index_.Count(); }

  // The frame or thumbnail file of a row: the folder and the index's value when that is
  // a plain file name, else "". Whether the file exists is not looked at.
  std::string FramePath(int row) const;
  std::string ThumbnailPath(int row) const;
  std::string DefaultThumbnailPath() const;

  // Where a frame stored under a name goes.
  struct Target {
    enum class Kind { NewEntry, ExistingEntry, Refused };
    Kind kind = Kind::Refused;
    int row = -1;         // ExistingEntry: the row of that name
    std::string key;      // the section key written (an existing row keeps its own)
    std::string message;  // Refused: why
  };
  // A row with exactly this name is replaced in place, under its own key; any other name
  // makes a new entry under EntryKeyOf(name), unless that key already files another
  // entry. Refused too: names the prompt refuses, every name while the index could not be
  // read, and a row whose hand-edited key would make file names outside the folder.
  Target TargetOf(const std::string& name) const;

  // Stores frame under target: makes the thumbnail (198 wide) in thumbnail, writes both
  // files under temporary names and renames them once both are complete, then writes the
  // index. Returns the row. A failure throws; a new entry then leaves no file behind and
  // the index stays as it was. frame becomes 24 bits per pixel.
  int Store(const Target& target, const std::string& name, Bitmap& frame, Bitmap& thumbnail);

  // Erase a row's section, or every row's, writing the index at once; then delete the
  // files the rows name that exist. The index and the placeholder are never deleted,
  // nor by Delete a file that another row names too. Clear also deletes the entry files
  // (IsEntryFileName) that no row named. A failed index write throws before any file is
  // deleted.
  void Delete(int row);
  void Clear();

 private:
  std::string InFolder(const std::string& value) const;
  // InFolder(value) when value is a file of row's own, else "".
  std::string OwnFile(int row, const std::string& value) const;

  std::string folder_;
  LibraryIndex index_;
};

// The refusal of a new name whose key files the entry named other.
std::string KeyInUseText(const std::string& name, const std::string& other);

// Whether path names an existing regular file.
bool IsExistingFile(const std::string& path);

// The picture of a library file (a frame, a thumbnail, the placeholder); nullopt when the
// file is missing or cannot be read as a picture (both count as no picture).
std::optional<Bitmap> ReadLibraryPicture(const std::string& path);

}  // namespace vexlo
