#pragma once
// Font objects: the abstract font and the Type 1 font with its width table.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/pdf/pdf_font_widths.h"
#include "formats/pdf/pdf_wrappers.h"

namespace vexlo {

class TPdfXref;

class TPdfFont : public TPdfDictionaryWrapper {
 public:
  TPdfFont(TPdfXref* xref, std::string name) : xref_(xref), name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  // Width of the byte at the 1-based index of text; 0 in the base.
  virtual int GetCharWidth(std::string_view text, int index) const;

 protected:
  TPdfXref* xref_;

 private:
  std::string name_;
};

// A standard Type 1 font referred to by name; nothing is embedded.
class TPdfType1Font : public TPdfFont {
 public:
  // Builds the font dictionary (Type, Subtype, Encoding, FirstChar 32, LastChar 255,
  // BaseFont, Widths as an internal entry), adds it to xref and takes it as data.
  // widths nullptr means 600 for every code.
  TPdfType1Font(TPdfXref* xref, std::string name, const char* base_font, const PdfWidthTable* widths);
  // Fills Widths from the dictionary's MissingWidth, FirstChar, LastChar and Widths entries.
  void SetData(TPdfDictionary* dict) override;
  int GetCharWidth(std::string_view text, int index) const override;

  uint8_t FirstChar = 0;
  uint8_t LastChar = 0;
  std::array<uint16_t, 256> Widths{};
};

}  // namespace vexlo
