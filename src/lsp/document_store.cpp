/*
 * Keeps the open documents in a map keyed by URI and applies the client's edits. Edits work on an
 * EditBuffer passed in by the caller, so apply_change() itself leaves the stored documents
 * untouched.
 */
#include "lsp/document_store.h"

#include <utility>

namespace tessaron::lsp {

Document& DocumentStore::open(std::string uri, std::string text, int64_t version) {
  // The map copies the key here, before the next statements move from the arguments. Opening a URI
  // already held overwrites its entry, and the returned reference stays valid until that URI is
  // closed.
  Document& doc = documents_[uri];
  doc.uri = std::move(uri);
  doc.text = std::move(text);
  doc.version = version;
  return doc;
}

void DocumentStore::close(std::string_view uri) {
  auto it = documents_.find(uri);
  if (it != documents_.end()) documents_.erase(it);
}

Document* DocumentStore::find(std::string_view uri) {
  auto it = documents_.find(uri);
  return it == documents_.end() ? nullptr : &it->second;
}

bool read_position(const JsonValue* value, Position& out) {
  if (value == nullptr || !value->is_object()) return false;
  long long line = value->find_index("line");
  long long character = value->find_index("character");
  if (line < 0 || character < 0) return false;
  out = {static_cast<uint32_t>(line), static_cast<uint32_t>(character)};
  return true;
}

Status DocumentStore::apply_change(EditBuffer& text, const JsonValue& change, PositionEncoding encoding) {
  const std::string* replacement = change.find_string("text");
  if (replacement == nullptr) return Error{"a content change without text"};
  const JsonValue* range = change.find("range");
  if (range == nullptr) {
    text.reset(*replacement);
    return Ok{};
  }
  Position start, end;
  // Both ends are read before the buffer is touched. A range that is present but malformed is an
  // error, not a replacement of the whole text.
  if (!range->is_object() || !read_position(range->find("start"), start) || !read_position(range->find("end"), end)) {
    return Error{"a content change with a malformed range"};
  }
  if (!text.replace(start, end, *replacement, encoding)) {
    return Error{"a content change whose range ends before it starts"};
  }
  return Ok{};
}

}  // namespace tessaron::lsp
