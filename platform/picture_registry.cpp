/*
 * Keeps a mutex-guarded list of extension entries in registration order, each with a description,
 * a factory and a type. Every lookup strips one leading dot and compares with SameTextAscii, and
 * each public method holds the mutex for its whole access to the list.
 */
#include "platform/picture_registry.h"

#include <algorithm>

namespace vexlo {

namespace {

std::string StripDot(const std::string& ext) { return (!ext.empty() && ext[0] == '.') ? ext.substr(1) : ext; }

}  // namespace

// Only A to Z are folded to lower case; other bytes, including non-ASCII ones, must match exactly,
// and strings of different lengths never match.
bool SameTextAscii(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

PictureRegistry& PictureRegistry::Instance() {
  static PictureRegistry registry;
  return registry;
}

void PictureRegistry::Register(const std::string& extension, const std::string& description, Factory factory,
                               std::type_index type) {
  std::string ext = StripDot(extension);
  std::lock_guard lock(mutex_);
  // Replacing in place keeps the entry's position for Entries and FileFilter. Because a match is
  // always replaced, the list holds at most one entry per extension, ignoring case.
  for (auto& e : entries_) {
    if (SameTextAscii(e.extension, ext)) {
      e = Entry{ext, description, std::move(factory), type};
      return;
    }
  }
  entries_.push_back(Entry{ext, description, std::move(factory), type});
}

void PictureRegistry::Unregister(const std::string& extension) {
  std::string ext = StripDot(extension);
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const Entry& e) { return SameTextAscii(e.extension, ext); });
}

void PictureRegistry::UnregisterType(std::type_index type) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const Entry& e) { return e.type == type; });
}

void PictureRegistry::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

bool PictureRegistry::Contains(const std::string& extension) const {
  std::string ext = StripDot(extension);
  std::lock_guard lock(mutex_);
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return SameTextAscii(e.extension, ext); });
}

std::string PictureRegistry::Description(const std::string& extension) const {
  std::string ext = StripDot(extension);
  std::lock_guard lock(mutex_);
  for (const auto& e : entries_)
    if (SameTextAscii(e.extension, ext)) return e.description;
  return "";
}

std::unique_ptr<Graphic> PictureRegistry::Create(const std::string& extension) const {
  std::string ext = StripDot(extension);
  Factory f;
  {
    std::lock_guard lock(mutex_);
    for (const auto& e : entries_)
      if (SameTextAscii(e.extension, ext)) f = e.factory;
  }
  // The factory is copied out and called after the lock is released, so a factory that itself uses
  // the registry does not deadlock on the non-recursive mutex.
  return f ? f() : nullptr;
}

std::vector<PictureRegistry::Entry> PictureRegistry::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::string PictureRegistry::FileFilter() const {
  std::lock_guard lock(mutex_);
  if (entries_.empty()) return "";
  std::string all;
  for (const auto& e : entries_) {
    if (!all.empty()) all += ';';
    all += "*." + e.extension;
  }
  // With entries "bmp" and "jpg" this starts "All (*.bmp;*.jpg)|*.bmp;*.jpg", and one description
  // pair per entry follows.
  std::string filter = "All (" + all + ")|" + all;
  for (const auto& e : entries_) filter += "|" + e.description + " (*." + e.extension + ")|*." + e.extension;
  return filter;
}

}  // namespace vexlo
