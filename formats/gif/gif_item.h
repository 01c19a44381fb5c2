#pragma once
// Base of the objects that carry the blocks of a GIF stream.
#include <cstdint>
#include <string>

namespace vexlo {

class Stream;
class TGIFPicture;

enum class GIFVersion { Unknown = 0, v87a = 1, v89a = 2 };

// The version strings, entry (version - 1) x 3.
inline constexpr char kGIFVersionText[] = "87a89a";

class TGIFItem {
 public:
  explicit TGIFItem(TGIFPicture* owner) : OwnerImage_(owner) {}
  virtual ~TGIFItem() = default;
  TGIFItem(const TGIFItem&) = delete;
  TGIFItem& operator=(const TGIFItem&) = delete;

  TGIFPicture* OwnerImage() const { return OwnerImage_; }
  virtual GIFVersion ItemVersion() const { return GIFVersion::v87a; }
  // Relays to the owner's ReportWarning with this item as sender.
  virtual void Warn(int severity, const std::string& message) const;
  virtual void SaveToStream(Stream& stream) = 0;
  virtual void LoadFromStream(Stream& stream) = 0;
  // The item alone in a file of its own: SaveToFile replaces the file whole
  // (or leaves the old one on an error); LoadFromFile opens it read-only.
  virtual void SaveToFile(const std::string& path);
  virtual void LoadFromFile(const std::string& path);

 protected:
  TGIFPicture* OwnerImage_;
};

}  // namespace vexlo
