#pragma once
// A chunk of a PNG picture: the base class keeps the type and data of any chunk; the classes of
// the known types (chunk_*.h) add their fields. Chunks belong to a TPNGObject (their owner).

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace vexlo {

class Stream;
class TPNGObject;
class TChunkIHDR;

using ChunkType = std::array<uint8_t, 4>;

ChunkType ChunkTypeOf(std::string_view name);  // the first four characters, zero-padded
std::string_view ChunkTypeText(const ChunkType& type);

// The largest chunk data length a PNG file may hold.
inline constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu;

class TChunk {
 public:
  explicit TChunk(TPNGObject* owner);
  virtual ~TChunk() = default;
  TChunk(const TChunk&) = delete;
  TChunk& operator=(const TChunk&) = delete;

  // The type name of the class ("IHDR"); empty for a plain TChunk.
  virtual std::string_view ChunkName() const { return {}; }
  // A new chunk of the same class owned by owner (the virtual constructor).
  virtual std::unique_ptr<TChunk> NewOfSameClass(TPNGObject* owner) const;
  // Copies the type and the data; classes that need a source of their own class raise EPngError.
  virtual void CopyFrom(const TChunk& source);
  // Called after the length and the type were read: reads size data bytes and the CRC and checks
  // it. A length above kMaxChunkLength or beyond the stream's end raises EPngUnexpectedEnd before
  // anything is allocated; a CRC mismatch raises EPngInvalidCRC. The classes of known types read
  // their fields from the data after this check. Answers true, faults raise; the result stays a
  // Boolean because the chunk loop of the reader stops on false.
  virtual bool LoadChunk(Stream& stream, const ChunkType& type, uint32_t size);
  // Writes the chunk; answers whether it was written.
  virtual bool SaveChunk(Stream& stream);

  // Length, type, data and CRC of the chunk as it stands.
  bool WriteChunk(Stream& stream);

  // The data buffer is always one byte longer than DataSize; contents are kept up to the smaller size.
  void SetDataSize(uint32_t n);
  uint32_t DataSize() const { return dataSize_; }
  uint8_t* Data() { return data_.data(); }
  const uint8_t* Data() const { return data_.data(); }

  const ChunkType& Type() const { return type_; }
  void SetType(const ChunkType& type) { type_ = type; }
  TPNGObject* Owner() const { return owner_; }

 protected:
  // The owner's header chunk (raises EPNGHeaderNotPresent without one).
  TChunkIHDR& Header() const;
  void InitType();  // ChunkType := ChunkName when that has four characters

 private:
  TPNGObject* owner_;
  std::vector<uint8_t> data_;
  uint32_t dataSize_ = 0;
  ChunkType type_{};
};

// Helper for the classes of known types: name and virtual constructor.
template <class Derived, class Base = TChunk>
class TChunkOf : public Base {
 public:
  explicit TChunkOf(TPNGObject* owner) : Base(owner) { this->InitType(); }
  std::string_view ChunkName() const override { return Derived::kName; }
  std::unique_ptr<TChunk> NewOfSameClass(TPNGObject* owner) const override {
    return std::make_unique<Derived>(owner);
  }
};

}  // namespace vexlo
