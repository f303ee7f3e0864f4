#include "detect/finding_screen.h"

#include <bit>
#include <cstring>

#include "common/byte_lanes.h"
#include "common/hex_digits.h"

namespace tessaron {
namespace {

enum ByteClass : uint8_t { kOther, kWord, kQuote, kBackslash };

// The bytes an identifier spelled without escapes is made of, as far as
// the screen cares: ASCII identifier characters. Any other byte ends a run;
// a non-ASCII letter inside an identifier thus splits it into runs, which
// only makes more runs look like names.
constexpr std::array<uint8_t, 256> make_classes() {
  std::array<uint8_t, 256> classes{};
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kWord;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kWord;
  for (int c = '0'; c <= '9'; ++c) classes[c] = kWord;
  classes['_'] = kWord;
  classes['$'] = kWord;
  classes['"'] = kQuote;
  classes['\''] = kQuote;
  classes['\\'] = kBackslash;
  return classes;
}
constexpr std::array<uint8_t, 256> kClasses = make_classes();

bool is_space(uint8_t c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

int hex_value(uint8_t c) { return hex_digit_value(static_cast<char>(c)); }

// Reads `count` hex digits at `i`; -1 if there are not that many.
int64_t read_hex(const uint8_t* p, size_t n, size_t i, size_t count) {
  if (n - i < count) return -1;
  int64_t v = 0;
  for (size_t k = 0; k < count; ++k) {
    int h = hex_value(p[i + k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

}  // namespace

FindingScreen::FindingScreen(const ScanRules& rules) {
  auto add_name = [&](const std::string& name, uint8_t use) {
    if (name.empty() || name.size() >= 64) enabled_ = false;
    for (char ch : name) {
      if (kClasses[static_cast<uint8_t>(ch)] != kWord) enabled_ = false;
    }
    for (Name& known : names_) {
      if (known.text == name) {
        known.uses |= use;
        return;
      }
    }
    names_.push_back(Name{name, use});
    if (!name.empty()) last_byte_lengths_[static_cast<uint8_t>(name.back())] |= uint64_t{1} << (name.size() & 63);
  };
  for (const std::string& name : rules.db_methods) add_name(name, kMember);
  for (const std::string& name : rules.global_calls) add_name(name, kCallee);
  for (const std::string& name : rules.query_tags) add_name(name, kTag);
  for (NameShape& shape : name_shapes_) {
    shape.first.fill(0xFF);
    shape.last.fill(0xFF);
    shape.back = 0;
  }
  size_t shapes = 0;
  for (const Name& name : names_) {
    if (name.text.empty()) continue;
    if (name.text.size() > longest_name_) longest_name_ = name.text.size();
    if (shapes == kMaxShapes) {
      // Past a few names, comparing with each costs more than it saves:
      // every word end is looked at then.
      compare_shapes_ = false;
      continue;
    }
    NameShape& shape = name_shapes_[shapes++];
    shape.first.fill(static_cast<uint8_t>(name.text.front()));
    shape.last.fill(static_cast<uint8_t>(name.text.back()));
    shape.back = name.text.size() - 1;
  }
  for (const std::string& module : rules.banned_modules) {
    if (module.empty() || module.find_first_of("\"'\\\n\r") != std::string::npos) enabled_ = false;
    if (!module.empty()) module_first_[static_cast<uint8_t>(module[0])] = true;
    modules_.push_back(module);
  }
  for (const char* b = "\\0123456789abcdefABCDEFux{}\n\r\xE2\x80\xA8\xA9"; *b; ++b) {
    string_byte_[static_cast<uint8_t>(*b)] = true;
  }
  for (const auto* list : {&rules.banned_modules, &rules.db_methods, &rules.query_tags, &rules.global_calls}) {
    for (const std::string& entry : *list) {
      for (char ch : entry) {
        auto b = static_cast<uint8_t>(ch);
        entry_byte_[b] = true;
        string_byte_[b] = true;
        if (b >= 0x80) entry_has_non_ascii_ = true;
      }
    }
  }
}

bool FindingScreen::may_have_findings(std::string_view text) const {
  if (!enabled_) return true;
  auto* p = reinterpret_cast<const uint8_t*>(text.data());
  size_t n = text.size();
  // The first bytes go byte by byte, so that every block below can look
  // back over the longest name.
  size_t i = 0;
  if (scan_bytes(text, i, longest_name_)) return true;
  // The block loop stops only where something may begin: a quote, a
  // backslash, or the end of a word whose last byte is that of some name
  // and whose byte as far back as that name is long is its first byte.
  // Each block also reads the byte after it.
  while (i + 17 <= n) {
    Bytes16 b = load16(p + i);
    // Lanes that may end a name: those whose byte, and the byte as far
    // back as the name is long, are its last and first (all of them
    // identifier characters), or, past a few names, every identifier byte.
    Bytes16 name_end = splat16(0);
    if (!compare_shapes_) {
      name_end = ascii_word_lanes(b);
    } else {
      for (const NameShape& shape : name_shapes_) {
        name_end |= reinterpret_cast<Bytes16>(b == load16(shape.last.data())) &
                    reinterpret_cast<Bytes16>(load16(p + i - shape.back) == load16(shape.first.data()));
      }
    }
    Bytes16 word_end = name_end & ~ascii_word_lanes(load16(p + i + 1));
    Bytes16 stops = word_end | lanes_equal(b, '"') | lanes_equal(b, '\'') | lanes_equal(b, '\\');
    uint32_t bits = lane_bits(stops);
    size_t resume = i + 16;
    while (bits != 0) {
      size_t at = i + static_cast<size_t>(std::countr_zero(bits));
      bits &= bits - 1;
      uint8_t c = p[at];
      if (c == '\\') {
        size_t next;
        if (escape_may_matter(text, at, next)) return true;
        // The escape took the bytes after it: go on behind them.
        resume = next;
        break;
      }
      if (c == '"' || c == '\'') {
        if (quoted_may_match(text, at)) return true;
        continue;
      }
      size_t start = at;
      while (start > 0 && kClasses[p[start - 1]] == kWord) --start;
      if (word_may_match(text, start, at + 1)) return true;
    }
    i = resume;
  }
  return scan_bytes(text, i, n);
}

bool FindingScreen::scan_bytes(std::string_view text, size_t& i, size_t limit) const {
  auto* p = reinterpret_cast<const uint8_t*>(text.data());
  size_t n = text.size();
  while (i < limit && i < n) {
    switch (kClasses[p[i]]) {
      case kWord: {
        size_t start = i;
        while (start > 0 && kClasses[p[start - 1]] == kWord) --start;  // a word the blocks left unfinished
        while (i < n && kClasses[p[i]] == kWord) ++i;
        if (word_may_match(text, start, i)) return true;
        break;
      }
      case kQuote:
        if (quoted_may_match(text, i)) return true;
        ++i;
        break;
      case kBackslash: {
        size_t next;
        if (escape_may_matter(text, i, next)) return true;
        i = next;
        break;
      }
      default: ++i; break;
    }
  }
  return false;
}

bool FindingScreen::word_may_match(std::string_view text, size_t start, size_t end) const {
  auto* p = reinterpret_cast<const uint8_t*>(text.data());
  size_t n = text.size();
  size_t run = end - start;
  // A run that starts with a digit may be a number with an identifier
  // glued to it, which a lenient parse could still see; one right after a
  // backslash may begin inside an escape. Their names are suffixes of the
  // run. Otherwise the run is one whole identifier.
  bool suffixes = is_digit(p[start]) || (start > 0 && p[start - 1] == '\\');
  uint64_t lengths = last_byte_lengths_[p[end - 1]];
  if (suffixes ? lengths == 0 : (run >= 64 || !((lengths >> run) & 1))) return false;
  for (const Name& name : names_) {
    size_t len = name.text.size();
    if (suffixes ? len > run : len != run) continue;
    size_t at = end - len;
    if (std::memcmp(p + at, name.text.data(), len) != 0) continue;
    // What may stand after a callee or tag: blanks and line breaks, then
    // "(" or "?." of a call, "<" of type arguments, "`" of a template, or
    // a comment; a non-ASCII byte may be a blank.
    size_t j = end;
    while (j < n && (is_space(p[j]) || p[j] == '\n' || p[j] == '\r')) ++j;
    uint8_t after = j < n ? p[j] : 0;
    bool maybe_call = j == n || after == '(' || after == '?' || after == '<' || after == '/' || after >= 0x80;
    bool maybe_tag = j == n || after == '`' || after == '<' || after == '/' || after >= 0x80;
    if ((name.uses & kTag) && maybe_tag) return true;
    if ((name.uses & kCallee) && maybe_call) return true;
    if ((name.uses & kMember) && maybe_call) {
      // A member name follows "." or "?.", perhaps after blanks, a line
      // break or a comment (whose text the screen cannot tell apart, so a
      // line break before the name is taken as a maybe).
      size_t k = at;
      while (k > 0 && is_space(p[k - 1])) --k;
      if (k > 0) {
        uint8_t before = p[k - 1];
        if (before == '.' || before == '/' || before == '\n' || before == '\r' || before >= 0x80) return true;
      }
    }
  }
  return false;
}

bool FindingScreen::quoted_may_match(std::string_view text, size_t quote) const {
  auto* p = reinterpret_cast<const uint8_t*>(text.data());
  size_t n = text.size();
  if (quote + 1 >= n || !module_first_[p[quote + 1]]) return false;
  for (const std::string& module : modules_) {
    size_t close = quote + 1 + module.size();
    if (close < n && p[close] == p[quote] && std::memcmp(p + quote + 1, module.data(), module.size()) == 0) {
      return true;
    }
  }
  return false;
}

bool FindingScreen::produces_entry_char(uint32_t code_point) const {
  return code_point < 0x80 ? entry_byte_[code_point] : entry_has_non_ascii_;
}

bool FindingScreen::escape_may_matter(std::string_view text, size_t backslash, size_t& next) const {
  if (!escape_char_may_matter(text, backslash, next)) return false;
  // It may stand for a byte of an entry, which counts only inside a string
  // that could spell a banned module or, for \u, an identifier that could
  // spell a name.
  if (may_be_module_string(text, backslash)) return true;
  return text[backslash + 1] == 'u' && may_be_escaped_name(text, backslash);
}

bool FindingScreen::may_be_module_string(std::string_view text, size_t backslash) const {
  // Every byte of a string that spells a module is a byte of an entry or
  // part of an escape; a string needs a quote at each end.
  auto* p = reinterpret_cast<const uint8_t*>(text.data());
  size_t n = text.size();
  size_t k = backslash;
  while (k > 0 && string_byte_[p[k - 1]]) --k;
  if (k == 0 || (p[k - 1] != '"' && p[k - 1] != '\'')) return false;
  size_t j = backslash + 1;
  while (j < n && string_byte_[p[j]]) ++j;
  return j < n && p[j] == p[k - 1];
}

bool FindingScreen::may_be_escaped_name(std::string_view text, size_t backslash) const {
  // The identifier around the escape, decoded: word bytes and \u escapes.
  // Anything else (a brace outside an escape, say) ends it.
  auto* p = reinterpret_cast<const uint8_t*>(text.data());
  size_t n = text.size();
  auto part_of_name = [&](uint8_t b) { return kClasses[b] == kWord || b == '\\' || b == '{' || b == '}'; };
  size_t k = backslash;
  while (k > 0 && part_of_name(p[k - 1])) --k;
  size_t end = backslash + 1;
  while (end < n && part_of_name(p[end])) ++end;
  std::string decoded;
  auto check = [&]() {
    bool suffixes = !decoded.empty() && is_digit(static_cast<uint8_t>(decoded[0]));
    for (const Name& name : names_) {
      if (suffixes ? decoded.size() >= name.text.size() &&
                         decoded.compare(decoded.size() - name.text.size(), name.text.size(), name.text) == 0
                   : decoded == name.text) {
        return true;
      }
    }
    return false;
  };
  for (size_t i = k; i < end;) {
    if (p[i] == '\\') {
      if (i + 1 >= end || p[i + 1] != 'u') return true;  // not an identifier escape: no telling
      int64_t cp;
      if (i + 2 < end && p[i + 2] == '{') {
        size_t j = i + 3;
        cp = 0;
        while (j < end && hex_value(p[j]) >= 0 && cp <= 0x10FFFF) cp = cp * 16 + hex_value(p[j++]);
        if (j == i + 3 || j >= end || p[j] != '}' || cp > 0x10FFFF) return true;
        i = j + 1;
      } else {
        cp = read_hex(p, end, i + 2, 4);
        if (cp < 0) return true;
        i += 6;
      }
      if (cp >= 0x80 || kClasses[cp] != kWord) {
        // Names are ASCII identifier characters: this one ends any match.
        if (check()) return true;
        decoded.clear();
        continue;
      }
      decoded.push_back(static_cast<char>(cp));
    } else if (p[i] == '{' || p[i] == '}') {
      if (check()) return true;
      decoded.clear();
      ++i;
    } else {
      decoded.push_back(static_cast<char>(p[i]));
      ++i;
    }
    if (decoded.size() > 4096) return true;
  }
  return check();
}

bool FindingScreen::escape_char_may_matter(std::string_view text, size_t backslash, size_t& next) const {
  auto* p = reinterpret_cast<const uint8_t*>(text.data());
  size_t n = text.size();
  size_t i = backslash + 1;
  if (i >= n) {
    next = n;
    return false;
  }
  uint8_t c = p[i];
  next = i + 1;
  switch (c) {
    case 'u': {
      int64_t cp;
      if (i + 1 < n && p[i + 1] == '{') {
        size_t k = i + 2;
        cp = 0;
        while (k < n && hex_value(p[k]) >= 0 && cp <= 0x10FFFF) cp = cp * 16 + hex_value(p[k++]);
        if (k == i + 2 || k >= n || p[k] != '}' || cp > 0x10FFFF) return true;
        next = k + 1;
      } else {
        cp = read_hex(p, n, i + 1, 4);
        if (cp < 0) return true;
        next = i + 5;
      }
      return produces_entry_char(static_cast<uint32_t>(cp));
    }
    case 'x': {
      int64_t v = read_hex(p, n, i + 1, 2);
      if (v < 0) return true;
      next = i + 3;
      return produces_entry_char(static_cast<uint32_t>(v));
    }
    case '0':
      if (i + 1 < n && is_digit(p[i + 1])) return true;  // an octal escape
      return produces_entry_char(0);
    case 'b': return produces_entry_char(0x08);
    case 'f': return produces_entry_char(0x0C);
    case 'n': return produces_entry_char(0x0A);
    case 'r': return produces_entry_char(0x0D);
    case 't': return produces_entry_char(0x09);
    case 'v': return produces_entry_char(0x0B);
    case '\n':
    case '\r': return true;  // a line continuation: stands for nothing
    default:
      if (is_digit(c)) return true;  // an octal escape
      if (c == 0xE2 && i + 2 < n && p[i + 1] == 0x80 && (p[i + 2] == 0xA8 || p[i + 2] == 0xA9)) {
        return true;  // U+2028 or U+2029: a line continuation too
      }
      return produces_entry_char(c);  // the character itself
  }
}

}  // namespace tessaron
