#include "platform/ini_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sys/stat.h>

#include "platform/exceptions.h"
#include "platform/picture_registry.h"
#include "platform/stream.h"

namespace vexlo {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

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

IniFile::IniFile(std::string path) : path_(std::move(path)) {
  sections_.push_back(Section{"", "", false, {}});
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) return;
  FileStream fs(path_, FileMode::OpenRead);
  std::string text(size_t(fs.Size()), '\0');
  fs.ReadBuffer(text.data(), int64_t(text.size()));
  SetText(text);
}

void IniFile::Clear() {
  sections_.clear();
  sections_.push_back(Section{"", "", false, {}});
}

void IniFile::SetText(const std::string& text) {
  Clear();
  Section* cur = &sections_[0];
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string t = Trim(line);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      std::string name = t.substr(1, t.size() - 2);
      // A repeated section continues the first one.
      if (Section* s = FindSection(name)) {
        cur = s;
      } else {
        sections_.push_back(Section{name, line, true, {}});
        cur = &sections_.back();
      }
      continue;
    }
    Line l;
    auto eq = line.find('=');
    if (!t.empty() && t[0] != ';' && t[0] != '#' && eq != std::string::npos && !Trim(line.substr(0, eq)).empty()) {
      l.is_value = true;
      l.key = Trim(line.substr(0, eq));
      l.value = line.substr(eq + 1);
    } else {
      l.raw = line;
    }
    cur->lines.push_back(std::move(l));
  }
}

std::string IniFile::Text() const {
  std::string out;
  for (const auto& s : sections_) {
    if (s.has_header) out += (s.header.empty() ? "[" + s.name + "]" : s.header) + "\r\n";
    for (const auto& l : s.lines) out += (l.is_value ? l.key + "=" + l.value : l.raw) + "\r\n";
  }
  return out;
}

void IniFile::UpdateFile() const {
  std::string text = Text();
  WriteFileReplacing(path_, [&](Stream& s) { s.WriteBuffer(text.data(), int64_t(text.size())); });
}

IniFile::Section* IniFile::FindSection(const std::string& name) {
  for (size_t i = 1; i < sections_.size(); ++i)
    if (SameTextAscii(sections_[i].name, name)) return &sections_[i];
  return nullptr;
}

const IniFile::Section* IniFile::FindSection(const std::string& name) const {
  return const_cast<IniFile*>(this)->FindSection(name);
}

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
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Section* s = FindSection(section);
  if (!s) {
    sections_.push_back(Section{section, "", true, {}});
    s = &sections_.back();
  }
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
  for (size_t i = 1; i < sections_.size(); ++i)
    if (SameTextAscii(sections_[i].name, section)) {
      sections_.erase(sections_.begin() + long(i));
      return;
    }
}

void IniFile::DeleteKey(const std::string& section, const std::string& key) {
  Section* s = FindSection(section);
  if (!s) return;
  auto it = std::find_if(s->lines.begin(), s->lines.end(),
                         [&](const Line& l) { return l.is_value && SameTextAscii(l.key, key); });
  if (it != s->lines.end()) s->lines.erase(it);
}

}  // namespace vexlo
