// Codeword lists of the variable-length code tables of ISO/IEC 13818-2 Annex B, as
// written there: bits as a string (spaces ignored), without the trailing sign bit.
#pragma once

#include <cstdint>
#include <span>

namespace quillon {

struct VlcCode {
    const char* bits;
    int16_t value;
};

struct DctCode {
    const char* bits;
    uint8_t run;    // kDctRunEndOfBlock and kDctRunEscape mark the two special codes
    uint8_t level;  // magnitude; the sign bit follows the code
};

inline constexpr uint8_t kDctRunEndOfBlock = 64;
inline constexpr uint8_t kDctRunEscape = 65;

inline constexpr int16_t kMbaEscape = -1;    // macroblock_escape: adds 33
inline constexpr int16_t kMbaStuffing = -2;  // macroblock_stuffing: no effect

// macroblock_type bits.
inline constexpr int kMbIntra = 1;
inline constexpr int kMbPattern = 2;
inline constexpr int kMbMotionBackward = 4;
inline constexpr int kMbMotionForward = 8;
inline constexpr int kMbQuant = 16;

extern const std::span<const VlcCode> MacroblockAddressIncrementCodes;  // B-1
extern const std::span<const VlcCode> MacroblockTypeICodes;             // B-2
extern const std::span<const VlcCode> MacroblockTypePCodes;             // B-3
extern const std::span<const VlcCode> MacroblockTypeBCodes;             // B-4
extern const std::span<const VlcCode> CodedBlockPatternCodes;           // B-9
extern const std::span<const VlcCode> MotionCodeCodes;                  // B-10 (magnitudes)
extern const std::span<const VlcCode> DmvectorCodes;                    // B-11
extern const std::span<const VlcCode> DctDcSizeLuminanceCodes;          // B-12
extern const std::span<const VlcCode> DctDcSizeChrominanceCodes;        // B-13
extern const std::span<const DctCode> DctCoefficientZeroCodes;          // B-14, later coefficients
extern const DctCode DctCoefficientZeroFirstCode;                       // B-14, first coefficient "1s"
extern const std::span<const DctCode> DctCoefficientOneCodes;           // B-15

// Scan order of alternate_scan = 1: scan position to natural index (8 x row + column).
extern const uint8_t AlternateScan[64];

}  // namespace quillon
