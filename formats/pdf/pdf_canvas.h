#pragma once
// The page canvas: writes operators into the current page's content stream and keeps the
// page's text state. Content lines end with LF alone.
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/pdf/pdf_objects.h"

namespace vexlo {

class TPdfDoc;
class TPdfFont;

struct TPdfCanvasAttribute {
  float WordSpace = 0;
  float CharSpace = 0;
  float FontSize = 0;
  TPdfFont* Font = nullptr;
  float Leading = 0;
  uint16_t HorizontalScaling = 100;
};

class TPdfCanvas {
 public:
  explicit TPdfCanvas(TPdfDoc* doc) : doc_(doc) {}

  // Makes page current, takes its Contents stream and resets the text state, which selects
  // "Arial" at 10 points.
  void SetPage(TPdfDictionary* page);
  // The current page; EPdfInvalidOperation "GetPage --the Page is nil" without one.
  TPdfDictionary* GetPage() const;
  bool HasPage() const { return page_ != nullptr; }
  // Forgets the page and its content stream.
  void Clear();
  TPdfDoc* GetDoc() const { return doc_; }
  TPdfStream* Contents() const { return contents_; }
  const TPdfCanvasAttribute& Attribute() const { return attribute_; }

  void SetPageWidth(int32_t value);
  void SetPageHeight(int32_t value);

  void SetFont(const std::string& name, float size);
  void SetFontSize(float size);
  void SetWordSpace(float value);
  void SetCharSpace(float value);
  void SetHorizontalScaling(int value);
  void SetLeading(float value);

  void GSave();
  void GRestore();
  void Concat(float a, float b, float c, float d, float e, float f);
  void Rectangle(float x, float y, float w, float h);
  void Clip();
  void NewPath();
  // Writes the resource key (without solidus, escaped) and size with " Tf".
  void SetFontAndSize(std::string_view key, float size);
  // Writes "/" + escaped name + " Do".
  void ExecuteXObject(std::string_view name);
  // EPdfInvalidValue "DrawXObject --XObject not found: <name>" before anything is written.
  void DrawXObject(float x, float y, float width, float height, const std::string& name);
  void DrawXObjectEx(float x, float y, float width, float height, float clip_x, float clip_y, float clip_width,
                     float clip_height, const std::string& name);

  // While set, nothing is written to the content stream.
  bool NoOutput = false;

 private:
  void WriteString(std::string_view s);
  TPdfObject* AddXObjectResource(const std::string& name, const char* method);
  void SetMediaBoxItem(int index, int32_t value);

  TPdfStream* contents_ = nullptr;
  TPdfDictionary* page_ = nullptr;
  TPdfDoc* doc_;
  TPdfCanvasAttribute attribute_;
};

}  // namespace vexlo
