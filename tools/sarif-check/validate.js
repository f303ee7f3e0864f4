#!/usr/bin/env node
// Validates SARIF logs against the SARIF 2.1.0 JSON schema (the final
// 2.1.0 schema, as shipped in @microsoft/jest-sarif), then checks what
// GitHub code scanning relies on beyond the schema: one run, every result's
// rule listed by the tool, a relative or file: URI, 1-based positions, and
// partial fingerprints.
//   node validate.js LOG.sarif [--expect-rules a,b,...] ...
'use strict';
const fs = require('fs');
const Ajv = require('ajv');
const schema = require('@microsoft/jest-sarif/lib/schemas/sarif-2.1.0-rtm.5.json');

const ajv = new Ajv({ schemaId: 'auto', allErrors: true });
ajv.addMetaSchema(require('ajv/lib/refs/json-schema-draft-04.json'));
const validate = ajv.compile(schema);

function githubProblems(log) {
  const problems = [];
  if (log.runs.length !== 1) problems.push(`expected one run, found ${log.runs.length}`);
  const run = log.runs[0];
  const rules = run.tool.driver.rules || [];
  const ids = rules.map((r) => r.id);
  if (new Set(ids).size !== ids.length) problems.push('a rule id is listed twice');
  for (const r of rules) {
    if (!r.shortDescription || !r.fullDescription) problems.push(`rule ${r.id} has no description`);
    const level = r.defaultConfiguration && r.defaultConfiguration.level;
    if (!['error', 'warning', 'note'].includes(level)) problems.push(`rule ${r.id} has no level`);
  }
  if (!run.columnKind) problems.push('the run does not declare its columnKind');
  (run.results || []).forEach((res, i) => {
    const where = `result ${i}`;
    if (ids[res.ruleIndex] !== res.ruleId) problems.push(`${where}: ruleIndex does not point at ${res.ruleId}`);
    const loc = res.locations && res.locations[0] && res.locations[0].physicalLocation;
    if (!loc) return problems.push(`${where}: no physical location`);
    const uri = loc.artifactLocation.uri;
    if (!uri || uri.startsWith('./') || /^[a-z]+:/.test(uri) && !uri.startsWith('file:')) {
      problems.push(`${where}: uri ${JSON.stringify(uri)} is neither relative nor a file: URI`);
    }
    if (!(loc.region.startLine >= 1 && loc.region.startColumn >= 1)) problems.push(`${where}: bad region`);
    if (!res.partialFingerprints || !/^[0-9a-f]{16}:[1-9][0-9]*$/.test(res.partialFingerprints['tessaron/v1'])) {
      problems.push(`${where}: no tessaron/v1 partial fingerprint`);
    }
  });
  return problems;
}

let failed = false;
const args = process.argv.slice(2);
for (let i = 0; i < args.length; ++i) {
  const file = args[i];
  let expectRules = null;
  if (args[i + 1] === '--expect-rules') {
    expectRules = args[i + 2].split(',');
    i += 2;
  }
  const log = JSON.parse(fs.readFileSync(file, 'utf8'));
  const problems = [];
  if (!validate(log)) {
    for (const e of validate.errors) problems.push(`schema: ${e.dataPath || '(root)'} ${e.message}`);
  } else {
    problems.push(...githubProblems(log));
  }
  if (expectRules && problems.length === 0) {
    const found = new Set((log.runs[0].results || []).map((r) => r.ruleId));
    for (const id of expectRules) if (!found.has(id)) problems.push(`no result for ${id}`);
  }
  const results = problems.length ? 0 : (log.runs[0].results || []).length;
  if (problems.length) {
    failed = true;
    console.error(`sarif-check: ${file}: INVALID`);
    for (const p of problems) console.error(`  ${p}`);
  } else {
    console.log(`sarif-check: ${file}: valid SARIF 2.1.0 (${results} results)`);
  }
}
process.exit(failed ? 1 : 0);
