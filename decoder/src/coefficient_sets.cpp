// YCbCr to RGB coefficient sets in units of 1/8192. Plain: full-range Y with the
// BT.601 colour factors 1.772, 0.344, 0.714, 1.402. Scaled: studio range (Y 16..235)
// expanded to full range: gain 1.164, factors 2.017, 0.392, 0.813, 1.596.
#include "decoder_state.h"

namespace quillon {

const CoefficientSet CoefficientSetPlain = {0, 8192, 14516, -2819, -5850, 11485};
const CoefficientSet CoefficientSetScaled = {16, 9539, 16525, -3209, -6660, 13075};

}  // namespace quillon
