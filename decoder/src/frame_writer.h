// The frame writer's steps. EmitFrame itself is declared in decoder_state.h.
#pragma once

#include "decoder_state.h"
#include "dsp/colour_convert.h"

namespace quillon {

// Brings the chroma planes of frame to Width x Height in Cb444Plane and Cr444Plane, through
// Cb422Plane and Cr422Plane for 4:2:0 (field or frame filter by record.progressive_frame).
// Uses the geometry frozen in g_state. Returns false when the scratch planes are missing.
bool UpsampleFrameChroma(const FrameStore& frame, const PictureRecord& record);

// Converts frame into RgbFrame (bottom-up B,G,R rows) with the current coefficient set, the
// chroma up-sampled as UpsampleFrameChroma does. Returns false when a plane is missing.
bool WriteRgbFrame(const FrameStore& frame, const PictureRecord& record);

// The coefficient set in the form of the conversion kernels.
ColourCoefficients ToColourCoefficients(const CoefficientSet& set);

}  // namespace quillon
