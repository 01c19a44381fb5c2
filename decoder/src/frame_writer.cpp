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
            UpsampleChromaVertical(chroma[c], half[c], s.Width / 2, s.Height / 2, record.progressive_frame != 0, k);
            UpsampleChromaHorizontal(half[c], out[c], s.Width / 2, s.Height, k);
            break;
        case 2:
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

void EmitFrame(const FrameStore* frame, PictureRecord record) {
    DecoderState& s = g_state;
    if (s.FaultCode != FaultNone) {
        if (s.FaultCode < FaultFatalThreshold) s.FaultCode = FaultNone;
        else CheckFatalFault();
    }
    if (frame == nullptr) return;

    switch (s.PixelFormat) {
    case PixelFormatRgb24:
        if (!frame->Plane[0] || !s.RgbFrame || !UpsampleFrameChroma(*frame, record)) {
            s.OutputFrame = nullptr;
            return;
        }
        ConvertFrameToBgr24(s.RgbFrame, frame->Plane[0], s.Cb444Plane, s.Cr444Plane, s.Width, s.Height,
                            ToColourCoefficients(s.Coefficients), GetColourRowKernel());
        s.OutputFrame = s.RgbFrame;
        return;
    case PixelFormatLuma:
        s.OutputFrame = frame->Plane[0];
        return;
    case PixelFormatPlanar: {
        if (!frame->Plane[0] || !s.RgbFrame || !UpsampleFrameChroma(*frame, record)) {
            s.OutputFrame = nullptr;
            return;
        }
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
