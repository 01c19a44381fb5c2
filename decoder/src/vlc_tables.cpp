/*
 * Builds the decoder's VLC lookup tables from textual code lists once and copies them into g_vlc.
 * Each code goes into every sub-table whose range it reaches: a sub-table covers a value range of
 * a fixed-width bit window at 2^shift window values per slot, so short codes sit in coarse tables
 * and long codes in fine ones. A code needing finer slots than its table has, or landing outside
 * it, sets the flag VlcTablesBuiltCleanly reports.
 */
#include "vlc_tables.h"

namespace quillon {
namespace {

struct ParsedCode {
    uint32_t bits = 0;
    int length = 0;
};

// Characters other than 0 and 1 are ignored and the first skip_leading bits dropped: "0001 1"
// gives bits 3, length 5; with skip_leading 1, bits 3, length 4.
ParsedCode ParseBits(const char* text, int skip_leading = 0) {
    ParsedCode code;
    for (const char* c = text; *c; ++c) {
        if (*c != '0' && *c != '1') continue;
        if (skip_leading > 0) {
            --skip_leading;
            continue;
        }
        code.bits = (code.bits << 1) | uint32_t(*c - '0');
        ++code.length;
    }
    return code;
}

// Writes entry into every slot of a sub-table that a code covers. The sub-table holds
// windows [lo, hi) of window_bits bits, indexed by (window >> shift) - base. A code too
// long for the sub-table's resolution, or an index outside it, marks the build failed.
template <class Entry>
void Place(Entry* table, int entries, int window_bits, uint32_t lo, uint32_t hi, int shift, int base,
           ParsedCode code, Entry entry, bool& failed) {
    // Empty codes and codes longer than the window are left out without failing.
    if (code.length == 0 || code.length > window_bits) return;
    // [first, last) are all window values that begin with the code; for window 11, code 011 covers
    // 768 to 1024.
    uint32_t first = code.bits << (window_bits - code.length);
    uint32_t last = (code.bits + 1) << (window_bits - code.length);
    if (first < lo) first = lo;
    if (last > hi) last = hi;
    if (first >= last) return;
    // Only codes inside [lo, hi) reach this check. Continuing the example in mba_short (shift 6),
    // 011 fills slots 12 to 15, while a 6-bit code would exceed the 5 bits allowed and fail.
    if (code.length > window_bits - shift) {
        failed = true;
        return;
    }
    for (uint32_t v = first; v < last; v += 1u << shift) {
        int index = int(v >> shift) - base;
        if (index < 0 || index >= entries) {
            failed = true;
            return;
        }
        table[index] = entry;
    }
}

// Takes the entry count from the array's size.
template <class Entry, int N>
void PlaceIn(Entry (&table)[N], int window_bits, uint32_t lo, uint32_t hi, int shift, int base, ParsedCode code,
             Entry entry, bool& failed) {
    Place(table, N, window_bits, lo, hi, shift, base, code, entry, failed);
}

struct Builder {
    VlcTables tables{};
    bool failed = false;

    Builder() {
        for (const VlcCode& c : MacroblockAddressIncrementCodes) {
            if (c.value < 0) continue;  // escape and stuffing are below the windows
            ParsedCode p = ParseBits(c.bits);
            VlcEntry e{int8_t(c.value), uint8_t(p.length)};
            // mba_short holds windows 128 to 1023 in slots of 64, mba_long windows 24 to 127 one
            // per slot from index 0.
            PlaceIn(tables.mba_short, 11, 128, 1024, 6, 0, p, e, failed);
            PlaceIn(tables.mba_long, 11, 24, 128, 0, 24, p, e, failed);
        }
        for (const VlcCode& c : MacroblockTypePCodes) {
            ParsedCode p = ParseBits(c.bits);
            VlcEntry e{int8_t(c.value), uint8_t(p.length)};
            PlaceIn(tables.mbtype_p_short, 6, 8, 64, 3, 0, p, e, failed);
            PlaceIn(tables.mbtype_p_long, 6, 1, 8, 0, 0, p, e, failed);
        }
        for (const VlcCode& c : MacroblockTypeBCodes) {
            ParsedCode p = ParseBits(c.bits);
            VlcEntry e{int8_t(c.value), uint8_t(p.length)};
            PlaceIn(tables.mbtype_b_short, 6, 8, 64, 2, 0, p, e, failed);
            PlaceIn(tables.mbtype_b_long, 6, 1, 8, 0, 0, p, e, failed);
        }
        for (const VlcCode& c : CodedBlockPatternCodes) {
            ParsedCode p = ParseBits(c.bits);
            VlcEntry e{int8_t(c.value), uint8_t(p.length)};
            PlaceIn(tables.cbp_short, 9, 128, 512, 4, 0, p, e, failed);
            PlaceIn(tables.cbp_mid, 9, 8, 128, 1, 0, p, e, failed);
            PlaceIn(tables.cbp_long, 9, 1, 8, 0, 0, p, e, failed);
        }
        for (const VlcCode& c : DctDcSizeLuminanceCodes) {
            ParsedCode p = ParseBits(c.bits);
            VlcEntry e{int8_t(c.value), uint8_t(p.length)};
            // The short table covers every 5-bit window but 31 (11111); codes beginning 11111 fall
            // in the long table, 9-bit windows 496 to 511.
            PlaceIn(tables.dc_luma_short, 5, 0, 31, 0, 0, p, e, failed);
            PlaceIn(tables.dc_luma_long, 9, 496, 512, 0, 496, p, e, failed);
        }
        for (const VlcCode& c : DctDcSizeChrominanceCodes) {
            ParsedCode p = ParseBits(c.bits);
            VlcEntry e{int8_t(c.value), uint8_t(p.length)};
            PlaceIn(tables.dc_chroma_short, 5, 0, 31, 0, 0, p, e, failed);
            PlaceIn(tables.dc_chroma_long, 10, 992, 1024, 0, 992, p, e, failed);
        }
        for (const VlcCode& c : MotionCodeCodes) {
            if (c.value == 0) continue;  // "1", read as a single bit
            // The stored length counts only the bits after the dropped leading bit.
            ParsedCode p = ParseBits(c.bits, 1);
            VlcEntry e{int8_t(c.value), uint8_t(p.length)};
            PlaceIn(tables.motion_short, 9, 64, 512, 6, 0, p, e, failed);
            PlaceIn(tables.motion_mid, 9, 24, 64, 3, 0, p, e, failed);
            PlaceIn(tables.motion_long, 9, 12, 24, 0, 12, p, e, failed);
        }
        auto dct_entry = [](const DctCode& c, const ParsedCode& p) {
            return DctEntry{c.run, c.level, uint8_t(p.length), uint8_t(2 * c.level + 1)};
        };
        {
            ParsedCode p = ParseBits(DctCoefficientZeroFirstCode.bits);
            // dct_first holds 16-bit windows from 16384 in slots of 4096: window >> 12 minus 4,
            // index 0 to 11.
            PlaceIn(tables.dct_first, 16, 16384, 65536, 12, 4, p, dct_entry(DctCoefficientZeroFirstCode, p), failed);
        }
        for (const DctCode& c : DctCoefficientZeroCodes) {
            ParsedCode p = ParseBits(c.bits);
            DctEntry e = dct_entry(c, p);
            // "10" (end_of_block) and "11" are not codes of the first coefficient.
            if (p.bits >> (p.length - 1) == 0 || p.length > 2) {
                PlaceIn(tables.dct_first, 16, 16384, 65536, 12, 4, p, e, failed);
            }
            // The sub-tables below split 16-bit windows by range, with finer slots for lower
            // ranges; for dct_256, windows 256 to 511 shifted by 4 give 16 to 31, slots 0 to 15.
            PlaceIn(tables.dct_next, 16, 16384, 65536, 12, 4, p, e, failed);
            PlaceIn(tables.dct_b14_next_1024, 16, 1024, 65536, 8, 0, p, e, failed);
            PlaceIn(tables.dct_b14_1024, 16, 1024, 16384, 8, 4, p, e, failed);
            PlaceIn(tables.dct_b14_512, 16, 512, 1024, 6, 8, p, e, failed);
            PlaceIn(tables.dct_256, 16, 256, 512, 4, 16, p, e, failed);
            PlaceIn(tables.dct_128, 16, 128, 256, 3, 16, p, e, failed);
            PlaceIn(tables.dct_64, 16, 64, 128, 2, 16, p, e, failed);
            PlaceIn(tables.dct_32, 16, 32, 64, 1, 16, p, e, failed);
            PlaceIn(tables.dct_16, 16, 16, 32, 0, 16, p, e, failed);
        }
        for (const DctCode& c : DctCoefficientOneCodes) {
            ParsedCode p = ParseBits(c.bits);
            DctEntry e = dct_entry(c, p);
            PlaceIn(tables.dct_b15_1024, 16, 1024, 65536, 8, 0, p, e, failed);
            PlaceIn(tables.dct_b15_512, 16, 512, 1024, 6, 8, p, e, failed);
        }
        // Every window of 1024 and more is a code; the loop looks up the shorter ones itself.
        constexpr DctFastEntry kLong = {kDctFastLong, 0, 0, 0};
        // i is the top 8 bits of a 16-bit window; from i = 4 (window 1024) on, both source tables
        // must have an entry in every slot or the build fails.
        for (int i = 0; i < 256; ++i) {
            const bool code = i >= 4;
            if (code && (tables.dct_b14_next_1024[i].length == 0 || tables.dct_b15_1024[i].length == 0)) failed = true;
            tables.dct_fast_b14_intra[i] = code ? ToFastEntry(tables.dct_b14_next_1024[i], true) : kLong;
            tables.dct_fast_b14[i] = code ? ToFastEntry(tables.dct_b14_next_1024[i], false) : kLong;
            tables.dct_fast_b15[i] = code ? ToFastEntry(tables.dct_b15_1024[i], true) : kLong;
            // The first coefficient of a non-intra block differs from the later ones in the codes
            // that begin with 1.
            tables.dct_fast_first[i] = i >= 64 ? ToFastEntry(tables.dct_first[(i >> 4) - 4], false) : tables.dct_fast_b14[i];
        }
    }
};

// A function-local static is built on its first call, so g_vlc copies finished tables whatever the
// static initialisation order.
const Builder& Built() {
    static const Builder builder;
    return builder;
}

}  // namespace

VlcTables g_vlc = Built().tables;

bool VlcTablesBuiltCleanly() { return !Built().failed; }

}  // namespace quillon
