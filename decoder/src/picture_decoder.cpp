// Picture layer: frame-store rotation, slice search and resynchronisation, the
// macroblock loop and output in display order.
#include <algorithm>
#include <cstring>
#include <utility>

#include "bit_reader.h"
#include "picture_context.h"
#include "prediction.h"
#include "tables/header_tables.h"
#include "tables/vlc_codes.h"

namespace quillon {

namespace {

void SetUpPicture(PictureContext& pc) {
    DecoderState& s = g_state;
    const HeaderState& hs = s.Header;
    pc.picture_coding_type = hs.picture_coding_type;
    pc.picture_structure = hs.picture_structure;
    pc.field_picture = pc.picture_structure != 3;
    pc.bottom_field = pc.picture_structure == 2;

    if (!pc.field_picture && s.SecondField == 1) s.SecondField = 0;
    pc.second_field = pc.field_picture && s.SecondField == 1;

    if (pc.picture_coding_type != 3 && !pc.second_field) {
        s.ForwardRecord = s.BackwardRecord;
        s.BackwardRecord = s.CurrentRecord;
        std::swap(s.ForwardFrame, s.BackwardFrame);
    }
    const FrameStore& target = pc.picture_coding_type == 3 ? s.AuxFrame : s.BackwardFrame;
    pc.W = s.Width;
    pc.CW = s.ChromaWidth;
    pc.luma_lines = s.Height;
    pc.chroma_lines = s.ChromaHeight;
    for (int p = 0; p < 3; ++p) {
        pc.current.Plane[p] = target.Plane[p] + (pc.bottom_field ? (p == 0 ? pc.W : pc.CW) : 0);
    }

    pc.mb_width = s.mb_width;
    // A field holds mb_height / 2 whole rows; with an odd mb_height (a field picture in a
    // progressive sequence) the half row left over would lie below the frame store.
    pc.MBAmax = s.mb_width * (pc.field_picture ? s.mb_height / 2 : s.mb_height);
    pc.chroma_format = s.chroma_format;
    pc.block_count = BlockCountTable[pc.chroma_format & 3];
    pc.scan = hs.alternate_scan ? AlternateScan : ZigZagScan;
    uint8_t rows = 0;
    for (int i = 0; i < 64; ++i) {
        rows = std::max(rows, uint8_t(pc.scan[i] / 8 + 1));
        pc.rows_through[i] = rows;
    }
    const int32_t* const matrices[4] = {hs.intra_quantiser_matrix, hs.chroma_intra_quantiser_matrix,
                                        hs.non_intra_quantiser_matrix, hs.chroma_non_intra_quantiser_matrix};
    for (int kind = 0; kind < 4; ++kind) {
        for (int i = 0; i < 64; ++i) pc.quant[kind].matrix[i] = uint16_t(matrices[kind][pc.scan[i]]);
    }
    pc.idct_write = &GetIdctWriteKernels(s.IdctVariant);
    pc.mc = &GetMotionCompKernels();
    // Blocks are zero between macroblocks; a picture cut short by the end of data may
    // have left one half read.
    std::memset(s.BlockBuffers, 0, kBlockCount * kBlockCoefficients * sizeof(int16_t));
    for (int k = 0; k < kBlockCount; ++k) pc.blocks[k] = s.BlockBuffers + k * kBlockCoefficients;
}

// Start of a slice: finds the next start code; for a slice start code consumes it, the
// slice header and the first address increment.
//   Ok: the slice's first macroblock is due.
//   Resync: the first increment was invalid; the slice is dropped, FaultCode cleared.
//   EndPicture: a start code other than a slice start code (left unread for the header
//   scan, FaultCode 10), a fault still set, or an address past the picture.
enum class SliceStart { Ok, Resync, EndPicture };

SliceStart StartSlice(PictureContext& pc) {
    DecoderState& s = g_state;
    AlignToByte();
    while (PeekBits(24) != 0x000001) SkipBits(8);
    uint32_t code = PeekBits(32);
    if (code < 0x101 || code > 0x1AF) {
        // Code 10 has two meanings: an invalid motion_code, and a picture that ends at a
        // start code other than a slice start code.
        s.FaultCode = FaultBadMotionCode;
        return SliceStart::EndPicture;
    }
    SkipBits(32);
    int ext = ParseSliceHeader();
    int increment = ReadAddressIncrement();
    if (increment == 0) {
        // Bad first increment: drop this slice and look for the next one.
        s.FaultCode = FaultNone;
        return SliceStart::Resync;
    }
    if (s.FaultCode != FaultNone) return SliceStart::EndPicture;
    int64_t row = (int64_t(ext) << 7) + (code & 0xFF) - 1;
    int64_t address = row * pc.mb_width + increment - 1;
    if (address >= pc.MBAmax) return SliceStart::EndPicture;
    pc.macroblock_address = int(address);
    pc.pending_increment = 1;
    pc.dct_dc_pred[0] = pc.dct_dc_pred[1] = pc.dct_dc_pred[2] = 0;
    std::memset(pc.PMV, 0, sizeof(pc.PMV));
    return SliceStart::Ok;
}

void DecodeMacroblocks(PictureContext& pc) {
    DecoderState& s = g_state;
    if (pc.picture_coding_type < 1 || pc.picture_coding_type > 3) return;  // no macroblock_type to read
    for (;;) {
        SliceStart start = StartSlice(pc);
        if (start == SliceStart::EndPicture) return;
        if (start == SliceStart::Resync) continue;
        for (;;) {
            if (pc.pending_increment == 0) {
                if (PeekBits(23) == 0 || s.FaultCode != FaultNone) {
                    s.FaultCode = FaultNone;
                    break;
                }
                int increment = ReadAddressIncrement();
                if (increment == 0) {
                    s.FaultCode = FaultNone;
                    break;
                }
                pc.pending_increment = increment;
            }
            if (pc.pending_increment == 1) {
                if (!DecodeCodedMacroblock(pc)) {
                    s.FaultCode = FaultNone;
                    break;
                }
            } else {
                PrepareSkippedMacroblock(pc);
                if (pc.picture_coding_type == 2) {
                    // A run of skipped macroblocks of a P picture, up to the row's end.
                    const int address = pc.macroblock_address;
                    const int row_end = (address / pc.mb_width + 1) * pc.mb_width;
                    const int n = std::min({pc.pending_increment - 1, row_end - address, pc.MBAmax - address});
                    CopySkippedMacroblocks(pc, address, n);
                    pc.macroblock_address += n;
                    pc.pending_increment -= n;
                    if (pc.macroblock_address >= pc.MBAmax) return;
                    continue;
                }
            }
            ReconstructMacroblock(pc);
            pc.macroblock_address += 1;
            pc.pending_increment -= 1;
            if (pc.macroblock_address >= pc.MBAmax) return;
        }
    }
}

}  // namespace

void DecodeNextPicture() {
    DecoderState& s = g_state;
    // Without its block buffers (an allocation that failed at load) nothing is decoded.
    if (!s.Initialised || s.BlockBuffers == nullptr) return;
    // A soft fault left by an earlier picture must not cost this one its slices.
    if (s.FaultCode != FaultNone && s.FaultCode < FaultFatalThreshold) s.FaultCode = FaultNone;

    PictureContext pc;
    SetUpPicture(pc);
    DecodeMacroblocks(pc);

    const bool completes_frame = !pc.field_picture || pc.second_field;
    if (completes_frame) {
        if (s.FrameCounter != 0) {
            if (pc.picture_coding_type == 3) {
                EmitFrame(&s.AuxFrame, s.CurrentRecord);
            } else {
                EmitFrame(&s.ForwardFrame, s.ForwardRecord);
            }
        } else if (s.Mode != ModePlaying) {
            EmitFrame(&s.BackwardFrame, s.BackwardRecord);
            CheckFatalFault();
        }
    }
    if (pc.field_picture) s.SecondField ^= 1;
    if (s.SecondField == 0) s.FrameCounter += 1;
}

}  // namespace quillon
