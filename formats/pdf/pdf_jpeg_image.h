#pragma once
// The JPEG image creator: the JPEG file as the picture saves it, unchanged, under DCTDecode.
#include "formats/pdf/pdf_images.h"

namespace vexlo {

class TPdfJpegImage : public TPdfImageCreator {
 public:
  // graphic must be a JpegImage: EPdfInvalidValue "only jpeg image is allowed." otherwise.
  // ColorSpace is DeviceGray for a one-component JPEG, else DeviceRGB.
  std::unique_ptr<TPdfImage> CreateImage(const Graphic& graphic) override;
};

// Number of colour components in the frame header of a JPEG file, 0 when none is found.
int JpegComponentCount(const uint8_t* data, size_t size);

}  // namespace vexlo
