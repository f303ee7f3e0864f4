#include "detect/finding_screen.h"

#include <bit>
#include <cstring>
#include <optional>

#include "common/byte_lanes.h"
#include "common/hex_digits.h"
#include "common/one_of.h"
#include "detect/block_search.h"
#include "detect/needle_groups.h"
#include "detect/text_regions.h"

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

// The code point of a `\u` escape whose `u` stands at `u`: `{hex digits}`
// up to U+10FFFF, or four hex digits. The index after the escape, or 0
// when it is not a whole one.
size_t read_unicode_escape(const uint8_t* p, size_t n, size_t u, int64_t& cp) {
  if (u + 1 < n && p[u + 1] == '{') {
    size_t k = u + 2;
    cp = 0;
    while (k < n && hex_value(p[k]) >= 0 && cp <= 0x10FFFF) cp = cp * 16 + hex_value(p[k++]);
    if (k == u + 2 || k >= n || p[k] != '}' || cp > 0x10FFFF) return 0;
    return k + 1;
  }
  cp = read_hex(p, n, u + 1, 4);
  return cp < 0 ? 0 : u + 5;
}

// The name at `at`, a token of code after the token `before`, is what a
// function declaration or a method (or a method's signature) defines, in
// every parse that keeps the text: after `function`; or, after "{", ";",
// "}" or a modifier, followed on its line by a parameter list and then "{"
// or ":" (of a return type; a conditional's needs a "?" before the name, a
// case's a `case` or ","); or, after "," or "*", by a parameter list and
// "{". A list holding
// a quote, a slash, a brace or a backslash, or longer than a bound, is not
// looked into.
// From the "<" at `open`, the ">" that closes its list, when the list
// (nested lists among it) holds only word bytes and the bytes of `plain`,
// and no arrow; `end` when it holds anything else or no ">" closes it
// before `end`.
size_t type_list_close(const uint8_t* p, size_t end, size_t open, std::string_view plain) {
  for (int depth = 0; open < end; ++open) {
    const uint8_t c = p[open];
    if (c == '<') {
      ++depth;
    } else if (c == '>') {
      if (--depth == 0) return open;
    } else if (c == '=' && open + 1 < end && p[open + 1] == '>') {
      return end;
    } else if (kClasses[c] != kWord && plain.find(static_cast<char>(c)) == std::string_view::npos) {
      return end;
    }
  }
  return end;
}

bool defines_a_function(std::string_view text, size_t at, std::string_view before, std::string_view two_before) {
  // `function` is the keyword unless it is a member's or a private name
  // (`a.function` then a line break and a call).
  if (before == "function") return two_before != "." && two_before != "#";
  const bool typed = is_one_of(before, {"{", ";", "}", "async", "get", "set", "static", "public", "private",
                                        "protected", "override", "abstract", "readonly", "accessor", "declare"});
  if (!typed && before != "," && before != "*") return false;
  auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = std::min(text.size(), at + 4096);
  size_t i = at;
  while (i < n && kClasses[p[i]] == kWord) ++i;
  while (i < n && (p[i] == ' ' || p[i] == '\t')) ++i;
  if (typed && i < n && p[i] == '<') {
    // Type parameters: names, defaults and constraints of plain type
    // words, nested lists among them; no arrow (its `>`), call, literal
    // or comment.
    i = type_list_close(p, n, i, " \t,=|&.?[]");
    if (i >= n) return false;
    ++i;
    while (i < n && (p[i] == ' ' || p[i] == '\t')) ++i;
  }
  if (i >= n || p[i] != '(') return false;
  for (int depth = 0; i < n; ++i) {
    const uint8_t c = p[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) break;
    } else if (c == '"' || c == '\'' || c == '`' || c == '/' || c == '{' || c == '}' || c == '\\') {
      return false;
    }
  }
  if (i >= n) return false;
  ++i;
  while (i < n && (p[i] == ' ' || p[i] == '\t')) ++i;
  return i < n && (p[i] == '{' || (typed && p[i] == ':'));
}

// At `open`, a "<" whose list closes at a ">" followed, after blanks, by a
// template: type arguments of a tagged template, or comparisons; in no
// reading a call of the name before it. The list holds names, blanks and
// the punctuation of plain types only (no arrow, call, literal or comment).
bool tags_after_types(const uint8_t* p, size_t n, size_t open) {
  const size_t end = std::min(n, open + 1024);
  size_t i = type_list_close(p, end, open, " \t\n\r,=|&.?[]{}:;");
  if (i >= end) return false;
  ++i;
  while (i < end && (is_space(p[i]) || p[i] == '\n' || p[i] == '\r')) ++i;
  return i < end && p[i] == '`';
}

// Before the line break at `at`, past blanks and blank lines, the last
// byte ends a line that holds no comment (no "/", "<!--" or "-->") and is
// not a ".": the code token that ends there, if any, is no dot, and no
// dot hides before a comment.
bool ends_in_no_dot(const uint8_t* p, size_t at) {
  size_t q = at;
  while (q > 0 && (is_space(p[q - 1]) || p[q - 1] == '\n' || p[q - 1] == '\r')) --q;
  if (q == 0) return true;  // the text's start: nothing before
  const uint8_t last = p[q - 1];
  if (last == '.' || last == '/' || last >= 0x80) return false;
  const size_t floor = q > 4096 ? q - 4096 : 0;
  size_t i = q;
  while (i > floor && p[i - 1] != '\n' && p[i - 1] != '\r') --i;
  if (i == floor && floor > 0) return false;  // a long line: not looked into
  const std::string_view line(reinterpret_cast<const char*>(p + i), q - i);
  return line.find('/') == std::string_view::npos && line.find("<!--") == std::string_view::npos &&
         line.find("-->") == std::string_view::npos;
}

// The name at `at` follows, on its line and after blanks only, a "." that
// is not the last of "...": if it is code at all, it is a member's name (a
// line break between could hide a comment that ends in a dot).
bool after_member_dot(const uint8_t* p, size_t at) {
  size_t k = at;
  while (k > 0 && (p[k - 1] == ' ' || p[k - 1] == '\t')) --k;
  return k > 0 && p[k - 1] == '.' && !(k > 1 && p[k - 2] == '.');
}

// The name at `at` follows, on its line and after at least one blank, the
// whole word `new`: if it is code at all, what it calls is a NewExpression.
bool after_new(const uint8_t* p, size_t at) {
  size_t k = at;
  while (k > 0 && (p[k - 1] == ' ' || p[k - 1] == '\t')) --k;
  if (k == at || k < 3 || std::memcmp(p + k - 3, "new", 3) != 0) return false;
  if (k == 3) return true;
  uint8_t before = p[k - 4];
  return kClasses[before] != kWord && before != '.' && before != '#' && before != '\\' && before < 0x80;
}


}  // namespace

FindingScreen::FindingScreen(const ScanRules& rules, Search search) : search_(block_search_for(search)) {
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
  for (const Name& name : names_) {
    if (name.text.size() > longest_name_) longest_name_ = name.text.size();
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
  build_masks();
}

void FindingScreen::build_masks() {
  // A quote and the module's bytes and closing quote, for each quote; a
  // backslash, then anything; each name.
  std::vector<std::string> quoted;
  for (const std::string& module : modules_) {
    for (char quote : {'"', '\''}) quoted.push_back(quote + module + quote);
  }
  std::vector<Needle> needles;
  for (const std::string& spelled : quoted) needles.push_back(Needle{spelled, kQuotedGroup});
  needles.push_back(Needle{"\\", kEscapeGroup});
  for (const Name& name : names_) needles.push_back(Needle{name.text, kNameGroup});
  const NeedleGroups groups = group_needles(needles);
  masks_ = groups.masks;
  quoted_groups_ = groups.groups_of(kQuotedGroup);
  escape_groups_ = groups.groups_of(kEscapeGroup);
  name_groups_ = groups.groups_of(kNameGroup);
}

FindingScreen::BlockSearch FindingScreen::block_search_for(Search search) {
  // The portable search is always available, so the list is never empty.
  if (search == Search::kFastest) search = available_searches().front();
  return block_search_detail::block_search(block_search_detail::can_run(search) ? search : Search::kPortable);
}

std::vector<FindingScreen::Search> FindingScreen::available_searches() {
  std::vector<Search> searches;
  for (Search s : block_search_detail::kWidestFirst) {
    if (block_search_detail::can_run(s)) searches.push_back(s);
  }
  return searches;
}

const char* FindingScreen::search_name(Search search) {
  switch (search) {
    case Search::kFastest: return "fastest";
    case Search::kPortable: return "portable";
    case Search::kSsse3: return "ssse3";
    case Search::kAvx2: return "avx2";
    case Search::kAvx512: return "avx512";
    case Search::kAvx512Vbmi: return "avx512vbmi";
    case Search::kNeon: return "neon";
  }
  return "?";
}

bool FindingScreen::may_have_findings(std::string_view text, bool jsx) const {
  bool ascii;
  return may_have_findings(text, jsx, ascii);
}

bool FindingScreen::may_have_findings(std::string_view text, bool jsx, bool& ascii) const {
  ascii = false;
  if (!enabled_) return true;
  auto* p = reinterpret_cast<const uint8_t*>(text.data());
  // The search stops only where something may begin: a quote before the
  // first bytes of a module, a backslash, or the first bytes of a name;
  // each such place then gets the closer look. Every backslash stops it,
  // so escapes are read one after the other as a parse reads them.
  Cursor cursor;
  // Read only for a text with a place that passes the closer look.
  std::optional<TextRegions> regions;
  // A name's candidate whose only use that may count is a call of one
  // name the text surely declares before it: no call of that name is a
  // finding, wherever it stands.
  auto call_of_declared = [&](size_t at, uint8_t uses) {
    if (uses != kCallee || cursor.callee >= names_.size() || cursor.callee >= 64) return false;
    if (!declared_before(text, at, names_[cursor.callee].text, jsx)) return false;
    cursor.declared |= uint64_t{1} << cursor.callee;
    return true;
  };
  auto in_code = [&](size_t at) {
    if (!regions) regions.emplace(text, jsx);
    const bool name = kClasses[p[at]] == kWord;
    switch (regions->at(at)) {
      case TextRegions::Region::kCode: {
        if (!name) return true;
        if (regions->region_start() != at) return !call_of_declared(at, cursor.uses);
        const std::string_view before = regions->token_before();
        if (defines_a_function(text, at, before, regions->token_two_before())) return false;
        // A member's name follows a dot (of "." or "?."), comments aside.
        uint8_t uses = cursor.uses;
        if (before != ".") uses &= static_cast<uint8_t>(~kMember);
        return uses != 0 && !call_of_declared(at, uses);
      }
      case TextRegions::Region::kUnknown: return !name || !call_of_declared(at, cursor.uses);
      case TextRegions::Region::kString: {
        // A backslash in a string may spell a module; a quote may open the
        // string, which is then a module's: a string after `from` or
        // `import`, as an import's is.
        if (p[at] != '\\' && regions->region_start() != at) return false;
        const std::string_view before = regions->token_before();
        return before == "from" || before == "import";
      }
      default: return false;
    }
  };
  // Every byte the searches read from a place on, ORed: the text is ASCII
  // when its high bit is clear once they have read all of it.
  uint8_t seen = 0;
  const bool found = search_text(text, seen, [&](uint32_t bits, size_t base, const uint8_t* groups) {
    for (; bits != 0; bits &= bits - 1) {
      auto lane = static_cast<size_t>(std::countr_zero(bits));
      if (candidate_may_match(text, base + lane, groups[lane], cursor) && in_code(base + lane)) return true;
    }
    return false;
  });
  if (found) return true;
  ascii = (seen & 0x80) == 0;
  return false;
}

template <class AtStop>
bool FindingScreen::search_text(std::string_view text, uint8_t& seen, AtStop&& at_stop) const {
  auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  alignas(16) uint8_t groups[16];
  size_t i = 0;
  while (uint32_t bits = search_(masks_, p, n, i, groups, seen)) {
    if (at_stop(bits, i, groups)) return true;
    i += 16;
  }
  // The last bytes, fewer than a step and the three after it: copied into
  // zeros, which begin no pattern, and searched alike.
  alignas(64) uint8_t tail[kTailBytes] = {};
  if (n > i) std::memcpy(tail, p + i, n - i);  // an empty text may have no storage at all
  size_t j = 0;
  while (uint32_t bits = search_(masks_, tail, kTailBytes, j, groups, seen)) {
    if (at_stop(bits, i + j, groups)) return true;
    j += 16;
  }
  return false;
}

void FindingScreen::mark_candidates(std::string_view text, CandidateBlocks& blocks) const {
  blocks.reset(static_cast<uint32_t>(text.size()));
  if (!enabled_) {
    blocks.mark_all();
    return;
  }
  uint8_t seen = 0;
  search_text(text, seen, [&](uint32_t bits, size_t base, const uint8_t*) {
    for (; bits != 0; bits &= bits - 1) blocks.mark(static_cast<uint32_t>(base + std::countr_zero(bits)));
    return false;
  });
  blocks.finish();
}

bool FindingScreen::candidate_may_match(std::string_view text, size_t at, uint8_t groups, Cursor& cursor) const {
  auto* p = reinterpret_cast<const uint8_t*>(text.data());
  if (at >= text.size()) return false;
  uint8_t c = p[at];
  if (c == '"' || c == '\'') {
    // A quote an escape took is no string's start.
    return (groups & quoted_groups_) && at >= cursor.escaped_until && quoted_may_match(text, at);
  }
  if (c == '\\') {
    // One an escape took (the second of two) begins none.
    if (!(groups & escape_groups_) || at < cursor.escaped_until) return false;
    size_t next;
    if (escape_may_matter(text, at, next)) return true;
    cursor.escaped_until = next;
    return false;
  }
  // A name may end a run that begins inside an escape (word_may_match
  // reads such a run as suffixes), so names are looked at wherever they
  // stand, escaped or not.
  return (groups & name_groups_) && name_may_start_at(text, at, cursor);
}

bool FindingScreen::name_may_start_at(std::string_view text, size_t at, Cursor& cursor) const {
  auto* p = reinterpret_cast<const uint8_t*>(text.data());
  size_t n = text.size();
  if (kClasses[p[at]] != kWord) return false;
  // A name counts only where it ends a run of word bytes (whole, or as
  // the tail of a run word_may_match reads as suffixes).
  // Places come in increasing order: one outside the run known last
  // begins a new one.
  if (at < cursor.from || at >= cursor.end) {
    size_t end = at;
    while (end + 16 <= n) {
      uint32_t k = ascii_word_bytes16(text.data() + end);
      end += k;
      if (k < 16) break;
    }
    while (end < n && kClasses[p[end]] == kWord) ++end;
    cursor.from = at;
    cursor.end = end;
    cursor.start_known = false;
  }
  size_t len = cursor.end - at;
  if (len > longest_name_ || !((last_byte_lengths_[p[cursor.end - 1]] >> len) & 1)) return false;
  if (!cursor.start_known) {
    size_t start = cursor.from;
    while (start > 0 && kClasses[p[start - 1]] == kWord) --start;
    cursor.start = start;
    cursor.start_known = true;
  }
  return word_may_match(text, cursor.start, cursor.end, cursor);
}


bool FindingScreen::word_may_match(std::string_view text, size_t start, size_t end, Cursor& cursor) const {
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
  // What may stand after a callee or tag: blanks and line breaks, then
  // "(" of a call, "?." and "(" of an optional one, "<" of type arguments,
  // "`" of a template, or a comment; a non-ASCII byte may be a blank.
  size_t j = end;
  while (j < n && (is_space(p[j]) || p[j] == '\n' || p[j] == '\r')) ++j;
  uint8_t after = j < n ? p[j] : 0;
  bool optional_call = false;
  if (after == '?' && j + 1 < n && p[j + 1] == '.') {
    size_t k = j + 2;
    while (k < n && (is_space(p[k]) || p[k] == '\n' || p[k] == '\r')) ++k;
    optional_call = k == n || p[k] == '(' || p[k] == '<' || p[k] == '/' || p[k] >= 0x80;
  }
  const bool maybe_call = j == n || after == '(' || optional_call || (after == '<' && !tags_after_types(p, n, j)) ||
                          after == '/' || after >= 0x80;
  const bool maybe_tag = j == n || after == '`' || after == '<' || after == '/' || after >= 0x80;
  if (!maybe_call && !maybe_tag) return false;
  // The uses that may count here, and the one name a callee may be.
  cursor.uses = 0;
  cursor.callee = kNoName;
  for (size_t index = 0; index < names_.size(); ++index) {
    const Name& name = names_[index];
    size_t len = name.text.size();
    if (suffixes ? len > run : len != run) continue;
    size_t at = end - len;
    if (std::memcmp(p + at, name.text.data(), len) != 0) continue;
    // A callee or tag is a plain name: not a member's, nor what `new` builds.
    if ((name.uses & kTag) && maybe_tag && !after_member_dot(p, at)) cursor.uses |= kTag;
    if ((name.uses & kCallee) && maybe_call && !after_member_dot(p, at) && !after_new(p, at) &&
        !(index < 64 && (cursor.declared >> index & 1))) {
      // A second callee (one suffix and another) is no one name.
      cursor.callee = cursor.uses & kCallee ? kManyNames : index;
      cursor.uses |= kCallee;
    }
    if ((name.uses & kMember) && maybe_call) {
      // A member name follows "." or "?.", perhaps after blanks, a line
      // break or a comment (whose text the screen cannot tell apart, so a
      // line break before the name is taken as a maybe). On the name's
      // line, a comment ends in "*/": a "/" after anything else is no
      // comment's end.
      size_t k = at;
      while (k > 0 && is_space(p[k - 1])) --k;
      if (k > 0) {
        uint8_t before = p[k - 1];
        if (before == '.' || (before == '/' && k > 1 && p[k - 2] == '*') ||
            ((before == '\n' || before == '\r') && !ends_in_no_dot(p, k - 1)) || before >= 0x80) {
          cursor.uses |= kMember;
        }
      }
    }
  }
  return cursor.uses != 0;
}

bool FindingScreen::declared_before(std::string_view text, size_t limit, const std::string& name, bool jsx) const {
  // Declarations whose name the parse surely binds, by their bytes; then
  // the reading must place each of their tokens in code, and `import` or
  // `function` must be the keyword (no member's or private name).
  auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  auto is_blank = [](uint8_t c) { return is_space(c) || c == '\n' || c == '\r'; };
  auto skip_back = [&](size_t i) {
    while (i > 0 && is_blank(p[i - 1])) --i;
    return i;
  };
  auto word_back = [&](size_t i) {
    while (i > 0 && kClasses[p[i - 1]] == kWord) --i;
    return i;
  };
  // The word that ends at `end`, blanks before `end` left out, and where it
  // begins.
  auto word_before = [&](size_t end, size_t& start) {
    end = skip_back(end);
    start = word_back(end);
    return text.substr(start, end - start);
  };
  // A keyword and the name after it stand on one line: across a line
  // break, `function` or `import` could be a class field's name (or an
  // interface member's) and NAME the next member's.
  auto one_line = [&](size_t from, size_t to) {
    return std::memchr(p + from, '\n', to - from) == nullptr && std::memchr(p + from, '\r', to - from) == nullptr;
  };
  TextRegions regions(text, jsx);
  size_t asked = 0;
  size_t list_name = SIZE_MAX, list_start = 0;  // the last NAME a list was read back from, and its start
  // A token of code begins at `at` (asked in increasing order; a place
  // before the last one asked is taken as no).
  auto code_token = [&](size_t at) {
    if (at < asked) return false;
    asked = at;
    return regions.at(at) == TextRegions::Region::kCode && regions.region_start() == at;
  };
  auto keyword = [&](size_t at) {
    if (!code_token(at)) return false;
    std::string_view before = regions.token_before();
    return before != "." && before != "#";
  };
  for (size_t at = text.find(name); at < limit; at = text.find(name, at + 1)) {
    const size_t end = at + name.size();
    if ((at > 0 && kClasses[p[at - 1]] == kWord) || (end < n && kClasses[p[end]] == kWord)) continue;
    size_t after = end;
    while (after < n && is_blank(p[after])) ++after;
    const uint8_t next = after < n ? p[after] : 0;
    size_t w1 = 0;
    std::string_view first = word_before(at, w1);
    size_t w2 = 0;
    std::string_view second = word_before(w1, w2);
    if (first == "function") {
      if (one_line(w1, at) && keyword(w1) && code_token(at)) return true;
      continue;
    }
    const bool from_next =
        after + 4 <= n && std::memcmp(p + after, "from", 4) == 0 && (after + 4 == n || kClasses[p[after + 4]] != kWord);
    if (next == ',' || next == '=' || from_next) {
      // `import NAME` or `import type NAME`, then `from`, "," or "=": a
      // default import or an import-equals.
      if (first == "import" && one_line(w1, at) && keyword(w1) && code_token(at)) return true;
      if (first == "type" && second == "import" && one_line(w2, at) && keyword(w2) && code_token(w1) &&
          code_token(at)) {
        return true;
      }
    }
    if (first == "as") {
      // `import * as NAME`.
      size_t star = skip_back(w1);
      size_t w3 = 0;
      if (star > 0 && p[star - 1] == '*' && word_before(star - 1, w3) == "import" && one_line(w3, at) && keyword(w3) &&
          code_token(star - 1) && code_token(at)) {
        return true;
      }
    }
    if (next == ',' || next == '}') {
      // The last name of a specifier in `import {` (or `import type {`, or
      // `import X, {`) is what it binds: only names, blanks and commas
      // stand between the brace and NAME, so NAME is inside the list.
      // The list's start is read back once for all the NAMEs in it: a
      // read that reaches the last NAME read back from ends where that one
      // ended.
      size_t k = at;
      while (k > 0 && (kClasses[p[k - 1]] == kWord || is_blank(p[k - 1]) || p[k - 1] == ',')) {
        --k;
        if (k == list_name) {
          k = list_start;
          break;
        }
      }
      list_name = at;
      list_start = k;
      if (k == 0 || p[k - 1] != '{') continue;
      const size_t brace = k - 1;
      size_t s1 = 0;
      std::string_view head = word_before(brace, s1);
      size_t s2 = 0;
      std::string_view two = word_before(s1, s2);
      size_t import_at = SIZE_MAX, type_at = SIZE_MAX;
      if (head == "import") {
        import_at = s1;
      } else if (head == "type" && two == "import") {
        import_at = s2;
        type_at = s1;
      } else if (head.empty()) {
        size_t comma = skip_back(brace);
        if (comma > 0 && p[comma - 1] == ',') {
          size_t d = 0;
          std::string_view name_of_default = word_before(comma - 1, d);
          size_t i = 0;
          if (!name_of_default.empty() && word_before(d, i) == "import") {
            import_at = i;
            type_at = d;  // the default's name: a token of code too
          }
        }
      }
      if (import_at == SIZE_MAX || !one_line(import_at, brace) || !keyword(import_at)) continue;
      if (type_at != SIZE_MAX && !code_token(type_at)) continue;
      if (code_token(brace) && code_token(at)) return true;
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
      i = read_unicode_escape(p, end, i + 1, cp);
      if (i == 0) return true;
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
      next = read_unicode_escape(p, n, i, cp);
      if (next == 0) {
        // Not a whole escape: in a string or a name the parser gives up on
        // the text (which then yields nothing); anywhere else (a comment, a
        // template's text, a regular expression) it spells no name and no
        // module. It never matters.
        next = i + 1;
        return false;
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
