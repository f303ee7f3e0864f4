'use strict';
// The four rules, independent of the syntax tree's shape: each adapter
// (ESTree, TypeScript) finds the node, the name and the start, and calls one
// of these. The adapters gather the file's local names on the same walk, so
// a global call's finding is held back until `finish`, when every name of the
// file is known: a name declared after the call still silences it.
const { firstMatch } = require('./lists');

class Rules {
  constructor(lists, findings) {
    this.lists = lists;
    this.localNames = new Set();  // filled by the adapter's walk
    this.findings = findings;
    this.globalCalls = [];  // [index in findings, name]
  }

  // Drops the global-call findings whose name the file declares.
  finish() {
    const drop = new Set();
    for (const [index, name] of this.globalCalls) if (this.localNames.has(name)) drop.add(index);
    if (drop.size > 0) this.findings.items = this.findings.items.filter((_, i) => !drop.has(i));
    this.globalCalls = [];
  }

  importDeclaration(start, specifier) {
    const name = firstMatch(this.lists.banned_modules, specifier);
    if (name === undefined) return;
    this.findings.push(start, 'banned-import-in-component', 'high',
      `presentation file imports data/transport module \`${name}\` \u2014 route through a service layer`);
  }

  memberCall(start, property) {
    const name = firstMatch(this.lists.db_methods, property);
    if (name === undefined) return;
    this.findings.push(start, 'raw-db-call-in-component', 'high',
      `direct \`.${name}(...)\` data call in presentation file \u2014 move to a repository/service`);
  }

  identifierCall(start, callee) {
    const name = firstMatch(this.lists.global_calls, callee);
    if (name === undefined) return;
    this.globalCalls.push([this.findings.items.length, name]);
    this.findings.push(start, 'raw-global-io-in-component', 'high',
      `direct \`${name}(...)\` in presentation file \u2014 wrap transport in a service/API client`);
  }

  identifierTag(start, tag) {
    const name = firstMatch(this.lists.query_tags, tag);
    if (name === undefined) return;
    this.findings.push(start, 'inline-query-in-component', 'medium',
      `inline \`${name}\`...\`\` query in presentation file \u2014 keep SQL in the data layer`);
  }
}

module.exports = { Rules };
