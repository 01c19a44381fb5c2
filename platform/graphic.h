#pragma once
// The base of every picture class, and Picture, which holds one graphic.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/pixel_format.h"
#include "platform/rect.h"

namespace vexlo {

class Bitmap;
class Clipboard;
class Graphic;
class Stream;

enum class ProgressStage { Starting, Running, Ending };

// Sender is the object that reports (the graphic itself or one of its parts).
using ProgressHandler = std::function<void(const void* sender, ProgressStage stage, int percent_done,
                                           bool redraw_now, const Rect& rect, const std::string& message)>;
using WarningHandler = std::function<void(const void* sender, int severity, const std::string& message)>;
using ChangeHandler = std::function<void(Graphic& sender)>;

class Graphic {
 public:
  Graphic() = default;
  virtual ~Graphic() = default;
  Graphic(const Graphic&) = delete;
  Graphic& operator=(const Graphic&) = delete;

  // Name of the class for messages ("Bitmap", "JpegImage", ...).
  virtual const char* ClassName() const = 0;
  // A new, empty object of the same class.
  virtual std::unique_ptr<Graphic> NewInstance() const = 0;

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Default: EInvalidGraphicOperation (the picture cannot be resized).
  virtual void SetWidth(int width);
  virtual void SetHeight(int height);
  virtual bool Empty() const = 0;

  virtual void LoadFromStream(Stream& stream) = 0;
  virtual void SaveToStream(Stream& stream) = 0;
  // Opens the file read-only and calls LoadFromStream with a buffered stream
  // over it (small reads and seeks cost no system call each).
  virtual void LoadFromFile(const std::string& path);
  // Writes through a replacing file stream: a failed save leaves the old file
  // (or no file) rather than part of the new one.
  virtual void SaveToFile(const std::string& path);

  // Copies Source into this graphic. Default: Source.AssignTo(*this).
  virtual void Assign(const Graphic& source);
  // Default: EConvertError "Cannot assign a <source> to a <dest>".
  virtual void AssignTo(Graphic& dest) const;

  // Draws the picture stretched into Dest of a 24- or 32-bit Target, clipped
  // to the target.
  virtual void Draw(Bitmap& target, const Rect& dest) = 0;

  virtual std::vector<RGBQuad> GetPalette() const { return {}; }
  virtual void SetPalette(const std::vector<RGBQuad>& palette);

  virtual bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool value);

  // Clipboard transfer. Defaults: EInvalidGraphicOperation.
  virtual void SaveToClipboard(Clipboard& clipboard);
  virtual void LoadFromClipboard(Clipboard& clipboard);

  bool Modified() const { return modified_; }
  void SetModified(bool value);
  bool PaletteModified() const { return palette_modified_; }
  void SetPaletteModified(bool value) { palette_modified_ = value; }

  // Sets Modified and fires OnChange.
  virtual void Changed(const void* sender = nullptr);
  // Fires OnProgress when assigned.
  virtual void Progress(const void* sender, ProgressStage stage, int percent_done, bool redraw_now,
                        const Rect& rect, const std::string& message);
  // Fires OnWarning when assigned.
  virtual void Warning(const void* sender, int severity, const std::string& message);

  ChangeHandler OnChange;
  ProgressHandler OnProgress;
  WarningHandler OnWarning;

 protected:
  bool transparent_ = false;

 private:
  bool modified_ = false;
  bool palette_modified_ = false;
};

// Holds one graphic of any registered class.
class Picture {
 public:
  Picture() = default;
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  Graphic* GetGraphic() const { return graphic_.get(); }
  // Takes ownership; nullptr empties the picture. Fires OnChange.
  void SetGraphic(std::unique_ptr<Graphic> graphic);
  // A copy of Source of the same class (nullptr empties the picture).
  void Assign(const Graphic* source);

  // The graphic as a bitmap: when the picture holds something else (or
  // nothing), it is replaced by an empty Bitmap first.
  Bitmap& GetBitmap();

  int Width() const;
  int Height() const;

  // Chooses the class by the file's extension through PictureRegistry;
  // an unknown extension throws EInvalidGraphic.
  void LoadFromFile(const std::string& path);
  // EInvalidGraphicOperation when the picture is empty.
  void SaveToFile(const std::string& path);

  ChangeHandler OnChange;
  ProgressHandler OnProgress;

 private:
  void Attach();
  std::unique_ptr<Graphic> graphic_;
};

// Clipboard reading of picture classes with a clipboard format of their own: the data of
// the format named FormatName goes through Graphic.LoadFromStream; else a DIB is read as a
// Bitmap and assigned to Graphic. False, with nothing changed, when the clipboard holds neither.
bool LoadPictureFromClipboard(Graphic& graphic, Clipboard& clipboard, const std::string& format_name);

// The extension of a path as registries compare it: the text after the last
// dot of the file name, without the dot ("" when there is none).
std::string FileExtension(const std::string& path);

}  // namespace vexlo
