#pragma once
// Test pictures of the export, library and viewer tests.
#include "platform/bitmap.h"
#include "support/file_io.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"

namespace vexlo::test {

// A 24-bit picture of smooth gradients and a few hard edges; seed varies it.
Bitmap MakeTestFrame(int width, int height, int seed = 0);

}  // namespace vexlo::test
