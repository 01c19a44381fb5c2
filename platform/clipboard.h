#pragma once
// The clipboard as the picture classes see it: formats registered by name,
// each holding one block of bytes. MemoryClipboard keeps them in the process.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vexlo {

using ClipboardFormat = uint32_t;

// The packed device-independent bitmap format every clipboard knows.
inline constexpr ClipboardFormat kClipboardFormatDib = 8;

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // The same name always gives the same format (above 0xC000 for new names).
  virtual ClipboardFormat RegisterFormat(const std::string& name) = 0;
  virtual bool HasFormat(ClipboardFormat format) const = 0;
  // Returns false when the clipboard refused the data.
  virtual bool SetData(ClipboardFormat format, std::vector<uint8_t> data) = 0;
  virtual std::optional<std::vector<uint8_t>> GetData(ClipboardFormat format) const = 0;
  // Empties the clipboard (registered formats stay registered).
  virtual void Clear() = 0;
};

class MemoryClipboard : public Clipboard {
 public:
  ClipboardFormat RegisterFormat(const std::string& name) override;
  bool HasFormat(ClipboardFormat format) const override;
  bool SetData(ClipboardFormat format, std::vector<uint8_t> data) override;
  std::optional<std::vector<uint8_t>> GetData(ClipboardFormat format) const override;
  void Clear() override;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, ClipboardFormat> names_;
  std::map<ClipboardFormat, std::vector<uint8_t>> data_;
  ClipboardFormat next_ = 0xC000;
};

// The clipboard the picture classes use when none is given: one process-wide
// MemoryClipboard.
Clipboard& DefaultClipboard();

}  // namespace vexlo
