/*
 * SetItem ignores indexes outside the list. DropItem scans from the end, so the last slot holding
 * the chunk is erased and its ownership returned.
 */
#include "formats/png/png_list.h"

namespace vexlo {

void TPNGList::SetItem(uint32_t index, std::unique_ptr<TChunk> chunk) {
  if (index < items_.size()) items_[index] = std::move(chunk);
}

std::unique_ptr<TChunk> TPNGList::DropItem(const TChunk* chunk) {
  for (size_t i = items_.size(); i-- > 0;) {
    if (items_[i].get() == chunk) {
      std::unique_ptr<TChunk> taken = std::move(items_[i]);
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
      return taken;
    }
  }
  return nullptr;
}

}  // namespace vexlo
