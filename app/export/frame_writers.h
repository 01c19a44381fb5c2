#pragma once
// One writer per format. Each takes a bitmap (converted to 24 bits per pixel
// on a copy when it has another depth) and a path, and either writes the whole
// file or throws a vexlo::Exception (or std::exception) leaving no file behind
// and any earlier file of that name unchanged.
#include <functional>
#include <string>

#include "app/export/save_format.h"
#include "app/export/html_page.h"
#include "platform/bitmap.h"

namespace vexlo {

// A 24-bit Windows bitmap file.
void WriteBmpFile(const Bitmap& bitmap, const std::string& path);
// JPEG of quality 80, smoothing on.
void WriteJpegFile(const Bitmap& bitmap, const std::string& path);
// PNG deflated at level 7.
void WritePngFile(const Bitmap& bitmap, const std::string& path);
// GIF: Floyd-Steinberg dithering (1), octree palette (7), LZW frames (0).
void WriteGifFile(const Bitmap& bitmap, const std::string& path);
// One-page PDF through TPDFExporter.
void WritePdfFile(const Bitmap& bitmap, const std::string& path);
// The text-art page; the file holds exactly BuildHtmlPage's text.
void WriteHtmlFile(const Bitmap& bitmap, const std::string& path, HtmlStyle style, int max_width);

// Dispatch by format; style and max_width are used by Html only.
void WriteFrameFile(SaveFormat format, const Bitmap& bitmap, const std::string& path,
                    HtmlStyle style = HtmlStyle::Color, int max_width = 0);

// WriteFrameFile; on failure the error's text goes to show_message (when set) and
// false is returned.
bool WriteFrameFileOrReport(SaveFormat format, const Bitmap& bitmap, const std::string& path,
                            const std::function<void(const std::string& message)>& show_message,
                            HtmlStyle style = HtmlStyle::Color, int max_width = 0);

}  // namespace vexlo
