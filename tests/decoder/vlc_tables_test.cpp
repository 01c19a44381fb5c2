// The transcribed code tables: prefix-free, complete where the standard's are, and every
// codeword decodes to its value and length through the lookup windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "src/vlc_tables.h"

namespace quillon {
namespace {

// A code as an integer: value holds the bits right-aligned with the first bit highest, and length
// counts them.
struct Bits {
    uint32_t value = 0;
    int length = 0;
};

// Takes '0' and '1' as bits and spaces as separators, so "0000 11" gives value 3 and length 6. Any
// other character fails the test. Past 32 bits, the first bits are shifted out.
Bits ParseText(const char* text) {
    Bits b;
    for (const char* c = text; *c; ++c) {
        if (*c == '0' || *c == '1') {
            b.value = (b.value << 1) | uint32_t(*c - '0');
            ++b.length;
        } else {
            EXPECT_EQ(*c, ' ') << "stray character in " << text;
        }
    }
    return b;
}

// Window of `width` bits that starts with the code followed by a filler pattern.
uint32_t WindowFor(Bits code, int width, uint32_t filler) {
    // rest counts the filler bits after the code. Shifting by 32 is undefined, hence the all-ones
    // mask for that case. Example: code 011 in 6 bits with filler 0x55555555 gives rest 3 and mask
    // 7, so the window is 011 101 = 29.
    uint32_t rest = width - code.length;
    uint32_t mask = rest >= 32 ? ~0u : ((1u << rest) - 1);
    return (code.value << rest) | (filler & mask);
}

// All zeros, all ones, alternating bits and a mixed pattern. A lookup that depended on bits past
// the code would disagree with itself across these fillers.
const uint32_t kFillers[] = {0u, ~0u, 0x55555555u, 0xAAAAAAAAu, 0x12345678u};

std::vector<Bits> AllBits(const std::vector<const char*>& texts) {
    std::vector<Bits> out;
    for (const char* t : texts) out.push_back(ParseText(t));
    return out;
}

// Checks every ordered pair: when a is no longer than b, the top a.length bits of b must differ
// from a. Equal lengths compare whole codes, so duplicates fail too.
void ExpectPrefixFree(const std::vector<Bits>& codes, const std::string& name) {
    for (size_t i = 0; i < codes.size(); ++i) {
        for (size_t j = 0; j < codes.size(); ++j) {
            if (i == j) continue;
            const Bits& a = codes[i];
            const Bits& b = codes[j];
            if (a.length > b.length) continue;
            EXPECT_NE(b.value >> (b.length - a.length), a.value)
                << name << ": code " << i << " is a prefix of code " << j;
        }
    }
}

// Sum of 2^-length, scaled by 2^scale.
uint64_t Kraft(const std::vector<Bits>& codes, int scale) {
    // A prefix-free code that fills its whole space sums to exactly 2^scale. scale must be at
    // least every length, or the shift goes negative. Example: codes 0, 10 and 11 at scale 2 give
    // 2 + 1 + 1 = 4.
    uint64_t sum = 0;
    for (const Bits& b : codes) sum += uint64_t{1} << (scale - b.length);
    return sum;
}

// Collects a table's bit strings for ParseText, with one overload per entry type.
std::vector<const char*> Texts(std::span<const VlcCode> codes) {
    std::vector<const char*> t;
    for (const auto& c : codes) t.push_back(c.bits);
    return t;
}
std::vector<const char*> Texts(std::span<const DctCode> codes) {
    std::vector<const char*> t;
    for (const auto& c : codes) t.push_back(c.bits);
    return t;
}

TEST(VlcTables, BuildPlacesEveryCodeInsideItsWindows) { EXPECT_TRUE(VlcTablesBuiltCleanly()); }

TEST(VlcTables, EveryListIsPrefixFree) {
    ExpectPrefixFree(AllBits(Texts(MacroblockAddressIncrementCodes)), "B-1");
    ExpectPrefixFree(AllBits(Texts(MacroblockTypeICodes)), "B-2");
    ExpectPrefixFree(AllBits(Texts(MacroblockTypePCodes)), "B-3");
    ExpectPrefixFree(AllBits(Texts(MacroblockTypeBCodes)), "B-4");
    ExpectPrefixFree(AllBits(Texts(CodedBlockPatternCodes)), "B-9");
    ExpectPrefixFree(AllBits(Texts(MotionCodeCodes)), "B-10");
    ExpectPrefixFree(AllBits(Texts(DmvectorCodes)), "B-11");
    ExpectPrefixFree(AllBits(Texts(DctDcSizeLuminanceCodes)), "B-12");
    ExpectPrefixFree(AllBits(Texts(DctDcSizeChrominanceCodes)), "B-13");
    ExpectPrefixFree(AllBits(Texts(DctCoefficientZeroCodes)), "B-14");
    ExpectPrefixFree(AllBits(Texts(DctCoefficientOneCodes)), "B-15");
    // The first-coefficient form replaces end_of_block and "11s" by "1s".
    std::vector<const char*> first = {DctCoefficientZeroFirstCode.bits};
    // A code starting with 1 would have the one-bit first-coefficient code as its prefix, so only
    // codes starting with 0 join it.
    for (const auto& c : DctCoefficientZeroCodes) {
        if (c.bits[0] == '0') first.push_back(c.bits);
    }
    ExpectPrefixFree(AllBits(first), "B-14 first");
}

// Where the standard's tables leave exactly one prefix unused, the Kraft sums say so:
// a dropped or mistyped code shows up here.
TEST(VlcTables, CompleteTablesFillTheirCodeSpace) {
    // B-9: only 0000 0000 0 is unused.
    EXPECT_EQ(Kraft(AllBits(Texts(CodedBlockPatternCodes)), 9), (1u << 9) - 1);
    // B-10 with the sign bit: only 0000 000 and 0000 0010 are unused.
    uint64_t motion = 0;
    // Each listed code counts 2^(11 - length), the same as its two signed forms one bit longer.
    // The two unused prefixes count 2^4 + 2^3 = 24.
    for (const auto& c : MotionCodeCodes) {
        Bits b = ParseText(c.bits);
        motion += uint64_t{1} << (11 - b.length);  // sign doubles the codes, halves each
    }
    EXPECT_EQ(motion, (uint64_t{1} << 11) - 24);
    // B-12 and B-13: complete except the all-ones code of the longest length.
    EXPECT_EQ(Kraft(AllBits(Texts(DctDcSizeLuminanceCodes)), 9), (1u << 9) - 0);
    EXPECT_EQ(Kraft(AllBits(Texts(DctDcSizeChrominanceCodes)), 10), (1u << 10) - 0);
    // B-14 (sign bits doubling every code but end_of_block and escape): only the
    // prefix 0000 0000 0000 is unused.
    uint64_t b14 = 0;
    // The unused 12-bit prefix counts 2^(17 - 12) = 32, the amount subtracted below.
    for (const auto& c : DctCoefficientZeroCodes) {
        Bits b = ParseText(c.bits);
        b14 += uint64_t{1} << (17 - b.length);
    }
    EXPECT_EQ(b14, (uint64_t{1} << 17) - (uint64_t{1} << 5));
    // B-1: the codes, escape and stuffing leave 0000 0000, 0000 0001 0xx but 000,
    // 0000 0001 1xx but 111, and 0000 0010 unused.
    std::vector<Bits> b1 = AllBits(Texts(MacroblockAddressIncrementCodes));
    // At scale 11, each unused 8-bit prefix counts 8 and each unused 11-bit code counts 1: 8 + 3 +
    // 3 + 8.
    EXPECT_EQ(Kraft(b1, 11), (1u << 11) - 8 - 3 - 3 - 8);
}

TEST(VlcTables, ValuesAreThoseOfTheStandard) {
    std::set<int> cbp;
    // 64 distinct values with smallest 0 and largest 63 means every pattern from 0 to 63 appears
    // exactly once.
    for (const auto& c : CodedBlockPatternCodes) cbp.insert(c.value);
    EXPECT_EQ(cbp.size(), 64u);
    EXPECT_EQ(*cbp.begin(), 0);
    EXPECT_EQ(*cbp.rbegin(), 63);

    std::set<int> increments;
    for (const auto& c : MacroblockAddressIncrementCodes) increments.insert(c.value);
    // Only 1 to 33 must be present; other values in the table are not checked.
    for (int v = 1; v <= 33; ++v) EXPECT_TRUE(increments.count(v)) << v;

    std::set<int> motion;
    for (const auto& c : MotionCodeCodes) motion.insert(c.value);
    EXPECT_EQ(motion.size(), 17u);
    EXPECT_EQ(*motion.rbegin(), 16);

    // Both coefficient tables code the same run/level pairs: run 0 up to level 40, run
    // 1 up to 18, then 5, 4, 3, 3, 3, 2 for runs 2 to 7, 2 for runs 8 to 16, 1 for 17 to 31.
    std::set<std::pair<int, int>> expected;
    // These limits give 111 pairs per table: 40 + 18 + 5 + 4 + 3 + 3 + 3 + 2 for runs 0 to 7, 9 ×
    // 2 for runs 8 to 16 and 15 × 1 for runs 17 to 31.
    const int max_level[32] = {40, 18, 5, 4, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
                               1,  1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int run = 0; run < 32; ++run) {
        for (int level = 1; level <= max_level[run]; ++level) expected.insert({run, level});
    }
    for (auto table : {DctCoefficientZeroCodes, DctCoefficientOneCodes}) {
        std::set<std::pair<int, int>> pairs;
        int specials = 0;
        for (const auto& c : table) {
            // Runs at or above kDctRunEndOfBlock mark the special codes. Each table must have
            // exactly two of them and no repeated run/level pair.
            if (c.run >= kDctRunEndOfBlock) {
                ++specials;
                continue;
            }
            EXPECT_TRUE(pairs.insert({c.run, c.level}).second) << c.bits;
        }
        EXPECT_EQ(pairs, expected);
        EXPECT_EQ(specials, 2);
    }
}

TEST(VlcTables, AddressIncrementDecodesThroughWindows) {
    for (const auto& c : MacroblockAddressIncrementCodes) {
        Bits b = ParseText(c.bits);
        for (uint32_t f : kFillers) {
            uint32_t w = WindowFor(b, 11, f);
            // These codes fill the whole 11-bit window, so their windows are exactly 8 and 15 for
            // every filler. Every other code gives a window of 24 or more, which is what sets the
            // two apart.
            if (c.value < 0) {
                EXPECT_LT(w, 24u);
                EXPECT_EQ(w, c.value == kMbaEscape ? 8u : 15u);
                continue;
            }
            ASSERT_GE(w, 24u) << c.bits;
            VlcEntry e = LookupAddressIncrement(w);
            EXPECT_EQ(e.value, c.value) << c.bits;
            EXPECT_EQ(e.length, b.length) << c.bits;
        }
    }
}

template <class Lookup>
void CheckSmallTable(std::span<const VlcCode> codes, int width, Lookup lookup, const char* name) {
    for (const auto& c : codes) {
        Bits b = ParseText(c.bits);
        for (uint32_t f : kFillers) {
            // Value and length must match for every filler, so the lookup may depend only on the
            // code's own bits.
            VlcEntry e = lookup(WindowFor(b, width, f));
            EXPECT_EQ(e.value, c.value) << name << " " << c.bits;
            EXPECT_EQ(e.length, b.length) << name << " " << c.bits;
        }
    }
}

TEST(VlcTables, MacroblockTypeAndPatternDecodeThroughWindows) {
    CheckSmallTable(MacroblockTypePCodes, 6, LookupMacroblockTypeP, "B-3");
    CheckSmallTable(MacroblockTypeBCodes, 6, LookupMacroblockTypeB, "B-4");
    CheckSmallTable(CodedBlockPatternCodes, 9, LookupCodedBlockPattern, "B-9");
    // An all-zero window matches no code and reports length 0.
    EXPECT_EQ(LookupMacroblockTypeP(0).length, 0);
    EXPECT_EQ(LookupMacroblockTypeB(0).length, 0);
    EXPECT_EQ(LookupCodedBlockPattern(0).length, 0);
    // B-2 is read bit by bit: 1 intra, 01 intra with quant.
    EXPECT_EQ(MacroblockTypeICodes[0].value, kMbIntra);
    EXPECT_EQ(MacroblockTypeICodes[1].value, kMbIntra | kMbQuant);
}

TEST(VlcTables, MotionCodeDecodesThroughWindows) {
    for (const auto& c : MotionCodeCodes) {
        Bits b = ParseText(c.bits);
        // The zero code is the single bit 1. The lookup only sees codes that begin with 0, with
        // that bit already removed.
        if (c.value == 0) {
            EXPECT_EQ(b.length, 1);
            EXPECT_EQ(b.value, 1u);
            continue;
        }
        // Lengths from the lookup therefore count only the tail: a listed code of length L returns
        // L - 1.
        Bits tail{b.value, b.length - 1};  // leading bit is 0
        for (uint32_t f : kFillers) {
            VlcEntry e = LookupMotionCode(WindowFor(tail, 9, f));
            EXPECT_EQ(e.value, c.value) << c.bits;
            EXPECT_EQ(e.length, tail.length) << c.bits;
        }
    }
    // Windows 0 to 11 are the two unused prefixes with their leading 0 removed. 000 000 covers the
    // 9-bit windows 0 to 7, and 000 0010 covers 8 to 11.
    for (uint32_t w = 0; w < 12; ++w) EXPECT_EQ(LookupMotionCode(w).length, 0);
}

TEST(VlcTables, DcSizeDecodesThroughWindows) {
    for (bool chroma : {false, true}) {
        auto codes = chroma ? DctDcSizeChrominanceCodes : DctDcSizeLuminanceCodes;
        for (const auto& c : codes) {
            Bits b = ParseText(c.bits);
            for (uint32_t f : kFillers) {
                // peek(n) returns the top n bits of the 32-bit window, and DecodeDcSize sees the
                // bits only through it.
                uint32_t stream = WindowFor(b, 32, f);
                auto peek = [&](int n) { return stream >> (32 - n); };
                VlcEntry e = DecodeDcSize(peek, chroma);
                EXPECT_EQ(e.value, c.value) << c.bits;
                EXPECT_EQ(e.length, b.length) << c.bits;
            }
        }
    }
}

void CheckDct(std::span<const DctCode> codes, bool table_one) {
    for (const auto& c : codes) {
        Bits b = ParseText(c.bits);
        for (uint32_t f : kFillers) {
            uint32_t w = WindowFor(b, 16, f);
            for (bool first : {false, true}) {
                // The first-coefficient form applies only to B-14 and changes only codes starting
                // with 1, so those codes are tested in the ordinary form alone.
                if (first && (table_one || c.bits[0] == '1')) continue;
                DctEntry e = LookupDctCoefficient(w, table_one, first);
                EXPECT_EQ(e.run, c.run) << c.bits;
                EXPECT_EQ(e.level, c.level) << c.bits;
                EXPECT_EQ(e.length, b.length) << c.bits;
            }
        }
    }
}

TEST(VlcTables, DctCoefficientsDecodeThroughWindows) {
    CheckDct(DctCoefficientZeroCodes, false);
    CheckDct(DctCoefficientOneCodes, true);
    // First coefficient of a non-intra block: "1s" is run 0, level 1.
    for (uint32_t w : {0x8000u, 0xC000u, 0xFFFFu}) {
        DctEntry e = LookupDctCoefficient(w, false, true);
        EXPECT_EQ(e.run, 0);
        EXPECT_EQ(e.level, 1);
        EXPECT_EQ(e.length, 1);
    }
    // Windows below 16 start with twelve zeros and decode to nothing in either table.
    for (uint32_t w = 0; w < 16; ++w) {
        EXPECT_EQ(LookupDctCoefficient(w, false, false).length, 0);
        EXPECT_EQ(LookupDctCoefficient(w, true, false).length, 0);
    }
    // Every window of 16 and more decodes to something in Table B-14.
    for (uint32_t w = 16; w < 65536; ++w) {
        // Together with the Kraft sum above, this shows that every other 16-bit window meets a
        // B-14 code.
        EXPECT_NE(LookupDctCoefficient(w, false, false).length, 0) << w;
    }
}

// The coefficient loop's tables, indexed by the top eight bits, agree with the windowed lookups
// for every 16-bit window under each of their entries; windows below 1024 are left to the loop.
TEST(VlcTables, FastDctTablesAgreeWithTheLookups) {
    struct Case {
        const char* name;
        const DctFastEntry* table;
        bool table_one, first, intra;
    };
    // B-15 is checked only as an intra table, and the first-coefficient table only as non-intra.
    const Case cases[] = {
        {"B-14 intra", g_vlc.dct_fast_b14_intra, false, false, true},
        {"B-14 non-intra", g_vlc.dct_fast_b14, false, false, false},
        {"B-15 intra", g_vlc.dct_fast_b15, true, false, true},
        {"B-14 first non-intra", g_vlc.dct_fast_first, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t top = 0; top < 256; ++top) {
            const DctFastEntry f = c.table[top];
            // Tops 0 to 3 cover the windows below 1024, whose codes are too long for an eight-bit
            // index; their entries only flag the long path.
            if (top < 4) {
                EXPECT_EQ(f.run1, kDctFastLong) << top;
                continue;
            }
            // Every window under a top must decode to the same code of at most eight bits, so the
            // top byte alone decides the entry.
            for (uint32_t w = top << 8; w < ((top + 1) << 8); ++w) {
                const DctEntry e = LookupDctCoefficient(w, c.table_one, c.first);
                ASSERT_NE(e.length, 0) << w;
                ASSERT_LE(e.length, 8) << w;
                EXPECT_EQ(f.length, e.length) << w;
                if (e.run == kDctRunEndOfBlock) {
                    EXPECT_EQ(f.run1, kDctFastEndOfBlock) << w;
                } else if (e.run == kDctRunEscape) {
                    EXPECT_EQ(f.run1, kDctFastEscape) << w;
                } else {
                    // run1 holds run + 1, and bits holds the code length plus the sign bit. factor
                    // is the level for intra tables and 2 × level + 1 otherwise, so a non-intra
                    // level 3 gives 7.
                    EXPECT_EQ(f.run1, e.run + 1) << w;
                    EXPECT_EQ(f.bits, e.length + 1) << w;
                    EXPECT_EQ(f.factor, c.intra ? e.level : 2 * e.level + 1) << w;
                }
            }
        }
    }
}

TEST(VlcTables, AlternateScanIsAPermutation) {
    std::vector<int> seen(64, 0);
    // Counting each target and requiring every count to be 1 proves AlternateScan is a permutation
    // of 0 to 63.
    for (int i = 0; i < 64; ++i) seen[AlternateScan[i]]++;
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
    EXPECT_EQ(AlternateScan[1], 8);
    EXPECT_EQ(AlternateScan[63], 63);
}

}  // namespace
}  // namespace quillon
