/*
 * Default behaviour of Graphic, plus the Picture wrapper that owns one graphic. The base Graphic
 * methods refuse resizing, clipboard use and cross-class assignment by throwing. They route file
 * loads through a buffered read stream and saves through WriteFileReplacing. Every modification
 * goes through Changed, which sets the modified flag and calls OnChange. Picture creates graphics
 * by file extension from the picture registry and copies assigned ones through NewInstance. It
 * also relays its graphic's change and progress callbacks to its own handlers.
 */
#include "platform/graphic.h"

#include "platform/bitmap.h"
#include "platform/buffered_read_stream.h"
#include "platform/clipboard.h"
#include "platform/exceptions.h"
#include "platform/file_name.h"
#include "platform/picture_registry.h"
#include "platform/stream.h"

namespace vexlo {

void Graphic::SetWidth(int) { throw EInvalidGraphicOperation(std::string("Cannot change the size of a ") + ClassName()); }

void Graphic::SetHeight(int) { throw EInvalidGraphicOperation(std::string("Cannot change the size of a ") + ClassName()); }

void Graphic::LoadFromFile(const std::string& path) {
  FileStream fs(path, FileMode::OpenRead);
  BufferedReadStream in(fs);
  LoadFromStream(in);
}

void Graphic::SaveToFile(const std::string& path) {
  WriteFileReplacing(path, [&](Stream& s) { SaveToStream(s); });
}

void Graphic::Assign(const Graphic& source) {
  if (&source == this) return;
  // The source decides how to copy itself; the base AssignTo throws EConvertError unless a class
  // overrides it.
  source.AssignTo(*this);
}

void Graphic::AssignTo(Graphic& dest) const {
  throw EConvertError(std::string("Cannot assign a ") + ClassName() + " to a " + dest.ClassName());
}

void Graphic::SetPalette(const std::vector<RGBQuad>&) {}

void Graphic::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  Changed(this);
}

void Graphic::SaveToClipboard(Clipboard&) {
  throw EInvalidGraphicOperation(std::string("Clipboard does not support ") + ClassName());
}

void Graphic::LoadFromClipboard(Clipboard&) {
  throw EInvalidGraphicOperation(std::string("Clipboard does not support ") + ClassName());
}

void Graphic::SetModified(bool value) {
  // Setting true goes through Changed so that OnChange fires, while clearing is silent.
  if (value)
    Changed(this);
  else
    modified_ = false;
}

void Graphic::Changed(const void*) {
  modified_ = true;
  if (OnChange) OnChange(*this);
}

void Graphic::Progress(const void* sender, ProgressStage stage, int percent_done, bool redraw_now, const Rect& rect,
                       const std::string& message) {
  if (OnProgress) OnProgress(sender, stage, percent_done, redraw_now, rect, message);
}

void Graphic::Warning(const void* sender, int severity, const std::string& message) {
  if (OnWarning) OnWarning(sender, severity, message);
}

// ---- Picture

Picture::~Picture() = default;

void Picture::Attach() {
  if (!graphic_) return;
  // Replaces the graphic's own OnChange and OnProgress with relays to this Picture's handlers.
  graphic_->OnChange = [this](Graphic&) {
    if (OnChange) OnChange(*graphic_);
  };
  graphic_->OnProgress = [this](const void* sender, ProgressStage stage, int pct, bool redraw, const Rect& r,
                                const std::string& msg) {
    if (OnProgress) OnProgress(sender, stage, pct, redraw, r, msg);
  };
}

void Picture::SetGraphic(std::unique_ptr<Graphic> graphic) {
  graphic_ = std::move(graphic);
  Attach();
  // Installing a graphic counts as a change, but installing null does not notify.
  if (OnChange && graphic_) OnChange(*graphic_);
}

void Picture::Assign(const Graphic* source) {
  if (!source) {
    // A null source empties the picture without calling OnChange.
    graphic_.reset();
    return;
  }
  if (source == graphic_.get()) return;
  // A fresh instance of the source's own class receives the copy, so the current graphic is
  // replaced rather than assigned into.
  auto copy = source->NewInstance();
  copy->Assign(*source);
  SetGraphic(std::move(copy));
}

Bitmap& Picture::GetBitmap() {
  if (auto* b = dynamic_cast<Bitmap*>(graphic_.get())) return *b;
  // Any graphic that is not a Bitmap is discarded and replaced by an empty bitmap.
  SetGraphic(std::make_unique<Bitmap>());
  return static_cast<Bitmap&>(*graphic_);
}

int Picture::Width() const { return graphic_ ? graphic_->Width() : 0; }

int Picture::Height() const { return graphic_ ? graphic_->Height() : 0; }

void Picture::LoadFromFile(const std::string& path) {
  std::string ext = FileExtension(path);
  auto g = PictureRegistry::Instance().Create(ext);
  if (!g) throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
  // Set before loading so that progress reaches the caller during the load, before Attach installs
  // the relay.
  g->OnProgress = OnProgress;
  g->LoadFromFile(path);
  SetGraphic(std::move(g));
}

void Picture::SaveToFile(const std::string& path) {
  if (!graphic_) throw EInvalidGraphicOperation("Picture is empty");
  graphic_->SaveToFile(path);
}

bool LoadPictureFromClipboard(Graphic& graphic, Clipboard& clipboard, const std::string& format_name) {
  // A registered format holding the picture's own stream is tried first. Otherwise a DIB is read
  // through a Bitmap and assigned, and the result is false when neither format is present.
  if (auto data = clipboard.GetData(clipboard.RegisterFormat(format_name))) {
    MemoryStream ms(std::move(*data));
    graphic.LoadFromStream(ms);
    return true;
  }
  if (!clipboard.HasFormat(kClipboardFormatDib)) return false;
  Bitmap bitmap;
  bitmap.LoadFromClipboard(clipboard);
  graphic.Assign(bitmap);
  return true;
}

std::string FileExtension(const std::string& path) {
  std::string ext = ExtractFileExt(path);
  // Strips the dot, so "frame.BMP" gives "BMP".
  return ext.empty() ? ext : ext.substr(1);
}

}  // namespace vexlo
