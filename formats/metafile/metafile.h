#pragma once
// Windows metafiles (WMF, with or without placeable header, and EMF) as a picture: the
// file's bytes and header, drawn by playing the records (metafile_player.h lists what is
// drawn). Read only.
#include <cstdint>
#include <memory>
#include <vector>

#include "formats/metafile/metafile_header.h"
#include "platform/graphic.h"

namespace vexlo {

class TMetafile : public Graphic {
 public:
  // The largest file read (it is read whole into memory).
  static constexpr int64_t kMaxFileBytes = int64_t{64} << 20;

  const char* ClassName() const override { return "Metafile"; }
  std::unique_ptr<Graphic> NewInstance() const override;

  // The picture's size in pixels at 96 per inch (0 when empty).
  int Width() const override { return data_.empty() ? 0 : header_.Width; }
  int Height() const override { return data_.empty() ? 0 : header_.Height; }
  bool Empty() const override { return data_.empty(); }
  bool Enhanced() const { return header_.Kind == MetafileKind::Emf; }
  const MetafileHeader& Header() const { return header_; }

  // Reads from the stream's position to its end; EInvalidGraphic for a file above
  // kMaxFileBytes or a header that cannot be read (the picture is then unchanged).
  void LoadFromStream(Stream& stream) override;
  // Writes the file's bytes as read; an empty picture raises EInvalidGraphicOperation.
  void SaveToStream(Stream& stream) override;
  // Another metafile is copied; anything else: the platform's conversion error.
  void Assign(const Graphic& source) override;
  // Plays the records with the picture mapped onto dest, clipped to the 24- or 32-bit target.
  // Nothing but the records' own drawing touches the target.
  void Draw(Bitmap& target, const Rect& dest) override;

 private:
  std::vector<uint8_t> data_;
  MetafileHeader header_;
};

// Registers "emf" and "wmf" with the picture registry.
void RegisterMetafileFormats();
void UnregisterMetafileFormats();

}  // namespace vexlo
