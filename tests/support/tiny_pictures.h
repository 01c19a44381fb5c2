#pragma once
// Picture files made byte by byte in tests: the small hostile ones that claim more than they
// hold, and the frames of others.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vexlo::test {

using Bytes = std::vector<uint8_t>;

// The PNG signature and the chunks given (type, data), each with its length and CRC.
Bytes PngFile(const std::vector<std::pair<std::string, Bytes>>& chunks);
// The 13 bytes of an IHDR chunk (filter and compression methods 0).
Bytes PngHeader(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType, uint8_t interlace = 0);
// A zlib stream of the bytes.
Bytes Deflated(const Bytes& raw);

// A little-endian TIFF of 8-bit RGB in one strip of StripBytes bytes of 0x80, uncompressed or
// claiming another compression (5 LZW, 8 Deflate, 32773 PackBits).
Bytes TiffOfOneStrip(uint32_t width, uint32_t height, uint32_t stripBytes, uint16_t compression = 1);
// A little-endian TIFF of 8-bit RGB of one colour in Deflate strips of RowsPerStrip rows (a
// divisor of the height), all of them the same data in the file: large pictures in small files.
Bytes TiffOfDeflateStrips(uint32_t width, uint32_t height, uint32_t rowsPerStrip, uint8_t red, uint8_t green,
                          uint8_t blue);

// The header of a type-0 WBMP; the rows are for the caller to append.
Bytes WbmpHeader(uint32_t width, uint32_t height);

// A GIF of 85 bytes: a 65535 x 2048 logical screen, a NETSCAPE2.0 loop without end and two
// 1 x 1 black frames at (0, 0) with a delay of 10, the first restoring the background
// (disposal 2), the second the previous picture (disposal 3).
Bytes HugeScreenGif();

// Large valid pictures that compress well, each pixel known from its place.
// The pattern's colour at (x, y), 0xRRGGBB: red x, green y, blue x xor y (each modulo 256).
uint32_t PatternRgb(uint32_t x, uint32_t y);
// A PNG of 8-bit RGB (colour type 2) or RGBA (6, alpha 255) of the pattern, Adam7-interlaced
// or not.
Bytes PatternPng(uint32_t width, uint32_t height, uint8_t colorType, bool interlaced);
// The grey index of a GIF of the pattern at (x, y); its palette maps index i to grey i.
uint8_t PatternGrey(uint32_t x, uint32_t y);
// A GIF of one frame covering its screen, LZW-coded: the grey pattern.
Bytes PatternGif(uint16_t width, uint16_t height);

// A BMP file of a BITMAPINFOHEADER, a colour table of black and white up to 8 bits, then Data.
Bytes BmpFile(int32_t width, int32_t height, uint16_t bits, uint32_t compression, const Bytes& data = {});

}  // namespace vexlo::test
