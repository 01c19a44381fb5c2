#pragma once
// Row decoders of the picture readers, and PackBits.
#include <cstdint>

namespace vexlo {

class TDecoder {
 public:
  virtual ~TDecoder() = default;
  // Decodes PackedSize bytes of Source into at most UnpackedSize bytes of Dest; returns the
  // bytes written. Never reads or writes outside the two sizes.
  virtual int64_t Decode(const uint8_t* source, uint8_t* dest, int64_t packed_size, int64_t unpacked_size) = 0;
  // Encodes Count bytes of Source into Dest; returns the bytes stored.
  virtual int64_t Encode(const uint8_t* source, uint8_t* dest, int64_t count) = 0;
  virtual void DecodeInit() {}
  virtual void DecodeEnd() {}
  virtual void EncodeInit() {}
  virtual void EncodeEnd() {}
};

class TPackbitsRLEDecoder : public TDecoder {
 public:
  int64_t Decode(const uint8_t* source, uint8_t* dest, int64_t packed_size, int64_t unpacked_size) override;
  // Stores nothing.
  int64_t Encode(const uint8_t* source, uint8_t* dest, int64_t count) override;
};

// PackBits with signed control bytes n: 0..127 copy the next n + 1 bytes; -127..-1 repeat
// the next byte 1 - n times; -128 does nothing. Runs are cut at the end of either buffer.
// Returns the bytes written.
int64_t UnpackBitsRow(const uint8_t* source, uint8_t* dest, int64_t packed_size, int64_t unpacked_size);

}  // namespace vexlo
