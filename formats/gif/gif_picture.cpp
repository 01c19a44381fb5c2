/*
 * Implements the GIF picture and its frame list. Loading walks the block stream into frames under
 * a shared pixel budget, and saving writes the header, the frames and a trailer; both report
 * progress through ProgressScope and Running stages. ClearImage and AddFrame halt the painters
 * before they touch the frame list, because painter threads read it. Changes of size or palette
 * drop ImageBitmap and fire Changed. Assignment copies another GIF frame by frame, together with
 * its options and events, or wraps any other graphic in a single frame, falling back to the base
 * conversion when the frame rejects it.
 */
#include "formats/gif/gif_picture.h"

#include <algorithm>

#include "formats/gif/dib_access.h"
#include "formats/gif/gif_exception.h"
#include "formats/gif/gif_painter.h"
#include "platform/clipboard.h"
#include "platform/mul_div.h"
#include "platform/picture_registry.h"
#include "platform/pixel_cap.h"
#include "platform/stream.h"

namespace vexlo {

namespace {

// Reports the starting stage at once and the ending stage when it leaves scope:
// 100 once Done() was called, 0 when an exception ended the work.
class ProgressScope {
 public:
  ProgressScope(Graphic& graphic, const char* text, bool redraw_at_end)
      : graphic_(graphic), text_(text), redraw_at_end_(redraw_at_end) {
    graphic_.Progress(&graphic_, ProgressStage::Starting, 0, false, Rect{}, text_);
  }
  // Exceptions are swallowed because this destructor can run during unwinding, where a throwing
  // progress handler would end the program.
  ~ProgressScope() {
    try {
      graphic_.Progress(&graphic_, ProgressStage::Ending, done_ ? 100 : 0, redraw_at_end_, Rect{}, text_);
    } catch (...) {
    }
  }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
  void Done() { done_ = true; }

 private:
  Graphic& graphic_;
  const char* text_;
  bool redraw_at_end_;
  bool done_ = false;
};

}  // namespace

namespace {
constexpr char kGIFClipboardName[] = "GIF Image";
}  // namespace

// --- frame list

int TGIFPictureList::Add(std::unique_ptr<TGIFSubImage> frame) {
  Items_.push_back(std::move(frame));
  return Count() - 1;
}

// The frame is moved out first, so it is destroyed only after it has left the vector.
void TGIFPictureList::Delete(int i) {
  std::unique_ptr<TGIFSubImage> frame = std::move(Items_[i]);
  Items_.erase(Items_.begin() + i);
}

void TGIFPictureList::Clear() {
  while (!Items_.empty()) Delete(Count() - 1);
}

void TGIFPictureList::SaveToStream(Stream& stream) {
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    Items_[i]->SaveToStream(stream);
    // The percent counts frames written, for example 2 of 4 gives MulDiv(2,100,4) = 50. Inside the
    // loop n is at least 1, so the division is by a nonzero count.
    if (OwnerImage_)
      OwnerImage_->Progress(this, ProgressStage::Running, MulDiv(i + 1, 100, n), false, Rect{}, "Saving...");
  }
}

void TGIFPictureList::LoadFromStream(Stream& stream) {
  int64_t pixels = 0;
  for (;;) {
    uint8_t b = 0;
    do {
      // Zero bytes between blocks are skipped, and reaching the end of the stream ends the loop
      // quietly.
      if (!StreamTryGetByte(stream, b)) return;
    } while (b == 0);
    // The peeked byte is put back, so the frame reader, or the trailer reader after the loop,
    // starts at the block introducer.
    stream.Seek(-1, SeekOrigin::Current);
    if (b == 0x3B) return;
    if (b != '!' && b != ',') {
      if (OwnerImage_) OwnerImage_->ReportWarning(this, 1, "Unknown GIF block type");
      return;
    }
    auto frame = std::make_unique<TGIFSubImage>(OwnerImage_);
    // Each frame may use only what the earlier frames left of kMaxPicturePixels, reduced by their
    // IndexSize values.
    frame->LoadFromStream(stream, kMaxPicturePixels - pixels);
    pixels += frame->IndexSize();
    Items_.push_back(std::move(frame));
    if (OwnerImage_) {
      const int64_t size = stream.Size();
      // A stream of unknown or zero size reports 0 percent. MulDiv64 keeps Position*100 from
      // overflowing on large streams.
      const int percent = size > 0 ? static_cast<int>(MulDiv64(stream.Position(), 100, size)) : 0;
      OwnerImage_->Progress(this, ProgressStage::Running, percent, false, Rect{}, "Loading...");
    }
  }
}

// --- picture

TGIFPicture::TGIFPicture() : Frames_(this), FileHeader_(this) { ClearImage(); }

TGIFPicture::~TGIFPicture() {
  HaltAllPainters();
  {
    // Painters whose step runs further up the stack outlive the picture.
    std::lock_guard<std::recursive_mutex> lock(PainterList_.Lock);
    // Painters that could not be waited for keep running after the picture is gone. A cleared
    // Picture_ makes their next step see no picture, so they never touch the freed object.
    for (TGIFPainter* painter : PainterList_.Items) painter->Picture_ = nullptr;
    PainterList_.Items.clear();
    CurrentPainter_ = nullptr;
  }
  // The painter list is empty by now, so ClearImage only frees the frames, header data and
  // palette.
  ClearImage();
}

std::unique_ptr<Graphic> TGIFPicture::NewInstance() const { return std::make_unique<TGIFPicture>(); }

void TGIFPicture::ReportWarning(const void* sender, int severity, const std::string& message) {
  if (OnGIFWarning) OnGIFWarning(sender, severity, message);
}

void TGIFPicture::ClearImage() {
  // Painters are halted before Frames_.Clear because their threads read the frames.
  HaltAllPainters();
  Frames_.Clear();
  FileHeader_.GlobalTable().ClearColors();
  FileHeader_.ScreenDescriptor().Width = 0;
  FileHeader_.ScreenDescriptor().Height = 0;
  FileHeader_.PrepareScreenDescriptor();
  SetPalette({});
}

void TGIFPicture::SetWidth(int width) {
  if (width < 0 || width > 65535) RaiseGIFError("Invalid image dimensions");
  // Every frame's right edge must fit, for example a frame with Left 10 and Width 20 needs a width
  // of at least 30.
  for (int i = 0; i < Frames_.Count(); ++i)
    if (width < Frames_[i]->Left() + Frames_[i]->Width())
      RaiseGIFError("Image width too small for contained frames");
  // An unchanged width keeps ImageBitmap and fires no Changed.
  if (width != Width()) {
    FileHeader_.ScreenDescriptor().Width = static_cast<uint16_t>(width);
    for (int i = 0; i < Frames_.Count(); ++i) Frames_[i]->ScreenChanged();
    DropImageBitmap();
    Changed(this);
  }
}

void TGIFPicture::SetHeight(int height) {
  if (height < 0 || height > 65535) RaiseGIFError("Invalid image dimensions");
  for (int i = 0; i < Frames_.Count(); ++i)
    if (height < Frames_[i]->Top() + Frames_[i]->Height())
      RaiseGIFError("Image height too small for contained frames");
  if (height != Height()) {
    FileHeader_.ScreenDescriptor().Height = static_cast<uint16_t>(height);
    for (int i = 0; i < Frames_.Count(); ++i) Frames_[i]->ScreenChanged();
    DropImageBitmap();
    Changed(this);
  }
}

GIFVersion TGIFPicture::ImageVersion() const {
  GIFVersion v = GIFVersion::Unknown;
  // The loop stops early at v89a because no frame can raise the maximum further. A picture without
  // frames gives Unknown.
  for (int i = 0; i < Frames_.Count() && v != GIFVersion::v89a; ++i) v = std::max(v, Frames_[i]->ItemVersion());
  return v;
}

int TGIFPicture::ImageColorResolution() const {
  // The global table sets the floor, for example an 8-bit table gives 7 unless a frame reports
  // more.
  int r = FileHeader_.GlobalTable().TableBits() - 1;
  for (int i = 0; i < Frames_.Count(); ++i) r = std::max(r, Frames_[i]->ColorResolution());
  return r;
}

int TGIFPicture::ImageBitsPerPixel() const {
  int b = FileHeader_.GlobalTable().TableBits();
  for (int i = 0; i < Frames_.Count(); ++i) b = std::max(b, Frames_[i]->BitsPerPixel());
  return b;
}

Color TGIFPicture::ImageBackgroundColor() {
  return FileHeader_.GlobalTable().ColorAt(FileHeader_.ScreenDescriptor().BackgroundIndex);
}

int TGIFPicture::AddFrame(std::unique_ptr<TGIFSubImage> frame) {
  HaltAllPainters();  // painter threads read the frame list
  const int index = Frames_.Add(std::move(frame));
  Changed(this);
  return index;
}

int TGIFPicture::AddFrame(const Graphic& source) {
  auto frame = std::make_unique<TGIFSubImage>(this);
  frame->Assign(source);
  return AddFrame(std::move(frame));
}

void TGIFPicture::Assign(const Graphic& source) {
  if (&source == this) return;
  if (const auto* gif = dynamic_cast<const TGIFPicture*>(&source)) {
    ClearImage();
    OnProgress = gif->OnProgress;
    OnGIFWarning = gif->OnGIFWarning;
    // The borrowed handlers are dropped after the last report.
    struct DropHandlers {
      TGIFPicture* p;
      ~DropHandlers() {
        p->OnGIFWarning = nullptr;
        p->OnProgress = nullptr;
      }
    } drop{this};
    // Locals are destroyed in reverse order, so this scope's Ending report runs while the borrowed
    // handlers are still set.
    ProgressScope progress(*this, "Copying...", false);
    FileHeader_.Assign(gif->FileHeader_);
    PainterPriority = gif->PainterPriority;
    BackgroundColor = gif->BackgroundColor;
    PaintFlags = gif->PaintFlags;
    PaletteMethod = gif->PaletteMethod;
    DitherMethod = gif->DitherMethod;
    OnAnimationStart = gif->OnAnimationStart;
    OnBeforeFramePaint = gif->OnBeforeFramePaint;
    OnAfterFramePaint = gif->OnAfterFramePaint;
    OnAnimationLoop = gif->OnAnimationLoop;
    OnAnimationEnd = gif->OnAnimationEnd;
    const int n = gif->Frames_.Count();
    for (int i = 0; i < n; ++i) {
      auto frame = std::make_unique<TGIFSubImage>(this);
      frame->Assign(*gif->Frames_[i]);
      AddFrame(std::move(frame));
      Progress(this, ProgressStage::Running, MulDiv(i + 1, 100, n), false, Rect{}, "Copying...");
    }
    progress.Done();
    return;
  }
  ClearImage();
  auto frame = std::make_unique<TGIFSubImage>(this);
  // EConvertError means the frame cannot take this graphic, so the base class handles it. Any
  // other error leaves the picture empty and is rethrown.
  try {
    frame->Assign(source);
  } catch (const EConvertError&) {
    frame.reset();
    ClearImage();
    Graphic::Assign(source);
    return;
  } catch (...) {
    frame.reset();
    ClearImage();
    throw;
  }
  AddFrame(std::move(frame));
}

void TGIFPicture::AssignIcon(const IconImage& icon) {
  ClearImage();
  auto frame = std::make_unique<TGIFSubImage>(this);
  try {
    frame->AssignIcon(icon);
  } catch (...) {
    frame.reset();
    ClearImage();
    throw;
  }
  AddFrame(std::move(frame));
}

std::vector<RGBQuad> TGIFPicture::GetPalette() const {
  std::lock_guard<std::recursive_mutex> lock(RenderLock_);
  // RenderLock_ is recursive, so a query nested on the same thread passes the lock. The flag
  // catches that nesting, and Leave resets it on every exit, throws included.
  if (PaletteQueryActive_) RaiseGIFError("No global or local color table defined");
  PaletteQueryActive_ = true;
  struct Leave {
    bool& active;
    ~Leave() { active = false; }
  } leave{PaletteQueryActive_};
  if (ImageBitmap_ && !ImageBitmap_->Palette().empty()) return ImageBitmap_->Palette();
  if (PaletteHandle_) return *PaletteHandle_;
  const TGIFGlobalColorMap& global = FileHeader_.GlobalTable();
  if (global.EntryCount() == 0) {
    if (Frames_.Count() == 0) return {};
    // Frame 0's palette is returned without being cached in PaletteHandle_, unlike the global
    // table's below.
    return PaletteToRGBQuads(Frames_[0]->FramePalette());
  }
  PaletteHandle_ = PaletteToRGBQuads(global.MakePalette());
  return *PaletteHandle_;
}

void TGIFPicture::SetPalette(const std::vector<RGBQuad>& palette) {
  std::optional<std::vector<RGBQuad>> value;
  if (!palette.empty()) value = palette;
  {
    std::lock_guard<std::recursive_mutex> lock(RenderLock_);
    // Setting the same palette again, or clearing an absent one, returns before ImageBitmap is
    // checked, so nothing is dropped or announced.
    if (value == PaletteHandle_) return;
    PaletteHandle_ = std::move(value);
  }
  if (ImageBitmap_ && ImageBitmap_->Palette() != palette) {
    DropImageBitmap();
    SetPaletteModified(true);
    Changed(this);
  }
}

void TGIFPicture::SaveToStream(Stream& stream) {
  ProgressScope progress(*this, "Saving...", true);
  FileHeader_.SaveToStream(stream);
  Frames_.SaveToStream(stream);
  TGIFTrailer(this).SaveToStream(stream);
  // Done comes after the trailer, so a failure while writing reports 0 percent at the end.
  progress.Done();
}

void TGIFPicture::LoadFromStream(Stream& stream) {
  ProgressScope progress(*this, "Loading...", true);
  ClearImage();
  const int64_t start = stream.Position();
  try {
    FileHeader_.LoadFromStream(stream);
    Frames_.LoadFromStream(stream);
    TGIFTrailer(this).LoadFromStream(stream);
  } catch (...) {
    // On failure the stream is rewound to where reading began, while the frames already read stay
    // in the picture.
    stream.SetPosition(start);
    throw;
  }
  progress.Done();
}

void TGIFPicture::SaveToClipboard(Clipboard& clipboard) {
  // An empty picture puts nothing on the clipboard. Otherwise the rendered bitmap is stored as
  // well as the GIF bytes under the registered format.
  if (Empty()) return;
  if (std::unique_ptr<Bitmap> image = ScreenImage()) image->SaveToClipboard(clipboard);
  MemoryStream ms;
  SaveToStream(ms);
  const ClipboardFormat format = clipboard.RegisterFormat(kGIFClipboardName);
  if (!clipboard.SetData(format, ms.Data())) RaiseGIFError("Failed to store GIF on clipboard");
}

void TGIFPicture::LoadFromClipboard(Clipboard& clipboard) {
  // Nothing this reader accepts on the clipboard raises "Unsupported clipboard format".
  if (!LoadPictureFromClipboard(*this, clipboard, kGIFClipboardName)) RaiseGIFError("Unsupported clipboard format");
}

void RegisterGIFFormat() {
  PictureRegistry::Instance().Register<TGIFPicture>("GIF", "GIF Image");
  DefaultClipboard().RegisterFormat(kGIFClipboardName);
}

void UnregisterGIFFormat() { PictureRegistry::Instance().UnregisterClass<TGIFPicture>(); }

}  // namespace vexlo
