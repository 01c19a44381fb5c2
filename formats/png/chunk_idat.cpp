/*
 * Moves the header chunk's pixel rows through the PNG filter and deflate layers. Loading checks
 * the header, builds two row buffers and walks the rows, either plainly or in the seven Adam7
 * passes. Each row is read through IdatReader, unfiltered against the row before it and stored.
 * Saving walks the same order: each row is fetched into the RowFilterChooser and deflated through
 * IdatWriter. On both sides the owner's InterlaceKind picks the order, and a value other than 0 or
 * 1 moves no rows.
 */
#include "formats/png/chunk_idat.h"

#include <cstring>
#include <utility>
#include <vector>

#include "formats/png/adam7_passes.h"
#include "formats/png/chunk_ihdr.h"
#include "formats/png/idat_reader.h"
#include "formats/png/idat_writer.h"
#include "formats/png/png_errors.h"
#include "formats/png/png_geometry.h"
#include "formats/png/png_object.h"
#include "formats/png/row_fetchers.h"
#include "formats/png/row_filters.h"
#include "formats/png/row_stores.h"

namespace vexlo {

namespace {

// The filter byte goes out before the row it filtered, matching ReadRow, which takes the row's
// first byte as its filter type.
void WriteRow(RowFilterChooser& filters, IdatWriter& out, uint64_t lineSize) {
  const uint8_t type = filters.ChooseRowFilter(lineSize);
  out.DeflateToIdat(&type, 1);
  out.DeflateToIdat(filters.Output(type), lineSize);
}

// Reads one row of lineSize bytes after its filter byte into current and undoes the filter
// against previous. A short row (the data ended inside it) keeps what arrived, the rest zero.
enum class RowRead { None, Short, Whole };

RowRead ReadRow(IdatReader& in, uint8_t* current, const uint8_t* previous, uint64_t lineSize, uint32_t step) {
  const size_t want = static_cast<size_t>(lineSize) + 1;
  const size_t got = in.ReadImageBytes(current, want);
  if (got == 0) return RowRead::None;
  if (got < want) std::memset(current + got, 0, want - got);
  // previous + 1 skips the previous row's own filter byte.
  UnfilterRow(current[0], current + 1, previous + 1, static_cast<size_t>(lineSize), step);
  return got < want ? RowRead::Short : RowRead::Whole;
}

}  // namespace

bool TChunkIDAT::LoadChunk(Stream& stream, const ChunkType& type, uint32_t size) {
  TChunkIHDR& header = Header();
  if (!IsAcceptedHeader(header.ColorType, header.BitDepth) || !header.HasImage())
    RaisePngError<EPngInvalidIHDR>(kPngInvalidIhdr);
  // Only grey types 0 and 4 get a ramp here. Palette type 3 is also palette-backed but gets none.
  if (header.PaletteBacked && (header.ColorType == 0 || header.ColorType == 4))
    PrepareGreyPalette(header, Owner()->LoadCurve);

  IdatReader in(stream, type, size);
  const LineGeometry g = LineGeometryOf(header.Width, header.ColorType, header.BitDepth);
  // Two row buffers with the filter byte first; the previous row starts all zero.
  std::vector<uint8_t> rows(2 * (static_cast<size_t>(g.LineSize) + 1), 0);
  uint8_t* current = rows.data();
  uint8_t* previous = rows.data() + g.LineSize + 1;
  if (Owner()->InterlaceKind == 0)
    ReadRowsPlain(in, current, previous);
  else if (Owner()->InterlaceKind == 1)
    ReadRowsAdam7(in, current, previous);
  in.FinishChunk();
  return true;
}

void TChunkIDAT::ReadRowsPlain(IdatReader& in, uint8_t* current, uint8_t* previous) {
  TChunkIHDR& header = Header();
  const ToneCurve& curve = Owner()->LoadCurve;
  const LineGeometry g = LineGeometryOf(header.Width, header.ColorType, header.BitDepth);
  for (uint32_t y = 0; y < header.Height; ++y) {
    const RowRead r = ReadRow(in, current, previous, g.LineSize, g.PixelStep);
    if (r == RowRead::None) return;
    StoreRow(header, curve, y, current + 1);
    if (r == RowRead::Short) return;
    // The row just decoded becomes the previous row for the next row's filter, and the other
    // buffer is overwritten next.
    std::swap(current, previous);
  }
}

void TChunkIDAT::ReadRowsAdam7(IdatReader& in, uint8_t* current, uint8_t* previous) {
  TChunkIHDR& header = Header();
  const ToneCurve& curve = Owner()->LoadCurve;
  const uint32_t step = LineGeometryOf(header.Width, header.ColorType, header.BitDepth).PixelStep;
  for (int pass = 0; pass < 7; ++pass) {
    const Adam7Pass& p = kAdam7Passes[pass];
    const uint32_t passWidth = Adam7PassWidth(header.Width, pass);
    const uint64_t lineSize = BytesForPixels(passWidth, header.ColorType, header.BitDepth);
    // Each pass filters only against its own rows, so the previous row restarts at zero for every
    // pass, even a skipped one.
    std::memset(previous, 0, static_cast<size_t>(lineSize) + 1);
    // A pass with no bytes per row has no rows in the data, filter bytes included. This happens,
    // for example, when its first column lies past the width (index 1 starts at column 4).
    if (lineSize == 0) continue;
    // A pass whose first row is at or past Height reads nothing.
    for (uint64_t y = p.FirstRow; y < header.Height; y += p.RowStep) {
      const RowRead r = ReadRow(in, current, previous, lineSize, step);
      // These breaks end only this pass; the later passes still try to read their rows.
      if (r == RowRead::None) break;
      StorePassRow(header, curve, static_cast<uint32_t>(y), p.FirstColumn, p.ColumnStep, passWidth, current + 1);
      if (r == RowRead::Short) break;
      std::swap(current, previous);
    }
  }
}

bool TChunkIDAT::EncodeImageData(Stream& stream) {
  TChunkIHDR& header = Header();
  TPNGObject& owner = *Owner();
  // The check comes before DeflateBegin, so a refused header writes nothing to stream.
  if (!HasRowFetcher(header.ColorType, header.BitDepth) || !header.HasImage())
    RaisePngError<EPngInvalidIHDR>(kPngInvalidIhdr);

  const LineGeometry g = LineGeometryOf(header.Width, header.ColorType, header.BitDepth);
  RowFilterChooser filters(owner.FilterSet, g.LineSize, g.PixelStep);
  IdatWriter out;
  out.DeflateBegin(stream, owner.DeflateLevel, owner.IdatLimit());
  if (owner.InterlaceKind == 0)
    EncodeRowsPlain(filters, out, g.LineSize);
  else if (owner.InterlaceKind == 1)
    EncodeRowsAdam7(filters, out);
  out.FlushIdat();
  out.DeflateClose();
  return true;
}

void TChunkIDAT::EncodeRowsPlain(RowFilterChooser& filters, IdatWriter& out, uint64_t lineSize) {
  const TChunkIHDR& header = Header();
  const ToneCurve& curve = Owner()->SaveCurve;
  for (uint32_t y = 0; y < header.Height; ++y) {
    FetchRow(header, curve, y, filters.Current());
    WriteRow(filters, out, lineSize);
  }
}

void TChunkIDAT::EncodeRowsAdam7(RowFilterChooser& filters, IdatWriter& out) {
  const TChunkIHDR& header = Header();
  const ToneCurve& curve = Owner()->SaveCurve;
  for (int pass = 0; pass < 7; ++pass) {
    const Adam7Pass& p = kAdam7Passes[pass];
    const uint32_t passWidth = Adam7PassWidth(header.Width, pass);
    const uint64_t lineSize = BytesForPixels(passWidth, header.ColorType, header.BitDepth);
    // This mirrors the zeroed previous row in ReadRowsAdam7, so each pass's first row is filtered
    // against zeros on both sides.
    filters.ResetPrevious();
    if (lineSize == 0) continue;
    for (uint64_t y = p.FirstRow; y < header.Height; y += p.RowStep) {
      FetchPassRow(header, curve, static_cast<uint32_t>(y), p.FirstColumn, p.ColumnStep, passWidth, filters.Current());
      WriteRow(filters, out, lineSize);
    }
  }
}

}  // namespace vexlo
