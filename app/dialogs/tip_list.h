#pragma once
// The tips of the tip window: the lines of vexlo.tip and the index of the one shown.
// Next and Previous wrap around at both ends.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexlo {

// A tip file larger than this is not read.
inline constexpr int64_t kMaxTipFileBytes = int64_t{1} << 20;

// ProgramFolder() + "vexlo.tip".
std::string DefaultTipFilePath();

class TipList {
 public:
  // One tip per line; lines end with LF, CRLF or CR, and a last line without an end
  // counts. A leading UTF-8 byte-order mark is dropped.
  void LoadFromText(std::string_view text);
  // A missing, unreadable or oversized file (or one that is not a regular file)
  // leaves the list empty.
  void LoadFromFile(const std::string& path);

  int32_t Count() const { return static_cast<int32_t>(tips_.size()); }
  bool Empty() const { return tips_.empty(); }
  int32_t Index() const { return index_; }
  // The tip at Index(); empty when there are none.
  const std::string& Current() const;

  // Nothing when the list is empty; from the last tip Next goes to the first, from the
  // first Previous goes to the last.
  void Next();
  void Previous();

 private:
  std::vector<std::string> tips_;
  int32_t index_ = 0;
};

}  // namespace vexlo
