/* The interface header compiles alone as C, with the record layouts fixed. */
#include "quillon.h"

#include <stddef.h>

/* Width and Height take 4 bytes each at 0 and 4, and FrameRate 8 bytes at 8, for 16 bytes with no
   tail padding. */
_Static_assert(sizeof(TVideoFrameInfo) == 16, "TVideoFrameInfo is 16 bytes");
_Static_assert(offsetof(TVideoFrameInfo, Width) == 0, "Width at 0");
_Static_assert(offsetof(TVideoFrameInfo, Height) == 4, "Height at 4");
_Static_assert(offsetof(TVideoFrameInfo, FrameRate) == 8, "FrameRate at 8");
/* Length and Position take 8 bytes each, followed by two 4-byte fields at 16 and 20, for 24 bytes
   in all. */
_Static_assert(sizeof(TVideoFileInfo) == 24, "TVideoFileInfo is 24 bytes");
_Static_assert(offsetof(TVideoFileInfo, Length) == 0, "Length at 0");
_Static_assert(offsetof(TVideoFileInfo, Position) == 8, "Position at 8");
_Static_assert(offsetof(TVideoFileInfo, FramesOutput) == 16, "FramesOutput at 16");
_Static_assert(offsetof(TVideoFileInfo, StartPts) == 20, "StartPts at 20");

/* It has external linkage so the C++ test can call it and check the constants from the C side. */
int quillon_header_compiles_as_c(void) { return PixelFormatRgb24 + PixelFormatPlanar; }
