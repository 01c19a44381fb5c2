#include "formats/png/chunk_idat.h"

#include "formats/png/adam7_passes.h"
#include "formats/png/chunk_ihdr.h"
#include "formats/png/idat_writer.h"
#include "formats/png/png_errors.h"
#include "formats/png/png_geometry.h"
#include "formats/png/png_object.h"
#include "formats/png/row_fetchers.h"
#include "formats/png/row_filters.h"

namespace vexlo {

namespace {

void WriteRow(RowFilterChooser& filters, IdatWriter& out, uint64_t lineSize) {
  const uint8_t type = filters.ChooseRowFilter(lineSize);
  out.DeflateToIdat(&type, 1);
  out.DeflateToIdat(filters.Output(type), lineSize);
}

// The buffers must be those PrepareImageBuffers makes for the header fields.
bool BuffersMatchHeader(const TChunkIHDR& h) {
  if (h.Width == 0 || h.Height == 0) return false;
  const uint64_t depth = h.Dib.Header.BitCount;
  const uint64_t expectDepth = (h.ColorType == 2 || h.ColorType == 6) ? 24 : h.BitDepth == 16 ? 8 : h.BitDepth;
  if (depth != expectDepth) return false;
  if (h.DibStride < (depth * h.Width + 7) / 8 || h.PixelBits.size() != h.DibStride * h.Height) return false;
  if ((h.ColorType == 4 || h.ColorType == 6) && h.AlphaPlane.size() != uint64_t{h.Width} * h.Height) return false;
  return true;
}

}  // namespace

bool TChunkIDAT::EncodeImageData(Stream& stream) {
  TChunkIHDR& header = Header();
  TPNGObject& owner = *Owner();
  if (!HasRowFetcher(header.ColorType, header.BitDepth) || !BuffersMatchHeader(header))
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
    filters.ResetPrevious();
    if (lineSize == 0) continue;
    for (uint64_t y = p.FirstRow; y < header.Height; y += p.RowStep) {
      FetchPassRow(header, curve, static_cast<uint32_t>(y), p.FirstColumn, p.ColumnStep, passWidth, filters.Current());
      WriteRow(filters, out, lineSize);
    }
  }
}

}  // namespace vexlo
