#pragma once
// Small metafiles made in tests, record by record.
#include <cstdint>
#include <vector>

namespace vexlo::test {

// An EMF of the given records after a header for a 100 x 100 picture of 8 object handles,
// mapped one logical unit to a pixel. A record is its type and its 32-bit fields; its size is
// added.
std::vector<uint8_t> Emf(const std::vector<std::vector<uint32_t>>& records);
// The same after a header for a Width x Height picture without a frame: its bounds map one
// logical unit to a pixel.
std::vector<uint8_t> Emf(int width, int height, const std::vector<std::vector<uint32_t>>& records);
// The same after a header whose frame is FrameWidth x FrameHeight hundredths of a millimetre,
// on a reference device of 96 pixels per inch: the picture's size at 96 pixels per inch, one
// logical unit to a pixel of the reference device.
std::vector<uint8_t> EmfOfFrame(int frameWidth, int frameHeight, const std::vector<std::vector<uint32_t>>& records);

// A WMF without placeable header, of 8 object handles, whose first records set the window
// origin to (0, 0) and its extent to Width x Height. A record is its function and its 16-bit
// parameter words, in file order; its size is added.
std::vector<uint8_t> Wmf(int width, int height, const std::vector<std::vector<uint16_t>>& records);

// The bits of a float, for the fields of EMF transforms.
uint32_t FloatBits(float value);

}  // namespace vexlo::test
