/*
 * Maps extension labels and application identifiers to extension classes, and reads, writes and
 * lists a frame's extension blocks. FindExtensionClass looks the label up in a registry searched
 * from its newest entry, then lets each class's Refine step read further, such as an application
 * identifier, to swap in a more specific class until one returns itself; the stream position is
 * then restored. TGIFExtensionList::LoadFromStream creates that class's extension for its frame
 * and has it read the whole block, introducer and label included. The graphic control extension
 * keeps its frame's transparency flag and control-extension link in step.
 */
#include "formats/gif/gif_extensions.h"

#include <algorithm>
#include <cstring>

#include "formats/gif/gif_exception.h"
#include "formats/gif/gif_sub_image.h"
#include "formats/gif/text_blocks.h"
#include "platform/stream.h"

namespace vexlo {

namespace {

// Reads and drops Count bytes in 256-byte pieces; a short stream raises "Premature end of data"
// through ReadExact.
void SkipExact(Stream& stream, int64_t count) {
  uint8_t scratch[256];
  while (count > 0) {
    const int64_t n = std::min<int64_t>(count, sizeof scratch);
    ReadExact(stream, scratch, n);
    count -= n;
  }
}

AppIdentifierBytes MakeId(const char* text) {
  AppIdentifierBytes id{};
  // Copies exactly 11 bytes with no terminator, so the text must hold at least 11 characters.
  std::memcpy(id.data(), text, 11);
  return id;
}

// Returning the class itself ends the refine loop of FindExtensionClass.
const ExtensionClass* RefineSelf(const ExtensionClass* self, Stream&) { return self; }

const ExtensionClass* LookupApp(const AppIdentifierBytes& id);

// Block size 10 always gives the unknown application class, size 11 looks the identifier up and
// falls back to that class; any other size or a short read restores the position and keeps the
// class. Each call reads on from where the previous refine step left the stream.
const ExtensionClass* RefineApplication(const ExtensionClass* self, Stream& stream) {
  const int64_t q = stream.Position();
  uint8_t size = 0;
  if (!StreamTryGetByte(stream, size)) return nullptr;
  if (size == 10) {
    uint8_t id[10];
    return stream.Read(id, 10) == 10 ? &UnknownAppExtensionClass() : nullptr;
  }
  if (size == 11) {
    AppIdentifierBytes id{};
    if (stream.Read(id.data(), 11) == 11) {
      const ExtensionClass* cls = LookupApp(id);
      return cls ? cls : &UnknownAppExtensionClass();
    }
  }
  stream.SetPosition(q);
  return self;
}

struct Registries {
  std::vector<std::pair<uint8_t, const ExtensionClass*>> Labels;
  std::vector<std::pair<AppIdentifierBytes, const ExtensionClass*>> Apps;
  // Entries added later are searched first, so registrations replace these defaults.
  Registries() {
    Labels = {{0x01, &TextExtensionClass()},
              {0xF9, &GraphicControlExtensionClass()},
              {0xFE, &CommentExtensionClass()},
              {0xFF, &ApplicationExtensionClass()}};
    Apps = {{MakeId("NETSCAPE2.0"), &NSLoopExtensionClass()},
            {MakeId("ANIMEXTS1.0"), &NSLoopExtensionClass()}};
  }
};

Registries& TheRegistries() {
  // Built on first use.
  static Registries registries;
  return registries;
}

const ExtensionClass* LookupApp(const AppIdentifierBytes& id) {
  const auto& apps = TheRegistries().Apps;
  for (auto it = apps.rbegin(); it != apps.rend(); ++it)
    if (it->first == id) return it->second;
  return nullptr;
}

}  // namespace

const ExtensionClass& GraphicControlExtensionClass() {
  static const ExtensionClass cls{
      "TGIFGraphicControlExtension", 0xF9,
      [](TGIFSubImage* f) -> std::unique_ptr<TGIFExtension> { return std::make_unique<TGIFGraphicControlExtension>(f); },
      RefineSelf};
  return cls;
}
const ExtensionClass& TextExtensionClass() {
  static const ExtensionClass cls{
      "TGIFTextExtension", 0x01,
      [](TGIFSubImage* f) -> std::unique_ptr<TGIFExtension> { return std::make_unique<TGIFTextExtension>(f); },
      RefineSelf};
  return cls;
}
const ExtensionClass& CommentExtensionClass() {
  static const ExtensionClass cls{
      "TGIFCommentExtension", 0xFE,
      [](TGIFSubImage* f) -> std::unique_ptr<TGIFExtension> { return std::make_unique<TGIFCommentExtension>(f); },
      RefineSelf};
  return cls;
}
// The application class itself has no data reader of its own: a block it is
// left with (a block size of 12 or more, or below 10) is read as unknown data.
const ExtensionClass& ApplicationExtensionClass() {
  static const ExtensionClass cls{
      "TGIFApplicationExtension", 0xFF,
      [](TGIFSubImage* f) -> std::unique_ptr<TGIFExtension> { return std::make_unique<TGIFUnknownAppExtension>(f); },
      RefineApplication};
  return cls;
}
const ExtensionClass& UnknownAppExtensionClass() {
  static const ExtensionClass cls{
      "TGIFUnknownAppExtension", 0xFF,
      [](TGIFSubImage* f) -> std::unique_ptr<TGIFExtension> { return std::make_unique<TGIFUnknownAppExtension>(f); },
      RefineApplication};
  return cls;
}
const ExtensionClass& NSLoopExtensionClass() {
  static const ExtensionClass cls{
      "TGIFAppExtNSLoop", 0xFF,
      [](TGIFSubImage* f) -> std::unique_ptr<TGIFExtension> { return std::make_unique<TGIFAppExtNSLoop>(f); },
      RefineApplication};
  return cls;
}

// Appended at the back, where lookups start, so it takes precedence over an earlier class for the
// same label.
void RegisterExtension(uint8_t label, const ExtensionClass* cls) {
  TheRegistries().Labels.emplace_back(label, cls);
}

void RegisterAppExtension(const AppIdentifierBytes& id, const ExtensionClass* cls) {
  TheRegistries().Apps.emplace_back(id, cls);
}

// Expects the stream just after the '!' introducer. An unknown label or an empty stream gives
// null. E.g. label 0xFF with "NETSCAPE2.0" goes from the application class to NSLoop, whose step
// then meets sub-block size 3 and keeps NSLoop. The position returns to the label either way.
const ExtensionClass* FindExtensionClass(Stream& stream) {
  const int64_t p = stream.Position();
  uint8_t label = 0;
  if (!StreamTryGetByte(stream, label)) return nullptr;
  const ExtensionClass* cls = nullptr;
  const auto& labels = TheRegistries().Labels;
  for (auto it = labels.rbegin(); it != labels.rend(); ++it)
    if (it->first == label) {
      cls = it->second;
      break;
    }
  while (cls != nullptr) {
    const ExtensionClass* next = cls->Refine(cls, stream);
    if (next == cls) break;
    cls = next;
  }
  stream.SetPosition(p);
  return cls;
}

// --- TGIFExtension

TGIFExtension::TGIFExtension(TGIFSubImage* frame)
    : TGIFItem(frame ? frame->OwnerImage() : nullptr), OwnerFrame_(frame) {}

void TGIFExtension::SaveToStream(Stream& stream) {
  StreamPutByte(stream, '!');
  StreamPutByte(stream, ExtensionLabel());
  SaveData(stream);
}

// Reads the '!' and the label again, so the caller must rewind to the introducer, as
// TGIFExtensionList::LoadFromStream does.
void TGIFExtension::LoadFromStream(Stream& stream) {
  uint8_t head[2];
  ReadExact(stream, head, 2);
  if (head[0] != '!') RaiseGIFError("Invalid extension introducer");
  if (head[1] != ExtensionLabel())
    RaiseGIFError("Internal error: Extension Instance does not match Extension Label");
  LoadData(stream);
}

// --- graphic control

TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage* frame) : TGIFExtension(frame) {
  // Only the first control extension made for a frame becomes its ControlExtension.
  if (frame && frame->ControlExtension() == nullptr) frame->SetControlExtension(this);
}

TGIFGraphicControlExtension::~TGIFGraphicControlExtension() {
  if (!OwnerFrame_) return;
  // Undoes the frame's transparency flag if this extension had it set; the link is cleared only if
  // it still points here.
  if (Transparent()) OwnerFrame_->SetFrameTransparent(false);
  if (OwnerFrame_->ControlExtension() == this) OwnerFrame_->SetControlExtension(nullptr);
}

const ExtensionClass& TGIFGraphicControlExtension::Class() const { return GraphicControlExtensionClass(); }

void TGIFGraphicControlExtension::SetTransparentFlag(bool value) {
  // Bit 0 of the packed byte is the transparency flag, mirrored onto the frame.
  ControlBlock_.Packed = static_cast<uint8_t>(value ? ControlBlock_.Packed | 1 : ControlBlock_.Packed & ~1);
  if (OwnerFrame_) OwnerFrame_->SetFrameTransparent(value);
}

void TGIFGraphicControlExtension::SetTransparentIndex(int value) {
  if (OwnerFrame_) {
    const TGIFColorMap* map = OwnerFrame_->ActiveColorMap();
    const int count = map ? map->EntryCount() : 0;
    // Checked only against a non-empty active colour map; e.g. with 16 entries a value of 20 warns
    // and stores 0. With no frame or no map any value is stored, cut to its low byte.
    if (count > 0 && value >= count) {
      Warn(1, "Invalid color index");
      value = 0;
    }
  }
  ControlBlock_.TransparentIndex = static_cast<uint8_t>(value);
}

void TGIFGraphicControlExtension::SaveData(Stream& stream) {
  // Writes the struct's bytes as they lie in memory, sizeof TGIFGCExt of them; LoadData reads the
  // same count.
  stream.WriteBuffer(&ControlBlock_, sizeof ControlBlock_);
}

void TGIFGraphicControlExtension::LoadData(Stream& stream) {
  TGIFGCExt block;
  // A short read warns and keeps the previous block; the stream stays where the read stopped.
  if (stream.Read(&block, sizeof block) < static_cast<int64_t>(sizeof block)) {
    Warn(1, "Premature end of data");
    return;
  }
  ControlBlock_ = block;
  // Only ever sets the frame's flag; a non-transparent block leaves it as it was.
  if (Transparent() && OwnerFrame_) OwnerFrame_->SetFrameTransparent(true);
}

// --- text and comment

const ExtensionClass& TGIFTextExtension::Class() const { return TextExtensionClass(); }

void TGIFTextExtension::SaveData(Stream& stream) {
  stream.WriteBuffer(&TextBlock, sizeof TextBlock);
  WriteTextBlocks(stream, TextLines);
}

void TGIFTextExtension::LoadData(Stream& stream) {
  // The text header must be complete or this raises; the lines follow as sub-blocks.
  ReadExact(stream, &TextBlock, sizeof TextBlock);
  ReadTextBlocks(stream, TextLines);
}

const ExtensionClass& TGIFCommentExtension::Class() const { return CommentExtensionClass(); }

void TGIFCommentExtension::SaveData(Stream& stream) { WriteTextBlocks(stream, CommentLines); }

void TGIFCommentExtension::LoadData(Stream& stream) { ReadTextBlocks(stream, CommentLines); }

// --- application

void TGIFApplicationExtension::SaveData(Stream& stream) {
  // Always written with size 11, so an identifier read from a 10-byte block goes out with a zero
  // 11th byte.
  StreamPutByte(stream, 11);
  stream.WriteBuffer(AppIdentifier.data(), 11);
  SaveAppData(stream);
}

void TGIFApplicationExtension::LoadData(Stream& stream) {
  uint8_t size = 0;
  if (!StreamTryGetByte(stream, size)) RaiseGIFError("Premature end of data");
  // Example: size 14 reads 11 identifier bytes and skips 3; size 10 zero-fills first so the 11th
  // byte is 0.
  if (size < 10) RaiseGIFError("Unsupported Application Extension block size");
  if (size == 10) {
    AppIdentifier.fill(0);
    ReadExact(stream, AppIdentifier.data(), 10);
  } else {
    ReadExact(stream, AppIdentifier.data(), 11);
    SkipExact(stream, size - 11);
  }
  LoadAppData(stream);
}

const ExtensionClass& TGIFUnknownAppExtension::Class() const { return UnknownAppExtensionClass(); }

void TGIFUnknownAppExtension::SaveAppData(Stream& stream) {
  for (const TGIFBlock& block : DataBlocks) {
    StreamPutByte(stream, block.BlockSize);
    stream.WriteBuffer(block.BlockBytes.data(), block.BlockSize);
  }
  StreamPutByte(stream, 0);
}

void TGIFUnknownAppExtension::LoadAppData(Stream& stream) {
  DataBlocks.clear();
  uint8_t size = 0;
  // Ends at the zero terminator or, with no error, at the end of the stream; a short sub-block
  // raises.
  while (StreamTryGetByte(stream, size) && size != 0) {
    TGIFBlock block;
    block.BlockSize = size;
    block.BlockBytes.assign(size, 0);
    ReadExact(stream, block.BlockBytes.data(), size);
    DataBlocks.push_back(std::move(block));
  }
}

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage* frame) : TGIFApplicationExtension(frame) {
  AppIdentifier = MakeId("NETSCAPE2.0");
}

const ExtensionClass& TGIFAppExtNSLoop::Class() const { return NSLoopExtensionClass(); }

void TGIFAppExtNSLoop::SaveAppData(Stream& stream) {
  // A sub-block of size 3 holding id 1 and the loop count, low byte first; the buffer-size
  // sub-block (id 2, 32 bits) goes out only when it is nonzero.
  const uint8_t loop[4] = {3, 1, static_cast<uint8_t>(LoopCount), static_cast<uint8_t>(LoopCount >> 8)};
  stream.WriteBuffer(loop, 4);
  if (LoopBufferSize != 0) {
    const uint8_t buffer[6] = {5, 2, static_cast<uint8_t>(LoopBufferSize), static_cast<uint8_t>(LoopBufferSize >> 8),
                               static_cast<uint8_t>(LoopBufferSize >> 16), static_cast<uint8_t>(LoopBufferSize >> 24)};
    stream.WriteBuffer(buffer, 6);
  }
  StreamPutByte(stream, 0);
}

void TGIFAppExtNSLoop::LoadAppData(Stream& stream) {
  uint8_t size = 0;
  while (StreamTryGetByte(stream, size) && size != 0) {
    // At the end of the stream this gives 0, which neither case matches, so SkipExact then raises
    // if any bytes were due.
    const uint8_t id = StreamGetByte(stream);
    int n = size - 1;
    // The low 3 bits select the kind; e.g. size 3 with id 1 reads a 2-byte count and leaves
    // nothing to skip, while size 2 with id 1 raises. Other kinds and extra bytes are skipped.
    if ((id & 7) == 1) {
      if (n < 2) RaiseGIFError("Invalid GIF data");
      uint8_t v[2];
      ReadExact(stream, v, 2);
      LoopCount = static_cast<uint16_t>(v[0] | v[1] << 8);
      n -= 2;
    } else if ((id & 7) == 2) {
      if (n < 4) RaiseGIFError("Invalid GIF data");
      uint8_t v[4];
      ReadExact(stream, v, 4);
      LoopBufferSize = static_cast<uint32_t>(v[0]) | static_cast<uint32_t>(v[1]) << 8 |
                       static_cast<uint32_t>(v[2]) << 16 | static_cast<uint32_t>(v[3]) << 24;
      n -= 4;
    }
    if (n > 0) SkipExact(stream, n);
  }
}

// --- the list

TGIFExtensionList::~TGIFExtensionList() { Clear(); }

void TGIFExtensionList::Delete(int i) {
  // Moved out and erased first, so the extension is no longer in the list while its destructor
  // runs.
  std::unique_ptr<TGIFExtension> ext = std::move(Items_[i]);
  Items_.erase(Items_.begin() + i);
  ext.reset();
}

// From the back: each delete is then constant time. The order does not matter, as a
// destructor only clears flags on its frame.
void TGIFExtensionList::Clear() {
  while (!Items_.empty()) Delete(Count() - 1);
}

void TGIFExtensionList::SaveToStream(Stream& stream) {
  // Each extension writes its own introducer and label, in list order.
  for (auto& ext : Items_) ext->SaveToStream(stream);
}

void TGIFExtensionList::LoadFromStream(Stream& stream) {
  uint8_t b = 0;
  if (!StreamTryGetByte(stream, b)) return;
  // ',' starts an image descriptor and ';' is the trailer; either ends the list and is put back
  // for the caller.
  while (b != ',' && b != ';') {
    if (b != '!') {
      // Any other byte warns through the frame and stops the list; the seek after the loop puts it
      // back too.
      if (Frame_) Frame_->Warn(1, "Invalid extension introducer");
      break;
    }
    const ExtensionClass* cls = FindExtensionClass(stream);
    if (cls == nullptr) RaiseGIFError("Unknown extension type");
    // FindExtensionClass leaves the stream at the label; stepping back over the '!' lets the
    // extension read introducer and label itself.
    stream.Seek(-1, SeekOrigin::Current);
    std::unique_ptr<TGIFExtension> ext = cls->Create(Frame_);
    ext->LoadFromStream(stream);
    Items_.push_back(std::move(ext));
    // The end of the stream returns with nothing put back.
    if (!StreamTryGetByte(stream, b)) return;
  }
  stream.Seek(-1, SeekOrigin::Current);
}

}  // namespace vexlo
