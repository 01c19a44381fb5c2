#pragma once
// An ini file held in memory: read whole when created, changed in memory,
// written whole by UpdateFile. Sections and keys keep their file order;
// section and key lookups ignore ASCII letter case; values are kept raw
// (text after the first '=' up to the line end, never trimmed or unquoted).
// Lines are read with LF or CRLF endings and written with CRLF; a UTF-8 byte
// order mark at the start is skipped and not written back. Comments, blank
// lines and unknown content are kept in place. Reading the text and every
// lookup take time linear in the text (sections are found through an index).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vexlo {

// The most an ini file read from disk may hold.
inline constexpr int64_t kMaxIniFileBytes = int64_t{1} << 20;

class IniFile {
 public:
  // Reads path when it exists; an absent file gives an empty object. A path
  // that is not a regular file (a FIFO or device is never waited on), a file
  // of more than maxBytes bytes and one that cannot be read throw
  // EFOpenError / EReadError naming the file and the reason.
  explicit IniFile(std::string path, int64_t maxBytes = kMaxIniFileBytes);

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
  // Replaces the contents by parsing text (any bytes; never throws but
  // for lack of memory).
  void SetText(std::string_view text);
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

  // Hash and equality of names that ignore ASCII letter case. The hash is keyed by a
  // number drawn at random once per process, so that no file can choose names that all
  // fall into one bucket.
  struct NameHash {
    size_t operator()(const std::string& name) const;
  };
  struct SameName {
    bool operator()(const std::string& a, const std::string& b) const;
  };

  Section* FindSection(const std::string& name);
  const Section* FindSection(const std::string& name) const;
  Section& AddSection(std::string name, std::string header);
  static const Line* FindKey(const Section& s, const std::string& key);

  std::string path_;
  std::vector<Section> sections_;  // sections_[0] holds the lines before the first header
  // Each named section's place in sections_.
  std::unordered_map<std::string, size_t, NameHash, SameName> places_;
};

}  // namespace vexlo
