#pragma once
// A scripted protocol client for the language server, in process: each
// message goes through Server::handle as the loop would pass it, and what
// the server sends comes back parsed.

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_value.h"
#include "common/json_writer.h"
#include "lsp/server.h"
#include "lsp/uri.h"

namespace tessaron::lsp::testing {

class Client {
 public:
  Client() : server_([this](std::string_view body) { sent_.emplace_back(body); }) {}

  // Sends one raw message body, after which no other is waiting.
  void raw(std::string_view body) {
    server_.handle(body);
    server_.idle();
  }
  // Sends message bodies that arrive together: the server is idle only
  // after the last.
  void burst(const std::vector<std::string>& bodies) {
    for (const std::string& body : bodies) server_.handle(body);
    server_.idle();
  }

  void request(int id, std::string_view method, std::string_view params_json) {
    raw("{\"jsonrpc\":\"2.0\",\"id\":" + std::to_string(id) + ",\"method\":\"" + std::string(method) +
        "\",\"params\":" + std::string(params_json) + "}");
  }
  void notify(std::string_view method, std::string_view params_json) {
    raw("{\"jsonrpc\":\"2.0\",\"method\":\"" + std::string(method) + "\",\"params\":" + std::string(params_json) + "}");
  }

  // initialize (with `capabilities` and `options`) then initialized.
  void initialize(const std::string& folder, std::string_view capabilities = "{}", std::string_view options = "{}") {
    JsonWriter w;
    w.begin_object().key("processId").null().key("capabilities").raw(capabilities);
    w.key("initializationOptions").raw(options);
    w.key("workspaceFolders").begin_array().begin_object().key("uri").string(path_to_file_uri(folder));
    w.key("name").string("ws").end_object().end_array().end_object();
    request(1, "initialize", w.text());
    notify("initialized", "{}");
  }

  void open(const std::string& path, std::string_view text, int version = 1) {
    JsonWriter w;
    w.begin_object().key("textDocument").begin_object().key("uri").string(path_to_file_uri(path));
    w.key("languageId").string("typescriptreact").key("version").number(version).key("text").string(text);
    w.end_object().end_object();
    notify("textDocument/didOpen", w.text());
  }

  // didChange with one range edit (positions in the negotiated encoding),
  // or the whole text when `line` is negative.
  void change(const std::string& path, int version, std::string_view text, int line = -1, int character = 0,
              int end_line = 0, int end_character = 0) {
    JsonWriter w;
    w.begin_object().key("textDocument").begin_object().key("uri").string(path_to_file_uri(path));
    w.key("version").number(version).end_object();
    w.key("contentChanges").begin_array().begin_object();
    if (line >= 0) {
      w.key("range").begin_object();
      w.key("start").begin_object().key("line").number(line).key("character").number(character).end_object();
      w.key("end").begin_object().key("line").number(end_line).key("character").number(end_character).end_object();
      w.end_object();
    }
    w.key("text").string(text).end_object().end_array().end_object();
    notify("textDocument/didChange", w.text());
  }

  // Everything the server sent since the last call, parsed.
  std::vector<JsonValue> take() {
    std::vector<JsonValue> out;
    for (const std::string& body : sent_) {
      Result<JsonValue> v = parse_json(body);
      EXPECT_TRUE(v.ok()) << body;
      if (v.ok()) out.push_back(std::move(v).value());
    }
    sent_.clear();
    return out;
  }

  // The messages of `method` among take().
  std::vector<JsonValue> take(std::string_view method) {
    std::vector<JsonValue> out;
    for (JsonValue& v : take()) {
      const std::string* m = v.find_string("method");
      if (m != nullptr && *m == method) out.push_back(std::move(v));
    }
    return out;
  }

  // The one response among take(), by id.
  JsonValue response(int id) {
    for (JsonValue& v : take()) {
      const JsonValue* i = v.find("id");
      if (i != nullptr && i->is_number() && i->as_number() == id && v.find("method") == nullptr) return std::move(v);
    }
    ADD_FAILURE() << "no response " << id;
    return JsonValue();
  }

  Server& server() { return server_; }

 private:
  std::vector<std::string> sent_;
  Server server_;
};

// One diagnostic as "L:C-L:C severity code message".
inline std::string describe_diagnostic(const JsonValue& d) {
  const JsonValue* range = d.find("range");
  auto pos = [&](const char* key) {
    const JsonValue* p = range != nullptr ? range->find(key) : nullptr;
    if (p == nullptr) return std::string("?");
    return std::to_string(p->find_index("line")) + ":" + std::to_string(p->find_index("character"));
  };
  const std::string* code = d.find_string("code");
  const std::string* message = d.find_string("message");
  return pos("start") + "-" + pos("end") + " " + std::to_string(d.find_index("severity")) + " " +
         (code != nullptr ? *code : std::string("-")) + " " + (message != nullptr ? *message : std::string());
}

// The diagnostics of the last publishDiagnostics for `path` among
// `messages`, described; "none" when there is none.
inline std::vector<std::string> published(const std::vector<JsonValue>& messages, const std::string& path) {
  std::vector<std::string> out{"none"};
  std::string uri = path_to_file_uri(path);
  for (const JsonValue& m : messages) {
    const std::string* method = m.find_string("method");
    if (method == nullptr || *method != "textDocument/publishDiagnostics") continue;
    const JsonValue* params = m.find("params");
    if (params == nullptr || params->find_string("uri") == nullptr || *params->find_string("uri") != uri) continue;
    out.clear();
    for (const JsonValue& d : params->find("diagnostics")->elements()) out.push_back(describe_diagnostic(d));
  }
  return out;
}

// "file:L:C severity rule: message" of the gate's text output, one per
// shown finding (0-based line and column, as the editor counts them in an
// ASCII text).
inline std::set<std::string> gate_shown(const std::string& text) {
  std::set<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    // FILE:LINE:COL: SEVERITY RULE: MESSAGE
    size_t c1 = line.find(':');
    if (line.starts_with(" ") || c1 == std::string::npos) continue;
    size_t p = c1 + 1, line_start = p;
    while (p < line.size() && isdigit(static_cast<unsigned char>(line[p]))) ++p;
    if (p == line_start || p >= line.size() || line[p] != ':') continue;
    size_t col_start = ++p;
    while (p < line.size() && isdigit(static_cast<unsigned char>(line[p]))) ++p;
    if (p == col_start || line.compare(p, 2, ": ") != 0) continue;
    const unsigned long l = std::stoul(line.substr(line_start, col_start - 1 - line_start));
    const unsigned long c = std::stoul(line.substr(col_start, p - col_start));
    std::string rest = line.substr(p + 2);  // "high rule: message"
    size_t space = rest.find(' ');
    size_t colon = rest.find(": ");
    std::string severity = rest.substr(0, space) == "high" ? "1" : "2";
    out.insert(line.substr(0, c1) + ":" + std::to_string(l - 1) + ":" + std::to_string(c - 1) + " " + severity + " " +
               rest.substr(space + 1, colon - space - 1) + " " + rest.substr(colon + 2));
  }
  return out;
}

}  // namespace tessaron::lsp::testing
