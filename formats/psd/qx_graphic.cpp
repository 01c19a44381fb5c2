/*
 * Base of the file-backed bitmaps: keeps the header description next to the bitmap and gives
 * default answers that format classes override.
 */
#include "formats/psd/qx_graphic.h"

#include "platform/stream.h"

namespace vexlo {

void TQXGraphic::Assign(const Graphic& source) {
  // Only a TQXGraphic source brings ImageProperties; from any other source the old ones remain.
  if (auto* qx = dynamic_cast<const TQXGraphic*>(&source)) ImageProperties = qx->ImageProperties;
  Bitmap::Assign(source);
}

bool TQXGraphic::CanLoadFile(const std::string& path) {
  FileStream stream(path, FileMode::OpenRead);
  return CanLoadStream(stream);
}

bool TQXGraphic::CanLoadStream(Stream&) { return false; }

bool TQXGraphic::ReadImageInfo(Stream&, int) {
  ImageProperties.Reset();
  return false;
}

}  // namespace vexlo
