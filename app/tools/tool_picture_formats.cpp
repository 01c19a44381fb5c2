/*
 * Adds the two Photoshop extensions to the shared picture registry, both mapped to the same class,
 * and removes that class again.
 */
#include "app/tools/tool_picture_formats.h"

#include "formats/psd/psd_graphic.h"
#include "platform/picture_registry.h"

namespace vexlo {

void RegisterToolPictureFormats() {
  PictureRegistry& registry = PictureRegistry::Instance();
  registry.Register<TQXPSDGraphic>("psd", "Photoshop Image File");
  registry.Register<TQXPSDGraphic>("pdd", "Photoshop Image File");
}

// Removing by class drops both extensions in one call.
void UnregisterToolPictureFormats() { PictureRegistry::Instance().UnregisterClass<TQXPSDGraphic>(); }

}  // namespace vexlo
