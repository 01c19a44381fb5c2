/*
 * Turns a bitmap into a file in one of six formats. Each writer works on a 24-bit copy, so the
 * caller's bitmap keeps its depth. WriteFrameFile picks the writer by format.
 * WriteFrameFileOrReport turns a thrown std::exception into a show_message call and a false
 * result.
 */
#include "app/export/frame_writers.h"

#include <exception>

#include "formats/gif/gif_picture.h"
#include "formats/pdf/pdf_exporter.h"
#include "formats/png/png_object.h"
#include "platform/jpeg_image.h"
#include "platform/stream.h"

namespace vexlo {

namespace {

Bitmap As24Bit(const Bitmap& bitmap) {
  // Copies even when the bitmap is already 24 bits, so the const argument is left unchanged.
  Bitmap copy(bitmap);
  if (copy.GetPixelFormat() != PixelFormat::pf24bit) copy.SetPixelFormat(PixelFormat::pf24bit);
  return copy;
}

}  // namespace

void WriteBmpFile(const Bitmap& bitmap, const std::string& path) {
  Bitmap copy = As24Bit(bitmap);
  copy.SaveToFile(path);
}

void WriteJpegFile(const Bitmap& bitmap, const std::string& path) {
  JpegImage jpeg;
  jpeg.SetCompressionQuality(80);
  jpeg.SetSmoothing(true);
  jpeg.Assign(As24Bit(bitmap));
  jpeg.Compress();
  jpeg.SaveToFile(path);
}

void WritePngFile(const Bitmap& bitmap, const std::string& path) {
  TPNGObject png;
  png.Assign(As24Bit(bitmap));
  png.DeflateLevel = 7;
  png.SaveToFile(path);
}

void WriteGifFile(const Bitmap& bitmap, const std::string& path) {
  TGIFPicture gif;
  gif.DitherMethod = 1;
  gif.PaletteMethod = 7;
  gif.FrameEncoding = 0;
  gif.Assign(As24Bit(bitmap));
  gif.SaveToFile(path);
}

void WritePdfFile(const Bitmap& bitmap, const std::string& path) {
  TPDFExporter exporter;
  exporter.ExportBitmap(As24Bit(bitmap), path);
}

void WriteHtmlFile(const Bitmap& bitmap, const std::string& path, HtmlStyle style, int max_width) {
  const std::string html = BuildHtmlPage(As24Bit(bitmap), style, max_width);
  // The whole page is built in memory first, then handed to WriteFileReplacing in a single
  // WriteBuffer call.
  WriteFileReplacing(path, [&](Stream& s) { s.WriteBuffer(html.data(), int64_t(html.size())); });
}

void WriteFrameFile(SaveFormat format, const Bitmap& bitmap, const std::string& path, HtmlStyle style,
                    int max_width) {
  switch (format) {
    // Each case returns the writer's void call; style and max_width reach only the HTML writer.
    case SaveFormat::Bmp: return WriteBmpFile(bitmap, path);
    case SaveFormat::Jpeg: return WriteJpegFile(bitmap, path);
    case SaveFormat::Png: return WritePngFile(bitmap, path);
    case SaveFormat::Gif: return WriteGifFile(bitmap, path);
    case SaveFormat::Pdf: return WritePdfFile(bitmap, path);
    case SaveFormat::Html: return WriteHtmlFile(bitmap, path, style, max_width);
  }
}

bool WriteFrameFileOrReport(SaveFormat format, const Bitmap& bitmap, const std::string& path,
                            const std::function<void(const std::string& message)>& show_message, HtmlStyle style,
                            int max_width) {
  try {
    WriteFrameFile(format, bitmap, path, style, max_width);
  } catch (const std::exception& e) {
    // show_message is called inside the handler, so any exception it throws leaves this function
    // instead of false being returned.
    if (show_message) show_message(e.what());
    return false;
  }
  return true;
}

}  // namespace vexlo
