#include "app/startup/picture_registrations.h"

#include "formats/psd/psd_graphic.h"
#include "formats/wbmp/wbmp_image.h"
#include "platform/bitmap.h"
#include "platform/picture_registry.h"

namespace vexlo {

void MainUnitInit() {
  PictureRegistry& registry = PictureRegistry::Instance();
  registry.Register<Bitmap>("bmp", "Window Bitmap");
  registry.Register<Bitmap>("sp", "Vexlo Pro Thumbnail Image");
  registry.Register<Bitmap>("bp", "Vexlo Pro Frame Image");
  RegisterWBMPFormat();
  RegisterPSDFormat();
}

void MainUnitDone() {
  PictureRegistry::Instance().UnregisterClass<Bitmap>();
  UnregisterWBMPFormat();
  UnregisterPSDFormat();
}

}  // namespace vexlo
