#include "support/inflate_meter.h"

#include <dlfcn.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<int64_t> g_inflated{0};

using InflateFunction = int (*)(z_streamp, int);

InflateFunction ZlibInflate() {
  static const InflateFunction real = reinterpret_cast<InflateFunction>(dlsym(RTLD_NEXT, "inflate"));
  if (real == nullptr) std::abort();  // no zlib after this program in the lookup order
  return real;
}

}  // namespace

// The program's and its static libraries' calls bind here; zlib's own follows in the lookup order.
extern "C" int inflate(z_streamp stream, int flush) {
  const uLong before = stream != nullptr ? stream->total_out : 0;
  const int rc = ZlibInflate()(stream, flush);
  if (stream != nullptr && stream->total_out > before) g_inflated += static_cast<int64_t>(stream->total_out - before);
  return rc;
}

namespace vexlo::test {

int64_t InflatedDuring(const std::function<void()>& work) {
  const int64_t before = g_inflated.load();
  work();
  return g_inflated.load() - before;
}

}  // namespace vexlo::test
