/*
 * An in-process clipboard in which every method holds the one mutex. Names map to format numbers
 * handed out upward from 0xC000, and each format holds one byte block that each SetData replaces.
 */
#include "platform/clipboard.h"

namespace vexlo {

ClipboardFormat MemoryClipboard::RegisterFormat(const std::string& name) {
  std::lock_guard lock(mutex_);
  auto it = names_.find(name);
  if (it != names_.end()) return it->second;
  ClipboardFormat f = next_++;
  names_.emplace(name, f);
  return f;
}

bool MemoryClipboard::HasFormat(ClipboardFormat format) const {
  std::lock_guard lock(mutex_);
  return data_.count(format) != 0;
}

bool MemoryClipboard::SetData(ClipboardFormat format, std::vector<uint8_t> data) {
  std::lock_guard lock(mutex_);
  data_[format] = std::move(data);
  return true;
}

std::optional<std::vector<uint8_t>> MemoryClipboard::GetData(ClipboardFormat format) const {
  std::lock_guard lock(mutex_);
  auto it = data_.find(format);
  if (it == data_.end()) return std::nullopt;
  // Returns a copy of the stored bytes, so the caller keeps them after Clear.
  return it->second;
}

void MemoryClipboard::Clear() {
  std::lock_guard lock(mutex_);
  data_.clear();
}

Clipboard& DefaultClipboard() {
  static MemoryClipboard clipboard;
  return clipboard;
}

}  // namespace vexlo
