/*
 * Quantises colours with an octree that lives only as long as one TColorQuantizer. AddPixel walks
 * from the root, creating nodes through NewNode, and adds the pixel to the leaf at depth
 * DepthBits_. NewNode counts leaves in LeafTotal_ and pushes each inner node onto the head of its
 * level list. After each pixel, OctreeReduceOne takes the head of the deepest non-empty list and
 * folds its children into it until the limit is met. OctreeColorTable then writes the average
 * colour of each leaf.
 */
#include "formats/colour/octree_quantizer.h"

#include <vector>

namespace vexlo {

namespace {
// One mask bit per level, starting at bit 7 for level 0.
constexpr uint8_t kLevelMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

void FreeTree(std::unique_ptr<TOctreeNode>& node) {
  // Children 7 down to 0 first, then the node; the depth is at most 9.
  if (!node) return;
  for (int i = 7; i >= 0; --i) FreeTree(node->Children[i]);
  node.reset();
}

void CollectColors(const TOctreeNode* node, QuadEntry* table, int& next) {
  if (node->Leaf) {
    // Leaves past the 256th are skipped, so the table never overflows.
    if (next >= 256) return;
    QuadEntry& q = table[next++];
    if (node->Hits > 0) {
      // The average is the sum divided by the hit count, truncated.
      q.rgbRed = static_cast<uint8_t>(node->SumR / node->Hits);
      q.rgbGreen = static_cast<uint8_t>(node->SumG / node->Hits);
      q.rgbBlue = static_cast<uint8_t>(node->SumB / node->Hits);
    } else {
      q.rgbRed = q.rgbGreen = q.rgbBlue = 0;
    }
    q.rgbReserved = 0;
    return;
  }
  for (const auto& child : node->Children)
    if (child) CollectColors(child.get(), table, next);
}
}  // namespace

// The depth is clamped to 1..8. colorLimit is used as given; a limit below 1 reduces until the
// root itself is a leaf.
TColorQuantizer::TColorQuantizer(int colorLimit, int depthBits)
    : ColorLimit_(colorLimit), DepthBits_(depthBits < 1 ? 1 : depthBits > 8 ? 8 : depthBits) {}

TColorQuantizer::~TColorQuantizer() { FreeTree(Root_); }

std::unique_ptr<TOctreeNode> TColorQuantizer::NewNode(int level) {
  auto node = std::make_unique<TOctreeNode>();
  // Nodes at DepthBits_ are leaves. Inner nodes go onto the front of their level's list, so the
  // head is always the newest node.
  if (level == DepthBits_) {
    node->Leaf = true;
    ++LeafTotal_;
  } else {
    node->NextInLevel = LevelLists_[level];
    LevelLists_[level] = node.get();
  }
  return node;
}

void TColorQuantizer::AddPixel(uint8_t red, uint8_t green, uint8_t blue) {
  // Walking through the owning slot lets a missing child be created in place.
  std::unique_ptr<TOctreeNode>* slot = &Root_;
  for (int level = 0;; ++level) {
    if (!*slot) *slot = NewNode(level);
    TOctreeNode* node = slot->get();
    if (node->Leaf) {
      node->Hits += 1;
      node->SumR += red;
      node->SumG += green;
      node->SumB += blue;
      break;
    }
    const uint8_t mask = kLevelMask[level];
    // Each channel adds one bit of the index. For example, at level 0, red 0x80, green 0x00 and
    // blue 0x80 give 4|1 = 5.
    const int child = ((red & mask) ? 4 : 0) | ((green & mask) ? 2 : 0) | ((blue & mask) ? 1 : 0);
    slot = &node->Children[child];
  }
  // The loop also stops when nothing is left to merge.
  while (LeafTotal_ > ColorLimit_ && OctreeReduceOne()) {
  }
}

void TColorQuantizer::QuantizeRows(const uint8_t* const* rows, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* p = rows[y];
    // The bytes are blue, green, red, so p[2] is red.
    for (int x = 0; x < width; ++x, p += 3) AddPixel(p[2], p[1], p[0]);
  }
}

bool TColorQuantizer::OctreeReduceOne() {
  // Level 0 is not tested in the loop; it is read below, and there it holds only the root.
  int level = DepthBits_ - 1;
  while (level > 0 && LevelLists_[level] == nullptr) --level;
  TOctreeNode* node = LevelLists_[level];
  if (node == nullptr) return false;  // the root is already a leaf
  // The node is unlinked for good; once it is a leaf it never goes back into a list.
  LevelLists_[level] = node->NextInLevel;
  node->NextInLevel = nullptr;
  int64_t r = 0, g = 0, b = 0;
  int merged = 0;
  for (auto& child : node->Children) {
    if (!child) continue;
    node->Hits += child->Hits;
    r += child->SumR;
    g += child->SumG;
    b += child->SumB;
    FreeTree(child);
    ++merged;
  }
  node->Leaf = true;
  node->SumR = r;
  node->SumG = g;
  node->SumB = b;
  // All lists below are empty, so the children are leaves. For example, folding 3 of them gives a
  // net change of -2.
  LeafTotal_ = LeafTotal_ - merged + 1;
  return true;
}

// table needs room for 256 entries. Entries past the leaf count are not touched.
void TColorQuantizer::OctreeColorTable(QuadEntry* table) const {
  int next = 0;
  if (Root_) CollectColors(Root_.get(), table, next);
}

}  // namespace vexlo
