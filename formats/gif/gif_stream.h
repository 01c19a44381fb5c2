#pragma once
// The base of the GIF unit's stream adaptors: it stands for a stream being
// written to (not owned) and carries a warning and a progress handler. Plain
// reading, writing and seeking are not operations of it: Read, Write, Seek
// and SetSize raise Exception "Invalid stream operation"; subclasses give
// Write a meaning.
#include <cstdint>

#include "platform/graphic.h"
#include "platform/stream.h"

namespace vexlo {

class TGIFStream : public Stream {
 public:
  explicit TGIFStream(Stream& target, WarningHandler warning = {})
      : Target_(target), OnWarning(std::move(warning)) {}
  TGIFStream(const TGIFStream&) = delete;
  TGIFStream& operator=(const TGIFStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  void SetSize(int64_t size) override;

  // Calls OnProgress when it is assigned.
  void ProgressRelay(const void* sender, ProgressStage stage, int percent, bool redraw, const Rect& rect,
                     const std::string& message);

  Stream& Target() { return Target_; }

 protected:
  Stream& Target_;

 public:
  WarningHandler OnWarning;
  ProgressHandler OnProgress;
};

}  // namespace vexlo
