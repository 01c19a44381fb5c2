/*
 * Sets up and tears down the PNG unit: registration first frees the chunk classes and then
 * registers the standard chunks and the TPNGObject picture entry, and unregistration undoes both.
 */
#include "formats/png/png_registration.h"

#include "formats/png/chunk_registry.h"
#include "formats/png/png_object.h"
#include "platform/picture_registry.h"

namespace vexlo {

void RegisterPNGFormat() {
  FreeChunkClasses();
  RegisterStandardChunks();
  PictureRegistry::Instance().Register<TPNGObject>("PNG", "Portable Network Graphics");
}

void UnregisterPNGFormat() {
  PictureRegistry::Instance().UnregisterClass<TPNGObject>();
  FreeChunkClasses();
}

}  // namespace vexlo
