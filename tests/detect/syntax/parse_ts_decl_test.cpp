// TypeScript declarations and the forms of type syntax: each source parses
// without giving up into the given tree.
#include <gtest/gtest.h>

#include "detect/syntax/facts.h"
#include "parse_test_util.h"

namespace tessaron {
namespace {

using testing::DumpCase;
using testing::expect_dumps;
using testing::kTsKind;

// Holds the parser to exact results for TypeScript declarations. Source text goes through `parse`
// into a fresh arena, and the result is compared as a string: a dump of the tree, the names the
// tree binds, or an outcome that is "ok" or a message. A dump shows the shape but ignores
// diagnostics, while an outcome shows acceptance but not the shape, so a new piece of syntax may
// need both. The last test compares two parses of one text with each other instead of with a
// written tree. No state passes between tests, so they can run in any order.
TEST(ParseTsDeclarationTest, SourcesParseIntoTheirTrees) {
  // In a dump, `_` holds the place of a child that is absent. `A<T extends object = {}>` fills
  // both places after `(Binding T)`, with the constraint and the default, while a plain `<T>`
  // gives `_ _`. An overload `o(): void;` likewise ends in `_` where `o() {}` has
  // `(FunctionBody)`. The import row with `type as` shows how much hangs on the following words:
  // `type as` is a type-only import of `as`, `type as as` imports `type` under the name `as`,
  // `type as as Y` is a type-only import of `as` named Y, and `type as Z` imports `type` as Z.
  static constexpr DumpCase kCases[] =
      {
          {R"~(type A<T extends object = {}> = T | null)~",
           R"~((TSTypeAliasDeclaration [(Binding A) (TSTypeParameterDeclaration [(TSTypeParameter [(Binding T) (TSKeywordType object) (TSTypeLiteral)])]) (TSUnionType [(TSTypeReference [T]) (TSKeywordType null)])]))~"},
          {R"~(interface I<T> extends B<T>, C { a?: string; readonly b: number; m<U>(x: U, ...r: U[]): void; (y: T): T; new (z: T): I<T>; [k: string]: unknown; get g(): number; set g(v: number) })~",
           R"~((TSInterfaceDeclaration [(Binding I) (TSTypeParameterDeclaration [(TSTypeParameter [(Binding T) _ _])]) (TSInterfaceHeritage [B (TSTypeParameterInstantiation [(TSTypeReference [T])])]) (TSInterfaceHeritage [C]) (TSInterfaceBody [(TSPropertySignature optional [a (TSKeywordType string)]) (TSPropertySignature readonly [b (TSKeywordType number)]) (TSMethodSignature [m (TSTypeParameterDeclaration [(TSTypeParameter [(Binding U) _ _])]) (TSAnnotated (Binding x) (TSTypeReference [U])) (RestElement (TSAnnotated (Binding r) (TSArrayType [(TSTypeReference [U])]))) (TSKeywordType void)]) (TSCallSignature [_ (TSAnnotated (Binding y) (TSTypeReference [T])) (TSTypeReference [T])]) (TSConstructSignature [_ (TSAnnotated (Binding z) (TSTypeReference [T])) (TSTypeReference [I (TSTypeParameterInstantiation [(TSTypeReference [T])])])]) (TSIndexSignature [(TSAnnotated k (TSKeywordType string)) (TSKeywordType unknown)]) (TSMethodSignature get [g _ (TSKeywordType number)]) (TSMethodSignature set [g _ (TSAnnotated (Binding v) (TSKeywordType number))])])]))~"},
          {R"~(type M<T> = { -readonly [K in keyof T as `on${K & string}`]+?: T[K] })~", R"~((TSTypeAliasDeclaration [(Binding M) (TSTypeParameterDeclaration [(TSTypeParameter [(Binding T) _ _])]) (TSMappedType optional readonly -readonly [(TSTypeParameter [(Binding K) (TSTypeOperator keyof [(TSTypeReference [T])])]) (TSTemplateLiteralType [`on` (TSIntersectionType [(TSTypeReference [K]) (TSKeywordType string)]) ``]) (TSIndexedAccessType [(TSTypeReference [T]) (TSTypeReference [K])])])]))~"},
          {R"~(type C<T> = T extends (infer U extends string)[] ? U : never)~",
           R"~((TSTypeAliasDeclaration [(Binding C) (TSTypeParameterDeclaration [(TSTypeParameter [(Binding T) _ _])]) (TSConditionalType [(TSTypeReference [T]) (TSArrayType [(TSInferType [(TSTypeParameter [(Binding U) (TSKeywordType string)])])]) (TSTypeReference [U]) (TSKeywordType never)])]))~"},
          {R"~(type F = (a: number, { b }: B) => void)~",
           R"~((TSTypeAliasDeclaration [(Binding F) _ (TSFunctionType [_ (TSAnnotated (Binding a) (TSKeywordType number)) (TSAnnotated (ObjectPattern [(Property shorthand (Binding b))]) (TSTypeReference [B])) (TSKeywordType void)])]))~"},
          {R"~(type N = abstract new (...args: any[]) => object)~",
           R"~((TSTypeAliasDeclaration [(Binding N) _ (TSConstructorType abstract [_ (RestElement (TSAnnotated (Binding args) (TSArrayType [(TSKeywordType any)]))) (TSKeywordType object)])]))~"},
          {R"~(type Q = typeof import("x").y<Z>)~",
           R"~((TSTypeAliasDeclaration [(Binding Q) _ (TSTypeQuery [(TSImportType [(TSLiteralType ["x"]) y (TSTypeParameterInstantiation [(TSTypeReference [Z])])])])]))~"},
          {R"~(type Tu = [a: string, b?: number, ...rest: boolean[]])~",
           R"~((TSTypeAliasDeclaration [(Binding Tu) _ (TSTupleType [(TSNamedTupleMember [a (TSKeywordType string)]) (TSNamedTupleMember optional [b (TSKeywordType number)]) (TSRestType [(TSNamedTupleMember [rest (TSArrayType [(TSKeywordType boolean)])])])])]))~"},
          {R"~(type U = unique symbol)~",
           R"~((TSTypeAliasDeclaration [(Binding U) _ (TSTypeOperator unique [(TSKeywordType symbol)])]))~"},
          {R"~(type P = (x: any) => x is string)~",
           R"~((TSTypeAliasDeclaration [(Binding P) _ (TSFunctionType [_ (TSAnnotated (Binding x) (TSKeywordType any)) (TSTypePredicate [x (TSKeywordType string)])])]))~"},
          {R"~(enum E { A = f(1), "b", C })~",
           R"~((TSEnumDeclaration [(Binding E) (TSEnumMember [A (CallExpression f [1])]) (TSEnumMember ["b"]) (TSEnumMember [C])]))~"},
          {R"~(const enum K { X })~", R"~((TSEnumDeclaration const [(Binding K) (TSEnumMember [X])]))~"},
          {R"~(declare enum D { Y })~", R"~((TSEnumDeclaration declare [(Binding D) (TSEnumMember [Y])]))~"},
          {R"~(namespace A.B { export const x = 1 })~",
           R"~((TSModuleDeclaration namespace [(Binding A) (Binding B) (TSModuleBlock [(ExportNamedDeclaration (VariableDeclaration const [(VariableDeclarator (Binding x) 1)]) _)])]))~"},
          {R"~(module "m" { import x = require("y") })~",
           R"~((TSModuleDeclaration module ["m" (TSModuleBlock [(TSImportEqualsDeclaration [(Binding x) (TSExternalModuleReference ["y"])])])]))~"},
          {R"~(declare global { interface Window { z: number } })~",
           R"~((TSModuleDeclaration global declare [(Binding global) (TSModuleBlock [(TSInterfaceDeclaration [(Binding Window) _ (TSInterfaceBody [(TSPropertySignature [z (TSKeywordType number)])])])])]))~"},
          {R"~(declare module "n";)~", R"~((TSModuleDeclaration module declare ["n"]))~"},
          {R"~(declare function f(a: string): void;)~",
           R"~((FunctionDeclaration declare (Binding f) [(TSAnnotated (Binding a) (TSKeywordType string))] (TSKeywordType void) _))~"},
          {R"~(declare const c: number, d: string;)~",
           R"~((VariableDeclaration const declare [(VariableDeclarator (TSAnnotated (Binding c) (TSKeywordType number)) _) (VariableDeclarator (TSAnnotated (Binding d) (TSKeywordType string)) _)]))~"},
          {R"~(declare let e;)~", R"~((VariableDeclaration let declare [(VariableDeclarator (Binding e) _)]))~"},
          {R"~(function o(a: string): void;
function o(a: any) {})~",
           R"~((FunctionDeclaration (Binding o) [(TSAnnotated (Binding a) (TSKeywordType string))] (TSKeywordType void) _) (FunctionDeclaration (Binding o) [(TSAnnotated (Binding a) (TSKeywordType any))] (FunctionBody)))~"},
          {R"~(abstract class X<T> extends Y<T> implements Z<T> { private readonly a: number = 1; declare b?: string; c!: T; static [k: string]: any; constructor(public p: string, @Inj() private q?: Q) { super() } abstract m(): void; o(): void; o() {} accessor d = 1; override get e(): number { return 1 } })~",
           R"~((ClassDeclaration abstract (Binding X) (TSTypeParameterDeclaration [(TSTypeParameter [(Binding T) _ _])]) Y (TSTypeParameterInstantiation [(TSTypeReference [T])]) [(TSInterfaceHeritage [Z (TSTypeParameterInstantiation [(TSTypeReference [T])])])] (ClassBody [(PropertyDefinition readonly private a (TSKeywordType number) 1) (PropertyDefinition optional declare b (TSKeywordType string) _) (PropertyDefinition definite c (TSTypeReference [T]) _) (TSIndexSignature static [(TSAnnotated k (TSKeywordType string)) (TSKeywordType any)]) (MethodDefinition constructor constructor (FunctionExpression _ [(TSParameterProperty public [(TSAnnotated (Binding p) (TSKeywordType string))]) (TSParameterProperty private [(TSAnnotated optional [(Decorator (CallExpression Inj))] (Binding q) (TSTypeReference [Q]))])] (FunctionBody [(ExpressionStatement (CallExpression super))]))) (MethodDefinition method abstract m (FunctionExpression _ (TSKeywordType void) _)) (MethodDefinition method o (FunctionExpression _ (TSKeywordType void) _)) (MethodDefinition method o (FunctionExpression _ (FunctionBody))) (AccessorProperty d 1) (MethodDefinition get override e (FunctionExpression _ (TSKeywordType number) (FunctionBody [(ReturnStatement 1)])))])))~"},
          {R"~(@dec export class D2 {})~",
           R"~((ExportNamedDeclaration (ClassDeclaration [(Decorator dec)] (Binding D2) _ (ClassBody)) _))~"},
          {R"~(@dec abstract class D3 {})~",
           R"~((ClassDeclaration abstract [(Decorator dec)] (Binding D3) _ (ClassBody)))~"},
          {R"~(import type { A } from "a")~", R"~((ImportDeclaration type [(ImportSpecifier A (Binding A))] "a"))~"},
          {R"~(import type B from "b")~", R"~((ImportDeclaration type [(ImportDefaultSpecifier (Binding B))] "b"))~"},
          {R"~(import type from "c")~", R"~((ImportDeclaration [(ImportDefaultSpecifier (Binding type))] "c"))~"},
          {R"~(import { type X, type as, type as as, type as as Y, type as Z } from "d")~",
           R"~((ImportDeclaration [(ImportSpecifier type X (Binding X)) (ImportSpecifier type as (Binding as)) (ImportSpecifier type (Binding as)) (ImportSpecifier type as (Binding Y)) (ImportSpecifier type (Binding Z))] "d"))~"},
          {R"~(import fs = require("fs"))~",
           R"~((TSImportEqualsDeclaration [(Binding fs) (TSExternalModuleReference ["fs"])]))~"},
          {R"~(import Alias = A.B.C)~",
           R"~((TSImportEqualsDeclaration [(Binding Alias) (TSQualifiedName [(TSQualifiedName [A B]) C])]))~"},
          {R"~(export import E2 = A.B)~",
           R"~((ExportNamedDeclaration (TSImportEqualsDeclaration [(Binding E2) (TSQualifiedName [A B])]) _))~"},
          {R"~(export type { T } from "t")~", R"~((ExportNamedDeclaration type _ [(ExportSpecifier T T)] "t"))~"},
          {R"~(export { type U, V })~",
           R"~((ExportNamedDeclaration _ [(ExportSpecifier type U U) (ExportSpecifier V V)] _))~"},
          {R"~(export = foo)~", R"~((TSExportAssignment [foo]))~"},
          {R"~(export as namespace Lib)~", R"~((TSNamespaceExportDeclaration [Lib]))~"},
          {R"~(export default interface DI {})~",
           R"~((ExportDefaultDeclaration (TSInterfaceDeclaration [(Binding DI) _ (TSInterfaceBody)])))~"},
          {R"~(export abstract class EA {})~",
           R"~((ExportNamedDeclaration (ClassDeclaration abstract (Binding EA) _ (ClassBody)) _))~"},
          {R"~(export declare const ec: number)~",
           R"~((ExportNamedDeclaration (VariableDeclaration const declare [(VariableDeclarator (TSAnnotated (Binding ec) (TSKeywordType number)) _)]) _))~"},
          {R"~(let x: number = 1, y!: string)~",
           R"~((VariableDeclaration let [(VariableDeclarator (TSAnnotated (Binding x) (TSKeywordType number)) 1) (VariableDeclarator (TSAnnotated definite (Binding y) (TSKeywordType string)) _)]))~"},
          {R"~(try {} catch (e: unknown) {})~",
           R"~((TryStatement (BlockStatement) (CatchClause (TSAnnotated (Binding e) (TSKeywordType unknown)) (BlockStatement)) _))~"},
          {R"~(for (const [k, v] of m as Map<K, V>) {})~",
           R"~((ForOfStatement (VariableDeclaration const [(VariableDeclarator (ArrayPattern [(Binding k) (Binding v)]) _)]) (TSAsExpression [m (TSTypeReference [Map (TSTypeParameterInstantiation [(TSTypeReference [K]) (TSTypeReference [V])])])]) (BlockStatement)))~"},
          {R"~(class G { m<T>(): T {} })~",
           R"~((ClassDeclaration (Binding G) _ (ClassBody [(MethodDefinition method m (FunctionExpression _ (TSTypeParameterDeclaration [(TSTypeParameter [(Binding T) _ _])]) (TSTypeReference [T]) (FunctionBody)))])))~"},
          {R"~(let o2 = { m<T>(x: T): T { return x } })~", R"~((VariableDeclaration let [(VariableDeclarator (Binding o2) (ObjectExpression [(Property method m (FunctionExpression _ (TSTypeParameterDeclaration [(TSTypeParameter [(Binding T) _ _])]) [(TSAnnotated (Binding x) (TSTypeReference [T]))] (TSTypeReference [T]) (FunctionBody [(ReturnStatement x)])))]))]))~"},
          {R"~(label: for (;;) break label)~",
           R"~((LabeledStatement label (ForStatement _ _ _ (BreakStatement label))))~"},
      };
  // A source that gives up dumps as "gave up: " and a message, which matches no tree in the table,
  // so the row fails and shows why. Diagnostics that leave the tree whole go unnoticed here; tests
  // that care about them use `outcome`.
  expect_dumps(kCases, kTsKind);
}

// The `bind` facts of a TypeScript source: its BindingIdentifiers in order.
std::string bound_names(std::string_view source, SourceKind kind = kTsKind) {
  // The arena must stay alive until `tree_facts` has walked the program, since `parse` builds the
  // tree in it. What is returned is a string with its own copies of the names, so nothing in it
  // points back into the arena.
  Arena arena;
  ParseResult r = parse(arena, source, {.kind = kind});
  // This text equals none of the expected name lists, so a source that fails to parse fails its
  // case instead of passing as one that binds nothing.
  if (r.gave_up) return "gave up";
  std::string facts = tree_facts(r.program);
  std::string names;
  size_t at = 0;
  // Scans the facts as plain text instead of walking the tree. Facts of other kinds are skipped
  // because the search looks for the word `bind` and a space. Once none is left, `find` returns
  // npos and the loop ends.
  while ((at = facts.find("bind ", at)) != std::string::npos) {
    // The name is taken from between the first two quotes after `bind`, which relies on each such
    // fact carrying a quoted name. With quotes at 7 and 10, the `substr` below starts at 8 and
    // takes 10 - 7 - 1 = 2 characters.
    size_t quote = facts.find('"', at);
    size_t end = facts.find('"', quote + 1);
    if (!names.empty()) names += ' ';
    names += facts.substr(quote + 1, end - quote - 1);
    // Resuming at the closing quote steps over the name itself, so its text cannot be searched
    // again, and `at` grows on every round, which is what ends the loop.
    at = end;
  }
  // A source without bindings gives an empty string. Names are neither sorted nor merged, so a
  // case fixes their order and their number as well as their spelling.
  return names;
}

// Separates names that are declared from names that are merely used. In `const f = async <T,>(x:
// T): Promise<T> => x` the list is "f T x": the later uses of T and x add nothing, and neither
// does Promise. Type parameters, `infer` names and mapped-type keys count as declared, and so does
// each part of a dotted namespace, so `N.O.P` gives three names.
TEST(ParseTsDeclarationTest, DeclaredNamesAreBindingIdentifiers) {
  // `names` is the full expected list in source order, with one space between names. It has to
  // match the string `bound_names` builds character for character.
  struct Case {
    std::string_view source;
    std::string_view names;
  } cases[] = {
      {"type A<T> = T", "A T"},
      {"interface I<T> { m<U>(a: U, ...b: T[]): void; (c: T): T; new (d: T): I<T> }", "I T U a b c d"},
      {"type M = { [K in keyof X]: K }", "M K"},
      {"type C<T> = T extends Array<infer E> ? E : never", "C T E"},
      {"type F = <T>(a: T, [b]: T[]) => void; type G = new (c: number) => object", "F T a b G c"},
      {"enum E { A }\nnamespace N.O.P {}\nimport q = require(\"q\")", "E N O P q"},
      {"declare function f(a: number): void; function g<T>(b: T): void;", "f a g T b"},
      {"class K { constructor(private p: P, @d q?: Q) {} abstract m(r): void }", "K p q r"},
      {"const f = async <T,>(x: T): Promise<T> => x", "f T x"},
      // Never declared names: keys, members, enum members, string module
      // names, index-signature and type-predicate parameters, this
      // parameters, export-as-namespace, labels, tuple labels.
      {"interface I { a: string; b(): void; [k: string]: unknown }", "I"},
      {"enum E { A, B = 1 }\ndeclare module \"m\" {}\nexport as namespace L", "E"},
      {"function f(this: W, v: unknown): v is string {}", "f v"},
      {"class C { x: number; y = 1; m() {} }\nlabel: x", "C"},
      {"type T = [first: string, rest: number]", "T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // Equality catches an extra name as well as a missing one, which is what gives the rows of
    // undeclared names their force: were the label in `label: x` bound, the list would be "C
    // label" and not "C". Diagnostics are not looked at, only whether the parser gave up.
    EXPECT_EQ(bound_names(c.source), c.names);
  }
}

// In ambient code a declaration may lack what running code needs. The outcomes have to be exactly
// "ok", so a single diagnostic fails the check, even when the tree is complete.
TEST(ParseTsDeclarationTest, DeclarationFilesAreAmbient) {
  // Nothing here is marked `declare` except the function, yet the constant has no initializer and
  // the method no body. The declaration-file kind alone must make both acceptable.
  EXPECT_EQ(
      testing::outcome("export declare function f(): void;\nexport const x: number;\nexport class C { m(): void; }",
                       testing::kDtsKind),
      "ok");
  // Ambient code never runs: the names strict code refuses are allowed.
  EXPECT_EQ(
      testing::outcome("export declare namespace e { var static: T; }\nexport function g(eval: E, arguments: A): void;",
                       testing::kDtsKind),
      "ok");
  // The kind is now ordinary TypeScript, so it is the `declare` on the namespace that makes its
  // body ambient. `export {}` is module syntax, and module code is strict, so without the ambient
  // rule `static` would be refused as a variable name.
  EXPECT_EQ(testing::outcome("declare namespace e { var static: T; }\nexport {};", testing::kTsKind), "ok");
  // The counterpart: a class body is strict code in ECMAScript and this one is not ambient, so
  // `static` is refused. The message has no "gave up: " before it, which shows that the parser
  // reported the name and went on to the end.
  EXPECT_EQ(testing::outcome("class C { m() { var static = 1; } }", testing::kTsKind), "reserved word in strict mode");
}

// Tells overload signatures from implementations. The accepted class has three constructors and
// one body, the refused class two constructors and two bodies, so counting constructors by name
// alone would fail the first check.
TEST(ParseTsDeclarationTest, ConstructorOverloadsAreNotDuplicates) {
  EXPECT_EQ(testing::outcome("class A { constructor(a: string); constructor(b: number); constructor(c: any) {} }",
                             testing::kTsKind),
            "ok");
  // Both constructors have a body here. Their different parameter lists do not excuse the second
  // one, and the result is a diagnostic, not a give-up.
  EXPECT_EQ(testing::outcome("class A { constructor() {} constructor(b: number) {} }", testing::kTsKind),
            "duplicate constructor");
}

// A literal can be the element type of an array type, so the parser has to look for `[]` after a
// literal as it does after a name.
TEST(ParseTsDeclarationTest, LiteralTypesTakePostfixTypeSyntax) {
  // The first row uses brackets in two roles: `1[]` is an array of the literal type 1, while the
  // `[]` after `=` is an empty tuple type given as the default. The second shows that `[]` binds
  // tighter than `|`, so only the middle member of the union becomes an array. It also shows that
  // a minus sign is kept as a UnaryExpression inside the literal type, for a number and for a
  // bigint alike.
  static constexpr testing::DumpCase kCases[] = {
      {"type F<I extends 1[] = []> = I;",
       "(TSTypeAliasDeclaration [(Binding F) (TSTypeParameterDeclaration [(TSTypeParameter [(Binding I) (TSArrayType "
       "[(TSLiteralType [1])]) (TSTupleType)])]) (TSTypeReference [I])])"},
      {"type G = -1 | \"a\"[] | -2n;",
       "(TSTypeAliasDeclaration [(Binding G) _ (TSUnionType [(TSLiteralType [(UnaryExpression - 1)]) (TSArrayType "
       "[(TSLiteralType [\"a\"])]) (TSLiteralType [(UnaryExpression - 2n)])])])"},
  };
  testing::expect_dumps(kCases, testing::kTsKind);
  // In a type, a minus sign must be followed by a numeric literal. A name after it leaves no type
  // to build, so the parser gives up instead of adding a diagnostic and carrying on.
  EXPECT_EQ(testing::outcome("type H = -x;", testing::kTsKind), "gave up: unexpected token");
}

// The same module kind is judged differently by language: CommonJS TypeScript takes import and
// export without complaint, CommonJS JavaScript reports them. A change to the module check has to
// keep looking at both.
TEST(ParseTsDeclarationTest, EsmSyntaxInACtsFileIsAccepted) {
  // TypeScript compiles import and export in .cts (and .d.cts) files to
  // CommonJS; a .cjs file keeps the script's rule.
  for (Language language : {Language::kTypeScript, Language::kTypeScriptDeclaration}) {
    // Built by hand because the shared kinds in the test helpers are all unambiguous or module
    // kinds. The last field turns JSX off.
    SourceKind cts{language, ModuleKind::kCommonJs, false};
    // The first text mixes three forms, an ES import, `import b = require` and `export =`. The
    // second has the bare import and the empty export, and is given to the JavaScript kind again
    // at the end of the test.
    for (std::string_view text :
         {"import { a } from \"a\";\nimport b = require(\"b\");\nexport = a;", "import \"./x.cjs\"; export {}"}) {
      SCOPED_TRACE(text);
      Arena arena;
      // Calls `parse` directly, since `outcome` would reduce the result to a string and hide the
      // number of statements that the last check needs.
      ParseResult r = parse(arena, text, {.kind = cts});
      EXPECT_FALSE(r.gave_up);
      EXPECT_TRUE(r.diagnostics.empty());
      // The texts hold three and two statements. The lower bound of 2 catches a parser that stays
      // silent because it dropped the imports or exports.
      EXPECT_GE(r.program->body.size, 2u);
    }
  }
  // `outcome` returns the first diagnostic's message, and without the "gave up: " prefix, so the
  // JavaScript file is still parsed to its end and merely reported.
  EXPECT_EQ(testing::outcome("import \"./x.cjs\"; export {}", {Language::kJavaScript, ModuleKind::kCommonJs, false}),
            msg::kImportExportInScript);
}

// Early-error checks may report things but must not steer the parse. If one of them changed how a
// construct is read, the tree built without the checks would differ from the one built with them.
TEST(ParseTsDeclarationTest, ProductPathBuildsTheTreesOfTheFullParse) {
  // The checker's parse (early_errors off) skips the checks that only
  // produce diagnostics: the trees
  // must not change.
  static constexpr std::string_view kSources[] = {
      "import type { A } from \"a\";\nexport const f = async <T,>(x: T): Promise<T> => { await db.query<T>(q); return "
      "x; };",
      "abstract class X<T> extends Y<T> implements Z { constructor(private a: A) { super(); } abstract m(): void; }",
      "let v = a < b > (c), w = (x as any)!.y, u = sql<Row>`q`;\nfunction o(a: string): void;\nfunction o(a) {}",
      "declare global { interface W { f(x: number): void } }\nnamespace N { export enum E { A = g() } }\nexport = N;",
      "const k = a ? (b): T => c : d; type M<T> = { [K in keyof T]?: T[K] extends infer U ? U : never };",
  };
  for (std::string_view source : kSources) {
    // The path only selects the parse options; no file is opened. Five sources under five names
    // give 25 comparisons, so each text is also read with the TSX and the declaration-file
    // settings.
    for (std::string_view path : {"f.ts", "f.tsx", "f.d.ts", "f.mts", "f.cts"}) {
      SCOPED_TRACE(std::string(path) + ": " + std::string(source));
      // Each parse gets an arena of its own because both trees are dumped at the end and have to
      // be alive at the same time. Resetting and reusing one arena would take away the first tree
      // before it is compared.
      Arena full_arena;
      ParseResult full = parse(full_arena, source, parse_options_for_path(path));
      Arena product_arena;
      // The ParseResult is a temporary that is gone after this statement, but the program it
      // points to lives in `product_arena`, so the pointer stays valid for the dump below.
      const Program* product = parse(product_arena, source, parse_options_for_path(path, false)).program;
      EXPECT_EQ(dump_tree(product, source), dump_tree(full.program, source));
      // For the declaration-file name only equal trees are asked for, because these sources
      // contain running code such as calls and function bodies, which is not what such a file is
      // for.
      if (path != "f.d.ts") {
        // Two parses that gave up at the same place would leave equal trees and pass the
        // comparison above. This check makes sure that whole trees were compared.
        EXPECT_FALSE(full.gave_up);
      }
    }
  }
}

}  // namespace
}  // namespace tessaron
