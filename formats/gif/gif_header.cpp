/*
 * Implements the GIF header, its global colour table and the trailer. The table's hooks reach the
 * frames through the header's owning picture: they count and remap the indices of frames whose
 * active table is this one, and on a table change they clear the picture's palette and cached
 * bitmap. Saving recomputes the screen descriptor's packed byte, then writes the signature, the
 * descriptor and, when flagged, the table. Loading accepts the signature at the stream's position
 * or four bytes further on, and takes the table size from the packed byte.
 */
#include "formats/gif/gif_header.h"

#include <cctype>
#include <cstring>

#include "formats/gif/gif_exception.h"
#include "formats/gif/gif_picture.h"
#include "platform/stream.h"

namespace vexlo {

void TGIFItem::Warn(int severity, const std::string& message) const {
  // Without an owning picture, warnings are dropped.
  if (OwnerImage_) OwnerImage_->ReportWarning(this, severity, message);
}

// --- global table

bool TGIFGlobalColorMap::UseSort() {
  TGIFPicture* picture = Header_->OwnerImage();
  // Sorting by use is skipped when there is no picture or it has no frames.
  if (!picture || picture->Frames().Count() == 0) return false;
  return SortByUse();
}

void TGIFGlobalColorMap::Warn(int severity, const std::string& message) {
  if (TGIFPicture* picture = Header_->OwnerImage()) picture->ReportWarning(this, severity, message);
}

void TGIFGlobalColorMap::CountIndexUse(ColorUses& uses) {
  TGIFPicture* picture = Header_->OwnerImage();
  if (!picture) return;
  for (int f = 0; f < picture->Frames().Count(); ++f) {
    TGIFSubImage* frame = picture->Frames()[f];
    if (frame->ActiveColorMap() != this || !frame->HasFrameData()) continue;
    const uint8_t* p = frame->IndexBuffer();
    for (int64_t i = 0; i < frame->IndexSize(); ++i)
      if (p[i] < EntryCount()) ++uses[p[i]].Count;
  }
}

void TGIFGlobalColorMap::RemapIndices(const IndexMap& map) {
  TGIFPicture* picture = Header_->OwnerImage();
  if (!picture) return;
  for (int f = 0; f < picture->Frames().Count(); ++f) {
    TGIFSubImage* frame = picture->Frames()[f];
    if (frame->ActiveColorMap() != this) continue;
    uint8_t* p = frame->IndexBuffer();
    // Every index of each frame using this table is translated through the map.
    for (int64_t i = 0; i < frame->IndexSize(); ++i) p[i] = map[p[i]];
    if (frame->FrameTransparent() && frame->ControlExtension())
      frame->ControlExtension()->SetTransparentIndex(map[frame->ControlExtension()->TransparentIndex()]);
  }
}

void TGIFGlobalColorMap::TableChanged() {
  if (TGIFPicture* picture = Header_->OwnerImage()) {
    picture->SetPalette({});
    picture->DropImageBitmap();
  }
}

// --- header

GIFVersion TGIFHeader::ItemVersion() const {
  // Version 89a is needed only for a sorted global table or a non-zero aspect ratio; otherwise 87a
  // is used.
  return GlobalTable_.Sorted() || ScreenDescriptor_.AspectRatio != 0 ? GIFVersion::v89a : GIFVersion::v87a;
}

void TGIFHeader::PrepareScreenDescriptor() {
  uint8_t packed = 0;
  const int entries = GlobalTable_.EntryCount();
  // Bit 7 marks a global table and bit 3 marks it as sorted; bits 4–6 hold the colour resolution
  // and bits 0–2 the table size.
  if (entries > 0) packed = GlobalTable_.Sorted() ? 0x88 : 0x80;
  const int resolution = OwnerImage_ ? OwnerImage_->ImageColorResolution() : GlobalTable_.TableBits() - 1;
  packed |= static_cast<uint8_t>((resolution << 4) & 0x70);
  if (entries > 0) {
    // For example, a 256-entry table has TableBits 8, giving a size field of 7.
    packed |= static_cast<uint8_t>((GlobalTable_.TableBits() - 1) & 7);
  } else {
    const int bits = OwnerImage_ ? OwnerImage_->ImageBitsPerPixel() : 0;
    // Without a table, the size field comes from the picture's bits per pixel instead.
    packed |= static_cast<uint8_t>((bits - 1) & 7);
  }
  ScreenDescriptor_.Packed = packed;
}

void TGIFHeader::SaveToStream(Stream& stream) {
  const GIFVersion v = OwnerImage_ ? OwnerImage_->ImageVersion() : GIFVersion::Unknown;
  if (v == GIFVersion::Unknown) RaiseGIFError("Unsupported GIF version");
  char signature[6] = {'G', 'I', 'F'};
  // Picks three characters at offset (version − 1) × 3 of "87a89a"; v89a = 2 gives "89a".
  std::memcpy(signature + 3, kGIFVersionText + (static_cast<int>(v) - 1) * 3, 3);
  PrepareScreenDescriptor();
  uint8_t block[13];
  std::memcpy(block, signature, 6);
  // The descriptor's seven packed bytes are copied as they lie in memory.
  std::memcpy(block + 6, &ScreenDescriptor_, 7);
  stream.WriteBuffer(block, 13);
  if (ScreenDescriptor_.Packed & 0x80) GlobalTable_.WriteColorTable(stream);
}

void TGIFHeader::LoadFromStream(Stream& stream) {
  const int64_t p = stream.Position();
  char signature[6];
  ReadExact(stream, signature, 6);
  auto isGif = [&] {
    return std::toupper(static_cast<unsigned char>(signature[0])) == 'G' &&
           std::toupper(static_cast<unsigned char>(signature[1])) == 'I' &&
           std::toupper(static_cast<unsigned char>(signature[2])) == 'F';
  };
  if (!isGif()) {
    // Tries the signature again four bytes past the starting position before giving up.
    stream.SetPosition(p + 4);
    ReadExact(stream, signature, 6);
    if (!isGif()) RaiseGIFError("Invalid GIF signature");
  }
  ReadExact(stream, &ScreenDescriptor_, 7);
  if (ScreenDescriptor_.Packed & 0x80)
    GlobalTable_.ReadColorTable(stream, 2 << (ScreenDescriptor_.Packed & 7));
  else
    GlobalTable_.ClearColors();
}

void TGIFHeader::Assign(const TGIFHeader& source) {
  if (&source == this) return;
  GlobalTable_.Assign(source.GlobalTable_);
  ScreenDescriptor_ = source.ScreenDescriptor_;
}

void TGIFHeader::Assign(const TGIFColorMap& table) {
  GlobalTable_.ClearColors();
  // Adopting a bare colour table also resets the screen descriptor to zeros.
  ScreenDescriptor_ = {};
  GlobalTable_.Assign(table);
}

void TGIFTrailer::SaveToStream(Stream& stream) { StreamPutByte(stream, 0x3B); }

void TGIFTrailer::LoadFromStream(Stream& stream) {
  uint8_t b = 0;
  // An empty stream at this point gives no warning; only a byte other than 0x3B does.
  if (StreamTryGetByte(stream, b) && b != 0x3B) Warn(1, "Invalid Image trailer");
}

}  // namespace vexlo
