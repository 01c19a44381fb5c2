/*
 * Keeps the library folder's files and its index in step. TargetOf decides, without changing
 * anything, whether a name replaces a row or makes a new entry. Store writes both pictures, then
 * the index, and removes a new entry's files if a later step fails. Delete and Clear write the
 * index first and delete files only after it. Index values become paths only through InFolder,
 * whose empty result the removal and the reads skip.
 */
#include "app/library/library_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/common/image_name_rule.h"
#include "app/common/program_folder.h"
#include "app/common/smooth_resize.h"
#include "app/library/entry_key.h"
#include "app/library/library_files.h"
#include "platform/exceptions.h"
#include "platform/stream.h"

namespace vexlo {

namespace {

void RemoveIfPresent(const std::string& path) {
  if (!path.empty()) ::unlink(path.c_str());  // a file already gone is fine
}

// Removes the regular files directly in folder whose names pass the test.
template <typename NameTest>
void RemoveFilesNamed(const std::string& folder, NameTest&& test) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  // Names are gathered first and removed after the walk, so the directory is not changed while it
  // is iterated.
  std::vector<std::string> doomed;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code statError;
    // symlink_status keeps a symlink with a matching name from being followed and its target
    // removed. A status error yields a type other than regular, so that name is kept.
    if (test(name) && it->symlink_status(statError).type() == std::filesystem::file_type::regular)
      doomed.push_back(folder + name);
  }
  for (const std::string& path : doomed) RemoveIfPresent(path);
}

}  // namespace

std::string KeyInUseText(const std::string& name, const std::string& other) {
  return "The name \"" + name + "\" cannot be used: the image \"" + other +
         "\" is filed under the same key. Please choose another name.";
}

bool IsExistingFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<Bitmap> ReadLibraryPicture(const std::string& path) {
  if (!IsExistingFile(path)) return std::nullopt;
  try {
    Bitmap picture;
    picture.LoadFromFile(path);
    if (!picture.Empty()) return picture;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

LibraryStore::LibraryStore(const std::string& folder)
    : folder_(AppendBackslash(folder)), index_(folder_ + kLibraryIndexFile) {
  RemoveFilesNamed(folder_, [](const std::string& name) { return IsLibraryTemporary(name); });
}

std::string LibraryStore::InFolder(const std::string& value) const {
  return IsPlainFileName(value) ? folder_ + value : std::string();
}

std::string LibraryStore::FramePath(int row) const { return InFolder(index_.Entry(row).Path); }

std::string LibraryStore::ThumbnailPath(int row) const { return InFolder(index_.Entry(row).Thumbnail); }

std::string LibraryStore::DefaultThumbnailPath() const { return folder_ + kDefaultThumbnailFile; }

LibraryStore::Target LibraryStore::TargetOf(const std::string& name) const {
  Target t;
  if (!IsValidImageName(name)) {
    t.message = kInvalidImageNameText;
    return t;
  }
  if (index_.Failed()) {
    t.message = "The Images Library index could not be read, so nothing is stored: " + index_.Error();
    return t;
  }
  t.row = index_.FindName(name);
  if (t.row >= 0) {
    t.key = index_.Entry(t.row).Key;
    // A hand-edited key could hold '/' or "..", and the files written under it would land outside
    // the folder.
    if (!IsPlainFileName(FrameFileName(t.key))) {
      t.message = "The image \"" + name + "\" cannot be replaced: its index section \"" + t.key +
                  "\" does not name files in the library folder.";
      t.key.clear();
      return t;
    }
    t.kind = Target::Kind::ExistingEntry;
    return t;
  }
  t.key = EntryKeyOf(name);
  // A new section under a key another row already uses would overwrite that row, so the name is
  // refused.
  if (const int other = index_.FindKey(t.key); other >= 0) {
    t.message = KeyInUseText(name, index_.Entry(other).Name);
    t.key.clear();
    return t;
  }
  t.kind = Target::Kind::NewEntry;
  return t;
}

int LibraryStore::Store(const Target& target, const std::string& name, Bitmap& frame, Bitmap& thumbnail) {
  if (target.kind == Target::Kind::Refused) throw Exception(target.message);
  if (frame.Empty()) throw EInvalidGraphic("There is no picture to store.");
  if (frame.GetPixelFormat() != PixelFormat::pf24bit) frame.SetPixelFormat(PixelFormat::pf24bit);
  thumbnail.SetPixelFormat(PixelFormat::pf24bit);
  thumbnail.SetSize(kThumbnailWidth, ThumbnailHeight(frame.Width(), frame.Height()));
  SmoothResize(frame, thumbnail);

  const bool isNew = target.kind == Target::Kind::NewEntry;
  const std::string framePath = folder_ + FrameFileName(target.key);
  const std::string thumbnailPath = folder_ + ThumbnailFileName(target.key);
  {
    FileStream frameFile(framePath, FileMode::Create);
    frame.SaveToStream(frameFile);
    FileStream thumbnailFile(thumbnailPath, FileMode::Create);
    thumbnail.SaveToStream(thumbnailFile);
    frameFile.Commit();
    try {
      thumbnailFile.Commit();
    } catch (...) {
      // An existing entry's files are left, since the index still names them.
      if (isNew) RemoveIfPresent(framePath);
      throw;
    }
  }
  try {
    return index_.Put(name, target.key);
  } catch (...) {
    if (isNew) {
      RemoveIfPresent(framePath);
      RemoveIfPresent(thumbnailPath);
    }
    throw;
  }
}

std::string LibraryStore::OwnFile(int row, const std::string& value) const {
  // The index and the placeholder belong to the whole library, so no row's value can get them
  // deleted.
  if (IsLibraryFolderFile(value)) return std::string();
  for (int other = 0; other < Count(); ++other)
    if (other != row && (index_.Entry(other).Path == value || index_.Entry(other).Thumbnail == value))
      return std::string();
  return InFolder(value);
}

void LibraryStore::Delete(int row) {
  const std::string frame = OwnFile(row, index_.Entry(row).Path);
  const std::string thumbnail = OwnFile(row, index_.Entry(row).Thumbnail);
  // Paths are worked out before Erase, because the row is gone afterwards. A throwing Erase leaves
  // every file in place.
  index_.Erase(row);
  RemoveIfPresent(thumbnail);
  RemoveIfPresent(frame);
}

void LibraryStore::Clear() {
  std::vector<std::string> files;
  for (const LibraryEntry& e : index_.Entries())
    for (const std::string* value : {&e.Thumbnail, &e.Path})
      if (!IsLibraryFolderFile(*value)) files.push_back(InFolder(*value));
  index_.Clear();
  for (const std::string& f : files) RemoveIfPresent(f);
  // Entry files no row named, as a store killed before the index was written leaves them.
  RemoveFilesNamed(folder_, [](const std::string& name) { return IsEntryFileName(name); });
}

}  // namespace vexlo
