#include "app/startup/picture_registrations.h"

#include "platform/bitmap.h"
#include "platform/picture_registry.h"

namespace vexlo {

void MainUnitInit() {
  PictureRegistry& registry = PictureRegistry::Instance();
  registry.Register<Bitmap>("bmp", "Window Bitmap");
  registry.Register<Bitmap>("sp", "Vexlo Pro Thumbnail Image");
  registry.Register<Bitmap>("bp", "Vexlo Pro Frame Image");
}

void MainUnitDone() { PictureRegistry::Instance().UnregisterClass<Bitmap>(); }

}  // namespace vexlo
