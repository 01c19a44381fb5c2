/*
 * Turns a decoded frame store into the client's output frame in one of three pixel formats, after
 * a fault gate. EmitFrame first discards soft faults or throws on fatal ones, then dispatches on
 * PixelFormat. RGB24 converts row by row into RgbFrame, last picture row first, using the chroma
 * kernels. Luma hands out the store's Y plane. Planar upsamples chroma into the 4:4:4 scratch
 * planes and packs Y, Cb and Cr into RgbFrame. Every step reads the geometry frozen in g_state.
 */
#include "frame_writer.h"

#include <cstddef>
#include <cstring>

#include "dsp/chroma_upsample.h"
#include "quillon.h"

namespace quillon {

bool UpsampleFrameChroma(const FrameStore& frame, const PictureRecord& record) {
    DecoderState& s = g_state;
    if (!s.Cb444Plane || !s.Cr444Plane || !frame.Plane[1] || !frame.Plane[2] || s.Width < 16 || s.Height < 16)
        return false;
    const size_t full = static_cast<size_t>(s.Width) * static_cast<size_t>(s.Height);
    const uint8_t* const chroma[2] = {frame.Plane[1], frame.Plane[2]};
    uint8_t* const half[2] = {s.Cb422Plane, s.Cr422Plane};
    uint8_t* const out[2] = {s.Cb444Plane, s.Cr444Plane};
    const ChromaKernels& k = GetChromaKernels();
    for (int c = 0; c < 2; ++c) {
        switch (s.chroma_format) {
        case 1:
            if (!half[c]) return false;
            // 4:2:0 is done in two passes: vertical into the half-height scratch plane, told
            // whether the picture is progressive, then horizontal into the full-size plane.
            UpsampleChromaVertical(chroma[c], half[c], s.Width / 2, s.Height / 2, record.progressive_frame != 0, k);
            UpsampleChromaHorizontal(half[c], out[c], s.Width / 2, s.Height, k);
            break;
        case 2:
            // 4:2:2 needs only the horizontal pass.
            UpsampleChromaHorizontal(chroma[c], out[c], s.Width / 2, s.Height, k);
            break;
        case 3:
            // Already full size.
            std::memcpy(out[c], chroma[c], full);
            break;
        default:
            return false;
        }
    }
    return true;
}

ColourCoefficients ToColourCoefficients(const CoefficientSet& set) {
    return {set.YOffset, set.YGain, set.CbToB, set.CbToG, set.CrToG, set.CrToR};
}

bool WriteRgbFrame(const FrameStore& frame, const PictureRecord& record) {
    DecoderState& s = g_state;
    // The width cap keeps each chroma row within the rows buffer below, which holds
    // kMaxFrameDimension / 2 bytes.
    if (!frame.Plane[0] || !frame.Plane[1] || !frame.Plane[2] || !s.RgbFrame || s.Width < 16 || s.Height < 16 ||
        s.Width > kMaxFrameDimension)
        return false;
    const ColourCoefficients k = ToColourCoefficients(s.Coefficients);
    const int W = s.Width, H = s.Height;
    const ptrdiff_t rgb_stride = ptrdiff_t(3) * W;
    // Picture row r goes to bottom_row - r × stride, so the image is stored bottom row first: with
    // H = 480, row 0 lands in output row 479.
    uint8_t* const bottom_row = s.RgbFrame + (H - 1) * rgb_stride;
    if (s.chroma_format == 3) {
        // Chroma already at full size.
        ConvertFrameToBgr24(s.RgbFrame, frame.Plane[0], frame.Plane[1], frame.Plane[2], W, H, k, GetColourRowKernel());
        return true;
    }
    if (s.chroma_format != 1 && s.chroma_format != 2) return false;
    // Row by row: the chroma rows of the output row (blended into rows[] for 4:2:0) are widened
    // and converted while they are in the cache.
    const ChromaKernels& ck = GetChromaKernels();
    const ColourRow422Kernel convert = GetColourRow422Kernel();
    const ptrdiff_t cw = W / 2;
    // One blended chroma row per component on the stack; with W at most 4096, cw is at most 2048
    // and always fits.
    alignas(64) uint8_t rows[2][kMaxFrameDimension / 2];
    for (int r = 0; r < H; ++r) {
        const uint8_t* chroma[2];
        for (int c = 0; c < 2; ++c) {
            const uint8_t* plane = frame.Plane[1 + c];
            if (s.chroma_format == 2) {
                // 4:2:2 chroma rows match the luma rows one to one.
                chroma[c] = plane + r * cw;
                continue;
            }
            const ChromaRowRecipe rc = VerticalRecipe(r, H / 2, record.progressive_frame != 0);
            // A zero second weight means the recipe names a single source row, which is used in
            // place without a blend.
            if (rc.wb == 0) {
                chroma[c] = plane + rc.a * cw;
            } else {
                ck.blend(rows[c], plane + rc.a * cw, plane + rc.b * cw, int(cw), rc.wa, rc.wb, rc.shift);
                chroma[c] = rows[c];
            }
        }
        convert(bottom_row - r * rgb_stride, frame.Plane[0] + r * ptrdiff_t(W), chroma[0], chroma[1], W, k);
    }
    return true;
}

void EmitFrame(const FrameStore* frame, PictureRecord record) {
    DecoderState& s = g_state;
    if (s.FaultCode != FaultNone) {
        // Soft codes are dropped here; CheckFatalFault throws for fatal ones, so nothing below
        // runs for them.
        if (s.FaultCode < FaultFatalThreshold) s.FaultCode = FaultNone;
        else CheckFatalFault();
    }
    // With no frame only the gate runs, which is how RaiseFatalFault reaches the throw.
    if (frame == nullptr) return;

    switch (s.PixelFormat) {
    case PixelFormatRgb24:
        // A failed conversion gives a null output rather than a stale RgbFrame.
        s.OutputFrame = WriteRgbFrame(*frame, record) ? s.RgbFrame : nullptr;
        return;
    case PixelFormatLuma:
        // Points into the frame store itself, not a copy.
        s.OutputFrame = frame->Plane[0];
        return;
    case PixelFormatPlanar: {
        if (!frame->Plane[0] || !s.RgbFrame || !UpsampleFrameChroma(*frame, record)) {
            s.OutputFrame = nullptr;
            return;
        }
        // The planar output packs three full-size planes, Y then Cb then Cr, into RgbFrame, which
        // holds 3 × Width × Height bytes.
        const size_t plane = static_cast<size_t>(s.Width) * static_cast<size_t>(s.Height);
        std::memcpy(s.RgbFrame, frame->Plane[0], plane);
        std::memcpy(s.RgbFrame + plane, s.Cb444Plane, plane);
        std::memcpy(s.RgbFrame + 2 * plane, s.Cr444Plane, plane);
        s.OutputFrame = s.RgbFrame;
        return;
    }
    default:
        s.OutputFrame = nullptr;
        return;
    }
}

}  // namespace quillon
