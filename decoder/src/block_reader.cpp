#include "block_reader.h"

#include <algorithm>
#include <cstring>

#include "bit_reader.h"
#include "vlc_tables.h"

namespace quillon {

namespace {

// The bit reader's state held in registers for a whole macroblock. It goes back to g_bits on
// the way out and before every slow fetch, which may stop decoding. Fetches happen where the
// reader's own rules put them: a word when 32 bits or fewer are held.
struct LocalBits {
    BitReader& b;
    uint64_t cache;
    int valid;
    int64_t pos;
    int64_t fast_end;

    explicit LocalBits(BitReader& r) : b(r), cache(r.cache), valid(r.valid), pos(r.pos), fast_end(r.fastEnd) {}

    void Save() {
        b.cache = cache;
        b.valid = valid;
        b.pos = pos;
    }

    // The next four stream bytes.
    [[gnu::always_inline]] uint64_t Word() {
        if (__builtin_expect(pos + 4 <= fast_end, 1)) {
            uint32_t w;
            std::memcpy(&w, b.buffer + pos, sizeof w);
            pos += 4;
            return __builtin_bswap32(w);
        }
        Save();
        const uint64_t w = FetchWordSlow();
        pos = b.pos;
        fast_end = b.fastEnd;
        return w;
    }

    // valid <= 32.
    [[gnu::always_inline]] void FetchWord() {
        cache |= Word() << (32 - valid);
        valid += 32;
    }

    // Consumes n bits (0..32) as SkipBits does: the word that follows is fetched first.
    [[gnu::always_inline]] void Skip(int n) {
        if (valid - n > 32) {
            cache <<= n;
            valid -= n;
            return;
        }
        const uint64_t w = Word();
        cache <<= n;
        valid -= n;
        cache |= w << (32 - valid);
        valid += 32;
    }

    // valid < 64: the whole bytes that fit, from eight bytes of the payload. Bits of a byte only
    // partly taken stay below the held ones; they are the stream's own bits and are written
    // again, unchanged, when that byte is taken.
    [[gnu::always_inline]] bool TopUp() {
        if (__builtin_expect(pos + 8 > fast_end, 0)) return false;
        uint64_t w;
        std::memcpy(&w, b.buffer + pos, sizeof w);
        cache |= __builtin_bswap64(w) >> valid;
        pos += (63 - valid) >> 3;
        valid |= 56;
        return true;
    }
};

// The quantiser weights of a block kind in scan order at the current quantiser_scale.
const uint16_t* ScanWeights(PictureContext& pc, int kind) {
    ScanQuantiser& q = pc.quant[kind];
    const int qs = g_state.Header.quantiser_scale;
    if (q.scale != qs) {
        for (int i = 0; i < 64; ++i) q.weight[i] = uint16_t(q.matrix[i] * qs);
        q.scale = qs;
    }
    return q.weight;
}

[[gnu::cold, gnu::noinline]] int16_t Saturated(int sign) { return sign ? -2048 : 2047; }

// One dequantised coefficient: factor (the level, or twice it plus one for non-intra blocks)
// by the weight, shifted; the magnitude saturates at 2047 (2048 when negative), then the sign
// (mask 0 or -1) is applied.
template <bool intra>
[[gnu::always_inline]] inline int16_t Dequantise(int factor, int weight, int sign) {
    const int value = (factor * weight) >> (intra ? 4 : 5);
    if (__builtin_expect(value > 2047, 0)) return Saturated(sign);
    return int16_t((value ^ sign) - sign);
}

enum Step { kNext, kEnd, kFault };

template <bool intra, bool table_one>
[[gnu::noinline]] bool ReadBlocks(PictureContext& pc, unsigned rest) {
    LocalBits r(g_bits);
    const uint8_t* const scan = pc.scan;
    const int kinds[2] = {intra ? kQuantIntra : kQuantNonIntra, intra ? kQuantIntraChroma : kQuantNonIntraChroma};
    const uint16_t* const luma_weights = ScanWeights(pc, kinds[0]);
    // 4:2:0 chroma takes the luma matrices.
    const uint16_t* const chroma_weights = pc.chroma_format != 1 ? ScanWeights(pc, kinds[1]) : luma_weights;
    const DctFastEntry* const later = table_one ? g_vlc.dct_fast_b15
                                      : intra   ? g_vlc.dct_fast_b14_intra
                                                : g_vlc.dct_fast_b14;
    const int dc_scale = 1 << (3 - g_state.Header.intra_dc_precision);
    const int n = pc.block_count;
    Step step = kEnd;
    while (rest != 0) {
        const int bit = 31 - __builtin_clz(rest);
        rest &= ~(1u << bit);
        const int k = n - 1 - bit;
        int16_t* const block = pc.blocks[k];
        const uint16_t* const weights = k < 4 ? luma_weights : chroma_weights;
        int64_t i = 0;  // the scan position after the last coefficient read

        // One code; at least 24 bits held before it.
        auto code = [&](const DctFastEntry* table) __attribute__((always_inline)) {
            DctFastEntry e = table[r.cache >> 56];
            if (__builtin_expect(e.run1 > 32, 0)) {
                if (e.run1 == kDctFastEndOfBlock) {
                    r.cache <<= e.length;
                    r.valid -= e.length;
                    return kEnd;
                }
                if (e.run1 == kDctFastEscape) {
                    // 6-bit run, 12-bit two's complement level.
                    const uint32_t v = uint32_t((r.cache << e.length) >> 46);
                    r.cache <<= e.length + 18;
                    r.valid -= e.length + 18;
                    const int level = int(v & 4095);
                    const int sign = level >= 2048 ? -1 : 0;
                    const int magnitude = sign ? 4096 - level : level;
                    i += int(v >> 12);
                    if (i > 63) return kFault;
                    block[scan[i]] = Dequantise<intra>(intra ? magnitude : 2 * magnitude + 1, weights[i], sign);
                    ++i;
                    return kNext;
                }
                // Longer than eight bits: every such code is a run and a level.
                const DctEntry d = LookupDctCoefficient(uint32_t(r.cache >> 48), table_one, false);
                if (d.length == 0) return kFault;
                e = ToFastEntry(d, intra);
            }
            const uint64_t t = r.cache << e.length;
            const int sign = int(int64_t(t) >> 63);
            r.cache = t << 1;
            r.valid -= e.bits;
            i += e.run1;
            if (__builtin_expect(i > 64, 0)) return kFault;
            block[scan[i - 1]] = Dequantise<intra>(e.factor, weights[i - 1], sign);
            return kNext;
        };

        if constexpr (intra) {
            // dct_dc_size, then dct_dc_differential: at most 21 bits, all held.
            const bool chroma = k >= 4;
            const VlcEntry size_code = DecodeDcSize([&](int bits) { return uint32_t(r.cache >> (64 - bits)); }, chroma);
            r.Skip(size_code.length);
            const int size = size_code.value;
            int differential = 0;
            if (size > 0) {
                const int v = int(r.cache >> (64 - size));
                r.Skip(size);
                differential = (v >> (size - 1)) ? v : v - ((1 << size) - 1);
            }
            int& predictor = pc.dct_dc_pred[chroma ? 1 + (k & 1) : 0];
            predictor += differential;
            block[0] = int16_t(std::clamp(predictor * dc_scale, -2048, 2047));
            i = 1;
            step = kNext;
        } else {
            // The first code has its own table; at least 33 bits are held between blocks.
            step = code(g_vlc.dct_fast_first);
        }
        while (step == kNext) {
            if (r.valid >= 48 || r.TopUp()) {
                step = code(later);
                if (step == kNext) step = code(later);
            } else {
                if (r.valid <= 32) r.FetchWord();
                step = code(later);
            }
        }
        if (r.valid <= 32) r.FetchWord();
        if (step == kFault) break;
        // An empty non-intra block (possible only in a damaged stream) transforms as one row.
        pc.block_rows[k] = i == 0 ? 1 : pc.rows_through[i - 1];
    }
    r.Save();
    if (step != kFault) return true;
    g_state.FaultCode = FaultBadDctCode;
    for (int k = 0; k < n; ++k) std::memset(pc.blocks[k], 0, kBlockCoefficients * sizeof(int16_t));
    return false;
}

}  // namespace

bool ReadMacroblockBlocks(PictureContext& pc, unsigned pattern, bool intra) {
    if (!intra) return ReadBlocks<false, false>(pc, pattern);
    return g_state.Header.intra_vlc_format ? ReadBlocks<true, true>(pc, pattern) : ReadBlocks<true, false>(pc, pattern);
}

}  // namespace quillon
