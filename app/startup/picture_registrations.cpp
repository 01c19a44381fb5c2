/*
 * Keeps a table of paired start and end functions, one pair per picture format's unit. The starts
 * run front to back at start-up and the ends back to front at shut-down, so a unit ends only after
 * every unit started after it has ended.
 */
#include "app/startup/picture_registrations.h"

#include <iterator>

#include "app/tools/tool_picture_formats.h"
#include "formats/gif/gif_picture.h"
#include "formats/icon/icon_picture.h"
#include "formats/metafile/metafile.h"
#include "formats/png/png_registration.h"
#include "formats/psd/psd_graphic.h"
#include "formats/tiff/tiff_image.h"
#include "formats/wbmp/wbmp_image.h"
#include "platform/bitmap.h"
#include "platform/jpeg_image.h"
#include "platform/picture_registry.h"

namespace vexlo {

namespace {

// start registers a unit's picture classes and end removes them; plain function pointers let the
// table be constexpr.
struct PictureUnit {
  void (*start)();
  void (*end)();
};

// Here each picture format's unit joins the start-up.
constexpr PictureUnit kPictureUnits[] = {
    {MainUnitInit, MainUnitDone},
    {RegisterIconFormat, UnregisterIconFormat},
    {RegisterGIFFormat, UnregisterGIFFormat},
    {RegisterPNGFormat, UnregisterPNGFormat},
    {RegisterWBMPFormat, UnregisterWBMPFormat},
    {RegisterPSDFormat, UnregisterPSDFormat},
    {RegisterJpegFormat, UnregisterJpegFormat},
    {RegisterTIFFFormat, UnregisterTIFFFormat},
    {RegisterMetafileFormats, UnregisterMetafileFormats},
    {RegisterToolPictureFormats, UnregisterToolPictureFormats},
};

}  // namespace

void MainUnitInit() {
  PictureRegistry& registry = PictureRegistry::Instance();
  // One class is registered under three extensions, each with its own description.
  registry.Register<Bitmap>("bmp", "Window Bitmap");
  registry.Register<Bitmap>("sp", "Vexlo Pro Thumbnail Image");
  registry.Register<Bitmap>("bp", "Vexlo Pro Frame Image");
}

void MainUnitDone() { PictureRegistry::Instance().UnregisterClass<Bitmap>(); }

void InitializePictureUnits() {
  for (const PictureUnit& unit : kPictureUnits) unit.start();
}

void FinalizePictureUnits() {
  for (auto it = std::rbegin(kPictureUnits); it != std::rend(kPictureUnits); ++it) it->end();
}

}  // namespace vexlo
