#pragma once
// Chunk CRCs made right, for the reader's fuzz target: mutations of chunk data then reach the
// decoders behind the CRC check instead of ending there.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexlo::test {

// The data with the CRC of each whole chunk after the 8 signature bytes (whatever they hold)
// recomputed, up to the first chunk that runs past the end; the rest as it is.
std::vector<uint8_t> WithChunkCrcs(const uint8_t* data, size_t size);

}  // namespace vexlo::test
