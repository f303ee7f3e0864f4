#include "detect/syntax/parser.h"

#include <cstdint>
#include <cstring>

#include "detect/syntax/parser_impl.h"
#include "platform/stack.h"

namespace tessaron {

namespace {
bool html_comments_for(SourceKind kind) { return kind.module_kind != ModuleKind::kModule; }
}  // namespace

Parser::Parser(Arena& arena, std::string_view source, SourceKind kind, ParseLog& log, bool early_errors, int max_depth,
               std::vector<CommentSpan>* comments)
    : arena_(arena),
      source_(source),
      kind_(kind),
      log_(log),
      lexer_(source, arena, log, html_comments_for(kind), comments),
      early_errors_(early_errors) {
  ts_ = kind.language != Language::kJavaScript;
  scratch_.reserve(256);
  if (max_depth > 0) {
    max_depth_ = max_depth;
    max_depth_measured_ = true;
  }
}

bool Parser::raise_max_depth() {
  if (max_depth_measured_) return false;
  max_depth_measured_ = true;
  // The bound counts levels from the parse's start, a few frames from the
  // thread's: the levels already taken are among them.
  max_depth_ = max_parse_depth_for_stack(nullptr);
  return depth_ <= max_depth_;
}

Token Parser::peek() {
  // A lookahead that hits a lexical error must not count: the error is met
  // again, and reported, when the token is really scanned.
  Checkpoint start = checkpoint();
  lexer_.next();
  Token t = lexer_.token();
  rewind(start);
  return t;
}

bool Parser::can_insert_semicolon() const {
  return at(TokenKind::kSemicolon) || at(TokenKind::kRBrace) || at(TokenKind::kEndOfFile) || newline_before();
}

void Parser::semicolon() {
  if (eat(TokenKind::kSemicolon)) return;
  if (at(TokenKind::kRBrace) || at(TokenKind::kEndOfFile) || newline_before()) return;
  fail(lexer_.prev_end(), msg::kMissingSemicolon);
}

void Parser::report(uint32_t offset, std::string_view message) {
  if (log_.gave_up || !early_errors_) return;
  log_.diagnostics.push_back(Diagnostic{offset, message});
}

NodeList Parser::list_from(size_t mark) {
  NodeList list;
  size_t count = scratch_.size() - mark;
  if (count > 0) {
    list.data = arena_.make_array<Node*>(count);
    Node* const* from = scratch_.data() + mark;
    // Most lists hold one or two nodes: copied without a call to memcpy
    // (the two stores coincide for one).
    if (count <= 2) {
      Node* first = from[0];
      Node* last = from[count - 1];
      list.data[0] = first;
      list.data[count - 1] = last;
    } else {
      std::memcpy(list.data, from, count * sizeof(Node*));
    }
    list.size = static_cast<uint32_t>(count);
  }
  scratch_.erase(scratch_.begin() + static_cast<std::ptrdiff_t>(mark), scratch_.end());
  return list;
}

Node* Parser::error_node() {
  Identifier* n = make<Identifier>(NodeKind::kIdentifier, pos());
  return n;
}


Program* Parser::parse_program() {
  Program* program = make<Program>(NodeKind::kProgram, 0);
  switch (kind_.module_kind) {
    case ModuleKind::kModule:
      module_ = true;
      ctx_ = ctx::kIn | ctx::kStrict | ctx::kAwait | ctx::kTopLevel;
      break;
    case ModuleKind::kCommonJs: ctx_ = ctx::kIn | ctx::kReturn | ctx::kTopLevel; break;
    case ModuleKind::kUnambiguous: ctx_ = ctx::kIn | ctx::kTopLevel | ctx::kMaybeTopAwait; break;
    case ModuleKind::kScript: ctx_ = ctx::kIn | ctx::kTopLevel; break;
  }
  if (kind_.language == Language::kTypeScriptDeclaration) ctx_ |= ctx::kAmbient;
  if (source_.size() >= (uint64_t{1} << 32)) {
    fail(0, msg::kTooLarge);
    return program;
  }
  next();
  bool strict = module_;
  ScopeGuard scope(*this, true);
  uint32_t program_scope = scope_;
  parse_body(program->directives, program->body, TokenKind::kEndOfFile, strict);
  // TypeScript exports types and namespaces, which are not tracked as declared names.
  if (module_ && !failed() && early_errors_ && !ts_) check_module_exports(program_scope);
  program->span.end = static_cast<uint32_t>(source_.size());
  if (module_) program->flags |= node_flags::kModule;
  if (strict) program->flags |= node_flags::kStrict;
  return program;
}

namespace {

// Holds the arena to one parse's limit while it lives.
struct ArenaLimit {
  ArenaLimit(Arena& a, size_t bytes) : arena(a) { arena.set_limit(bytes); }
  ~ArenaLimit() { arena.clear_limit(); }
  ArenaLimit(const ArenaLimit&) = delete;
  ArenaLimit& operator=(const ArenaLimit&) = delete;
  Arena& arena;
};

ParseResult run_parse(Arena& arena, std::string_view source, SourceKind kind, bool early_errors,
                      const ParseOptions& options) {
  ParseLog log;
  ParseResult result;
  Program* program = nullptr;
  if (options.comments != nullptr) options.comments->clear();
  {
    ArenaLimit limit(arena, options.arena_limit != 0 ? options.arena_limit : default_arena_limit(source.size()));
    Parser parser(arena, source, kind, log, early_errors, options.max_depth, options.comments);
    program = parser.parse_program();
  }
  if (log.gave_up) {
    if (options.comments != nullptr) options.comments->clear();
    // Only the error that stopped the parser matters: the tree is empty.
    if (log.diagnostics.size() > 1) log.diagnostics.erase(log.diagnostics.begin(), log.diagnostics.end() - 1);
    program->directives = {};
    program->body = {};
    program->flags = 0;
  }
  result.program = program;
  result.diagnostics = std::move(log.diagnostics);
  result.gave_up = log.gave_up;
  return result;
}

// Releases what the arena took since `m`: the blocks stay for what follows.
void release_since(Arena& arena, const Arena::Mark& m) {
  // A mark taken before the arena's first allocation cannot be rewound to,
  // but then everything in it came after the mark.
  if (m.cur == nullptr) {
    arena.reset();
  } else {
    arena.rewind(m);
  }
}

ParseResult run_with_jsx_retry(Arena& arena, std::string_view source, SourceKind kind, bool early_errors,
                               const ParseOptions& options) {
  Arena::Mark before = arena.mark();
  ParseResult result = run_parse(arena, source, kind, early_errors, options);
  if (!result.gave_up || kind.jsx || !jsx_retry_could_succeed(result, source)) return result;
  // The first tree is of no use any more: the retry takes its place, so
  // that a large file does not hold two trees at once.
  release_since(arena, before);
  kind.jsx = true;
  ParseResult retry = run_parse(arena, source, kind, early_errors, options);
  if (!retry.gave_up) return retry;
  // The first attempt's error stands, with an empty program of its own.
  release_since(arena, before);
  Program* empty = arena.make<Program>();
  empty->kind = NodeKind::kProgram;
  empty->span = Span{0, static_cast<uint32_t>(source.size())};
  result.program = empty;
  return result;
}

}  // namespace

int max_parse_depth(size_t stack_limit, size_t stack_in_use) {
  size_t kept = stack_limit / 4 + kParseStackReserve + stack_in_use;
  size_t levels = stack_limit > kept ? (stack_limit - kept) / kParseStackBytesPerLevel : 0;
  if (levels < static_cast<size_t>(kParseDepthFloor)) return kParseDepthFloor;
  if (levels > static_cast<size_t>(kParseDepthCap)) return kParseDepthCap;
  return static_cast<int>(levels);
}

int max_parse_depth_for_stack(const void* stack_top) {
  constexpr size_t kAssumedWhenUnlimited = size_t{64} << 20;
  size_t limit = kAssumedWhenUnlimited;
  if (const size_t bytes = platform::stack_limit_bytes(); bytes != 0) limit = bytes;
  size_t in_use = 0;
  if (stack_top != nullptr) {
    char here = 0;
    auto top = reinterpret_cast<uintptr_t>(stack_top);
    auto now = reinterpret_cast<uintptr_t>(&here);
    // The stack grows down on every platform the program is built for.
    if (top > now) in_use = top - now;
  }
  return max_parse_depth(limit, in_use);
}

size_t default_arena_limit(size_t source_size) {
  if (source_size >= (kArenaCap - kArenaFloor) / kArenaBytesPerSourceByte) return kArenaCap;
  return kArenaFloor + kArenaBytesPerSourceByte * source_size;
}

ParseResult parse(Arena& arena, std::string_view source, const ParseOptions& options) {
  if (options.jsx_retry) return run_with_jsx_retry(arena, source, options.kind, options.early_errors, options);
  return run_parse(arena, source, options.kind, options.early_errors, options);
}

bool jsx_retry_could_succeed(const ParseResult& failed, std::string_view source) {
  std::string_view why = failed.diagnostics.empty() ? std::string_view{} : failed.diagnostics.front().message;
  if (why == msg::kTooDeep || why == msg::kTreeTooLarge || why == msg::kTooLarge) return false;
  return source.find('<') != std::string_view::npos;
}

bool retries_with_jsx(std::string_view path_text) {
  size_t slash = path_text.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path_text : path_text.substr(slash + 1);
  auto ends_with = [&](std::string_view s) {
    return name.size() > s.size() && name.substr(name.size() - s.size()) == s;
  };
  return ends_with(".js") || ends_with(".mjs") || ends_with(".cjs");
}

ParseOptions parse_options_for_path(std::string_view path_text, bool early_errors) {
  ParseOptions options;
  options.kind = source_kind_for_path(path_text);
  options.jsx_retry = retries_with_jsx(path_text) && options.kind.language == Language::kJavaScript;
  options.early_errors = early_errors;
  return options;
}

}  // namespace tessaron
