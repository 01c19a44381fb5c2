/*
 * Implements the picture's lifetime, its header access and the two ways of filling it: copying
 * another picture chunk by chunk, or building a fresh chunk set from a bitmap. Every chunk sits in
 * Chunks, and the header is recognised only at index 0, so HasHeader and HeaderChunk depend on
 * IHDR being placed first. DropChunks is the common reset: curves to identity, list emptied and
 * text inflate budget refilled. Both filling paths call it before adding chunks and finish with
 * Changed.
 */
#include "formats/png/png_object.h"

#include <algorithm>
#include <cstring>

#include "formats/png/chunk_idat.h"
#include "formats/png/chunk_iend.h"
#include "formats/png/chunk_ihdr.h"
#include "formats/png/chunk_plte.h"
#include "formats/png/chunk_trns.h"
#include "formats/png/png_errors.h"
#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/stream.h"

namespace vexlo {

// LoadCurve and SaveCurve start as zeros, so the identity has to be filled in here.
TPNGObject::TPNGObject() { ResetCurves(); }

TPNGObject::~TPNGObject() { DropChunks(); }

std::unique_ptr<Graphic> TPNGObject::NewInstance() const { return std::make_unique<TPNGObject>(); }

int TPNGObject::Width() const { return HasHeader() ? static_cast<int>(HeaderChunk().Width) : 0; }
int TPNGObject::Height() const { return HasHeader() ? static_cast<int>(HeaderChunk().Height) : 0; }

void TPNGObject::SetWidth(int) { RaisePngError<EPngError>(kPngCannotResize); }
void TPNGObject::SetHeight(int) { RaisePngError<EPngError>(kPngCannotResize); }

void TPNGObject::ResetCurves() {
  // Entry i maps to i, so a curve leaves every 8-bit sample unchanged.
  for (int i = 0; i < 256; ++i) LoadCurve[i] = SaveCurve[i] = static_cast<uint8_t>(i);
}

void TPNGObject::DropChunks() {
  ResetCurves();
  Chunks.Clear();
  // Refilled together with the chunk reset, so each new set of chunks gets the whole budget again.
  textInflateBudget_ = kMaxInflatedText;
}

// Only index 0 counts: an IHDR chunk elsewhere in the list does not make a header.
bool TPNGObject::HasHeader() const { return dynamic_cast<TChunkIHDR*>(Chunks.Item(0)) != nullptr; }

TChunkIHDR& TPNGObject::HeaderChunk() const {
  auto* header = dynamic_cast<TChunkIHDR*>(Chunks.Item(0));
  if (header == nullptr) RaisePngError<EPNGHeaderNotPresent>(kPngHeaderNotPresent);
  return *header;
}

// For example, 1000 is stored as 65535 and 0xFFFFFFFF as 0x7FFFFFFF.
void TPNGObject::SetIdatLimit(uint32_t value) { idatLimit_ = std::clamp<uint32_t>(value, 65535, kMaxChunkLength); }

void TPNGObject::SaveToStream(Stream& stream) {
  stream.WriteBuffer(kPngSignature, sizeof kPngSignature);
  // Empty slots, which Resize can leave, are skipped instead of written.
  for (uint32_t i = 0; i < Chunks.Count(); ++i)
    if (TChunk* chunk = Chunks.Item(i)) chunk->SaveChunk(stream);
}

void TPNGObject::CopyFromPng(const TPNGObject& source) {
  // Returning early matters: DropChunks below would free the source's own chunks before they were
  // copied.
  if (&source == this) return;
  InterlaceKind = source.InterlaceKind;
  SetIdatLimit(source.IdatLimit());
  DeflateLevel = source.DeflateLevel;
  FilterSet = source.FilterSet;
  DropChunks();
  // Resizing first keeps each copy at its source index, empty slots included, so the header stays
  // at index 0.
  Chunks.Resize(source.Chunks.Count());
  for (uint32_t i = 0; i < source.Chunks.Count(); ++i) {
    const TChunk* from = source.Chunks.Item(i);
    if (from == nullptr) continue;
    std::unique_ptr<TChunk> chunk = from->NewOfSameClass(this);
    TChunk* raw = chunk.get();
    Chunks.SetItem(i, std::move(chunk));  // in place first: CopyFrom may reach the header
    raw->CopyFrom(*from);
  }
  Changed(this);
}

void TPNGObject::Assign(const Graphic& source) {
  if (const auto* png = dynamic_cast<const TPNGObject*>(&source)) {
    CopyFromPng(*png);
  } else if (const auto* bitmap = dynamic_cast<const Bitmap*>(&source)) {
    AssignFromBitmap(*bitmap, bitmap->Transparent(), bitmap->TransparentColor());
  } else {
    Graphic::Assign(source);
  }
}

void TPNGObject::AssignFromBitmap(const Bitmap& bitmap, bool transparent, Color key) {
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) RaisePngError<EPngError>(kPngEmptyBitmap);
  const int bits = bitmap.BitsPerPixel();
  // For indexed pictures, the bitmap's bit count becomes BitDepth unchanged.
  const bool indexed = bits < 16;

  DropChunks();
  auto header = std::make_unique<TChunkIHDR>(this);
  TChunkIHDR* h = header.get();
  // Added first so it lands at index 0, where HeaderChunk looks for it. The order of the adds is
  // the chunk order SaveToStream writes.
  Chunks.Add(std::move(header));
  TChunkPLTE* plte = nullptr;
  if (indexed) {
    auto p = std::make_unique<TChunkPLTE>(this);
    plte = p.get();
    Chunks.Add(std::move(p));
  }
  TChunktRNS* trns = nullptr;
  if (transparent) {
    auto t = std::make_unique<TChunktRNS>(this);
    trns = t.get();
    Chunks.Add(std::move(t));
  }
  Chunks.Add(std::make_unique<TChunkIDAT>(this));
  Chunks.Add(std::make_unique<TChunkIEND>(this));

  // The header fields, then the pixels as a bottom-up DIB: palette bitmaps at their own depth with
  // their colour table, all others as 24-bit B, G, R.
  h->Width = static_cast<uint32_t>(bitmap.Width());
  h->Height = static_cast<uint32_t>(bitmap.Height());
  h->BitDepth = indexed ? static_cast<uint8_t>(bits) : 8;
  h->ColorType = indexed ? 3 : 2;
  h->CompressionMethod = 0;
  h->FilterMethod = 0;
  h->InterlaceMethod = 0;
  // Runs after all header fields are set and before any PixelRow call below.
  h->PrepareImageBuffers();

  const Bitmap* rows = &bitmap;
  Bitmap converted;
  // Non-indexed bitmaps that are not already 24-bit are converted in a separate Bitmap, and rows
  // then points there.
  if (!indexed && bitmap.GetPixelFormat() != PixelFormat::pf24bit) {
    converted = bitmap;
    converted.SetPixelFormat(PixelFormat::pf24bit);
    rows = &converted;
  }
  // The smaller of the two row sizes is copied, so neither row is overrun whatever padding each
  // has.
  const size_t rowBytes = static_cast<size_t>(std::min<int64_t>(rows->RowBytes(), static_cast<int64_t>(h->DibStride)));
  for (uint32_t y = 0; y < h->Height; ++y) std::memcpy(h->PixelRow(y), rows->ScanLine(static_cast<int>(y)), rowBytes);
  if (indexed) {
    std::vector<RGBQuad> palette = bitmap.Palette();
    if (palette.empty()) palette = Bitmap::DefaultPalette(bitmap.GetPixelFormat());
    // At most 256 entries are copied; a shorter palette leaves the later table entries as they
    // were.
    std::copy_n(palette.begin(), std::min<size_t>(palette.size(), 256), h->Dib.Colors.begin());
    // For example, a 4-bit bitmap gives 1 shl 4 = 16 entries.
    plte->EntryCount = 1u << bits;
  }
  if (trns != nullptr && !trns->SetKey(key)) {
    // A key that is no palette colour marks nothing transparent: no tRNS chunk.
    Chunks.DropItem(trns);
  }
  Changed(this);
}

}  // namespace vexlo
