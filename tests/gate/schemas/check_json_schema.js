#!/usr/bin/env node
// Checks a JSON document against a JSON Schema that uses only the keywords
// below (the ones the schemas beside this file use), and fails on any
// other, so that a schema is never half read. Prints every violation with
// its JSON path; exits 1 when there is one, 2 on a bad schema or input.
//   check_json_schema.js SCHEMA DOCUMENT
'use strict';
const fs = require('fs');

const known = new Set(['$comment', 'type', 'required', 'properties', 'additionalProperties', 'items', 'enum',
  'minLength', 'minimum', 'pattern', 'not', 'anyOf', 'uniqueBy']);

function typeOf(v) {
  if (v === null) return 'null';
  if (Array.isArray(v)) return 'array';
  if (typeof v === 'number') return Number.isInteger(v) ? 'integer' : 'number';
  return typeof v;
}

function check(schema, value, path, errors) {
  for (const key of Object.keys(schema)) {
    if (!known.has(key)) throw new Error(`schema keyword ${key} at ${path} is not supported`);
  }
  const t = typeOf(value);
  if (schema.type && !(schema.type === t || (schema.type === 'number' && t === 'integer'))) {
    errors.push(`${path}: ${t}, expected ${schema.type}`);
    return;
  }
  if (schema.enum && !schema.enum.some((e) => JSON.stringify(e) === JSON.stringify(value))) {
    errors.push(`${path}: ${JSON.stringify(value)} is not one of ${JSON.stringify(schema.enum)}`);
  }
  if (t === 'string') {
    if (schema.minLength !== undefined && [...value].length < schema.minLength) errors.push(`${path}: too short`);
    if (schema.pattern !== undefined && !new RegExp(schema.pattern, 'u').test(value)) {
      errors.push(`${path}: does not match ${schema.pattern}`);
    }
  }
  if ((t === 'integer' || t === 'number') && schema.minimum !== undefined && value < schema.minimum) {
    errors.push(`${path}: below ${schema.minimum}`);
  }
  if (t === 'object') {
    for (const r of schema.required || []) if (!(r in value)) errors.push(`${path}: no ${r}`);
    for (const [k, v] of Object.entries(value)) {
      if (schema.properties && k in schema.properties) {
        check(schema.properties[k], v, `${path}.${k}`, errors);
      } else if (schema.additionalProperties === false) {
        errors.push(`${path}: unexpected ${k}`);
      }
    }
  }
  if (t === 'array') {
    if (schema.items) value.forEach((v, i) => check(schema.items, v, `${path}[${i}]`, errors));
    if (schema.uniqueBy) {
      const seen = new Map();
      value.forEach((v, i) => {
        const key = JSON.stringify(v && v[schema.uniqueBy]);
        if (seen.has(key)) errors.push(`${path}[${i}]: ${schema.uniqueBy} ${key} already at [${seen.get(key)}]`);
        else seen.set(key, i);
      });
    }
  }
  if (schema.not) {
    const inner = [];
    check(schema.not, value, path, inner);
    if (inner.length === 0) errors.push(`${path}: matches what is excluded (${JSON.stringify(schema.not)})`);
  }
  if (schema.anyOf) {
    const ok = schema.anyOf.some((s) => {
      const inner = [];
      check(s, value, path, inner);
      return inner.length === 0;
    });
    if (!ok) errors.push(`${path}: matches none of ${JSON.stringify(schema.anyOf)}`);
  }
}

let schema, doc;
try {
  schema = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
  doc = JSON.parse(fs.readFileSync(process.argv[3], 'utf8'));
} catch (e) {
  console.error(`check_json_schema: ${e.message}`);
  process.exit(2);
}
const errors = [];
try {
  check(schema, doc, '$', errors);
} catch (e) {
  console.error(`check_json_schema: ${e.message}`);
  process.exit(2);
}
for (const e of errors) console.error(`${process.argv[3]}: ${e}`);
process.exit(errors.length ? 1 : 0);
