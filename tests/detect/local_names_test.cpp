// The set of declared names, and which positions put a name into it: each
// source calls fetch first and declares (or only mentions) it afterwards,
// so the declaration also counts below its use.
#include "detect/local_names.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "detect/rule_pass.h"
#include "detect/syntax/line_cursor.h"
#include "detect/syntax/parser.h"
#include "scan_test_util.h"

namespace tessaron {
namespace {

TEST(LocalNamesTest, StoresEachNameOnceAndComparesBytes) {
  LocalNames names;
  std::string a = "fetch";
  std::string b = "fetch";  // same bytes, other storage
  names.insert(a);
  names.insert(b);
  EXPECT_EQ(names.size(), 1u);
  EXPECT_TRUE(names.contains("fetch"));
  EXPECT_FALSE(names.contains("Fetch"));
  EXPECT_FALSE(names.contains("fetc"));
  EXPECT_FALSE(names.contains("fetchx"));
}

TEST(LocalNamesTest, GrowsAndClearsForTheNextFile) {
  std::vector<std::string> storage;
  for (int i = 0; i < 20000; ++i) {
    std::string name = "n";
    name += std::to_string(i);
    storage.push_back(name);
  }
  LocalNames names;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& s : storage) names.insert(s);
    for (const std::string& s : storage) names.insert(s);
    EXPECT_EQ(names.size(), storage.size());
    for (const std::string& s : storage) ASSERT_TRUE(names.contains(s)) << s;
    EXPECT_FALSE(names.contains("n20000"));
    names.clear();
    EXPECT_EQ(names.size(), 0u);
    EXPECT_FALSE(names.contains("n1"));
  }
}

struct BindingCase {
  std::string_view declaration;
  bool declares_fetch;
};

// The names collected from `source` parsed as `path_text`; fails the test
// if the parser gave up, since then nothing is collected at all.
bool declares_fetch(std::string_view source, std::string_view path_text) {
  Arena arena;
  ParseResult r = parse(arena, source, parse_options_for_path(path_text));
  EXPECT_FALSE(r.gave_up) << (r.diagnostics.empty() ? "" : r.diagnostics[0].message);
  WalkStack stack;
  LocalNames names;
  std::vector<Finding> findings;
  RulePass::Candidates candidates;
  LineCursor line_index;
  run_rule_pass(r.program, testing::rules_of(), names, source, line_index, stack, findings, candidates);
  return names.contains("fetch");
}

void expect_bindings(std::span<const BindingCase> cases, std::string_view path_text) {
  ScanRules rules = testing::rules_of();
  for (const BindingCase& c : cases) {
    std::string source = "fetch(u);\n" + std::string(c.declaration) + "\n";
    SCOPED_TRACE(source);
    EXPECT_EQ(declares_fetch(source, path_text), c.declares_fetch);
    EXPECT_EQ(testing::brief(testing::scan_text(source, path_text, rules)), c.declares_fetch ? "" : "1:1 io");
  }
}

constexpr BindingCase kJavaScriptCases[] = {
    // Variables in every form and place.
    {"var fetch;", true},
    {"let fetch = 1;", true},
    {"const fetch = makeClient();", true},
    {"{ using fetch = res(); }", true},
    {"for (var fetch = 0;;) break;", true},
    {"for (const fetch of xs);", true},
    {"for (let fetch in o);", true},
    // Patterns: shorthand, value of a long property (not its key), elements,
    // rests, the left of a default.
    {"const { fetch } = api;", true},
    {"const { get: fetch } = api;", true},
    {"const { fetch: get } = api;", false},
    {"const { a: { b: [fetch] } } = api;", true},
    {"const [, fetch] = a;", true},
    {"const [...fetch] = a;", true},
    {"const { ...fetch } = a;", true},
    {"const { fetch = 1 } = a;", true},
    {"const [fetch = 1] = a;", true},
    {"const { a = fetch } = o;", false},
    // Functions, their names and parameters, however deep.
    {"function fetch() {}", true},
    {"function outer() { function inner() { function fetch() {} } }", true},
    {"x = function fetch() {};", true},
    {"const get = function fetch() {};", true},
    {"async function* fetch() {}", true},
    {"function f(fetch) {}", true},
    {"function f(a, ...fetch) {}", true},
    {"function f({ fetch }) {}", true},
    {"function f(fetch = 1) {}", true},
    {"function f(a = fetch) {}", false},
    {"g = fetch => 0;", true},
    {"g = async (a, fetch) => 0;", true},
    {"o = { m(fetch) {} };", true},
    {"o = { set s(fetch) {} };", true},
    {"class A { constructor(fetch) {} }", true},
    {"class A { static m([fetch]) {} }", true},
    // Classes: their names, not their members.
    {"class fetch {}", true},
    {"x = class fetch {};", true},
    {"class A { fetch() {} }", false},
    {"class A { fetch = 1; }", false},
    {"class A { static fetch = 1; #fetch = 2; get fetch() { return 1; } }", false},
    {"o = { fetch() {} };", false},
    {"o = { fetch: 1, get fetch() { return 1; } };", false},
    // Catch parameters.
    {"try {} catch (fetch) {}", true},
    {"try {} catch ({ fetch }) {}", true},
    {"try {} catch {}", false},
    // References, assignments, members and labels declare nothing.
    {"fetch = 1;", false},
    {"x.fetch = 1;", false},
    {"[fetch] = a;", false},
    {"({ fetch } = a);", false},
    {"for (fetch of xs);", false},
    {"fetch: for (;;) break fetch;", false},
    {"const Fetch = 1, FETCH = 2, fetch_ = 3;", false},
    {"const s = 'fetch';", false},
    // JSX element and attribute names.
    {"x = <fetch fetch=\"1\" />;", false},
    {"x = <a.fetch />;", false},
};

constexpr BindingCase kModuleCases[] = {
    {"import fetch from './net';", true},
    {"import { fetch } from 'x';", true},
    {"import { get as fetch } from 'x';", true},
    {"import { fetch as get } from 'x';", false},
    {"import * as fetch from 'x';", true},
    {"import a, { fetch } from 'x';", true},
    {"import { 'fetch' as fetch } from 'x';", true},
    {"export { fetch as f } from 'x';", false},
    {"export * as fetch from 'x';", false},
    {"export function fetch() {}", true},
    {"export const { fetch } = api;", true},
    {"export default function fetch() {}", true},
    {"export default class fetch {}", true},
};

TEST(DeclaredNamesTest, JavaScriptPositions) { expect_bindings(kJavaScriptCases, "src/A.jsx"); }

TEST(DeclaredNamesTest, ModulePositions) { expect_bindings(kModuleCases, "src/A.mjs"); }

// The TypeScript positions: declared names of types, type parameters,
// signatures and namespaces count; member names, `this` parameters, index
// signature and type predicate parameters do not.
constexpr BindingCase kTypeScriptCases[] = {
    {"type fetch = string;", true},
    {"interface fetch {}", true},
    {"enum fetch { A }", true},
    {"namespace fetch {}", true},
    {"namespace a.fetch.b {}", true},
    {"declare module 'fetch' {}", false},
    {"import fetch = require('x');", true},
    {"import type { fetch } from 'x';", true},
    {"import { type fetch } from 'x';", true},
    {"declare function fetch(u: string): void;", true},
    {"function f<fetch>() {}", true},
    {"class A<fetch> {}", true},
    {"interface I { m(fetch: string): void; }", true},
    {"interface I { <fetch>(): void; new (fetch: string): I; }", true},
    {"type F = (fetch: string) => void;", true},
    {"type C = new (fetch: string) => object;", true},
    {"type M = { [fetch in K]: 1 };", true},
    {"type T<X> = X extends Promise<infer fetch> ? 1 : 0;", true},
    {"class A { constructor(private fetch: string) {} }", true},
    {"interface I { fetch: string; fetch(): void; }", false},
    {"enum E { fetch }", false},
    {"type I = { [fetch: string]: number };", false},
    {"function isX(fetch: unknown): fetch is X { return true; }", true},
    {"function isX(x: unknown): fetch is X { return true; }", false},
    {"function f(this: Window) {}", false},
};

TEST(DeclaredNamesTest, TypeScriptPositions) { expect_bindings(kTypeScriptCases, "src/A.ts"); }

}  // namespace
}  // namespace tessaron
