#include "gate/finding_context.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "common/one_of.h"
#include "detect/syntax/walk.h"

namespace tessaron::gate {
namespace {

// The names of the server functions the frameworks run: Remix and React
// Router (not clientLoader, clientAction), the Pages Router, the App Router.
constexpr std::array<std::string_view, 9> kServerFunctions = {
    "loader",          "action",           "getServerSideProps",   "getStaticProps",
    "getStaticPaths",  "generateMetadata", "generateStaticParams", "generateImageMetadata",
    "generateSitemaps"};

// Next.js modules under an app folder that run on the server only.
constexpr std::array<std::string_view, 8> kAppServerModules = {
    "route", "opengraph-image", "twitter-image", "icon", "apple-icon", "sitemap", "robots", "manifest"};

// The App Router's files that render UI.
constexpr std::array<std::string_view, 8> kAppUiModules = {"page",  "layout",    "template", "loading",
                                                           "error", "not-found", "default",  "global-error"};

constexpr std::array<std::string_view, 8> kScriptExtensions = {"js", "jsx", "mjs", "cjs", "ts", "tsx", "mts", "cts"};

bool is_server_function(std::string_view name) { return is_one_of(name, kServerFunctions); }

std::string_view string_value(const Node* n) {
  if (n == nullptr || n->kind != NodeKind::kStringLiteral) return {};
  return static_cast<const StringLiteral*>(n)->value;
}

bool has_directive(const NodeList& directives, std::string_view directive) {
  for (const Node* d : directives) {
    if (d->kind == NodeKind::kDirective && string_value(static_cast<const Directive*>(d)->expression) == directive) {
      return true;
    }
  }
  return false;
}

bool is_function(const Node* n) {
  return n != nullptr && (n->kind == NodeKind::kFunctionDeclaration || n->kind == NodeKind::kFunctionExpression ||
                          n->kind == NodeKind::kArrowFunctionExpression);
}

// The name an identifier, a binding or an export name spells; empty for
// anything else.
std::string_view name_of(const Node* n) {
  if (n == nullptr) return {};
  switch (n->kind) {
    case NodeKind::kIdentifier:
    case NodeKind::kBindingIdentifier: return static_cast<const IdentifierLike*>(n)->name;
    case NodeKind::kStringLiteral: return static_cast<const StringLiteral*>(n)->value;
    case NodeKind::kTSAnnotated: return name_of(static_cast<const TSAnnotated*>(n)->target);
    default: return {};
  }
}

// Adds the names an object pattern binds at its first level to `out`.
void pattern_names(const Node* n, std::vector<std::string_view>& out) {
  if (n != nullptr && n->kind == NodeKind::kTSAnnotated) n = static_cast<const TSAnnotated*>(n)->target;
  if (n == nullptr || n->kind != NodeKind::kObjectPattern) return;
  for (const Node* p : static_cast<const ObjectLike*>(n)->properties) {
    if (p == nullptr || p->kind != NodeKind::kProperty) continue;
    const Node* value = static_cast<const Property*>(p)->value;
    if (value != nullptr && value->kind == NodeKind::kAssignmentPattern)
      value = static_cast<const BinaryLike*>(value)->left;
    std::string_view name = name_of(value);
    if (!name.empty()) out.push_back(name);
  }
}

// A top-level declaration of a local name: a function or a variable.
struct Local {
  std::string_view name;
  Span span;
  bool function = false;  // a function declaration, or a variable holding a function
};

void locals_of(const Node* decl, std::vector<Local>& out) {
  if (decl == nullptr) return;
  if (decl->kind == NodeKind::kFunctionDeclaration) {
    std::string_view name = name_of(static_cast<const Function*>(decl)->id);
    if (!name.empty()) out.push_back({name, decl->span, true});
  } else if (decl->kind == NodeKind::kVariableDeclaration) {
    for (const Node* d : static_cast<const VariableDeclaration*>(decl)->declarations) {
      if (d == nullptr || d->kind != NodeKind::kVariableDeclarator) continue;
      const auto* v = static_cast<const VariableDeclarator*>(d);
      std::string_view name = name_of(v->id);
      if (!name.empty()) out.push_back({name, d->span, v->init != nullptr && is_function(v->init)});
    }
  }
}

// Where each name of `names` is read: every Identifier and JSXIdentifier
// spelling it (a property's name too, which only ever adds a place), but
// for a type's `typeof name`, which the compiler erases.
struct NameReads {
  std::unordered_map<std::string_view, std::vector<uint32_t>>& reads;
  bool enter(const Node* n) {
    if (n->kind == NodeKind::kTSTypeQuery) return false;
    if (n->kind == NodeKind::kIdentifier || n->kind == NodeKind::kJSXIdentifier) {
      auto it = reads.find(static_cast<const IdentifierLike*>(n)->name);
      if (it != reads.end()) it->second.push_back(n->span.start);
    }
    return true;
  }
};

// Whether `offset` lies in one of `ranges` (sorted, apart).
bool in_ranges(const std::vector<SourceContext::Range>& ranges, uint32_t offset) {
  auto after = std::upper_bound(ranges.begin(), ranges.end(), offset,
                                [](uint32_t at, const SourceContext::Range& r) { return at < r.start; });
  return after != ranges.begin() && offset < std::prev(after)->end;
}

// Keeps the outermost of `ranges`, in order: spans of a tree nest or lie
// apart, so that a finding is then looked up by halving.
void keep_outermost(std::vector<SourceContext::Range>& ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const SourceContext::Range& a, const SourceContext::Range& b) {
    return a.start != b.start ? a.start < b.start : a.end > b.end;
  });
  size_t kept = 0;
  for (size_t i = 0; i < ranges.size(); ++i) {
    if (kept > 0 && ranges[i].start < ranges[kept - 1].end) continue;
    if (kept != i) ranges[kept] = std::move(ranges[i]);
    ++kept;
  }
  ranges.resize(kept);
}

// The functions whose body begins with "use server", anywhere in the tree.
struct InlineServerActions {
  std::vector<SourceContext::Range>& out;
  bool enter(const Node* n) {
    if (!is_function(n)) return true;
    const Node* body = static_cast<const Function*>(n)->body;
    if (body == nullptr || body->kind != NodeKind::kFunctionBody) return true;
    if (!has_directive(static_cast<const FunctionBody*>(body)->directives, "use server")) return true;
    out.push_back({n->span.start, n->span.end, "a \"use server\" function"});
    return false;  // all of it is server code already
  }
};

bool is_type_only_import(const ImportDeclaration* n) {
  if (n->flags & node_flags::kTypeOnly) return true;
  if (n->specifiers.empty()) return false;  // import "pg", import {} from "pg": loaded
  for (const Node* s : n->specifiers) {
    if (s == nullptr || s->kind != NodeKind::kImportSpecifier || !(s->flags & node_flags::kTypeOnly)) return false;
  }
  return true;
}

}  // namespace

std::string server_module_by_path(std::string_view path) {
  std::vector<std::string_view> dirs;
  std::string_view base = path;
  for (size_t slash; (slash = base.find('/')) != std::string_view::npos;) {
    std::string_view dir = base.substr(0, slash);
    if (!dir.empty() && dir != ".") dirs.push_back(dir);
    base.remove_prefix(slash + 1);
  }
  const size_t dot = base.find('.');
  const std::string_view stem = base.substr(0, dot);
  const std::string_view rest = dot == std::string_view::npos ? std::string_view() : base.substr(dot + 1);
  const bool plain = is_one_of(rest, kScriptExtensions);  // `route.ts`, not `route.test.ts`

  bool under_app = false;
  bool api_under_app = false;
  bool private_under_app = false;  // `app/_components/`: not routed
  bool pages_api = false;
  bool dot_server = false;
  for (size_t i = 0; i < dirs.size(); ++i) {
    if (under_app && dirs[i] == "api") api_under_app = true;
    if (under_app && dirs[i].starts_with('_')) private_under_app = true;
    if (dirs[i] == "app") under_app = true;
    if (dirs[i] == "pages" && i + 1 < dirs.size() && dirs[i + 1] == "api") pages_api = true;
    if (dirs[i] == ".server") dot_server = true;
  }
  const bool routed = under_app && !private_under_app;
  if (plain && routed && is_one_of(stem, kAppServerModules)) {
    return stem == "route" ? "a route handler" : "a metadata module";
  }
  if (pages_api) return "an API route";
  // A page, a layout or another UI file of a route named `api` renders UI.
  if (api_under_app && routed && !(plain && is_one_of(stem, kAppUiModules))) return "an API route";
  if (plain && stem == "middleware") return "a middleware module";
  if (plain && stem == "instrumentation") return "an instrumentation module";
  if (dot_server || base.find(".server.") != std::string_view::npos) return "a .server module";
  return "";
}

SourceContext read_context(std::string_view path, std::string_view text, const Program& program) {
  SourceContext c;
  c.client = has_directive(program.directives, "use client");
  if (has_directive(program.directives, "use server")) c.server_module = "a \"use server\" module";

  std::vector<Local> locals;
  std::vector<std::pair<std::string_view, std::string_view>> exported;  // local name, exported name
  bool has_default = false;
  for (const Node* s : program.body) {
    if (s == nullptr) continue;
    switch (s->kind) {
      case NodeKind::kImportDeclaration: {
        const auto* n = static_cast<const ImportDeclaration*>(s);
        if (string_value(n->source) == "server-only" && c.server_module.empty()) {
          c.server_module = "imports \"server-only\"";
        }
        if (is_type_only_import(n)) c.type_only_imports.push_back(s->span.start);
        break;
      }
      case NodeKind::kFunctionDeclaration:
      case NodeKind::kVariableDeclaration: locals_of(s, locals); break;
      case NodeKind::kExportNamedDeclaration: {
        const auto* n = static_cast<const ExportNamedDeclaration*>(s);
        if (n->declaration != nullptr) {
          std::vector<Local> declared;
          locals_of(n->declaration, declared);
          for (const Local& l : declared) {
            if (is_server_function(l.name)) {
              c.server_functions.push_back({l.span.start, l.span.end, "in `" + std::string(l.name) + "`"});
            }
          }
          if (n->declaration->kind == NodeKind::kVariableDeclaration) {
            for (const Node* d : static_cast<const VariableDeclaration*>(n->declaration)->declarations) {
              if (d == nullptr || d->kind != NodeKind::kVariableDeclarator) continue;
              std::vector<std::string_view> names;
              pattern_names(static_cast<const VariableDeclarator*>(d)->id, names);
              for (std::string_view name : names) {
                if (name == "loader" || name == "action") c.helper_route = true;
              }
            }
          }
          locals.insert(locals.end(), declared.begin(), declared.end());
        } else {
          for (const Node* sp : n->specifiers) {
            if (sp == nullptr || sp->kind != NodeKind::kExportSpecifier) continue;
            const auto* e = static_cast<const ExportSpecifier*>(sp);
            std::string_view as = name_of(e->exported);
            if (as == "default") has_default = true;  // `export { default } from "./View"` too
            // A name exported from another module is no local function.
            if (n->source == nullptr) exported.emplace_back(name_of(e->local), as);
          }
        }
        break;
      }
      case NodeKind::kExportDefaultDeclaration: {
        has_default = true;
        const Node* d = static_cast<const ExportDefaultDeclaration*>(s)->declaration;
        std::string_view name = name_of(d);
        if (!name.empty() && d->kind == NodeKind::kIdentifier) {
          exported.emplace_back(name, "default");
        } else {
          c.components.push_back({s->span.start, s->span.end, ""});
        }
        break;
      }
      default: break;
    }
  }
  bool exports_loader_or_action = false;
  for (const SourceContext::Range& r : c.server_functions) {
    if (r.why == "in `loader`" || r.why == "in `action`") exports_loader_or_action = true;
  }
  for (const auto& [local, as] : exported) {
    for (const Local& l : locals) {
      if (l.name != local) continue;
      if (as == "default") {
        c.components.push_back({l.span.start, l.span.end, ""});
      } else if (is_server_function(as)) {
        c.server_functions.push_back({l.span.start, l.span.end, "in `" + std::string(as) + "`"});
      }
    }
    if (as == "loader" || as == "action") exports_loader_or_action = true;
  }
  if (c.helper_route) exports_loader_or_action = true;

  if (c.server_module.empty()) c.server_module = server_module_by_path(path);
  if (c.server_module.empty() && exports_loader_or_action && !has_default) {
    // A resource route: a route module with no component.
    for (size_t at = 0;;) {
      size_t found = path.find("routes/", at);
      if (found == std::string_view::npos) break;
      if (found == 0 || path[found - 1] == '/') {
        c.server_module = "a resource route";
        break;
      }
      at = found + 1;
    }
  }
  if (text.find("use server") != std::string_view::npos) {
    WalkStack stack;
    InlineServerActions actions{c.server_functions};
    walk_tree(&program, stack, actions);
  }
  keep_outermost(c.server_functions);
  if (c.server_functions.empty() || !c.server_module.empty()) return c;

  // A helper of the module that only server functions use is server code
  // too: a top-level function (declared, or a variable holding one), not
  // exported, read somewhere and only ever inside a server function (or
  // inside another such helper; each round may add one, so rounds are
  // bounded by the helpers). A variable's initializer runs when the module
  // loads, wherever it is loaded, so it is never one.
  std::vector<std::string_view> exported_names;
  for (const auto& [local, as] : exported) exported_names.push_back(local);
  for (const Node* s : program.body) {
    if (s == nullptr || s->kind != NodeKind::kExportNamedDeclaration) continue;
    std::vector<Local> declared;
    locals_of(static_cast<const ExportNamedDeclaration*>(s)->declaration, declared);
    for (const Local& l : declared) exported_names.push_back(l.name);
  }
  std::vector<Local> helpers;
  std::unordered_map<std::string_view, std::vector<uint32_t>> reads;
  for (const Local& l : locals) {
    if (std::find(exported_names.begin(), exported_names.end(), l.name) != exported_names.end()) continue;
    if (!l.function || in_ranges(c.server_functions, l.span.start)) continue;
    helpers.push_back(l);
    reads[l.name];
  }
  if (helpers.empty()) return c;
  WalkStack stack;
  NameReads name_reads{reads};
  walk_tree(&program, stack, name_reads);
  std::vector<bool> taken(helpers.size(), false);
  for (size_t round = 0; round < helpers.size(); ++round) {
    bool grew = false;
    for (size_t i = 0; i < helpers.size(); ++i) {
      if (taken[i]) continue;
      const Local& h = helpers[i];
      bool read_outside = false;
      bool read = false;
      for (uint32_t at : reads[h.name]) {
        if (h.span.start <= at && at < h.span.end) continue;  // its own name, or a call of itself
        read = true;
        if (!in_ranges(c.server_functions, at)) read_outside = true;
      }
      if (!read || read_outside) continue;
      taken[i] = true;
      grew = true;
      c.server_functions.push_back(
          {h.span.start, h.span.end, "in `" + std::string(h.name) + "`, which only server functions use"});
    }
    if (!grew) break;
    keep_outermost(c.server_functions);
  }
  return c;
}

SetAsideClass classify_finding(const SourceContext* context, const Policy& policy, std::string_view rule,
                               uint32_t offset, std::string& why) {
  if (const RuleSetting* setting = policy.rule(rule); setting && *setting == RuleSetting::kOff) {
    why = "rule `" + std::string(rule) + "` is off";
    return SetAsideClass::kRuleOff;
  }
  if (context == nullptr) return SetAsideClass::kShown;
  if (policy.allow_type_imports && rule == "banned-import-in-component" &&
      std::binary_search(context->type_only_imports.begin(), context->type_only_imports.end(), offset)) {
    why = "type-only import";
    return SetAsideClass::kTypeOnly;
  }
  if (!policy.exempt_server_code || context->client) return SetAsideClass::kShown;
  if (!context->server_module.empty()) {
    why = "server code (" + context->server_module + ")";
    return SetAsideClass::kServerCode;
  }
  // The last function starting at or before the offset is the only one
  // that may hold it: they lie apart.
  const std::vector<SourceContext::Range>& functions = context->server_functions;
  auto after = std::upper_bound(functions.begin(), functions.end(), offset,
                                [](uint32_t at, const SourceContext::Range& r) { return at < r.start; });
  if (after != functions.begin() && offset < std::prev(after)->end) {
    why = "server code (" + std::prev(after)->why + ")";
    return SetAsideClass::kServerCode;
  }
  if (context->helper_route) {
    for (const SourceContext::Range& r : context->components) {
      if (r.start <= offset && offset < r.end) return SetAsideClass::kShown;
    }
    why = "server code (a route module made by a helper)";
    return SetAsideClass::kServerCode;
  }
  return SetAsideClass::kShown;
}

}  // namespace tessaron::gate
