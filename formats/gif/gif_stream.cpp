/*
 * Makes reading, writing, seeking and resizing a TGIFStream raise Exception "Invalid stream
 * operation" unless a subclass overrides them, and hands progress reports to OnProgress, doing
 * nothing when no handler is assigned.
 */
#include "formats/gif/gif_stream.h"

#include "platform/exceptions.h"

namespace vexlo {

namespace {
[[noreturn]] void InvalidOperation() { throw Exception("Invalid stream operation"); }
}  // namespace

int64_t TGIFStream::Read(void*, int64_t) { InvalidOperation(); }
int64_t TGIFStream::Write(const void*, int64_t) { InvalidOperation(); }
int64_t TGIFStream::Seek(int64_t, SeekOrigin) { InvalidOperation(); }
void TGIFStream::SetSize(int64_t) { InvalidOperation(); }

void TGIFStream::ProgressRelay(const void* sender, ProgressStage stage, int percent, bool redraw, const Rect& rect,
                               const std::string& message) {
  if (OnProgress) OnProgress(sender, stage, percent, redraw, rect, message);
}

}  // namespace vexlo
