// Source: ISO/IEC 13818-2 (MPEG-2 video), Annex B, Tables B-1, B-2, B-3, B-4 and B-9.
#include "tables/vlc_codes.h"

namespace quillon {
namespace {

// Table B-1, macroblock_address_increment.
constexpr VlcCode kB1[] = {
    {"1", 1},              {"011", 2},            {"010", 3},            {"0011", 4},
    {"0010", 5},           {"0001 1", 6},         {"0001 0", 7},         {"0000 111", 8},
    {"0000 110", 9},       {"0000 1011", 10},     {"0000 1010", 11},     {"0000 1001", 12},
    {"0000 1000", 13},     {"0000 0111", 14},     {"0000 0110", 15},     {"0000 0101 11", 16},
    {"0000 0101 10", 17},  {"0000 0101 01", 18},  {"0000 0101 00", 19},  {"0000 0100 11", 20},
    {"0000 0100 10", 21},  {"0000 0100 011", 22}, {"0000 0100 010", 23}, {"0000 0100 001", 24},
    {"0000 0100 000", 25}, {"0000 0011 111", 26}, {"0000 0011 110", 27}, {"0000 0011 101", 28},
    {"0000 0011 100", 29}, {"0000 0011 011", 30}, {"0000 0011 010", 31}, {"0000 0011 001", 32},
    {"0000 0011 000", 33}, {"0000 0001 111", kMbaStuffing}, {"0000 0001 000", kMbaEscape},
};

// Table B-2, macroblock_type in I-pictures.
constexpr VlcCode kB2[] = {
    {"1", kMbIntra},
    {"01", kMbQuant | kMbIntra},
};

// Table B-3, macroblock_type in P-pictures.
constexpr VlcCode kB3[] = {
    {"1", kMbMotionForward | kMbPattern},
    {"01", kMbPattern},
    {"001", kMbMotionForward},
    {"0001 1", kMbIntra},
    {"0001 0", kMbQuant | kMbMotionForward | kMbPattern},
    {"0000 1", kMbQuant | kMbPattern},
    {"0000 01", kMbQuant | kMbIntra},
};

// Table B-4, macroblock_type in B-pictures.
constexpr VlcCode kB4[] = {
    {"10", kMbMotionForward | kMbMotionBackward},
    {"11", kMbMotionForward | kMbMotionBackward | kMbPattern},
    {"010", kMbMotionBackward},
    {"011", kMbMotionBackward | kMbPattern},
    {"0010", kMbMotionForward},
    {"0011", kMbMotionForward | kMbPattern},
    {"0001 1", kMbIntra},
    {"0001 0", kMbQuant | kMbMotionForward | kMbMotionBackward | kMbPattern},
    {"0000 11", kMbQuant | kMbMotionForward | kMbPattern},
    {"0000 10", kMbQuant | kMbMotionBackward | kMbPattern},
    {"0000 01", kMbQuant | kMbIntra},
};

// Table B-9, coded_block_pattern (4:2:0 part, block 0 in the highest bit).
constexpr VlcCode kB9[] = {
    {"111", 60},        {"1101", 4},        {"1100", 8},        {"1011", 16},
    {"1010", 32},       {"1001 1", 12},     {"1001 0", 48},     {"1000 1", 20},
    {"1000 0", 40},     {"0111 1", 28},     {"0111 0", 44},     {"0110 1", 52},
    {"0110 0", 56},     {"0101 1", 1},      {"0101 0", 61},     {"0100 1", 2},
    {"0100 0", 62},     {"0011 11", 24},    {"0011 10", 36},    {"0011 01", 3},
    {"0011 00", 63},    {"0010 111", 5},    {"0010 110", 9},    {"0010 101", 17},
    {"0010 100", 33},   {"0010 011", 6},    {"0010 010", 10},   {"0010 001", 18},
    {"0010 000", 34},   {"0001 1111", 7},   {"0001 1110", 11},  {"0001 1101", 19},
    {"0001 1100", 35},  {"0001 1011", 13},  {"0001 1010", 49},  {"0001 1001", 21},
    {"0001 1000", 41},  {"0001 0111", 14},  {"0001 0110", 50},  {"0001 0101", 22},
    {"0001 0100", 42},  {"0001 0011", 15},  {"0001 0010", 51},  {"0001 0001", 23},
    {"0001 0000", 43},  {"0000 1111", 25},  {"0000 1110", 37},  {"0000 1101", 26},
    {"0000 1100", 38},  {"0000 1011", 29},  {"0000 1010", 45},  {"0000 1001", 53},
    {"0000 1000", 57},  {"0000 0111", 30},  {"0000 0110", 46},  {"0000 0101", 54},
    {"0000 0100", 58},  {"0000 0011 1", 31}, {"0000 0011 0", 47}, {"0000 0010 1", 55},
    {"0000 0010 0", 59}, {"0000 0001 1", 27}, {"0000 0001 0", 39}, {"0000 0000 1", 0},
};

}  // namespace

// Each span views its anonymous-namespace array in place, takes its length from the array and
// keeps the Annex B order. Values 1 to 33 are increments. Stuffing (0000 0001 111) reads as 11-bit
// window 15 and escape (0000 0001 000) as window 8, both below the lowest window 24 that
// LookupAddressIncrement serves, so the caller must test for them first.
const std::span<const VlcCode> MacroblockAddressIncrementCodes(kB1);
// Values here and in the two lists below are ORs of the kMb bits; the I-picture code 01 gives
// kMbQuant | kMbIntra = 17.
const std::span<const VlcCode> MacroblockTypeICodes(kB2);
// In the 6-bit window, 001 reads as 8 to 15 and reaches mbtype_p_short entry 1 through window >>
// 3, giving kMbMotionForward = 8, while 0000 01 reads as 1 and goes to mbtype_p_long.
const std::span<const VlcCode> MacroblockTypePCodes(kB3);
// Here the short table takes window >> 2: 0011 reads as 12 to 15, entry 3, giving kMbMotionForward
// | kMbPattern = 10. The 5- and 6-bit codes all fall in windows 1 to 7 and use mbtype_b_long.
const std::span<const VlcCode> MacroblockTypeBCodes(kB4);
// Bit 5 of a value is block 0, so 111 = 60 = binary 111100 marks blocks 0 to 3. In the 9-bit
// window 111 reads as 448 to 511 and lands in cbp_short entries 28 to 31, while 0000 0000 1 reads
// as 1 and goes to cbp_long, giving 0.
const std::span<const VlcCode> CodedBlockPatternCodes(kB9);

}  // namespace quillon
