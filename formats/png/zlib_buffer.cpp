/*
 * Compresses and decompresses whole in-memory buffers with zlib, passing output through a stack
 * work area of kWorkSize bytes and appending it to a vector. Both functions refuse inputs longer
 * than UINT_MAX, because zlib's avail_in is an unsigned int. Both leave out empty when they fail.
 */
#include "formats/png/zlib_buffer.h"

#include <zlib.h>

#include <climits>

namespace vexlo {

namespace {
// zlib's fast inflate loop needs room for a whole match (258 bytes) in the output; a larger step
// keeps inflating in it.
constexpr size_t kWorkSize = 16384;
}

bool DeflateBuffer(const uint8_t* bytes, size_t count, int level, std::vector<uint8_t>& out) {
  out.clear();
  if (count > UINT_MAX) return false;
  z_stream z{};
  if (deflateInit(&z, level) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(bytes);
  z.avail_in = static_cast<uInt>(count);
  uint8_t work[kWorkSize];
  int rc;
  do {
    z.next_out = work;
    z.avail_out = kWorkSize;
    rc = deflate(&z, Z_FINISH);
    // Z_BUF_ERROR only means that this step made no progress, so the loop goes on; any other error
    // stops it.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) break;
    out.insert(out.end(), work, work + (kWorkSize - z.avail_out));
  } while (rc != Z_STREAM_END);
  deflateEnd(&z);
  // A failed compression discards whatever output was already collected.
  if (rc != Z_STREAM_END) out.clear();
  return rc == Z_STREAM_END;
}

bool InflateBuffer(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out, std::string& error,
                   size_t limit, size_t* inflated) {
  out.clear();
  error.clear();
  if (inflated) *inflated = 0;
  if (count > UINT_MAX) {
    error = "buffer error";
    return false;
  }
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    error = z.msg ? z.msg : "stream error";
    return false;
  }
  z.next_in = const_cast<Bytef*>(bytes);
  z.avail_in = static_cast<uInt>(count);
  uint8_t work[kWorkSize];
  int rc;
  for (;;) {
    z.next_out = work;
    z.avail_out = kWorkSize;
    rc = inflate(&z, Z_NO_FLUSH);
    const size_t produced = kWorkSize - z.avail_out;
    if (inflated) *inflated += produced;
    // A Z_BUF_ERROR that still produced bytes counts as progress, and its bytes are kept.
    if (rc < 0 && !(rc == Z_BUF_ERROR && produced > 0)) break;
    // limit caps the total output. Going over it reports insufficient memory and discards
    // everything, while *inflated still counts the bytes of this step.
    if (out.size() + produced > limit) {
      rc = Z_MEM_ERROR;
      break;
    }
    out.insert(out.end(), work, work + produced);
    if (rc == Z_STREAM_END) break;
    // A stream that needs a preset dictionary ends here and fails, because rc is not Z_STREAM_END.
    if (rc == Z_NEED_DICT) break;
    if (produced == 0 && z.avail_in == 0) {
      rc = Z_BUF_ERROR;  // the input ended before the stream did
      break;
    }
  }
  if (rc != Z_STREAM_END) {
    error = z.msg ? z.msg : (rc == Z_MEM_ERROR ? "insufficient memory" : "buffer error");
    out.clear();
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

}  // namespace vexlo
