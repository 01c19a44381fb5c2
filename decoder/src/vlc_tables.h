// Flat lookup tables for the variable-length codes of the picture decoder, built once
// at load from the codeword lists in tables/vlc_codes.h. Each code is decoded from a
// peeked window of fixed width: a threshold comparison picks a sub-table, the entry
// gives the value and the code length (sign bit not included). Length 0 = invalid.
#pragma once

#include <cstdint>

#include "tables/vlc_codes.h"

namespace quillon {

struct VlcEntry {
    int8_t value;
    uint8_t length;
};

struct alignas(4) DctEntry {
    uint8_t run;    // kDctRunEndOfBlock, kDctRunEscape, or the run of zeros
    uint8_t level;  // magnitude
    uint8_t length;
    uint8_t odd;    // 2 * level + 1, the factor of non-intra dequantisation
};

// The coefficient loop's form of an entry, indexed by the top eight bits of the stream.
// run1 is the run plus one for a run-level code (1 to 32); length is the code length and bits
// the length with the sign bit that follows a run-level code. factor is the level for intra
// blocks, twice it plus one for non-intra blocks. The other values of run1 mark the entries the
// loop takes apart.
struct alignas(4) DctFastEntry {
    uint8_t run1;
    uint8_t length;
    uint8_t bits;
    uint8_t factor;
};

inline constexpr uint8_t kDctFastEndOfBlock = 65;  // end_of_block
inline constexpr uint8_t kDctFastEscape = 66;      // escape: 6-bit run and 12-bit level follow
inline constexpr uint8_t kDctFastLong = 67;        // a code longer than eight bits, or none

struct VlcTables {
    VlcEntry mba_short[16];   // 11-bit window >> 6, windows 128..1023
    VlcEntry mba_long[104];   // 11-bit window - 24, windows 24..127
    VlcEntry mbtype_p_short[8];  // 6-bit window >> 3
    VlcEntry mbtype_p_long[8];   // 6-bit window 1..7
    VlcEntry mbtype_b_short[16];  // 6-bit window >> 2
    VlcEntry mbtype_b_long[8];    // 6-bit window 1..7
    VlcEntry cbp_short[32];   // 9-bit window >> 4
    VlcEntry cbp_mid[64];     // 9-bit window >> 1
    VlcEntry cbp_long[8];     // 9-bit window 1..7
    VlcEntry dc_luma_short[32];    // 5-bit window
    VlcEntry dc_luma_long[16];     // 9-bit window - 496
    VlcEntry dc_chroma_short[32];  // 5-bit window
    VlcEntry dc_chroma_long[32];   // 10-bit window - 992
    VlcEntry motion_short[8];  // 9-bit window after the first 0 bit, >> 6
    VlcEntry motion_mid[8];    // >> 3
    VlcEntry motion_long[12];  // - 12
    DctEntry dct_first[12];    // B-14 first coefficient, 16-bit window (>> 12) - 4
    DctEntry dct_next[12];     // B-14 later coefficients, (>> 12) - 4
    DctEntry dct_b14_1024[60];   // (>> 8) - 4, windows 1024..16383
    // Indexed by window >> 8 for windows 1024..65535 (entries 0..3 unused): every window
    // there is a code.
    DctEntry dct_b15_1024[256];
    DctEntry dct_b14_next_1024[256];  // B-14 later coefficients
    // The loop's tables: B-14 (later coefficients) for intra and non-intra blocks, B-15, and the
    // first coefficient of a non-intra block. Windows below 1024 (entries 0 to 3) are kDctFastLong.
    DctFastEntry dct_fast_b14_intra[256];
    DctFastEntry dct_fast_b14[256];
    DctFastEntry dct_fast_b15[256];
    DctFastEntry dct_fast_first[256];
    DctEntry dct_b14_512[8];   // (>> 6) - 8
    DctEntry dct_b15_512[8];
    DctEntry dct_256[16];      // (>> 4) - 16, shared by both tables
    DctEntry dct_128[16];      // (>> 3) - 16
    DctEntry dct_64[16];       // (>> 2) - 16
    DctEntry dct_32[16];       // (>> 1) - 16
    DctEntry dct_16[16];       // - 16
};

// Filled once at load, before any decoding.
extern VlcTables g_vlc;

// False when a codeword list does not fit the windows (a transcription error).
bool VlcTablesBuiltCleanly();

// Decoders over peeked windows. Each returns the entry; the caller skips entry.length.

// window: 11 bits, at least 24 (escape and stuffing are handled by the caller).
inline VlcEntry LookupAddressIncrement(uint32_t window) {
    if (window >= 1024) return {1, 1};
    if (window >= 128) return g_vlc.mba_short[window >> 6];
    return g_vlc.mba_long[window - 24];
}

inline VlcEntry LookupMacroblockTypeP(uint32_t window6) {
    if (window6 >= 8) return g_vlc.mbtype_p_short[window6 >> 3];
    return g_vlc.mbtype_p_long[window6];
}

inline VlcEntry LookupMacroblockTypeB(uint32_t window6) {
    if (window6 >= 8) return g_vlc.mbtype_b_short[window6 >> 2];
    return g_vlc.mbtype_b_long[window6];
}

inline VlcEntry LookupCodedBlockPattern(uint32_t window9) {
    if (window9 >= 128) return g_vlc.cbp_short[window9 >> 4];
    if (window9 >= 8) return g_vlc.cbp_mid[window9 >> 1];
    return g_vlc.cbp_long[window9];
}

// window: the 9 bits after a first bit of 0.
inline VlcEntry LookupMotionCode(uint32_t window9) {
    if (window9 >= 64) return g_vlc.motion_short[window9 >> 6];
    if (window9 >= 24) return g_vlc.motion_mid[window9 >> 3];
    if (window9 >= 12) return g_vlc.motion_long[window9 - 12];
    return {0, 0};
}

// dct_dc_size; peek(n) returns the next n bits without consuming them.
template <class Peek>
inline VlcEntry DecodeDcSize(Peek&& peek, bool chroma) {
    uint32_t w = peek(5);
    if (!chroma) return w < 31 ? g_vlc.dc_luma_short[w] : g_vlc.dc_luma_long[peek(9) - 496];
    return w < 31 ? g_vlc.dc_chroma_short[w] : g_vlc.dc_chroma_long[peek(10) - 992];
}

// window: 16 bits. table_one selects Table B-15 (intra blocks with intra_vlc_format 1);
// first selects the first-coefficient form of Table B-14.
__attribute__((always_inline)) inline DctEntry LookupDctCoefficient(uint32_t window, bool table_one, bool first) {
    if (table_one) {
        if (window >= 1024) return g_vlc.dct_b15_1024[window >> 8];
        if (window >= 512) return g_vlc.dct_b15_512[(window >> 6) - 8];
    } else {
        if (window >= 16384) return first ? g_vlc.dct_first[(window >> 12) - 4] : g_vlc.dct_next[(window >> 12) - 4];
        if (window >= 1024) return g_vlc.dct_b14_1024[(window >> 8) - 4];
        if (window >= 512) return g_vlc.dct_b14_512[(window >> 6) - 8];
    }
    if (window >= 256) return g_vlc.dct_256[(window >> 4) - 16];
    if (window >= 128) return g_vlc.dct_128[(window >> 3) - 16];
    if (window >= 64) return g_vlc.dct_64[(window >> 2) - 16];
    if (window >= 32) return g_vlc.dct_32[(window >> 1) - 16];
    if (window >= 16) return g_vlc.dct_16[window - 16];
    return {0, 0, 0, 0};
}

// The loop's form of a table entry; an invalid entry (length 0) gives kDctFastLong.
inline DctFastEntry ToFastEntry(DctEntry e, bool intra) {
    if (e.length == 0) return {kDctFastLong, 0, 0, 0};
    if (e.run == kDctRunEndOfBlock) return {kDctFastEndOfBlock, e.length, e.length, 0};
    if (e.run == kDctRunEscape) return {kDctFastEscape, e.length, e.length, 0};
    return {uint8_t(e.run + 1), e.length, uint8_t(e.length + 1), intra ? e.level : e.odd};
}

}  // namespace quillon
