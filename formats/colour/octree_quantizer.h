#pragma once
// Octree colour quantiser. Colours are inserted from the root, one bit of each
// channel per level (level 0 the most significant); after every pixel the
// deepest, most recently created inner node is merged into a leaf while there
// are more leaves than the limit. A picture with at most ColorLimit colours
// keeps them exactly.
#include <array>
#include <cstdint>
#include <memory>

namespace vexlo {

struct TOctreeNode {
  bool Leaf = false;
  int64_t Hits = 0;
  // 64-bit: a large picture overflows 32-bit sums of 255s.
  int64_t SumR = 0, SumG = 0, SumB = 0;
  TOctreeNode* NextInLevel = nullptr;
  std::array<std::unique_ptr<TOctreeNode>, 8> Children;
};

// A colour-table entry in the stored order blue, green, red, reserved.
struct QuadEntry {
  uint8_t rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
  friend bool operator==(const QuadEntry&, const QuadEntry&) = default;
};

class TColorQuantizer {
 public:
  TColorQuantizer(int colorLimit, int depthBits);
  ~TColorQuantizer();
  TColorQuantizer(const TColorQuantizer&) = delete;
  TColorQuantizer& operator=(const TColorQuantizer&) = delete;

  // Adds one pixel and reduces the tree to at most ColorLimit leaves.
  void AddPixel(uint8_t red, uint8_t green, uint8_t blue);
  // Adds every pixel of a block of 24-bit rows (bytes blue, green, red), top row first.
  void QuantizeRows(const uint8_t* const* rows, int width, int height);
  // Writes the leaf colours depth-first, children 0..7, into the table (at most
  // 256 entries); later entries are left as they are.
  void OctreeColorTable(QuadEntry* table) const;

  int LeafTotal() const { return LeafTotal_; }
  const TOctreeNode* Root() const { return Root_.get(); }

 private:
  bool OctreeReduceOne();
  std::unique_ptr<TOctreeNode> NewNode(int level);

  std::unique_ptr<TOctreeNode> Root_;
  int LeafTotal_ = 0;
  std::array<TOctreeNode*, 8> LevelLists_{};
  int ColorLimit_;
  int DepthBits_;
};

}  // namespace vexlo
