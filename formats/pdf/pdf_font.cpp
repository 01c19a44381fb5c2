/*
 * Builds and reads back Type 1 font dictionaries. The constructor builds a dictionary whose Widths
 * array has one entry for each code from 32 to 255 and passes it to SetData. SetData copies those
 * entries into the 256-slot Widths table, which GetCharWidth indexes by byte value.
 */
#include "formats/pdf/pdf_font.h"

#include "formats/pdf/pdf_xref.h"

namespace vexlo {

int TPdfFont::GetCharWidth(std::string_view, int) const { return 0; }

TPdfType1Font::TPdfType1Font(TPdfXref* xref, std::string name, const char* base_font, const PdfWidthTable* widths)
    : TPdfFont(xref, std::move(name)) {
  auto* dict = new TPdfDictionary(xref);
  xref->AddObject(dict);
  dict->AddItem("Type", new TPdfName("Font"));
  dict->AddItem("Subtype", new TPdfName("Type1"));
  dict->AddItem("Encoding", new TPdfName("WinAnsiEncoding"));
  dict->AddItem("FirstChar", new TPdfNumber(32));
  dict->AddItem("LastChar", new TPdfNumber(255));
  dict->AddItem("BaseFont", new TPdfName(base_font));
  auto* array = new TPdfArray(xref);
  for (size_t i = 0; i < 224; ++i) array->AddItem(new TPdfNumber(widths ? (*widths)[i] : 600));
  // Internal entries are left out when the dictionary is written, but ValueByName still finds
  // them, so SetData can read the widths back.
  dict->AddInternalItem("Widths", array);
  SetData(dict);
}

void TPdfType1Font::SetData(TPdfDictionary* dict) {
  TPdfFont::SetData(dict);
  TPdfNumber* missing = dict->PdfNumberByName("MissingWidth");
  Widths.fill(missing ? static_cast<uint16_t>(missing->Value) : 0);
  TPdfNumber* first = dict->PdfNumberByName("FirstChar");
  TPdfNumber* last = dict->PdfNumberByName("LastChar");
  FirstChar = first ? static_cast<uint8_t>(first->Value) : 0;
  LastChar = last ? static_cast<uint8_t>(last->Value) : 0;
  TPdfArray* widths = dict->PdfArrayByName("Widths");
  if (!widths) return;
  // Entry i goes to code FirstChar + i, so with FirstChar 32 entry 33 is code 65. The 256 bound
  // stops a long array from running past the table; LastChar plays no part here.
  for (int i = 0; i < widths->ItemCount() && FirstChar + i < 256; ++i) {
    if (auto* n = dynamic_cast<TPdfNumber*>(widths->Items(i)))
      Widths[static_cast<size_t>(FirstChar + i)] = static_cast<uint16_t>(n->Value);
  }
}

int TPdfType1Font::GetCharWidth(std::string_view text, int index) const {
  // index is 1-based, so index 1 reads text[0], and 0, negatives or positions past the end give 0.
  // The unsigned cast makes bytes 128..255 index the upper table rather than going negative.
  if (index < 1 || static_cast<size_t>(index) > text.size()) return 0;
  return Widths[static_cast<unsigned char>(text[static_cast<size_t>(index) - 1])];
}

}  // namespace vexlo
