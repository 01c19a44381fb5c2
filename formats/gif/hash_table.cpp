#include "formats/gif/hash_table.h"

namespace vexlo {

namespace {
constexpr uint32_t kEmptyKey = 0xFFFFF000u;
}

void THashTable::HashStore(uint32_t key, int code) {
  int s = HashSlot(key);
  // Doubling mod 8009 cycles through 4004 slots only; when that cycle is full,
  // take any empty slot (the table holds at most 4096 of 8009). HashFind may
  // then miss the key, which costs compression, never correctness.
  for (int probes = 0; (Slots_[s] & kEmptyKey) != kEmptyKey; ++probes) {
    if (probes >= kSlots) {
      s = 0;
      while ((Slots_[s] & kEmptyKey) != kEmptyKey) ++s;
      break;
    }
    s = HashProbeNext(s);
  }
  Slots_[s] = (key << 12) | (static_cast<uint32_t>(code) & 0xFFF);
}

int THashTable::HashFind(uint32_t key) const {
  int s = HashSlot(key);
  const uint32_t want = key << 12;
  for (int probes = 0; probes < kSlots; ++probes) {
    const uint32_t slot = Slots_[s];
    if ((slot & kEmptyKey) == kEmptyKey) return -1;
    if ((slot & kEmptyKey) == want) return static_cast<int>(slot & 0xFFF);
    s = HashProbeNext(s);
  }
  return -1;
}

}  // namespace vexlo
