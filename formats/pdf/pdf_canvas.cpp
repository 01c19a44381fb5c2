/*
 * Turns drawing calls into PDF content-stream operators, appends them to the current page's
 * Contents stream, and keeps the text state that SetFont and the range-checked setters update.
 * SetPage must come before anything that needs a page: GetPage throws without one. WriteString
 * quietly drops output when there is no content stream or NoOutput is set. Using a font or an
 * XObject first adds it to the page's Resources dictionary under its Name key, when that
 * dictionary exists, and only then writes the operator that names it. Every number is written
 * through FormatPdfCanvasNumber.
 */
#include "formats/pdf/pdf_canvas.h"

#include "formats/pdf/pdf_doc.h"
#include "formats/pdf/pdf_exceptions.h"
#include "formats/pdf/pdf_font.h"

namespace vexlo {

namespace {
std::string Num(float v) { return FormatPdfCanvasNumber(v); }
}  // namespace

void TPdfCanvas::SetPage(TPdfDictionary* page) {
  page_ = page;
  // A page with no Contents entry, or whose entry is not a stream, leaves contents_ null, so every
  // later operator is dropped without an error.
  contents_ = page ? dynamic_cast<TPdfStream*>(page->ValueByName("Contents")) : nullptr;
  // Font is cleared first so that SetFont cannot take its early return for an unchanged font and
  // size; the font is then added again to the new page's resources. With a null page this SetFont
  // call throws through GetPage.
  attribute_.Font = nullptr;
  SetFont("Arial", 10);
  attribute_.CharSpace = 0;
  attribute_.WordSpace = 0;
  attribute_.HorizontalScaling = 100;
  attribute_.Leading = 0;
}

TPdfDictionary* TPdfCanvas::GetPage() const {
  if (!page_) throw EPdfInvalidOperation("GetPage --the Page is nil");
  return page_;
}

void TPdfCanvas::Clear() {
  page_ = nullptr;
  contents_ = nullptr;
  attribute_.Font = nullptr;
}

void TPdfCanvas::SetMediaBoxItem(int index, int32_t value) {
  TPdfArray* box = GetPage()->PdfArrayByName("MediaBox");
  // A page with no MediaBox array, or whose item at index is not a number, is left unchanged
  // without an error.
  if (!box) return;
  if (auto* n = dynamic_cast<TPdfNumber*>(box->Items(index))) n->Value = value;
}

void TPdfCanvas::SetPageWidth(int32_t value) { SetMediaBoxItem(2, value); }
void TPdfCanvas::SetPageHeight(int32_t value) { SetMediaBoxItem(3, value); }

void TPdfCanvas::SetFont(const std::string& name, float size) {
  TPdfFont* font = doc_->GetFont(name);
  // Same font and same size: nothing is written and no resource is added. GetFont throws when no
  // document is open.
  if (font == attribute_.Font && size == attribute_.FontSize) return;
  TPdfName* key = font->Data()->PdfNameByName("Name");
  const std::string key_name = key ? key->Value : std::string();
  TPdfDictionary* resources = GetPage()->PdfDictionaryByName("Resources");
  TPdfDictionary* fonts = resources ? resources->PdfDictionaryByName("Font") : nullptr;
  // The font dictionary is added to the page's Font resources only once, under the same key the Tf
  // operator names.
  if (fonts && !fonts->ValueByName(key_name)) fonts->AddItem(key_name, font->Data());
  // Without a content stream the font still becomes current, but no Tf is written.
  if (contents_) SetFontAndSize(key_name, size);
  attribute_.Font = font;
  SetFontSize(size);
}

void TPdfCanvas::SetFontSize(float size) {
  // The accepted range is 0 to 300 inclusive; a value outside it throws and keeps the old size.
  if (size < 0 || size > 300) throw EPdfInvalidValue("SetFontSize --invalid font size");
  attribute_.FontSize = size;
}

void TPdfCanvas::SetWordSpace(float value) {
  if (value < 0) throw EPdfInvalidValue("SetWordSpace --invalid word space");
  attribute_.WordSpace = value;
}

void TPdfCanvas::SetCharSpace(float value) {
  if (value < -30 || value > 300) throw EPdfInvalidValue("SetCharSpace --invalid char space");
  attribute_.CharSpace = value;
}

void TPdfCanvas::SetHorizontalScaling(int value) {
  // Scaling is accepted from 10 to 300 and stored in 16 bits; SetPage resets it to 100.
  if (value < 10 || value > 300) throw EPdfInvalidValue("SetHorizontalScaling --invalid horizontal scaling");
  attribute_.HorizontalScaling = static_cast<uint16_t>(value);
}

void TPdfCanvas::SetLeading(float value) {
  if (value < 0 || value > 300) throw EPdfInvalidValue("SetLeading --invalid leading");
  attribute_.Leading = value;
}

void TPdfCanvas::WriteString(std::string_view s) {
  // Because of both checks, every operator is a no-op rather than an error while output is off or
  // no stream is set.
  if (NoOutput || !contents_) return;
  contents_->Stream().append(s);
}

void TPdfCanvas::GSave() { WriteString("q\n"); }
void TPdfCanvas::GRestore() { WriteString("Q\n"); }
void TPdfCanvas::Clip() { WriteString("W\n"); }
void TPdfCanvas::NewPath() { WriteString("n\n"); }

void TPdfCanvas::Concat(float a, float b, float c, float d, float e, float f) {
  WriteString(Num(a) + " " + Num(b) + " " + Num(c) + " " + Num(d) + " " + Num(e) + " " + Num(f) + " cm\n");
}

void TPdfCanvas::Rectangle(float x, float y, float w, float h) {
  WriteString(Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h) + " re\n");
}

void TPdfCanvas::SetFontAndSize(std::string_view key, float size) {
  WriteString("/" + EscapePdfName(key) + " " + Num(size) + " Tf\n");
}

void TPdfCanvas::ExecuteXObject(std::string_view name) { WriteString("/" + EscapePdfName(name) + " Do\n"); }

TPdfObject* TPdfCanvas::AddXObjectResource(const std::string& name, const char* method) {
  TPdfStream* xobject = doc_->FindXObject(name);
  // The lookup comes before any write, so a missing XObject throws with the caller's method name
  // and leaves the stream untouched.
  if (!xobject) throw EPdfInvalidValue(std::string(method) + " --XObject not found: " + name);
  TPdfDictionary* resources = GetPage()->PdfDictionaryByName("Resources");
  TPdfDictionary* xobjects = resources ? resources->PdfDictionaryByName("XObject") : nullptr;
  // The stream is added under the caller's name only when that key is absent. A page without
  // Resources or an XObject dictionary still gets the Do operator.
  if (xobjects && !xobjects->ValueByName(name)) xobjects->AddItem(name, xobject);
  return xobject;
}

namespace {
std::string XObjectName(TPdfObject* xobject) {
  // The name written with Do is the stream's own Name attribute, which RegisterXObject sets; it is
  // empty when that attribute is missing.
  TPdfName* name = static_cast<TPdfStream*>(xobject)->Attributes().PdfNameByName("Name");
  return name ? name->Value : std::string();
}
}  // namespace

void TPdfCanvas::DrawXObject(float x, float y, float width, float height, const std::string& name) {
  TPdfObject* xobject = AddXObjectResource(name, "DrawXObject");
  // The q/Q pair keeps the cm matrix from affecting later content. Example: width 200 and height
  // 100 at 50, 60 map the object's unit square onto a 200 by 100 box at 50, 60.
  GSave();
  Concat(width, 0, 0, height, x, y);
  ExecuteXObject(XObjectName(xobject));
  GRestore();
}

void TPdfCanvas::DrawXObjectEx(float x, float y, float width, float height, float clip_x, float clip_y,
                               float clip_width, float clip_height, const std::string& name) {
  TPdfObject* xobject = AddXObjectResource(name, "DrawXObjectEx");
  GSave();
  // The clip rectangle is set in page space before cm, so it is not scaled with the object. The n
  // operator ends the path so that the rectangle itself is not painted.
  Rectangle(clip_x, clip_y, clip_width, clip_height);
  Clip();
  NewPath();
  Concat(width, 0, 0, height, x, y);
  ExecuteXObject(XObjectName(xobject));
  GRestore();
}

}  // namespace vexlo
