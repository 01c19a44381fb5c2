#pragma once
// The chunk list of a PNG picture, in file order. It owns its chunks.

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/png/png_chunk.h"

namespace vexlo {

class TPNGList {
 public:
  uint32_t Count() const { return static_cast<uint32_t>(items_.size()); }
  // The chunk at index, nullptr when index is not below Count.
  TChunk* Item(uint32_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }
  // Stores chunk at index (freeing the one there); ignored outside the list.
  void SetItem(uint32_t index, std::unique_ptr<TChunk> chunk);
  void Add(std::unique_ptr<TChunk> chunk) { items_.push_back(std::move(chunk)); }
  // New slots are empty (nullptr); dropped slots free their chunks.
  void Resize(uint32_t count) { items_.resize(count); }
  void Clear() { items_.clear(); }
  // Takes the last occurrence of chunk out of the list and hands it over; nullptr when absent.
  std::unique_ptr<TChunk> DropItem(const TChunk* chunk);

  // The first chunk of class T or a class derived from it, nullptr when there is none.
  template <class T>
  T* FirstOfClass() const {
    for (const auto& c : items_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }

 private:
  std::vector<std::unique_ptr<TChunk>> items_;
};

}  // namespace vexlo
