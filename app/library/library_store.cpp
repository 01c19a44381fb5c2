#include "app/library/library_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <vector>

#include "app/common/program_folder.h"
#include "app/common/smooth_resize.h"
#include "app/dialogs/image_name_rule.h"
#include "app/library/entry_key.h"
#include "app/library/library_files.h"
#include "platform/exceptions.h"
#include "platform/stream.h"

namespace vexlo {

namespace {

void RemoveIfPresent(const std::string& path) {
  if (!path.empty()) ::unlink(path.c_str());  // a file already gone is fine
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
    : folder_(AppendBackslash(folder)), index_(folder_ + kLibraryIndexFile) {}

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

void LibraryStore::Delete(int row) {
  const std::string frame = FramePath(row);
  const std::string thumbnail = ThumbnailPath(row);
  index_.Erase(row);
  RemoveIfPresent(thumbnail);
  RemoveIfPresent(frame);
}

void LibraryStore::Clear() {
  std::vector<std::string> files;
  for (int row = 0; row < Count(); ++row) {
    files.push_back(ThumbnailPath(row));
    files.push_back(FramePath(row));
  }
  index_.Clear();
  for (const std::string& f : files) RemoveIfPresent(f);
}

}  // namespace vexlo
