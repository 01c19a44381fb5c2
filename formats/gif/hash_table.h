#pragma once
// The LZW encoder's string table: open addressing over 8009 slots (a prime
// above twice the 4096 codes), each slot (key shl 12) or code with a 20-bit
// key (string code shl 8) or pixel. A slot whose upper 20 bits are all ones is empty.
#include <array>
#include <cstdint>

namespace vexlo {

class THashTable {
 public:
  static constexpr int kSlots = 8009;

  THashTable() { HashReset(); }
  void HashReset() { Slots_.fill(0xFFFFFFFFu); }
  void HashStore(uint32_t key, int code);
  // The code stored for the key, or -1.
  int HashFind(uint32_t key) const;

  static int HashSlot(uint32_t key) { return static_cast<int>((key ^ (key >> 4)) % kSlots); }
  static int HashProbeNext(int s) {
    if (s == 0) return kSlots - 1;
    const int n = 2 * s - kSlots;
    return n < 0 ? n + kSlots : n;
  }

 private:
  std::array<uint32_t, kSlots> Slots_;
};

}  // namespace vexlo
