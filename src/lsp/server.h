#pragma once
// The language server's message loop: the lifecycle (initialize,
// initialized, shutdown, exit), the documents, the workspace folders and
// their configuration, and what goes back to the client. Every message is
// handled to the end, its diagnostics included, before the next one is
// read; nothing the client sends stops the server but `exit`.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_value.h"
#include "common/json_writer.h"
#include "lsp/document_store.h"
#include "lsp/position.h"
#include "lsp/workspace.h"

namespace tessaron::lsp {

inline constexpr std::string_view kServerName = "tessaron-lsp";
inline constexpr std::string_view kServerVersion = "0.1.0";

// A document larger than this gets no diagnostics (and one log message).
inline constexpr size_t kMaxDocumentBytes = size_t{8} << 20;

// JSON-RPC and LSP error codes.
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kServerNotInitialized = -32002;

class Server {
 public:
  // `send` receives each outgoing message body (JSON), in order.
  explicit Server(std::function<void(std::string_view)> send);
  ~Server();

  // Handles one message body. A body that is not JSON is answered with a
  // parse error.
  void handle(std::string_view body);
  // Tells the client about a framing problem, for the loop that reads.
  void log_transport_error(std::string_view what);
  // Called by the loop when no whole message is waiting: the work that
  // messages asked for and that many of them in a row ask for again
  // (configurations and baselines read, documents checked again after a
  // watched file or a folder changed) is done here, once.
  void idle();

  // What the server has done, for tests that count work.
  struct WorkCounts {
    uint64_t folder_loads = 0;  // a folder's configuration and baseline read
    uint64_t scope_loads = 0;   // a tessaron.json below a workspace folder read
    uint64_t publishes = 0;     // publishDiagnostics sent for a document
    uint64_t fix_parses = 0;    // documents parsed for quick fixes
    uint64_t edit_moves = 0;    // bytes passed over placing didChange edits
  };
  const WorkCounts& work() const { return work_; }

  bool exited() const { return state_ == State::kExited; }
  // The process status after exit: 0 after shutdown, 1 without.
  int exit_status() const { return exit_status_; }

 private:
  enum class State { kUninitialized, kRunning, kShuttingDown, kExited };

  void request(const JsonValue& id, const std::string& method, const JsonValue* params);
  void notification(const std::string& method, const JsonValue* params);

  void initialize(const JsonValue& id, const JsonValue* params);
  void initialized();
  void did_open(const JsonValue* params);
  void did_change(const JsonValue* params);
  void did_close(const JsonValue* params);
  void did_change_watched_files(const JsonValue* params);
  void did_change_workspace_folders(const JsonValue* params);
  void add_folder(std::string path);
  void pull_diagnostics(const JsonValue& id, const JsonValue* params);
  void code_action(const JsonValue& id, const JsonValue* params);

  // The folder a path lies in (the deepest), or null.
  Folder* folder_of(std::string_view path);
  // The document at `path` as the run that checks it in CI scans it, its
  // configuration read first when stale; nothing when no run scans it.
  std::optional<SelectedFile> select_document(std::string_view path, Folder*& folder);
  // Reads one scope below a workspace folder, telling the client when its
  // tessaron.json is broken and clearing that when it is fixed.
  void load_scope(Folder& folder, Scope& scope);
  // Writes the diagnostics array of a document ([] when it is not
  // checked).
  void write_diagnostics(const Document& doc, JsonWriter& out);
  void publish(const Document& doc);
  // Reads one folder's configuration and baseline, telling the client of
  // the broken ones and clearing those it had been told of that are fixed.
  void load_folder(Folder& folder);
  void clear_config_problems(const Folder& folder, const std::set<std::string>& keep);
  void show_config_problem(std::set<std::string>& broken, const std::string& file, const std::string& message);
  // Reads the folders a watched file changed in, and marks their documents
  // to be checked again.
  void load_stale_folders();
  // Marks the open documents at or below `path` to be checked again.
  void mark_documents_below(std::string_view path);

  void respond(const JsonValue& id, std::string_view result_json);
  void respond_error(const JsonValue* id, int code, std::string_view message);
  void notify(std::string_view method, std::string_view params_json);
  void log(int type, std::string_view message);

  std::function<void(std::string_view)> send_;
  State state_ = State::kUninitialized;
  int exit_status_ = 1;
  PositionEncoding encoding_ = PositionEncoding::kUtf16;
  bool pull_ = false;             // the client asks for diagnostics
  bool refresh_support_ = false;  // workspace/diagnostic/refresh
  bool dynamic_watch_ = false;
  int next_request_id_ = 1;
  FolderOptions options_;  // from initializationOptions, for every folder
  std::vector<std::unique_ptr<Folder>> folders_;
  DocumentStore documents_;
  // Per folder, the configuration and baseline files that showed an
  // error, so that a fixed one is cleared.
  std::map<const Folder*, std::set<std::string>> broken_configs_;
  // The same for the tessaron.json files below each folder.
  std::map<const Folder*, std::set<std::string>> broken_scopes_;
  // Folders whose watched files changed, read again before the next
  // message that is not such a change, or when idle.
  std::set<Folder*> stale_folders_;
  // Documents to be checked again when idle.
  std::set<std::string, std::less<>> unpublished_;
  bool refresh_due_ = false;  // pull clients: one refresh when idle
  WorkCounts work_;
  // Documents already logged as too large or given up on, per version kind.
  std::set<std::string> logged_;
};

}  // namespace tessaron::lsp
