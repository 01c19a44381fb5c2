/*
 * Parses ini text into a vector of sections, each a list of lines, and writes it back as CRLF text
 * with the same order and content. Alongside the vector, places_ maps each named section to its
 * index, with names compared without ASCII letter case. The lines before the first header live in
 * sections_[0], which Clear always recreates and places_ never lists. Reads locate a section
 * through places_ and then scan its lines for the key. Writes edit lines in place, and any code
 * that removes sections must renumber places_ so it keeps matching the vector.
 */
#include "platform/ini_file.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <exception>
#include <optional>
#include <random>

#include "platform/exceptions.h"
#include "platform/picture_registry.h"
#include "platform/regular_file.h"
#include "platform/stream.h"

namespace vexlo {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Strips only spaces and tabs; a CR at the line end is removed before this is called. For example,
// "  a\t" becomes "a".
std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Blanks are skipped only before the number, so "12 " fails. "0x" or "-" with no digits also
// fails. "-$1" is negated below and gives -1.
bool ParseInt(const std::string& text, int32_t& out) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool neg = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * base + d;
    // Bounding v after every digit keeps v * base + d within int64_t (at most 2^32 * 16).
    if (v > int64_t{UINT32_MAX}) return false;
  }
  if (base == 16 && !neg) {
    // Hexadecimal covers the full 32 bits ($FFFFFFFF is -1).
    out = int32_t(uint32_t(v));
    return true;
  }
  if (neg) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = int32_t(v);
  return true;
}

}  // namespace

// Lowercasing each byte keeps the hash consistent with SameName, so "Main" and "MAIN" hash alike.
// The +1 makes every byte, zero included, change h.
size_t IniFile::NameHash::operator()(const std::string& name) const {
  // A polynomial in a random point modulo the prime 2^61 - 1: two different names of
  // length n take the same value for at most n of the 2^61 - 1 points.
  constexpr uint64_t kPrime = (uint64_t{1} << 61) - 1;
  static const uint64_t point = [] {
    uint64_t r = 0;
    try {
      std::random_device device;
      r = (uint64_t{device()} << 32) ^ device();
    } catch (const std::exception&) {
      // Used when std::random_device cannot be created or read.
      r = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    // The point lies in [256, kPrime).
    return r % (kPrime - 256) + 256;
  }();
  uint64_t h = 0;
  for (const char c : name) {
    // h is below 2^61 and the byte term is at most 256, so the product of two values under 2^61
    // fits in 128 bits.
    const unsigned __int128 p = static_cast<unsigned __int128>(h + static_cast<unsigned char>(LowerAscii(c)) + 1) * point;
    // 2^61 is congruent to 1 modulo kPrime, so the low 61 bits plus the high bits reduce p without
    // a division.
    h = static_cast<uint64_t>(p & kPrime) + static_cast<uint64_t>(p >> 61);
    while (h >= kPrime) h -= kPrime;
  }
  return static_cast<size_t>(h);
}

bool IniFile::SameName::operator()(const std::string& a, const std::string& b) const { return SameTextAscii(a, b); }

IniFile::IniFile(std::string path, int64_t maxBytes) : path_(std::move(path)) {
  // Ensures sections_[0] exists even when no text is read.
  Clear();
  if (const std::optional<std::string> text = ReadRegularFile(path_, maxBytes)) SetText(*text);
}

void IniFile::Clear() {
  sections_.clear();
  places_.clear();
  sections_.push_back(Section{"", "", false, {}});
}

// The Section copies name before the map takes it by move, so this order matters. If the map
// insert throws, the section is popped again so the vector and the map never disagree.
IniFile::Section& IniFile::AddSection(std::string name, std::string header) {
  sections_.push_back(Section{name, std::move(header), true, {}});
  try {
    places_.emplace(std::move(name), sections_.size() - 1);
  } catch (...) {
    sections_.pop_back();
    throw;
  }
  return sections_.back();
}

void IniFile::SetText(std::string_view text) {
  Clear();
  if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) text.remove_prefix(kUtf8ByteOrderMark.size());
  // Room for every line that may be a header, so that the sections are not moved.
  size_t headers = 0;
  // Counts lines whose first non-blank byte is '['. This is an upper bound on headers: a header
  // also needs a closing ']', and repeated names add no section.
  for (size_t at = 0; at < text.size();) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    headers += at < text.size() && text[at] == '[';
    at = text.find('\n', at);
    at = at == std::string_view::npos ? text.size() : at + 1;
  }
  sections_.reserve(headers + 1);
  places_.reserve(headers);
  size_t cur = 0;  // index into sections_: the vector grows, so no pointer is kept
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view t = Trim(line);
    // For example, "  [Main]  " gives the name "Main", while the header keeps the whole line so
    // Text writes it back as read. Blanks inside the brackets stay part of the name.
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      std::string name(t.substr(1, t.size() - 2));
      // A repeated section continues the first one.
      if (const auto it = places_.find(name); it != places_.end()) {
        // Later lines are appended to the first section, and the repeated header line itself is
        // dropped.
        cur = it->second;
      } else {
        cur = sections_.size();
        AddSection(std::move(name), std::string(line));
      }
      continue;
    }
    Line l;
    const size_t eq = line.find('=');
    // A value line needs a non-comment first byte, an '=' and a non-blank key, so "=x" and "; a=b"
    // stay raw. The value is kept untrimmed: "k = v " gives " v ".
    if (!t.empty() && t[0] != ';' && t[0] != '#' && eq != std::string_view::npos && !Trim(line.substr(0, eq)).empty()) {
      l.is_value = true;
      l.key = Trim(line.substr(0, eq));
      l.value = line.substr(eq + 1);
    } else {
      l.raw = line;
    }
    sections_[cur].lines.push_back(std::move(l));
  }
  // Gives back the reserve only when the count overshot by more than half.
  if (sections_.capacity() > 2 * sections_.size()) sections_.shrink_to_fit();
}

std::string IniFile::Text() const {
  // Sizes the output exactly: each line adds 2 for CRLF, and a header made by WriteString is
  // written as "[name]".
  size_t size = 0;
  for (const auto& s : sections_) {
    if (s.has_header) size += (s.header.empty() ? s.name.size() + 2 : s.header.size()) + 2;
    for (const auto& l : s.lines) size += (l.is_value ? l.key.size() + 1 + l.value.size() : l.raw.size()) + 2;
  }
  std::string out;
  out.reserve(size);
  for (const auto& s : sections_) {
    if (s.has_header) {
      if (s.header.empty()) out.append("[").append(s.name).append("]");
      else out.append(s.header);
      out.append("\r\n");
    }
    for (const auto& l : s.lines) {
      if (l.is_value) out.append(l.key).append("=").append(l.value);
      else out.append(l.raw);
      out.append("\r\n");
    }
  }
  // A first line that begins with the byte order mark's bytes (a key once read after blanks)
  // would lose them when read again: an empty line first keeps them the line's own.
  if (out.starts_with(kUtf8ByteOrderMark)) out.insert(0, "\r\n");
  return out;
}

void IniFile::UpdateFile() const {
  // Text is built before the file is touched, so a failure while building it leaves the file
  // unchanged.
  const std::string text = Text();
  WriteFileReplacing(path_, [&](Stream& s) { s.WriteBuffer(text.data(), int64_t(text.size())); });
}

IniFile::Section* IniFile::FindSection(const std::string& name) {
  const auto it = places_.find(name);
  return it == places_.end() ? nullptr : &sections_[it->second];
}

const IniFile::Section* IniFile::FindSection(const std::string& name) const {
  return const_cast<IniFile*>(this)->FindSection(name);
}

// Scans the lines in order and returns the first matching key. With duplicate keys, reads see the
// first one, WriteString changes the first one, and DeleteKey removes only the first one.
const IniFile::Line* IniFile::FindKey(const Section& s, const std::string& key) {
  for (const auto& l : s.lines)
    if (l.is_value && SameTextAscii(l.key, key)) return &l;
  return nullptr;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  const Section* s = FindSection(section);
  if (!s) return def;
  const Line* l = FindKey(*s, key);
  return l ? l->value : def;
}

int32_t IniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
  const Section* s = FindSection(section);
  if (!s) return def;
  const Line* l = FindKey(*s, key);
  int32_t v = 0;
  return (l && ParseInt(l->value, v)) ? v : def;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  // Any nonzero integer reads as true; text such as "true" is not a number and gives def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Section* s = FindSection(section);
  // A new section gets an empty header, which Text writes as "[section]".
  if (!s) s = &AddSection(section, "");
  // FindKey returns a const pointer, but it points into the non-const section s.
  if (auto* l = const_cast<Line*>(FindKey(*s, key))) {
    l->value = value;
    return;
  }
  Line l;
  l.is_value = true;
  l.key = key;
  l.value = value;
  // New keys go after the section's last value, before trailing blank lines.
  auto it = s->lines.end();
  while (it != s->lines.begin() && !(it - 1)->is_value && Trim((it - 1)->raw).empty()) --it;
  s->lines.insert(it, std::move(l));
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool IniFile::SectionExists(const std::string& section) const { return FindSection(section) != nullptr; }

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
  const Section* s = FindSection(section);
  return s && FindKey(*s, key);
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  // size() is at least 1 because Clear always keeps sections_[0], which is skipped here.
  names.reserve(sections_.size() - 1);
  for (size_t i = 1; i < sections_.size(); ++i) names.push_back(sections_[i].name);
  return names;
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section))
    for (const auto& l : s->lines)
      if (l.is_value) keys.push_back(l.key);
  return keys;
}

void IniFile::EraseSection(const std::string& section) {
  const auto it = places_.find(section);
  if (it == places_.end()) return;
  const size_t place = it->second;
  places_.erase(it);
  // Erasing shifts every later section down by one, so their stored indices are decremented. For
  // example, with {A:1, B:2, C:3}, erasing B leaves C at 2. Section 0 is never in places_, so it
  // cannot be erased here.
  sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(place));
  for (auto& [name, p] : places_)
    if (p > place) --p;
}

void IniFile::DeleteKey(const std::string& section, const std::string& key) {
  Section* s = FindSection(section);
  if (!s) return;
  auto it = std::find_if(s->lines.begin(), s->lines.end(),
                         [&](const Line& l) { return l.is_value && SameTextAscii(l.key, key); });
  if (it != s->lines.end()) s->lines.erase(it);
}

}  // namespace vexlo
