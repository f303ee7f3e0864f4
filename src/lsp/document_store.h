#pragma once
// The open documents, by URI, with the text the client last sent.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "common/json_value.h"
#include "common/result.h"
#include "lsp/edit_buffer.h"
#include "lsp/position.h"

namespace tessaron::lsp {

struct Document {
  std::string uri;
  std::string text;
  int64_t version = 0;
};

class DocumentStore {
 public:
  Document& open(std::string uri, std::string text, int64_t version);
  void close(std::string_view uri);
  Document* find(std::string_view uri);
  const std::map<std::string, Document, std::less<>>& all() const { return documents_; }

  // Applies one entry of didChange's contentChanges to the text of a
  // document held for the whole run of them: the whole text, or a range
  // replaced (positions in `encoding`). The error names what is malformed;
  // the text is then unchanged.
  static Status apply_change(EditBuffer& text, const JsonValue& change, PositionEncoding encoding);

 private:
  std::map<std::string, Document, std::less<>> documents_;
};

// Reads a protocol Position object.
bool read_position(const JsonValue* value, Position& out);

}  // namespace tessaron::lsp
