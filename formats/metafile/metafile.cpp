/*
 * Keeps a metafile as its whole file bytes plus the parsed header. Loading reads the rest of the
 * stream and parses the header before replacing either member, so a throw leaves the picture
 * unchanged. Saving writes the stored bytes back as read. Drawing builds a fresh MetafilePlayer on
 * each call, so no playback state carries over from one draw to the next.
 */
#include "formats/metafile/metafile.h"

#include "formats/metafile/metafile_player.h"
#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/picture_registry.h"
#include "platform/stream.h"

namespace vexlo {

std::unique_ptr<Graphic> TMetafile::NewInstance() const { return std::make_unique<TMetafile>(); }

void TMetafile::LoadFromStream(Stream& stream) {
  const int64_t size = stream.Remaining();
  // A zero or negative remaining length is refused, as well as one above the cap.
  if (size <= 0 || size > kMaxFileBytes) throw EInvalidGraphic("Invalid metafile");
  std::vector<uint8_t> data(static_cast<size_t>(size));
  stream.ReadBuffer(data.data(), size);
  const MetafileHeader header = ParseMetafileHeader(data);
  data_ = std::move(data);
  header_ = header;
  Changed(this);
}

void TMetafile::SaveToStream(Stream& stream) {
  if (data_.empty()) throw EInvalidGraphicOperation("The metafile is empty");
  stream.WriteBuffer(data_.data(), static_cast<int64_t>(data_.size()));
}

void TMetafile::Assign(const Graphic& source) {
  if (const auto* other = dynamic_cast<const TMetafile*>(&source)) {
    // Assigning a metafile to itself returns without a change notification.
    if (other == this) return;
    data_ = other->data_;
    header_ = other->header_;
    Changed(this);
    return;
  }
  Graphic::Assign(source);
}

void TMetafile::Draw(Bitmap& target, const Rect& dest) {
  if (data_.empty() || dest.IsEmpty() || target.Empty()) return;
  MetafilePlayer player(data_, header_, target, dest);
  player.Play();
}

void RegisterMetafileFormats() {
  PictureRegistry& registry = PictureRegistry::Instance();
  registry.Register<TMetafile>("emf", "Enhanced Metafile");
  registry.Register<TMetafile>("wmf", "Windows Metafile");
}

void UnregisterMetafileFormats() { PictureRegistry::Instance().UnregisterClass<TMetafile>(); }

}  // namespace vexlo
