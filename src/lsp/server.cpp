/*
 * Answers a client's JSON-RPC messages with diagnostics and quick fixes. handle() parses one body
 * and passes it to request() or notification(), which act by the lifecycle in state_: initialize,
 * work, shutdown, exit. Diagnostics are pushed after an open, change or save, or, when the client
 * can pull (pull_), written when it asks; both ways end in write_diagnostics(). A changed folder
 * configuration is only noted in stale_folders_ until another kind of message or idle() has the
 * folder read again; idle() then publishes the documents gathered in unpublished_, or asks the
 * client to refresh. Whatever is sent leaves through send_.
 */
#include "lsp/server.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "common/json_writer.h"
#include "detect/rule_catalogue.h"
#include "lsp/code_action.h"
#include "lsp/diagnostics.h"
#include "lsp/uri.h"

namespace tessaron::lsp {
namespace {

// The protocol's message types, used for both window/logMessage and window/showMessage.
constexpr int kMessageError = 1;
constexpr int kMessageWarning = 2;

// Writes the value back as JSON, so an id keeps its type: the string "7" stays quoted and the
// number 7 does not. Other code uses it to quote and escape a URI.
std::string id_json(const JsonValue& id) {
  std::string out;
  append_json(out, id);
  return out;
}

// Passes a null through, so lookups can be nested and one check at the end covers a member absent
// at any level.
const JsonValue* at(const JsonValue* v, std::string_view key) { return v != nullptr ? v->find(key) : nullptr; }

const std::string* uri_of(const JsonValue* params) {
  const JsonValue* doc = at(params, "textDocument");
  return doc != nullptr ? doc->find_string("uri") : nullptr;
}

// The line and column (both from 1) in a message ending in "at line L
// column C"; 0 when it has none.
std::pair<uint32_t, uint32_t> error_place(const std::string& message) {
  size_t at_line = message.rfind(" at line ");
  if (at_line == std::string::npos) return {0, 0};
  unsigned long line = 0, column = 0;
  if (std::sscanf(message.c_str() + at_line, " at line %lu column %lu", &line, &column) != 2) return {0, 0};
  return {static_cast<uint32_t>(line), static_cast<uint32_t>(column)};
}

// A document version: the protocol's integer (32 bits); nothing for any
// other number (1e300 included).
std::optional<int64_t> read_version(const JsonValue* v) {
  if (v == nullptr || !v->is_number()) return std::nullopt;
  double d = v->as_number();
  // The range is tested before the cast, because converting a double that does not fit the integer
  // type is undefined. Writing the test as a negation also turns NaN away, as every comparison
  // with it is false. 2.5 is in range but fails the floor test.
  if (!(d >= -2147483648.0 && d <= 2147483647.0) || std::floor(d) != d) return std::nullopt;
  return static_cast<int64_t>(d);
}

}  // namespace

// `send` gets one whole JSON body per call, without a transport header; main's callback adds that
// with frame().
Server::Server(std::function<void(std::string_view)> send) : send_(std::move(send)) {}
Server::~Server() = default;

// `result_json` is pasted in as it stands, so it must already be one complete JSON value, such as
// "null" or the text of a finished JsonWriter.
void Server::respond(const JsonValue& id, std::string_view result_json) {
  std::string out = "{\"jsonrpc\":\"2.0\",\"id\":" + id_json(id) + ",\"result\":";
  out += result_json;
  out += '}';
  send_(out);
}

// A null `id` is written as JSON null, which JSON-RPC asks for when the request's id could not be
// read.
void Server::respond_error(const JsonValue* id, int code, std::string_view message) {
  JsonWriter w;
  w.begin_object().key("jsonrpc").string("2.0").key("id").raw(id != nullptr ? id_json(*id) : "null");
  w.key("error").begin_object().key("code").number(code).key("message").string(message).end_object();
  w.end_object();
  send_(w.text());
}

// `params_json` goes in raw and must be complete JSON. A notification carries no id, so the client
// sends no answer.
void Server::notify(std::string_view method, std::string_view params_json) {
  JsonWriter w;
  w.begin_object().key("jsonrpc").string("2.0").key("method").string(method).key("params").raw(params_json);
  w.end_object();
  send_(w.text());
}

void Server::log(int type, std::string_view message) {
  JsonWriter w;
  w.begin_object().key("type").number(type).key("message").string(message).end_object();
  notify("window/logMessage", w.text());
}

void Server::log_transport_error(std::string_view what) {
  log(kMessageError, "tessaron-lsp: malformed message passed over: " + std::string(what));
}

// Handles one message to its end. Each failed check answers with an error and returns, so the
// later steps can count on an object with a usable id and a method. A message that is refused here
// does not cause stale folders to be read.
void Server::handle(std::string_view body) {
  // An editor's buffer may hold half of a surrogate pair (a character cut
  // by an edit); its text is taken with U+FFFD there, one UTF-16 unit for
  // one, so the document and its positions stay the editor's.
  Result<JsonValue> parsed = parse_json(body, LoneSurrogates::kReplace);
  if (!parsed) {
    respond_error(nullptr, kParseError, "Parse error: " + parsed.error());
    return;
  }
  const JsonValue& message = *parsed;
  if (!message.is_object()) {
    respond_error(nullptr, kInvalidRequest, "Invalid request: not an object");
    return;
  }
  // An id that is present but null still counts as an id: the message goes to request() and gets
  // an answer. Only a message with no id member at all is a notification.
  const JsonValue* id = message.find("id");
  if (id != nullptr && !id->is_string() && !id->is_number() && !id->is_null()) {
    respond_error(nullptr, kInvalidRequest, "Invalid request: malformed id");
    return;
  }
  const std::string* method = message.find_string("method");
  if (method == nullptr) {
    // A response to one of the server's own requests, or nonsense.
    if (id != nullptr && (message.find("result") != nullptr || message.find("error") != nullptr)) return;
    respond_error(id, kInvalidRequest, "Invalid request: no method");
    return;
  }
  const JsonValue* params = message.find("params");
  // A run of watched-file changes reads the folders they touch once, before
  // whatever comes next.
  if (*method != "workspace/didChangeWatchedFiles") load_stale_folders();
  if (id != nullptr) {
    request(*id, *method, params);
  } else {
    notification(*method, params);
  }
}

// The state is checked before the method, so before initialize even an unknown method gets the
// "not initialized" error, and after shutdown every request is refused, a second shutdown
// included. Each path sends one response.
void Server::request(const JsonValue& id, const std::string& method, const JsonValue* params) {
  if (state_ == State::kUninitialized && method != "initialize") {
    respond_error(&id, kServerNotInitialized, "Server not initialized");
    return;
  }
  if (state_ == State::kShuttingDown) {
    respond_error(&id, kInvalidRequest, "Invalid request: the server is shutting down");
    return;
  }
  if (method == "initialize") {
    // A second initialize would add the folders again and could change the position encoding under
    // open documents.
    if (state_ != State::kUninitialized) {
      respond_error(&id, kInvalidRequest, "Invalid request: initialize was already received");
      return;
    }
    initialize(id, params);
  } else if (method == "shutdown") {
    state_ = State::kShuttingDown;
    respond(id, "null");
  } else if (method == "textDocument/diagnostic") {
    pull_diagnostics(id, params);
  } else if (method == "textDocument/codeAction") {
    code_action(id, params);
  } else {
    respond_error(&id, kMethodNotFound, "Method not found: " + method);
  }
}

void Server::notification(const std::string& method, const JsonValue* params) {
  if (method == "exit") {
    // Must be read before state_ is overwritten on the next line: the exit status is 0 only when a
    // shutdown request came first.
    exit_status_ = state_ == State::kShuttingDown ? 0 : 1;
    state_ = State::kExited;
    return;
  }
  // Before initialize every notification but exit is dropped; after
  // shutdown so is everything.
  if (state_ != State::kRunning) return;
  if (method == "initialized") {
    initialized();
  } else if (method == "textDocument/didOpen") {
    did_open(params);
  } else if (method == "textDocument/didChange") {
    did_change(params);
  } else if (method == "textDocument/didSave") {
    // The text is already current from didChange, so a save only publishes again. A client that
    // pulls asks for itself.
    if (const std::string* uri = uri_of(params); uri != nullptr && !pull_) {
      if (Document* doc = documents_.find(*uri)) publish(*doc);
    }
  } else if (method == "textDocument/didClose") {
    did_close(params);
  } else if (method == "workspace/didChangeWatchedFiles") {
    did_change_watched_files(params);
  } else if (method == "workspace/didChangeWorkspaceFolders") {
    did_change_workspace_folders(params);
  }
  // Any other notification, "$/" ones included, is passed over.
}

// Reads what the client can do, sets up the folders, answers, and only then loads the
// configurations. The settings stored here (encoding_, pull_, refresh_support_, dynamic_watch_)
// steer the later handlers.
void Server::initialize(const JsonValue& id, const JsonValue* params) {
  const JsonValue* capabilities = at(params, "capabilities");
  if (const JsonValue* encodings = at(at(capabilities, "general"), "positionEncodings");
      encodings != nullptr && encodings->is_array()) {
    for (const JsonValue& e : encodings->elements()) {
      // UTF-8 is taken wherever it stands in the client's list, whatever the client prefers.
      // Otherwise encoding_ keeps its value.
      if (e.is_string() && e.text() == "utf-8") encoding_ = PositionEncoding::kUtf8;
    }
  }
  pull_ = at(at(capabilities, "textDocument"), "diagnostic") != nullptr;
  const JsonValue* refresh = at(at(at(capabilities, "workspace"), "diagnostics"), "refreshSupport");
  refresh_support_ = refresh != nullptr && refresh->is_bool() && refresh->as_bool();
  const JsonValue* dynamic = at(at(at(capabilities, "workspace"), "didChangeWatchedFiles"), "dynamicRegistration");
  dynamic_watch_ = dynamic != nullptr && dynamic->is_bool() && dynamic->as_bool();

  FolderOptions options = read_folder_options(at(params, "initializationOptions"));
  std::vector<std::string> paths;
  if (const JsonValue* folders = at(params, "workspaceFolders"); folders != nullptr && folders->is_array()) {
    for (const JsonValue& f : folders->elements()) {
      const std::string* uri = f.find_string("uri");
      if (uri == nullptr) continue;
      if (std::optional<std::string> path = uri_to_path(*uri)) paths.push_back(*path);
    }
  }
  // The older root members count only when no workspace folder gave a path. rootPath is tried only
  // when there is no rootUri string; a rootUri that cannot be turned into a path does not fall
  // through to it.
  if (paths.empty()) {
    if (const std::string* root = params != nullptr ? params->find_string("rootUri") : nullptr) {
      if (std::optional<std::string> path = uri_to_path(*root)) paths.push_back(*path);
    } else if (const std::string* root_path = params != nullptr ? params->find_string("rootPath") : nullptr) {
      paths.push_back(*root_path);
    }
  }
  // Set before the loop below, because add_folder() builds each Folder from options_; folders
  // added later in the session get the same options.
  options_ = options;
  for (std::string& path : paths) add_folder(std::move(path));
  std::vector<Folder*> added;
  // The pointers stay good if folders_ grows, since the vector holds unique_ptrs and the Folder
  // objects themselves do not move.
  for (const auto& folder : folders_) added.push_back(folder.get());

  JsonWriter w;
  w.begin_object().key("capabilities").begin_object();
  w.key("positionEncoding").string(encoding_ == PositionEncoding::kUtf8 ? "utf-8" : "utf-16");
  w.key("textDocumentSync").begin_object();
  // Change kind 2 is the protocol's incremental sync: the client sends range edits, which
  // did_change() applies through an EditBuffer.
  w.key("openClose").boolean(true).key("change").number(2);
  w.key("save").begin_object().key("includeText").boolean(false).end_object();
  w.end_object();
  w.key("workspace").begin_object().key("workspaceFolders").begin_object();
  w.key("supported").boolean(true).key("changeNotifications").boolean(true).end_object().end_object();
  w.key("codeActionProvider").begin_object().key("codeActionKinds").begin_array().string("quickfix").end_array();
  w.end_object();
  // Offered only to a client that announced pull support. The same flag turns off publishing in
  // the document handlers, so a client gets its diagnostics one way and not both.
  if (pull_) {
    w.key("diagnosticProvider").begin_object();
    w.key("identifier").string("tessaron").key("interFileDependencies").boolean(false);
    w.key("workspaceDiagnostics").boolean(false).end_object();
  }
  w.end_object();
  w.key("serverInfo").begin_object().key("name").string(kServerName).key("version").string(kServerVersion);
  w.end_object().end_object();
  // The state changes and the reply goes out before any folder is loaded. Loading may publish
  // diagnostics for a broken configuration, and the protocol does not let a server send those
  // before its answer to initialize.
  state_ = State::kRunning;
  respond(id, w.text());
  for (Folder* folder : added) load_folder(*folder);
}

// Asks the client to watch the files whose change did_change_watched_files() acts on. The general
// pattern covers a tessaron.json at any depth; a configuration named by an option may have another
// name, so it gets a watcher of its own.
void Server::initialized() {
  if (!dynamic_watch_ || folders_.empty()) return;
  JsonWriter w;
  w.begin_object().key("registrations").begin_array().begin_object();
  w.key("id").string("tessaron-config").key("method").string("workspace/didChangeWatchedFiles");
  w.key("registerOptions").begin_object().key("watchers").begin_array();
  w.begin_object().key("globPattern").string("**/tessaron.json").end_object();
  for (const auto& folder : folders_) {
    std::vector<std::string> files;
    if (folder->options().config_path) files.push_back(folder->config_file());
    // Without baselinePath, the default one, which may come later.
    files.push_back(*folder->baseline_file());
    for (const std::string& file : files) w.begin_object().key("globPattern").string(file).end_object();
  }
  w.end_array().end_object().end_object().end_array().end_object();
  JsonWriter r;
  // next_request_id_ is shared with the refresh request in idle(), so the two kinds never use the
  // same id. handle() drops the client's response unread.
  r.begin_object().key("jsonrpc").string("2.0").key("id").string("tessaron-" + std::to_string(next_request_id_++));
  r.key("method").string("client/registerCapability").key("params").raw(w.text()).end_object();
  send_(r.text());
}

// Tells the user twice: in a message window, and as a diagnostic on the file at the place the
// message names. With an empty `file` only the window is used and `broken` is left alone, so there
// is no marker to take down later.
void Server::show_config_problem(std::set<std::string>& broken, const std::string& file, const std::string& message) {
  JsonWriter show;
  show.begin_object().key("type").number(kMessageError).key("message").string("tessaron: " + message).end_object();
  notify("window/showMessage", show.text());
  if (file.empty()) return;
  auto [line, column] = error_place(message);
  uint32_t l = line > 0 ? line - 1 : 0;
  uint32_t c = column > 0 ? column - 1 : 0;
  JsonWriter d;
  d.begin_object().key("uri").string(path_to_file_uri(file)).key("diagnostics").begin_array().begin_object();
  d.key("range").begin_object();
  d.key("start").begin_object().key("line").unsigned_number(l).key("character").unsigned_number(c).end_object();
  d.key("end").begin_object().key("line").unsigned_number(l).key("character").unsigned_number(c).end_object();
  d.end_object();
  d.key("severity").number(kSeverityError).key("source").string("tessaron").key("message").string(message);
  d.end_object().end_array().end_object();
  notify("textDocument/publishDiagnostics", d.text());
  // Remembered so that a later load can withdraw the marker with an empty diagnostics list.
  broken.insert(file);
}

// Withdraws the markers recorded for `folder`, from its own configuration and from its scopes, and
// forgets both records. Markers of files in `keep` stay on screen.
void Server::clear_config_problems(const Folder& folder, const std::set<std::string>& keep) {
  for (auto* broken : {&broken_configs_, &broken_scopes_}) {
    auto it = broken->find(&folder);
    if (it == broken->end()) continue;
    // Moved out first, because erasing the entry destroys the set it holds.
    std::set<std::string> was = std::move(it->second);
    broken->erase(it);
    for (const std::string& file : was) {
      if (keep.count(file)) continue;
      notify("textDocument/publishDiagnostics",
             "{\"uri\":" + id_json(JsonValue::string(path_to_file_uri(file))) + ",\"diagnostics\":[]}");
    }
  }
}

// Reads the configuration and then the baseline, each with its own report, so one that fails does
// not hide a problem in the other. A file broken both before and now keeps its marker with the new
// message and is never cleared in between.
void Server::load_folder(Folder& folder) {
  ++work_.folder_loads;
  // What was shown broken before is cleared below unless it still is.
  std::set<std::string> was_broken;
  if (auto it = broken_configs_.find(&folder); it != broken_configs_.end()) was_broken.swap(it->second);
  std::set<std::string>& now_broken = broken_configs_[&folder];
  std::string config = folder.config_file();
  if (Status s = folder.reload_config(); !s.ok()) show_config_problem(now_broken, config, s.error());
  // Asked for after reload_config(), so that it is the path in force now.
  std::optional<std::string> baseline = folder.baseline_file();
  if (Status s = folder.reload_baseline(); !s.ok()) show_config_problem(now_broken, baseline.value_or(""), s.error());
  for (const std::string& file : was_broken) {
    if (now_broken.count(file)) continue;
    notify("textDocument/publishDiagnostics",
           "{\"uri\":" + id_json(JsonValue::string(path_to_file_uri(file))) + ",\"diagnostics\":[]}");
  }
}

// Reads each noted folder once, however many changes named it, and queues the open documents that
// belong to it. Nothing is published here; idle() does that.
void Server::load_stale_folders() {
  if (stale_folders_.empty()) return;
  std::set<Folder*> stale;
  // Swapped into a local set, which leaves the member empty for new changes and still serves below
  // to tell which documents are affected.
  stale.swap(stale_folders_);
  for (Folder* folder : stale) load_folder(*folder);
  if (pull_) refresh_due_ = true;
  for (const auto& [uri, doc] : documents_.all()) {
    std::optional<std::string> path = uri_to_path(uri);
    if (path && stale.count(folder_of(*path))) unpublished_.insert(uri);
  }
}

// Queues the open documents at or below `path`. The byte after the prefix must be a slash:
// "/w/pkg" takes in "/w/pkg/a.js" but not "/w/pkg2/a.js". The root is a case of its own because it
// already ends in a slash.
void Server::mark_documents_below(std::string_view path) {
  if (pull_) refresh_due_ = true;
  for (const auto& [uri, doc] : documents_.all()) {
    std::optional<std::string> p = uri_to_path(uri);
    if (!p) continue;
    if (path == "/" || *p == path || (p->size() > path.size() && p->starts_with(path) && (*p)[path.size()] == '/')) {
      unpublished_.insert(uri);
    }
  }
}

// Does the work put off while messages came in. Stale folders are read first, since that step may
// itself queue documents or make a refresh due.
void Server::idle() {
  if (state_ != State::kRunning) return;
  load_stale_folders();
  if (pull_) {
    // A pulling client has nothing published to it, so the queue is only emptied. Without refresh
    // support the due refresh is dropped too, and new results wait for the client's next pull.
    unpublished_.clear();
    if (refresh_due_ && refresh_support_) {
      JsonWriter r;
      r.begin_object().key("jsonrpc").string("2.0").key("id").string("tessaron-" + std::to_string(next_request_id_++));
      r.key("method").string("workspace/diagnostic/refresh").end_object();
      send_(r.text());
    }
    refresh_due_ = false;
    return;
  }
  std::set<std::string, std::less<>> due;
  // publish() erases from unpublished_, which would break a loop running over that same set. A
  // document closed since it was queued is not found and is skipped.
  due.swap(unpublished_);
  for (const std::string& uri : due) {
    if (Document* doc = documents_.find(uri)) publish(*doc);
  }
}

// The deepest folder wins: with "/a" and "/a/b" open, "/a/b/c.js" belongs to "/a/b". The added
// slash keeps "/a" from claiming "/ab/c.js". Returns null for a path outside every folder.
Folder* Server::folder_of(std::string_view path) {
  Folder* best = nullptr;
  for (const auto& folder : folders_) {
    const std::string& p = folder->path();
    bool inside = p == "/" ? path.starts_with('/') : path.starts_with(p + "/");
    if (inside && (best == nullptr || p.size() > best->path().size())) best = folder.get();
  }
  return best;
}

// Clears the file's marker only if it was shown broken before; erase() reports that and forgets it
// in one step.
void Server::load_scope(Folder& folder, Scope& scope) {
  ++work_.scope_loads;
  std::set<std::string>& broken = broken_scopes_[&folder];
  if (Status s = folder.reload_scope(scope); !s.ok()) {
    show_config_problem(broken, scope.config_file, s.error());
  } else if (broken.erase(scope.config_file)) {
    notify("textDocument/publishDiagnostics",
           "{\"uri\":" + id_json(JsonValue::string(path_to_file_uri(scope.config_file))) + ",\"diagnostics\":[]}");
  }
}

// Finds the folder, then the scope, then the file's selection. A stale scope is read here, on
// first use, so a changed package costs nothing until one of its documents is needed. `folder` is
// set whenever a file is returned, which callers rely on.
std::optional<SelectedFile> Server::select_document(std::string_view path, Folder*& folder) {
  folder = folder_of(path);
  if (folder == nullptr) return std::nullopt;
  Scope& scope = folder->scope_for(path);
  // The workspace folder's own is read with the folder (load_folder).
  if (scope.stale && !scope.from.empty()) load_scope(*folder, scope);
  return folder->select(scope, path);
}

// Writes the diagnostics as a value straight into `out`, so the caller must have just written the
// key. A document that is not selected or is too large gets an empty array, which keeps the
// message well formed.
void Server::write_diagnostics(const Document& doc, JsonWriter& out) {
  std::optional<std::string> path = uri_to_path(doc.uri);
  Folder* folder = nullptr;
  std::optional<SelectedFile> selected = path ? select_document(*path, folder) : std::nullopt;
  if (!selected) {
    out.begin_array().end_array();
    return;
  }
  if (doc.text.size() > kMaxDocumentBytes) {
    // insert() succeeds only the first time, so the warning is not repeated at every keystroke.
    // did_close() removes the key, and a document opened again is warned about again.
    if (logged_.insert("size " + doc.uri).second) {
      log(kMessageWarning, "tessaron: " + doc.uri + " is larger than " + std::to_string(kMaxDocumentBytes >> 20) +
                               " MiB and is not checked");
    }
    out.begin_array().end_array();
    return;
  }
  std::string policy_file, policy_problem;
  const gate::Policy* policy = folder->policy_for(*path, policy_file, policy_problem);
  // The key holds the problem's text as well as the file, so the same problem is shown once while
  // a different one in the same file is shown anew.
  if (!policy_problem.empty() && logged_.insert("policy " + policy_file + "\n" + policy_problem).second) {
    JsonWriter show;
    show.begin_object().key("type").number(kMessageError);
    show.key("message").string("tessaron: " + policy_problem + " (no policy is used until it is fixed)").end_object();
    notify("window/showMessage", show.text());
  }
  if (!check_document(*folder, *selected, doc.text, encoding_, out, policy)) {
    if (logged_.insert("parse " + doc.uri).second) {
      log(kMessageWarning, "tessaron: the parser gave up on " + doc.uri + "; it has no diagnostics until it parses");
    }
  }
}

void Server::publish(const Document& doc) {
  ++work_.publishes;
  // Taken off the queue, so idle() does not send the same result a second time.
  unpublished_.erase(doc.uri);
  // One writer for the whole message: the diagnostics are not copied.
  JsonWriter w;
  w.begin_object().key("jsonrpc").string("2.0").key("method").string("textDocument/publishDiagnostics");
  w.key("params").begin_object().key("uri").string(doc.uri).key("version").number(doc.version);
  w.key("diagnostics");
  write_diagnostics(doc, w);
  w.end_object().end_object();
  send_(w.text());
}

void Server::did_open(const JsonValue* params) {
  const JsonValue* item = at(params, "textDocument");
  const std::string* uri = item != nullptr ? item->find_string("uri") : nullptr;
  const std::string* text = item != nullptr ? item->find_string("text") : nullptr;
  if (uri == nullptr || text == nullptr) {
    log(kMessageError, "tessaron-lsp: didOpen without a document");
    return;
  }
  const JsonValue* version = item->find("version");
  // A missing version quietly becomes 0. One that is present but no 32-bit integer is logged and
  // also becomes 0, and the document is opened all the same.
  std::optional<int64_t> number = read_version(version);
  if (version != nullptr && !number) log(kMessageError, "tessaron-lsp: didOpen with a version that is no integer");
  Document& doc = documents_.open(*uri, *text, number.value_or(0));
  if (!pull_) publish(doc);
}

// Applies the edits in the order given, each to the text the ones before it left, and publishes
// once at the end. The version is stored first, so the published diagnostics carry the new number.
void Server::did_change(const JsonValue* params) {
  const std::string* uri = uri_of(params);
  Document* doc = uri != nullptr ? documents_.find(*uri) : nullptr;
  if (doc == nullptr) {
    log(kMessageError, "tessaron-lsp: didChange for a document that is not open");
    return;
  }
  const JsonValue* version = at(at(params, "textDocument"), "version");
  if (std::optional<int64_t> number = read_version(version)) {
    doc->version = *number;
  } else if (version != nullptr) {
    log(kMessageError, "tessaron-lsp: didChange with a version that is no integer; the last one is kept");
  }
  const JsonValue* changes = at(params, "contentChanges");
  if (changes != nullptr && changes->is_array()) {
    // The text is moved out of the document for the length of the run, so no path may leave this
    // block before take() puts it back. A change that fails is logged and the ones after it are
    // still applied.
    EditBuffer text(std::move(doc->text));
    for (const JsonValue& change : changes->elements()) {
      if (Status s = DocumentStore::apply_change(text, change, encoding_); !s.ok()) {
        log(kMessageError, "tessaron-lsp: " + s.error());
      }
    }
    work_.edit_moves += text.moved();
    doc->text = text.take();
  }
  if (!pull_) publish(*doc);
}

void Server::did_close(const JsonValue* params) {
  const std::string* uri = uri_of(params);
  if (uri == nullptr) return;
  std::string closed = *uri;
  documents_.close(closed);
  // Forgets what was logged, so that reopening the document can warn again. The empty list then
  // takes its diagnostics off the screen, which only a client that is pushed to needs.
  logged_.erase("size " + closed);
  logged_.erase("parse " + closed);
  if (!pull_)
    notify("textDocument/publishDiagnostics",
           "{\"uri\":" + id_json(JsonValue::string(closed)) + ",\"diagnostics\":[]}");
}

// Trailing slashes are cut, except for the root itself, because folder_of() and the comparison
// with removed folders work on paths without them.
void Server::add_folder(std::string path) {
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  folders_.push_back(std::make_unique<Folder>(std::move(path), options_));
}

void Server::did_change_workspace_folders(const JsonValue* params) {
  const JsonValue* event = at(params, "event");
  // Trims the paths just as add_folder() does; otherwise a removed "/w/" would not match the
  // folder stored as "/w".
  auto paths_of = [&](std::string_view key) {
    std::vector<std::string> paths;
    const JsonValue* list = at(event, key);
    if (list == nullptr || !list->is_array()) return paths;
    for (const JsonValue& f : list->elements()) {
      const std::string* uri = f.find_string("uri");
      if (uri == nullptr) continue;
      if (std::optional<std::string> path = uri_to_path(*uri)) {
        while (path->size() > 1 && path->ends_with('/')) path->pop_back();
        paths.push_back(std::move(*path));
      }
    }
    return paths;
  };
  // Only the documents below a folder that came or went can change.
  for (const std::string& removed : paths_of("removed")) {
    std::erase_if(folders_, [&](const std::unique_ptr<Folder>& f) {
      if (f->path() != removed) return false;
      // The maps of broken files and stale_folders_ hold the folder's address, so its entries go
      // before returning true destroys it.
      clear_config_problems(*f, {});
      stale_folders_.erase(f.get());
      return true;
    });
    mark_documents_below(removed);
  }
  for (std::string& added : paths_of("added")) {
    // Passes a copy, since the path is needed again below. The folder is loaded at once, and its
    // documents are then queued for a new check.
    add_folder(added);
    load_folder(*folders_.back());
    mark_documents_below(added);
  }
}

void Server::did_change_watched_files(const JsonValue* params) {
  // A folder is read again when a change names its configuration (the
  // tessaron.json it would fall back to included) or its baseline; a
  // change that names no file reads them all. The reading waits for the
  // end of the run of changes.
  auto same = [](const std::string& a, const std::string& b) {
    // Either path being empty means no match, so a folder without a baseline file does not match
    // by accident. Normalizing works on the text alone: "/w/./a.json" equals "/w/a.json" without
    // touching the disk.
    return !a.empty() && !b.empty() &&
           (a == b || std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal());
  };
  const JsonValue* changes = at(params, "changes");
  bool all = changes == nullptr || !changes->is_array();
  if (!all) {
    for (const JsonValue& change : changes->elements()) {
      const std::string* uri = change.find_string("uri");
      std::optional<std::string> path = uri != nullptr ? uri_to_path(*uri) : std::nullopt;
      if (!path) {
        all = true;
        break;
      }
      for (const auto& folder : folders_) {
        if (same(*path, join_path(folder->path(), kConfigFile)) || same(*path, folder->config_file()) ||
            same(*path, folder->baseline_file().value_or(""))) {
          stale_folders_.insert(folder.get());
        } else if (!folder->options().config_path) {
          // A tessaron.json below the folder: that package's run is read
          // again when next used, and the documents below it checked again.
          std::string normal = std::filesystem::path(*path).lexically_normal().generic_string();
          const std::string& top = folder->path();
          size_t slash = normal.rfind('/');
          // Only a file named exactly kConfigFile goes on. With folder "/w",
          // "/w/pkg/tessaron.json" gives the directory "/w/pkg", which is longer than "/w" and has
          // a slash right after it, so it lies below; "/w2/pkg" fails that last test.
          if (slash == std::string::npos || normal.compare(slash + 1, std::string::npos, kConfigFile) != 0) continue;
          std::string dir = normal.substr(0, slash);
          if (top != "/" && !(dir.size() > top.size() && dir.starts_with(top) && dir[top.size()] == '/')) continue;
          if (top == "/" && dir.empty()) continue;
          folder->mark_stale(dir);
          // Needed here because the folder itself is not put in stale_folders_, so
          // load_stale_folders() would not queue these documents.
          mark_documents_below(dir);
        }
      }
    }
  }
  if (all) {
    for (const auto& folder : folders_) {
      folder->mark_stale("");
      stale_folders_.insert(folder.get());
    }
  }
}

// A document that is not open gets a full report with no items instead of an error.
void Server::pull_diagnostics(const JsonValue& id, const JsonValue* params) {
  const std::string* uri = uri_of(params);
  Document* doc = uri != nullptr ? documents_.find(*uri) : nullptr;
  JsonWriter w;
  w.begin_object().key("jsonrpc").string("2.0").key("id").raw(id_json(id));
  w.key("result").begin_object().key("kind").string("full").key("items");
  if (doc != nullptr) {
    write_diagnostics(*doc, w);
  } else {
    w.begin_array().end_array();
  }
  w.end_object().end_object();
  send_(w.text());
}

// Offers, for each diagnostic sent back with the request, a quick fix that inserts a suppression
// line. Without an open, selected document the answer is an empty array.
void Server::code_action(const JsonValue& id, const JsonValue* params) {
  const std::string* uri = uri_of(params);
  Document* doc = uri != nullptr ? documents_.find(*uri) : nullptr;
  const JsonValue* diagnostics = at(at(params, "context"), "diagnostics");
  std::optional<std::string> path = doc != nullptr ? uri_to_path(doc->uri) : std::nullopt;
  Folder* folder = nullptr;
  std::optional<SelectedFile> selected = path ? select_document(*path, folder) : std::nullopt;
  JsonWriter w;
  w.begin_array();
  std::optional<FixLines> lines;  // parsed once, when the first fix needs it
  if (selected && diagnostics != nullptr && diagnostics->is_array()) {
    for (const JsonValue& d : diagnostics->elements()) {
      const std::string* source = d.find_string("source");
      const std::string* code = d.find_string("code");
      // A client may send back only part of what it was given: the code
      // is required, the source when present must be ours, and the range
      // defaults to the request's.
      Position start;
      // A code the rule catalogue does not know gets no fix, even when the source matches.
      if ((source != nullptr && *source != "tessaron") || code == nullptr || find_rule(*code) == nullptr) continue;
      if (!read_position(at(d.find("range"), "start"), start) &&
          !read_position(at(at(params, "range"), "start"), start)) {
        continue;
      }
      if (!lines) {
        ++work_.fix_parses;
        lines.emplace(selected->path_text, doc->text);
      }
      std::string line = lines->suppression_line(start.line, *code);
      w.begin_object().key("title").string(kIgnoreTitle).key("kind").string("quickfix");
      w.key("diagnostics")
          .begin_array()
          .raw([&] {
            std::string s;
            append_json(s, d);
            return s;
          }())
          .end_array();
      w.key("edit").begin_object().key("changes").begin_object().key(doc->uri).begin_array().begin_object();
      w.key("range").begin_object();
      // Start and end are the same point at character 0, so the edit replaces nothing and the new
      // text goes in ahead of the line.
      w.key("start").begin_object().key("line").unsigned_number(start.line).key("character").number(0).end_object();
      w.key("end").begin_object().key("line").unsigned_number(start.line).key("character").number(0).end_object();
      w.end_object().key("newText").string(line);
      w.end_object().end_array().end_object().end_object().end_object();
    }
  }
  w.end_array();
  respond(id, w.text());
}

}  // namespace tessaron::lsp
