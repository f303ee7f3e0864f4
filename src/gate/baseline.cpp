/*
 * Turns violations into baseline entries, writes them as JSON and reads that JSON back. An entry's
 * identity is its file, rule, snippet and message: baseline_of counts equal ones, render_baseline
 * adds a fingerprint hashed from the four texts, and parse_baseline recomputes it and refuses an
 * entry where the two differ. The order in key_of serves both sorting and the search for
 * duplicates, and the map in baseline_of relies on the same order, so the two must be changed
 * together.
 */
#include "gate/baseline.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "common/json_reader.h"
#include "common/json_writer.h"
#include "gate/normal_path.h"
#include "gate/report_input.h"

namespace tessaron::gate {
namespace {

void hash_bytes(uint64_t& h, std::string_view bytes) {
  for (char c : bytes) {
    // Goes through unsigned char, since a plain char of 0x80 or above may be negative and would
    // sign-extend into the upper bits, giving different fingerprints on different platforms.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
}

void hash_field(uint64_t& h, std::string_view text) {
  // The length first, so that no two different lists of texts hash the same
  // byte stream.
  std::string length = std::to_string(text.size()) + ':';
  // The texts `ab`, `c` feed `2:ab1:c`, while `a`, `bc` feed `1:a2:bc`.
  hash_bytes(h, length);
  hash_bytes(h, text);
}

std::string fingerprint_of(std::string_view file, std::string_view rule, std::string_view message,
                           std::string_view snippet) {
  uint64_t h = 0xcbf29ce484222325ULL;
  // The order of the four fields is part of the fingerprint; swapping two would make baselines
  // already written fail the check in parse_baseline.
  hash_field(h, file);
  hash_field(h, rule);
  hash_field(h, message);
  hash_field(h, snippet);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(16, '0');
  // Filled from the last digit, lowest four bits first, so leading zeros stay: 0x2f ends as
  // fourteen zeros and `2f`.
  for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<size_t>(i)] = kHex[h & 0xF];
  return out;
}

// An entry's keys, in the order the baseline writes them.
constexpr std::string_view kEntryKeys[] = {"fingerprint", "file", "rule", "message", "snippet", "count"};
// Indexes into kEntryKeys, so the two lists must keep the same order.
enum EntryKey : size_t { kFingerprint, kFile, kRule, kMessage, kSnippet, kCount };

// Ties references rather than copying the texts, so the result must not outlive `e`.
auto key_of(const BaselineEntry& e) { return std::tie(e.file, e.rule, e.snippet, e.message); }

}  // namespace

std::string fingerprint(const Violation& v) { return fingerprint_of(v.file, v.rule, v.message, v.snippet); }

bool baseline_order(const BaselineEntry& a, const BaselineEntry& b) { return key_of(a) < key_of(b); }

Baseline baseline_of(const std::vector<Violation>& violations) {
  // The key has the order of key_of, so the entries come out of the map already sorted.
  std::map<std::tuple<std::string, std::string, std::string, std::string>, uint64_t> counts;
  for (const Violation& v : violations) ++counts[{v.file, v.rule, v.snippet, v.message}];
  Baseline baseline;
  for (const auto& [key, count] : counts) {
    const auto& [file, rule, snippet, message] = key;
    // BaselineEntry has message before snippet, the reverse of the map key; both are strings, so a
    // swap here would compile unnoticed.
    baseline.entries.push_back({file, rule, message, snippet, count});
  }
  return baseline;
}

std::string render_baseline(const Baseline& baseline) {
  JsonWriter json(JsonWriter::Layout::kIndented);
  json.begin_object();
  json.key("version").unsigned_number(1);
  json.key("entries").begin_array();
  for (const BaselineEntry& e : baseline.entries) {
    json.begin_object();
    json.key(kEntryKeys[kFingerprint]).string(fingerprint_of(e.file, e.rule, e.message, e.snippet));
    json.key(kEntryKeys[kFile]).string(e.file);
    json.key(kEntryKeys[kRule]).string(e.rule);
    json.key(kEntryKeys[kMessage]).string(e.message);
    json.key(kEntryKeys[kSnippet]).string(e.snippet);
    json.key(kEntryKeys[kCount]).unsigned_number(e.count);
    json.end_object();
  }
  json.end_array().end_object().line_feed();
  return json.take();
}

Result<Baseline> parse_baseline(std::string_view text) {
  Baseline baseline;
  JsonReader json(text);
  size_t start = json.next_offset();
  bool has_version = false, has_entries = false;
  std::vector<size_t> entry_offsets;
  std::vector<std::string> written_files;  // each entry's file as the baseline spells it

  auto read_entry = [&]() {
    size_t entry_start = json.next_offset();
    // The reference stays valid because nothing else is added to the vector until this entry has
    // been read.
    BaselineEntry& e = baseline.entries.emplace_back();
    std::string stored_fingerprint;
    size_t fingerprint_offset = 0;
    auto read_member = [&](size_t index, std::string_view, size_t) {
      switch (index) {
        case kFingerprint: fingerprint_offset = json.next_offset(); return json.string_value(stored_fingerprint);
        case kFile: return json.string_value(e.file);
        case kRule: return json.string_value(e.rule);
        case kMessage: return json.string_value(e.message);
        case kSnippet: return json.string_value(e.snippet);
        default: {
          // Taken before the value is read, so that the error points at the number itself.
          size_t count_offset = json.next_offset();
          if (!json.unsigned_value(UINT64_MAX, e.count)) return false;
          if (e.count == 0) return json.fail("count must be at least 1", count_offset);
          return true;
        }
      }
    };
    if (!json.object_with_all("a baseline entry object", kEntryKeys, " in entry", read_member)) return false;
    // Checked against the path as written, before normal_path changes it: the fingerprint of an
    // entry for `./a.tsx` includes the `./`.
    std::string expected = fingerprint_of(e.file, e.rule, e.message, e.snippet);
    if (stored_fingerprint != expected) {
      return json.fail("fingerprint `" + stored_fingerprint +
                           "` does not match the entry's file, rule, message and snippet "
                           "(expected `" +
                           expected + "`)",
                       fingerprint_offset);
    }
    entry_offsets.push_back(entry_start);
    written_files.push_back(e.file);
    e.file = normal_path(e.file);
    return true;
  };

  // Every key is taken here and told apart below: the message for an
  // unknown one names the two keys in prose.
  bool ok = json.object("a baseline object", {}, [&](size_t, std::string_view key, size_t key_offset) {
    if (key == "version") {
      has_version = true;
      size_t version_offset = json.next_offset();
      uint64_t version = 0;
      if (!json.unsigned_value(UINT64_MAX, version)) return false;
      if (version != 1) {
        return json.fail("unsupported baseline version " + std::to_string(version) + " (this gate reads version 1)",
                         version_offset);
      }
      return true;
    }
    if (key == "entries") {
      has_entries = true;
      return read_input_array(json, read_entry);
    }
    return json.fail("unknown field `" + std::string(key) + "`, expected `version` or `entries`", key_offset);
  });
  // A missing key has no position of its own, so the error points to `start`, taken before
  // anything was read. With both keys missing, `version` is the one named.
  if (ok && !(has_version && has_entries)) {
    ok = json.fail(has_version ? "missing field `entries`" : "missing field `version`", start);
  }
  if (ok) ok = json.end();
  if (!ok) return Error{json.failure_message()};

  // Sorted by position in the file among equals, so a repeated entry is
  // reported where it repeats.
  std::vector<size_t> order(baseline.entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return baseline_order(baseline.entries[a], baseline.entries[b]); });
  Baseline sorted;
  sorted.entries.reserve(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    BaselineEntry& e = baseline.entries[order[i]];
    // The comparison is with the last kept entry, not with entry order[i - 1], whose strings may
    // have been moved away below. Counts of 2 and 3 under two spellings become one entry with 5.
    if (i > 0 && key_of(sorted.entries.back()) == key_of(e) && written_files[order[i - 1]] != written_files[order[i]]) {
      // The same violation under two spellings of its path ("./a.tsx" and
      // "a.tsx"): one entry, the counts summed.
      BaselineEntry& kept = sorted.entries.back();
      // Compared by subtraction, because the sum itself would wrap round to a small number.
      if (e.count > UINT64_MAX - kept.count) {
        json.fail("count of the entries for " + e.file + " adds up to more than 18446744073709551615",
                  entry_offsets[order[i]]);
        return Error{json.failure_message()};
      }
      kept.count += e.count;
      continue;
    }
    // Equal texts under the same spelling as the entry just before are an error, not a sum. The
    // message hashes the path as written, so that the fingerprint it shows can be found in the
    // file.
    if (i > 0 && key_of(sorted.entries.back()) == key_of(e)) {
      json.fail("entry repeats an earlier one (fingerprint `" +
                    fingerprint_of(written_files[order[i]], e.rule, e.message, e.snippet) + "`)",
                entry_offsets[order[i]]);
      return Error{json.failure_message()};
    }
    sorted.entries.push_back(std::move(e));
  }
  return sorted;
}

}  // namespace tessaron::gate
