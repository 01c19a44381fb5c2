#pragma once
// The bytes zlib inflated while a call ran. A program linking vexlo_inflate_meter has its own
// inflate() (this file's object), which counts what each call writes and calls zlib's; other
// programs keep zlib's alone.
#include <cstdint>
#include <functional>

namespace vexlo::test {

// The bytes every inflate() call of the process wrote while work ran, from any thread.
int64_t InflatedDuring(const std::function<void()>& work);

}  // namespace vexlo::test
