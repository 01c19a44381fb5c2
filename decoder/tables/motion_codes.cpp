// Source: ISO/IEC 13818-2 (MPEG-2 video), Annex B, Tables B-10 and B-11.
#include "tables/vlc_codes.h"

namespace quillon {
namespace {

// Table B-10, motion_code: magnitude codes; a sign bit (1 = negative) follows every
// code except that of 0.
constexpr VlcCode kB10[] = {
    {"1", 0},              {"01", 1},             {"001", 2},            {"0001", 3},
    {"0000 11", 4},        {"0000 101", 5},       {"0000 100", 6},       {"0000 011", 7},
    {"0000 0101 1", 8},    {"0000 0101 0", 9},    {"0000 0100 1", 10},   {"0000 0100 01", 11},
    {"0000 0100 00", 12},  {"0000 0011 11", 13},  {"0000 0011 10", 14},  {"0000 0011 01", 15},
    {"0000 0011 00", 16},
};

// Table B-11, dmvector.
constexpr VlcCode kB11[] = {
    {"0", 0},
    {"10", 1},
    {"11", -1},
};

}  // namespace

const std::span<const VlcCode> MotionCodeCodes(kB10);
const std::span<const VlcCode> DmvectorCodes(kB11);

}  // namespace quillon
