#pragma once
// Opening a picture file of any format into a 32-bit picture, as the crop and resize tools do.
// The four special loaders read the whole file before they touch the target, draw onto the
// background colour given (a colour value, 0x00BBGGRR) and return 0; their errors propagate.
#include <string>

#include "platform/color.h"

namespace vexlo {

class TBitmap32;

// Routes by the file name's extension, compared in lower case: "png" to LoadPngInto32 (no
// background), "wmf" and "emf" to LoadMetafileInto32, "gif" to LoadGifInto32, "ico" and "icon"
// to LoadIconInto32 (all on white), any other to TBitmap32::LoadFromFile (the picture registry).
// Any error leaves the picture 0 x 0, without a message.
void LoadPictureFile(TBitmap32& target, const std::string& fileName);

// The PNG at its size. Colours: the picture drawn over Background when UseBackground, else over
// its key colour (so partly transparent pixels are blended over it). Alpha: 255, except 0 where
// a key-colour picture shows its key and the PNG's own alpha for grey or RGB with alpha and for
// palette pictures with partial transparency.
int LoadPngInto32(const std::string& fileName, TBitmap32& target, bool useBackground, Color background);
// The metafile at its size (MetafileWidth x MetafileHeight), played over Background; opaque.
int LoadMetafileInto32(const std::string& fileName, TBitmap32& target, Color background);
// The GIF's logical screen filled with Background; a picture of one frame is drawn as it draws
// itself, one of several frames shows its first frame at its place, its transparent pixels
// showing the background. Opaque.
int LoadGifInto32(const std::string& fileName, TBitmap32& target, Color background);
// The icon file's image at BestIndex at its size over Background (0 x 0 for a file without
// images): colour where the mask is clear, Background where it is set; images with alpha
// blended over it. Opaque.
int LoadIconInto32(const std::string& fileName, TBitmap32& target, Color background);

}  // namespace vexlo
