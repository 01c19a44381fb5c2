#pragma once
// Image creators: turn a platform graphic into an image XObject, looked up by name
// ("Pdf-Jpeg", "Pdf-Bitmap"). The image is direct and belongs to the caller until it is
// added to a document.
#include <memory>
#include <string>

#include "formats/pdf/pdf_objects.h"
#include "platform/graphic.h"

namespace vexlo {

class TPdfImageCreator {
 public:
  virtual ~TPdfImageCreator() = default;
  // A new image, or none in the base.
  virtual std::unique_ptr<TPdfImage> CreateImage(const Graphic& graphic);
};

// Any graphic a bitmap can be assigned from; the pixels go out uncompressed in memory and
// under FlateDecode in the file: 1, 4 and 8 bits per pixel as an indexed 8-bit image,
// everything else as 8-bit DeviceRGB, top row first.
class TPdfBitmapImage : public TPdfImageCreator {
 public:
  std::unique_ptr<TPdfImage> CreateImage(const Graphic& graphic) override;
};

// The creator registered under name; PdfException "Class <name> not found." otherwise.
std::unique_ptr<TPdfImageCreator> CreatePdfImageCreator(const std::string& name);

// CreateImage of the creator registered under creator_name.
std::unique_ptr<TPdfImage> CreatePdfImage(const Graphic& graphic, const std::string& creator_name);

}  // namespace vexlo
