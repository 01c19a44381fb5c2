#pragma once
// TQXGraphic: a bitmap picture read from a file through the colour manager, with the
// description of the file it came from.
#include <string>

#include "formats/colour/color_manager.h"
#include "formats/psd/image_properties.h"
#include "platform/bitmap.h"

namespace vexlo {

class TQXGraphic : public Bitmap {
 public:
  TQXGraphic() = default;

  // A TQXGraphic source gives its ImageProperties first; then the bitmap's own assign.
  void Assign(const Graphic& source) override;

  // Opens the file read-only and asks CanLoadStream.
  virtual bool CanLoadFile(const std::string& path);
  // Whether the stream holds a picture of this class; the base answers false.
  virtual bool CanLoadStream(Stream& stream);
  // Fills ImageProperties from the file's header; the base resets them and answers false.
  virtual bool ReadImageInfo(Stream& stream, int index);

  TQXColorManager ColorManager;
  TImageProperties ImageProperties;
};

}  // namespace vexlo
