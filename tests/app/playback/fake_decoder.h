#pragma once
// A decoder for tests: frames of a fixed size in the pixel format asked for, with the
// frame number in every byte's pattern; optional failure at a given frame.
#include <atomic>
#include <stdexcept>
#include <vector>

#include "app/playback/frame_decoder.h"

namespace vexlo::test {

class FakeDecoder : public FrameDecoder {
 public:
  FakeDecoder(int32_t width, int32_t height, int frames)
      : width_(width), height_(height), frames_(frames),
        buffer_(static_cast<size_t>(width) * height * 3) {}

  const uint8_t* GetFrame() override {
    if (failAt_ >= 0 && next_ == failAt_) throw std::runtime_error("decoder failure");
    if (next_ >= frames_) return nullptr;
    const int n = next_++;
    formats_.push_back(format_);
    const size_t bytes = format_ == kPixelFormatLuma ? buffer_.size() / 3 : buffer_.size();
    for (size_t i = 0; i < bytes; ++i) buffer_[i] = static_cast<uint8_t>(i * 7 + n);
    return buffer_.data();
  }
  void SetPixelFormat(uint8_t format) override { format_ = format; }
  uint8_t PixelFormat() const override { return format_; }
  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }

  void FailAt(int frame) { failAt_ = frame; }
  int Delivered() const { return next_; }
  // The pixel format of each frame handed out.
  const std::vector<uint8_t>& Formats() const { return formats_; }

 private:
  int32_t width_, height_;
  int frames_;
  std::atomic<int> next_{0};
  int failAt_ = -1;
  uint8_t format_ = kPixelFormatRgb24;
  std::vector<uint8_t> buffer_;
  std::vector<uint8_t> formats_;
};

}  // namespace vexlo::test
