#pragma once
// An ini file held in memory: read whole when created, changed in memory,
// written whole by UpdateFile. Sections and keys keep their file order;
// section and key lookups ignore ASCII letter case; values are kept raw
// (text after the first '=' up to the line end, never trimmed or unquoted).
// Lines are read with LF or CRLF endings and written with CRLF. Comments,
// blank lines and unknown content are kept in place.
#include <cstdint>
#include <string>
#include <vector>

namespace vexlo {

class IniFile {
 public:
  // Reads Path when it exists (an absent file gives an empty object; an
  // unreadable one throws EFOpenError / EReadError).
  explicit IniFile(std::string path);

  const std::string& FileName() const { return path_; }

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  // Decimal, or hexadecimal after "$" or "0x", with an optional sign and
  // leading blanks; anything else, or a value outside 32 bits, gives Def.
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
  // ReadInteger(.., Def ? 1 : 0) != 0.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;

  // Replaces the value of the first matching key in place, else appends the
  // key to its section (appending the section when missing).
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  void WriteBool(const std::string& section, const std::string& key, bool value);  // "1" / "0"

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  std::vector<std::string> ReadSections() const;                       // file order
  std::vector<std::string> ReadSection(const std::string& section) const;  // keys, file order
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& key);
  void Clear();

  // The text UpdateFile writes.
  std::string Text() const;
  // Replaces the contents by parsing Text.
  void SetText(const std::string& text);
  // Writes the whole file through a temporary file and a rename; a failure
  // throws EWriteError/EFCreateError and leaves the old file.
  void UpdateFile() const;

 private:
  struct Line {
    bool is_value = false;
    std::string key;    // is_value: the key, trimmed of blanks
    std::string value;  // is_value: the raw value
    std::string raw;    // otherwise: the line as read
  };
  struct Section {
    std::string name;
    std::string header;  // the header line as read ("" for the lines before any section)
    bool has_header = true;
    std::vector<Line> lines;
  };

  Section* FindSection(const std::string& name);
  const Section* FindSection(const std::string& name) const;
  static const Line* FindKey(const Section& s, const std::string& key);

  std::string path_;
  std::vector<Section> sections_;  // sections_[0] holds the lines before the first header
};

}  // namespace vexlo
