// Test-only MPEG-2 video elementary stream writer. It writes what the encoders at hand
// do not: field pictures with field, 16x8 and dual-prime prediction, concealment motion
// vectors, 4:4:4, skipped macroblocks in field pictures. Content is simple: intra
// blocks with a DC value and a few AC coefficients, predicted macroblocks with chosen
// vectors and optional DC-only residual blocks. Codes come from the codeword lists of
// tables/vlc_codes.h; ffmpeg decoding the same stream is the oracle.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tables/vlc_codes.h"

namespace quillon::testing {

class BitWriter {
public:
    void Put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) PutBit((value >> i) & 1);
    }
    void PutText(const char* text) {
        for (const char* c = text; *c; ++c) {
            if (*c == '0' || *c == '1') PutBit(*c == '1');
        }
    }
    void Align() {
        while (count_ != 0) PutBit(0);
    }
    void StartCode(uint8_t code) {
        Align();
        bytes_.push_back(0);
        bytes_.push_back(0);
        bytes_.push_back(1);
        bytes_.push_back(code);
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    void PutBit(bool bit) {
        acc_ = uint8_t((acc_ << 1) | (bit ? 1 : 0));
        if (++count_ == 8) {
            bytes_.push_back(acc_);
            acc_ = 0;
            count_ = 0;
        }
    }
    std::vector<uint8_t> bytes_;
    uint8_t acc_ = 0;
    int count_ = 0;
};

struct Vector {
    int x = 0;
    int y = 0;
};

enum class MbKind { Intra, Forward, Backward, Bidirectional, Skip };

// How one macroblock is coded.
struct MbPlan {
    MbKind kind = MbKind::Intra;
    int motion_type = 2;         // frame pictures: 1 field, 2 frame, 3 dual prime; field pictures: 1 field, 2 16x8, 3 dual prime
    Vector mv[2][2];             // [r][s]; field vectors in field units
    int field_select[2][2] = {};  // [r][s]
    int dmvector[2] = {0, 0};
    int residual_pattern = 0;    // non-intra: coded blocks (block 0 in the highest bit), DC-only
    int residual_level = 0;      // level of those DC coefficients; 0 picks small levels
};

struct PictureParams {
    int type = 1;       // 1 I, 2 P, 3 B
    int structure = 3;  // 1 top, 2 bottom, 3 frame
    int top_field_first = 1;
    int frame_pred_frame_dct = 1;
    int concealment = 0;
    int f_code = 3;  // all four
    int header_f_code = -1;  // when 0 or more, written in the header in place of f_code (vectors still use f_code)
    int temporal_reference = 0;
    int quantiser_scale_code = 8;
    int progressive_frame = 1;
    int extra_slice_rows = 0;  // slices below the picture, as a damaged stream may have
    int omitted_rows = 0;      // last macroblock rows left without slices
};

class StreamWriter {
public:
    StreamWriter(int width, int height, int chroma_format, int progressive_sequence)
        : width_(width), height_(height), chroma_format_(chroma_format), progressive_(progressive_sequence) {
        block_count_ = chroma_format == 1 ? 6 : chroma_format == 2 ? 8 : 12;
        bw_.StartCode(0xB3);
        bw_.Put(width & 0xFFF, 12);
        bw_.Put(height & 0xFFF, 12);
        bw_.Put(1, 4);       // aspect_ratio_information: square
        bw_.Put(3, 4);       // frame_rate_code: 25
        bw_.Put(20000, 18);  // bit_rate_value (400 bit/s units)
        bw_.Put(1, 1);       // marker_bit
        bw_.Put(112, 10);    // vbv_buffer_size_value
        bw_.Put(0, 1);       // constrained_parameters_flag
        bw_.Put(0, 1);       // load_intra_quantiser_matrix
        bw_.Put(0, 1);       // load_non_intra_quantiser_matrix
        bw_.StartCode(0xB5);
        bw_.Put(1, 4);  // sequence extension
        bw_.Put(chroma_format == 1 ? 0x48 : 0x14, 8);
        bw_.Put(progressive_sequence, 1);
        bw_.Put(chroma_format, 2);
        bw_.Put(0, 2);
        bw_.Put(0, 2);
        bw_.Put(0, 12);
        bw_.Put(1, 1);
        bw_.Put(0, 8);
        bw_.Put(0, 1);  // low_delay
        bw_.Put(0, 2);
        bw_.Put(0, 5);
        bw_.StartCode(0xB8);  // group of pictures
        bw_.Put(0, 25);
        bw_.Put(1, 1);  // closed_gop
        bw_.Put(0, 1);
    }

    int mb_width() const { return (width_ + 15) / 16; }
    int mb_rows(const PictureParams& p) const {
        int frame_rows = progressive_ ? (height_ + 15) / 16 : 2 * ((height_ + 31) / 32);
        return p.structure == 3 ? frame_rows : frame_rows / 2;
    }

    // Writes one picture; plan(mb_x, mb_y) describes every macroblock, rows per slice.
    // The first and last macroblock of each slice must not be skipped.
    void Picture(const PictureParams& p, const std::function<MbPlan(int, int)>& plan) {
        pic_ = p;
        bw_.StartCode(0x00);
        bw_.Put(p.temporal_reference & 0x3FF, 10);
        bw_.Put(p.type, 3);
        bw_.Put(0xFFFF, 16);
        if (p.type >= 2) {
            bw_.Put(0, 1);
            bw_.Put(7, 3);
        }
        if (p.type == 3) {
            bw_.Put(0, 1);
            bw_.Put(7, 3);
        }
        bw_.Put(0, 1);  // extra_bit_picture
        bw_.StartCode(0xB5);
        bw_.Put(8, 4);  // picture coding extension
        for (int i = 0; i < 4; ++i) {
            bool used = (p.type == 2 && i < 2) || p.type == 3 || (p.type == 1 && p.concealment && i < 2);
            bw_.Put(used ? (p.header_f_code >= 0 ? p.header_f_code : p.f_code) : 15, 4);
        }
        bw_.Put(0, 2);  // intra_dc_precision
        bw_.Put(p.structure, 2);
        bw_.Put(p.structure == 3 ? p.top_field_first : 0, 1);
        bw_.Put(p.frame_pred_frame_dct, 1);
        bw_.Put(p.concealment, 1);
        bw_.Put(0, 1);  // q_scale_type
        bw_.Put(0, 1);  // intra_vlc_format
        bw_.Put(0, 1);  // alternate_scan
        bw_.Put(0, 1);  // repeat_first_field
        bw_.Put(p.progressive_frame, 1);  // chroma_420_type
        bw_.Put(p.progressive_frame, 1);
        bw_.Put(0, 1);  // composite_display_flag

        const int rows = mb_rows(p) + p.extra_slice_rows - p.omitted_rows;
        for (int y = 0; y < rows; ++y) {
            bw_.StartCode(uint8_t(y + 1));
            bw_.Put(p.quantiser_scale_code, 5);
            bw_.Put(0, 1);  // extra_bit_slice
            ResetPredictors();
            int skipped = 0;
            for (int x = 0; x < mb_width(); ++x) {
                MbPlan mb = plan(x, y);
                if (mb.kind == MbKind::Skip && x != 0 && x != mb_width() - 1) {
                    ++skipped;
                    if (p.type == 2) pmv_[0] = pmv_[1] = Vector{};
                    dc_pred_[0] = dc_pred_[1] = dc_pred_[2] = 0;
                    continue;
                }
                if (mb.kind == MbKind::Skip) mb.kind = MbKind::Forward;
                WriteIncrement(skipped + 1);
                skipped = 0;
                Macroblock(mb, x, y);
            }
        }
    }

    std::vector<uint8_t> Finish() {
        bw_.StartCode(0xB7);
        std::vector<uint8_t> out = bw_.bytes();
        out.resize(out.size() + 8192, 0);  // read-ahead room, as the fixture streams have
        return out;
    }

    // Content of intra blocks: DC level (sample offset from 128) and two AC levels.
    static int DcOf(int x, int y, int k) { return ((x * 37 + y * 23 + k * 11) % 120) - 60; }
    static int Ac1Of(int x, int y, int k) { return ((x + 2 * y + k) % 7) - 3; }
    static int Ac2Of(int x, int y, int k) { return ((3 * x + y + 2 * k) % 5) - 2; }

private:
    void ResetPredictors() {
        for (auto& r : pmv_) r = Vector{};
        pmv1_[0] = pmv1_[1] = Vector{};
        dc_pred_[0] = dc_pred_[1] = dc_pred_[2] = 0;
    }

    void WriteIncrement(int n) {
        while (n > 33) {
            bw_.PutText("0000 0001 000");
            n -= 33;
        }
        for (const VlcCode& c : MacroblockAddressIncrementCodes) {
            if (c.value == n) {
                bw_.PutText(c.bits);
                return;
            }
        }
        throw std::logic_error("increment");
    }

    static const char* CodeOf(std::span<const VlcCode> table, int value) {
        for (const VlcCode& c : table) {
            if (c.value == value) return c.bits;
        }
        throw std::logic_error("no code");
    }

    void MotionComponent(int delta) {
        const int r = pic_.f_code - 1;
        if (delta == 0) {
            bw_.PutText("1");
            return;
        }
        int a = std::abs(delta) - 1;
        int code = (a >> r) + 1;
        bw_.PutText(CodeOf(MotionCodeCodes, code));
        bw_.Put(delta < 0 ? 1 : 0, 1);
        if (r) bw_.Put(a & ((1 << r) - 1), r);
    }

    // One vector r of direction s; pred is PMV[r][s] in the units the syntax predicts in.
    void WriteVector(Vector v, Vector& pred, const int* dmv) {
        MotionComponent(v.x - pred.x);
        if (dmv) WriteDmv(dmv[0]);
        MotionComponent(v.y - pred.y);
        if (dmv) WriteDmv(dmv[1]);
        pred = v;
    }

    void WriteDmv(int d) { bw_.PutText(d == 0 ? "0" : d > 0 ? "10" : "11"); }

    // Vectors of direction s. In frame pictures vertical field vectors are predicted in
    // field units from the frame-unit predictor halved.
    void MotionVectors(const MbPlan& mb, int s) {
        const bool frame = pic_.structure == 3;
        int count = frame ? (mb.motion_type == 1 ? 2 : 1) : (mb.motion_type == 2 ? 2 : 1);
        bool field_format = !(frame && mb.motion_type == 2);
        bool dmv = mb.motion_type == 3;
        Vector* pmv = s == 0 ? pmv_ : pmv1_;
        auto write = [&](int r) {
            Vector pred = pmv[r];
            if (frame && field_format) pred.y >>= 1;
            WriteVector(mb.mv[r][s], pred, dmv ? mb.dmvector : nullptr);
            pmv[r] = pred;
            if (frame && field_format) pmv[r].y = pred.y * 2;
        };
        if (count == 1) {
            if (field_format && !dmv) bw_.Put(mb.field_select[0][s], 1);
            write(0);
            pmv[1] = pmv[0];
        } else {
            bw_.Put(mb.field_select[0][s], 1);
            write(0);
            bw_.Put(mb.field_select[1][s], 1);
            write(1);
        }
    }

    void IntraBlock(int x, int y, int k) {
        const int cc = k < 4 ? 0 : 1 + (k & 1);
        int value = DcOf(x, y, k) + (cc ? 10 * cc : 0);
        int diff = value - dc_pred_[cc];
        dc_pred_[cc] = value;
        int size = 0;
        for (int m = std::abs(diff); m; m >>= 1) ++size;
        bw_.PutText(CodeOf(cc ? DctDcSizeChrominanceCodes : DctDcSizeLuminanceCodes, size));
        if (size) bw_.Put(diff > 0 ? diff : diff + (1 << size) - 1, size);
        // Two AC coefficients at scan positions 1 and 3.
        int ac1 = Ac1Of(x, y, k), ac2 = Ac2Of(x, y, k);
        int run = 0;
        if (ac1) {
            Coefficient(0, ac1, false);
        } else {
            run = 1;
        }
        if (ac2) Coefficient(run + 1, ac2, false);
        bw_.PutText("10");  // end_of_block
    }

    void Coefficient(int run, int level, bool first) {
        if (first && run == 0 && std::abs(level) == 1) {
            bw_.PutText("1");
            bw_.Put(level < 0, 1);
            return;
        }
        for (const DctCode& c : DctCoefficientZeroCodes) {
            if (c.run == run && c.level == std::abs(level)) {
                bw_.PutText(c.bits);
                bw_.Put(level < 0, 1);
                return;
            }
        }
        bw_.PutText("0000 01");
        bw_.Put(run, 6);
        bw_.Put(level & 0xFFF, 12);
    }

    void Macroblock(const MbPlan& mb, int x, int y) {
        const bool frame = pic_.structure == 3;
        const bool intra = mb.kind == MbKind::Intra;
        const bool forward = mb.kind == MbKind::Forward || mb.kind == MbKind::Bidirectional;
        const bool backward = mb.kind == MbKind::Backward || mb.kind == MbKind::Bidirectional;
        const bool pattern = !intra && mb.residual_pattern != 0;
        if (pic_.type == 1) {
            if (!intra) throw std::logic_error("I picture");
            bw_.PutText("1");
        } else if (intra) {
            bw_.PutText(pic_.type == 2 ? "0001 1" : "0001 1");
        } else if (pic_.type == 2) {
            if (!forward || backward) throw std::logic_error("P picture");
            bw_.PutText(pattern ? "1" : "001");
        } else {
            if (mb.kind == MbKind::Bidirectional) bw_.PutText(pattern ? "11" : "10");
            if (mb.kind == MbKind::Backward) bw_.PutText(pattern ? "011" : "010");
            if (mb.kind == MbKind::Forward) bw_.PutText(pattern ? "0011" : "0010");
        }
        if ((forward || backward) && !(frame && pic_.frame_pred_frame_dct)) bw_.Put(mb.motion_type, 2);
        if (frame && !pic_.frame_pred_frame_dct && (intra || pattern)) bw_.Put(0, 1);  // dct_type frame
        if (intra) {
            if (pic_.concealment) {
                MbPlan c = mb;
                c.motion_type = frame ? 2 : 1;
                MotionVectors(c, 0);
                bw_.Put(1, 1);  // marker_bit
            } else {
                pmv_[0] = pmv_[1] = pmv1_[0] = pmv1_[1] = Vector{};
            }
            for (int k = 0; k < block_count_; ++k) IntraBlock(x, y, k);
            return;
        }
        dc_pred_[0] = dc_pred_[1] = dc_pred_[2] = 0;
        if (forward) MotionVectors(mb, 0);
        if (backward) MotionVectors(mb, 1);
        if (pattern) {
            int extra = block_count_ - 6;
            int head = mb.residual_pattern >> extra;
            bw_.PutText(CodeOf(CodedBlockPatternCodes, head));
            if (extra) bw_.Put(mb.residual_pattern & ((1 << extra) - 1), extra);
            for (int k = 0; k < block_count_; ++k) {
                if (!(mb.residual_pattern & (1 << (block_count_ - 1 - k)))) continue;
                Coefficient(0, mb.residual_level ? mb.residual_level : (k % 3) - 1 == 0 ? 2 : (k % 3) - 1, true);
                bw_.PutText("10");
            }
        }
    }

    BitWriter bw_;
    int width_, height_, chroma_format_, progressive_, block_count_;
    PictureParams pic_;
    Vector pmv_[2];   // forward predictors [r]
    Vector pmv1_[2];  // backward predictors [r]
    int dc_pred_[3] = {0, 0, 0};
};

}  // namespace quillon::testing
