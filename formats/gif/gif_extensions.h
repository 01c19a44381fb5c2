#pragma once
// GIF extension blocks: graphic control, plain text, comment and application
// blocks (NETSCAPE2.0 / ANIMEXTS1.0 loop, unknown identifiers kept verbatim),
// the list of extensions in front of a frame and the registries that map a
// label byte or an application identifier to a class.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/gif/gif_item.h"

namespace vexlo {

class TGIFSubImage;
class TGIFExtension;

// A class of extension as the registries know it.
struct ExtensionClass {
  const char* Name;
  uint8_t Label;
  std::function<std::unique_ptr<TGIFExtension>(TGIFSubImage*)> Create;
  // Looks at the stream after the label and may name a more specific class;
  // returns itself when it has nothing better, nullptr at the end of the stream.
  const ExtensionClass* (*Refine)(const ExtensionClass* self, Stream& stream);
};

class TGIFExtension : public TGIFItem {
 public:
  explicit TGIFExtension(TGIFSubImage* frame);
  ~TGIFExtension() override = default;

  TGIFSubImage* OwnerFrame() const { return OwnerFrame_; }
  GIFVersion ItemVersion() const override { return GIFVersion::v89a; }
  virtual uint8_t ExtensionLabel() const = 0;
  virtual const ExtensionClass& Class() const = 0;
  void SaveToStream(Stream& stream) override;
  void LoadFromStream(Stream& stream) override;

 protected:
  virtual void SaveData(Stream& stream) = 0;
  virtual void LoadData(Stream& stream) = 0;
  TGIFSubImage* OwnerFrame_;
};

#pragma pack(push, 1)
struct TGIFGCExt {
  uint8_t BlockSize = 4;
  uint8_t Packed = 0;
  uint16_t Delay = 0;
  uint8_t TransparentIndex = 0;
  uint8_t Terminator = 0;
};
struct TGIFPlainTextExt {
  uint8_t BlockSize = 12;
  uint16_t Left = 0, Top = 0, Width = 0, Height = 0;
  uint8_t CellWidth = 0, CellHeight = 0, ForegroundIndex = 0, BackgroundIndex = 0;
};
#pragma pack(pop)
static_assert(sizeof(TGIFGCExt) == 6 && sizeof(TGIFPlainTextExt) == 13);

class TGIFGraphicControlExtension : public TGIFExtension {
 public:
  explicit TGIFGraphicControlExtension(TGIFSubImage* frame);
  ~TGIFGraphicControlExtension() override;
  uint8_t ExtensionLabel() const override { return 0xF9; }
  const ExtensionClass& Class() const override;

  const TGIFGCExt& ControlBlock() const { return ControlBlock_; }
  bool Transparent() const { return ControlBlock_.Packed & 0x01; }
  void SetTransparentFlag(bool value);
  uint8_t TransparentIndex() const { return ControlBlock_.TransparentIndex; }
  // An index not below the entry count of the frame's active table (when it
  // has entries) warns "Invalid color index" and stores 0.
  void SetTransparentIndex(int value);
  uint16_t Delay() const { return ControlBlock_.Delay; }
  void SetDelay(uint16_t value) { ControlBlock_.Delay = value; }
  bool UserInput() const { return ControlBlock_.Packed & 0x02; }
  int Disposal() const { return (ControlBlock_.Packed >> 2) & 7; }
  void SetDisposal(int value) {
    ControlBlock_.Packed = static_cast<uint8_t>((ControlBlock_.Packed & 0xE3) | ((value << 2) & 0x1C));
  }

 protected:
  void SaveData(Stream& stream) override;
  void LoadData(Stream& stream) override;

 private:
  TGIFGCExt ControlBlock_;
};

class TGIFTextExtension : public TGIFExtension {
 public:
  using TGIFExtension::TGIFExtension;
  uint8_t ExtensionLabel() const override { return 0x01; }
  const ExtensionClass& Class() const override;
  TGIFPlainTextExt TextBlock;
  std::vector<std::string> TextLines;

 protected:
  void SaveData(Stream& stream) override;
  void LoadData(Stream& stream) override;
};

class TGIFCommentExtension : public TGIFExtension {
 public:
  using TGIFExtension::TGIFExtension;
  uint8_t ExtensionLabel() const override { return 0xFE; }
  const ExtensionClass& Class() const override;
  std::vector<std::string> CommentLines;

 protected:
  void SaveData(Stream& stream) override;
  void LoadData(Stream& stream) override;
};

using AppIdentifierBytes = std::array<uint8_t, 11>;  // 8-byte identifier, 3-byte authentication

class TGIFApplicationExtension : public TGIFExtension {
 public:
  using TGIFExtension::TGIFExtension;
  uint8_t ExtensionLabel() const override { return 0xFF; }
  AppIdentifierBytes AppIdentifier{};

 protected:
  void SaveData(Stream& stream) override;
  void LoadData(Stream& stream) override;
  virtual void SaveAppData(Stream& stream) = 0;
  virtual void LoadAppData(Stream& stream) = 0;
};

struct TGIFBlock {
  uint8_t BlockSize = 0;
  std::vector<uint8_t> BlockBytes;
};

// Application data kept as its sub-blocks and written back unchanged.
class TGIFUnknownAppExtension : public TGIFApplicationExtension {
 public:
  using TGIFApplicationExtension::TGIFApplicationExtension;
  const ExtensionClass& Class() const override;
  std::vector<TGIFBlock> DataBlocks;

 protected:
  void SaveAppData(Stream& stream) override;
  void LoadAppData(Stream& stream) override;
};

// The animation loop count ("NETSCAPE2.0").
class TGIFAppExtNSLoop : public TGIFApplicationExtension {
 public:
  explicit TGIFAppExtNSLoop(TGIFSubImage* frame);
  const ExtensionClass& Class() const override;
  uint16_t LoopCount = 0;  // 0: endless
  uint32_t LoopBufferSize = 0;

 protected:
  void SaveAppData(Stream& stream) override;
  void LoadAppData(Stream& stream) override;
};

// The extensions in front of one frame, in file order.
class TGIFExtensionList {
 public:
  TGIFExtensionList(TGIFPicture* owner, TGIFSubImage* frame) : OwnerImage_(owner), Frame_(frame) {}
  ~TGIFExtensionList();
  TGIFExtensionList(const TGIFExtensionList&) = delete;
  TGIFExtensionList& operator=(const TGIFExtensionList&) = delete;

  int Count() const { return static_cast<int>(Items_.size()); }
  TGIFExtension* Item(int i) const { return Items_[i].get(); }
  void Add(std::unique_ptr<TGIFExtension> ext) { Items_.push_back(std::move(ext)); }
  void Delete(int i);
  void Clear();
  void SaveToStream(Stream& stream);
  // Reads the blocks up to the next "," or ";".
  void LoadFromStream(Stream& stream);

 private:
  TGIFPicture* OwnerImage_;
  TGIFSubImage* Frame_;
  std::vector<std::unique_ptr<TGIFExtension>> Items_;
};

// The class of the extension whose label is at the stream's position; the
// position is restored. nullptr when none is registered.
const ExtensionClass* FindExtensionClass(Stream& stream);
// Later registrations of the same key win.
void RegisterExtension(uint8_t label, const ExtensionClass* cls);
void RegisterAppExtension(const AppIdentifierBytes& id, const ExtensionClass* cls);

const ExtensionClass& GraphicControlExtensionClass();
const ExtensionClass& TextExtensionClass();
const ExtensionClass& CommentExtensionClass();
const ExtensionClass& ApplicationExtensionClass();
const ExtensionClass& UnknownAppExtensionClass();
const ExtensionClass& NSLoopExtensionClass();

}  // namespace vexlo
