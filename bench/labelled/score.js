#!/usr/bin/env node
// Scores a configuration and a gate policy against the labelled findings of
// this folder (one <app>.tsv per application, see README.md).
//
//   node bench/labelled/score.js --apps DIR [--policy FILE] [--presets DIR]
//        [--checker PATH] [--gate PATH] [--labels DIR] [--only APP,...]
//        [--unlabelled]
//   node bench/labelled/score.js --self-test [--checker PATH] [--gate PATH]
//
// For each labelled application found as DIR/<app> (a snapshot at the
// commit its label file names), the built checker runs in the app's root
// with the presets its label file lists, merged as presets/README.md merges
// them; the gate then reads that report with --format json, once without a
// policy and once with --policy FILE when one is given. What the gate prints
// is what a team is shown. Printed per app and overall:
//   precision  true findings shown / labelled findings shown
//   recall     true findings shown / true findings the presets find without
//              the policy
// and, per class, how many findings the policy shows and how many it sets
// aside. A finding that is shown but has no label is listed and counted
// apart; --unlabelled prints those as label rows to fill in. Exit status: 0,
// or 1 when a finding of the checker has no label, 2 on a usage or run error.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawnSync } = require("child_process");

const kHere = __dirname;
const kRoot = path.resolve(kHere, "../..");
const kTrueClasses = ["client", "server-component"];
const kFalseClasses = ["server-module", "server-function", "type-only", "collision", "build-output", "other"];
const kColumns = ["file", "line", "col", "rule", "name", "label", "class", "note"];

function fail(message) {
  process.stderr.write(`score: ${message}\n`);
  process.exit(2);
}

function parse_args(argv) {
  const args = {
    apps: null,
    policy: null,
    presets: path.join(kRoot, "presets"),
    checker: path.join(kRoot, "build", "tessaron"),
    gate: path.join(kRoot, "build", "tessaron-gate"),
    labels: kHere,
    only: null,
    unlabelled: false,
    self_test: false,
  };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) fail(`${a} needs a value`);
      return argv[++i];
    };
    if (a === "--apps") args.apps = path.resolve(value());
    else if (a === "--policy") args.policy = path.resolve(value());
    else if (a === "--presets") args.presets = path.resolve(value());
    else if (a === "--checker") args.checker = path.resolve(value());
    else if (a === "--gate") args.gate = path.resolve(value());
    else if (a === "--labels") args.labels = path.resolve(value());
    else if (a === "--only") args.only = value().split(",");
    else if (a === "--unlabelled") args.unlabelled = true;
    else if (a === "--self-test") args.self_test = true;
    else fail(`unknown argument ${a}`);
  }
  return args;
}

// One label file: "# key: value" lines (app, repo, commit, root, presets),
// then a header row and one tab-separated row per finding.
function read_labels(file) {
  const text = fs.readFileSync(file, "utf8");
  const meta = {};
  const rows = [];
  let header = null;
  text.split("\n").forEach((line, i) => {
    const where = `${path.basename(file)}:${i + 1}`;
    if (line === "") return;
    const m = /^# ([a-z]+): (.*)$/.exec(line);
    if (m) {
      meta[m[1]] = m[2];
      return;
    }
    if (line.startsWith("#")) return;
    const cells = line.split("\t");
    if (!header) {
      if (cells.join(",") !== kColumns.join(",")) fail(`${where}: the header must be ${kColumns.join(" ")}`);
      header = cells;
      return;
    }
    if (cells.length !== kColumns.length) fail(`${where}: ${cells.length} cells, expected ${kColumns.length}`);
    const row = Object.fromEntries(kColumns.map((c, k) => [c, cells[k]]));
    if (row.label !== "true" && row.label !== "false") fail(`${where}: label must be true or false`);
    const classes = row.label === "true" ? kTrueClasses : kFalseClasses;
    if (!classes.includes(row.class)) fail(`${where}: class ${row.class} is not one of ${classes.join(", ")}`);
    row.truth = row.label === "true";
    row.where = where;
    rows.push(row);
  });
  for (const key of ["app", "commit", "root", "presets"]) {
    if (!meta[key]) fail(`${path.basename(file)}: no "# ${key}:" line`);
  }
  const index = new Map();
  for (const r of rows) {
    const k = key_of(r.file, r.line, r.col, r.rule);
    if (index.has(k)) fail(`${r.where}: labelled twice (first at ${index.get(k).where})`);
    index.set(k, r);
  }
  return { meta, rows, index, presets: meta.presets.split(/\s+/) };
}

function key_of(file, line, col, rule) {
  return `${file}:${line}:${col}:${rule}`;
}

// The presets joined as the jq command of presets/README.md joins them:
// lists of the same key concatenated, repeats dropped, sorted.
function merge_presets(dir, names) {
  const merged = {};
  for (const n of names) {
    const preset = JSON.parse(fs.readFileSync(path.join(dir, `${n}.json`), "utf8"));
    for (const [k, v] of Object.entries(preset)) merged[k] = (merged[k] || []).concat(v);
  }
  for (const k of Object.keys(merged)) {
    merged[k] = [...new Set(merged[k])].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
  }
  return merged;
}

function run(bin, args, cwd, input) {
  const r = spawnSync(bin, args, { cwd, input, encoding: "utf8", maxBuffer: 1 << 30 });
  if (r.error) fail(`cannot run ${bin}: ${r.error.message}`);
  return r;
}

function violations_of(text, what) {
  let doc;
  try {
    doc = JSON.parse(text);
  } catch (e) {
    fail(`${what} did not print a JSON report: ${e.message}`);
  }
  if ((doc.errors || []).length) process.stderr.write(`score: ${what}: ${doc.errors.length} errors, first: ${doc.errors[0]}\n`);
  return doc.violations.map((v) => ({ ...v, file: v.file.replace(/^\.\//, "") }));
}

function name_of(message) {
  const m = /`([^`]*)`/.exec(message);
  if (!m) return "";
  return m[1].replace(/^\./, "").replace(/\(\.\.\.\)$/, "");
}

function gate_shown(args, cwd, report, policy) {
  const gate_args = ["--format", "json", "--allow-empty"];
  if (policy) gate_args.push("--policy", policy);
  gate_args.push("-");
  const r = run(args.gate, gate_args, cwd, report);
  if (r.status !== 0 && r.status !== 1) fail(`tessaron-gate ${gate_args.join(" ")} in ${cwd}: status ${r.status}: ${r.stderr.trim()}`);
  return violations_of(r.stdout, "tessaron-gate");
}

function score_app(args, labels, tmp) {
  const app_dir = path.join(args.apps, labels.meta.app);
  const cwd = path.join(app_dir, labels.meta.root);
  if (!fs.existsSync(cwd)) return null;
  const config = path.join(tmp, `${labels.meta.app}.config.json`);
  fs.writeFileSync(config, JSON.stringify(merge_presets(args.presets, labels.presets)));
  const checked = run(args.checker, ["--config", config, "."], cwd);
  if (checked.status !== 0) fail(`tessaron in ${cwd}: status ${checked.status}: ${checked.stderr.trim()}`);
  const found = violations_of(checked.stdout, "tessaron");
  const before = gate_shown(args, cwd, checked.stdout, null);
  const after = args.policy ? gate_shown(args, cwd, checked.stdout, args.policy) : before;
  const label_of = (v) => labels.index.get(key_of(v.file, v.line, v.col, v.rule));

  const s = {
    app: labels.meta.app,
    found: found.length,
    unlabelled: found.filter((v) => !label_of(v)),
    true_found: found.filter((v) => label_of(v) && label_of(v).truth).length,
    shown: after.length,
    shown_labelled: 0,
    true_shown: 0,
    classes: {},
    false_shown: [],
    true_hidden: [],
  };
  // Labelled true findings that this configuration does not find at all
  // (a preset narrowed too far): not in the recall, which is the policy's,
  // but printed.
  const found_keys = new Set(found.map((v) => key_of(v.file, v.line, v.col, v.rule)));
  s.true_lost = labels.rows.filter((r) => r.truth && !found_keys.has(key_of(r.file, r.line, r.col, r.rule)));
  const shown_keys = new Set();
  for (const v of after) {
    const l = label_of(v);
    shown_keys.add(key_of(v.file, v.line, v.col, v.rule));
    if (!l) continue;
    ++s.shown_labelled;
    if (l.truth) ++s.true_shown;
    else s.false_shown.push(l);
  }
  for (const v of found) {
    const l = label_of(v);
    if (!l) continue;
    const c = (s.classes[l.class] = s.classes[l.class] || { shown: 0, set_aside: 0 });
    if (shown_keys.has(key_of(v.file, v.line, v.col, v.rule))) ++c.shown;
    else {
      ++c.set_aside;
      if (l.truth) s.true_hidden.push(l);
    }
  }
  s.before_shown = before.length;
  return s;
}

function percent(n, d) {
  return d === 0 ? "-" : `${((100 * n) / d).toFixed(1)}%`;
}

function print_scores(scores, out) {
  const line = (cells) => out.push(`| ${cells.join(" | ")} |`);
  line(["app", "found", "true", "shown", "true shown", "precision", "recall", "unlabelled"]);
  line(["---", "---:", "---:", "---:", "---:", "---:", "---:", "---:"]);
  const total = { found: 0, true_found: 0, shown: 0, shown_labelled: 0, true_shown: 0, unlabelled: 0 };
  for (const s of scores) {
    line([s.app, s.found, s.true_found, s.shown, s.true_shown, percent(s.true_shown, s.shown_labelled),
          percent(s.true_shown, s.true_found), s.unlabelled.length]);
    for (const k of Object.keys(total)) total[k] += k === "unlabelled" ? s.unlabelled.length : s[k];
  }
  line(["all", total.found, total.true_found, total.shown, total.true_shown,
        percent(total.true_shown, total.shown_labelled), percent(total.true_shown, total.true_found), total.unlabelled]);
  out.push("");
  const classes = {};
  for (const s of scores) {
    for (const [c, n] of Object.entries(s.classes)) {
      classes[c] = classes[c] || { shown: 0, set_aside: 0 };
      classes[c].shown += n.shown;
      classes[c].set_aside += n.set_aside;
    }
  }
  line(["class", "label", "shown", "set aside"]);
  line(["---", "---", "---:", "---:"]);
  for (const c of kTrueClasses.concat(kFalseClasses)) {
    if (classes[c]) line([c, kTrueClasses.includes(c) ? "true" : "false", classes[c].shown, classes[c].set_aside]);
  }
  const listed = (title, rows) => {
    if (!rows.length) return;
    out.push("", title);
    for (const r of rows) out.push(`  ${r.app}: ${r.file}:${r.line}:${r.col} ${r.rule} \`${r.name}\` (${r.class}) ${r.note}`);
  };
  const all = (field) => [].concat(...scores.map((s) => s[field].map((r) => ({ app: s.app, ...r }))));
  listed("false findings shown:", all("false_shown"));
  listed("true findings set aside:", all("true_hidden"));
  listed("true findings these presets do not find:", all("true_lost"));
  listed("findings without a label:", all("unlabelled").map((v) => ({ ...v, name: name_of(v.message), class: "?", note: "" })));
  return total;
}

function label_files(dir) {
  return fs.readdirSync(dir).filter((f) => f.endsWith(".tsv")).sort().map((f) => path.join(dir, f));
}

function main(args) {
  if (!args.apps) fail("--apps DIR is needed (the folder that holds the app snapshots)");
  for (const bin of [args.checker, args.gate]) if (!fs.existsSync(bin)) fail(`no ${bin} (build it first)`);
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "tessaron-score-"));
  const scores = [];
  const missing = [];
  try {
    for (const file of label_files(args.labels)) {
      const labels = read_labels(file);
      if (args.only && !args.only.includes(labels.meta.app)) continue;
      const s = score_app(args, labels, tmp);
      if (s) scores.push({ ...s, commit: labels.meta.commit });
      else missing.push(`${labels.meta.app} (${labels.meta.repo || "?"} at ${labels.meta.commit})`);
    }
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
  const out = [];
  out.push(`policy: ${args.policy ? path.basename(args.policy) : "none"}; presets: ${path.relative(process.cwd(), args.presets) || "."}`, "");
  const total = print_scores(scores, out);
  if (missing.length) out.push("", `not scored (no snapshot under ${args.apps}): ${missing.join(", ")}`);
  if (args.unlabelled) {
    out.push("", kColumns.join("\t"));
    for (const s of scores) {
      for (const v of s.unlabelled) out.push([v.file, v.line, v.col, v.rule, name_of(v.message), "", "", ""].join("\t"));
    }
  }
  process.stdout.write(out.join("\n") + "\n");
  return total.unlabelled ? 1 : 0;
}

// The fixture app of selftest/ with its labels: the figures the script
// prints for it are fixed.
function self_test(args) {
  const fixture = path.join(kHere, "selftest");
  const expect = JSON.parse(fs.readFileSync(path.join(fixture, "expected.json"), "utf8"));
  let failed = 0;
  const check = (what, got, want) => {
    if (JSON.stringify(got) === JSON.stringify(want)) return;
    ++failed;
    process.stderr.write(`self-test: ${what}: got ${JSON.stringify(got)}, expected ${JSON.stringify(want)}\n`);
  };
  check("merged presets", merge_presets(path.join(fixture, "presets"), ["stack", "data"]), expect.merged);
  const labels = read_labels(path.join(fixture, "labels", "tiny.tsv"));
  const gate_help = run(args.gate, ["--help"], fixture).stdout;
  for (const [policy, want] of Object.entries(expect.scores)) {
    if (policy !== "none" && !gate_help.includes("--policy")) {
      process.stdout.write(`score self-test: ${path.basename(args.gate)} has no --policy, ${policy} not scored\n`);
      continue;
    }
    const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "tessaron-score-"));
    try {
      const s = score_app(
          { ...args, apps: path.join(fixture, "apps"), presets: path.join(fixture, "presets"),
            policy: policy === "none" ? null : path.join(fixture, policy) },
          labels, tmp);
      const got = {
        found: s.found, true_found: s.true_found, shown: s.shown, true_shown: s.true_shown,
        classes: Object.fromEntries(kTrueClasses.concat(kFalseClasses).filter((c) => s.classes[c]).map((c) => [c, s.classes[c]])),
        unlabelled: s.unlabelled.map((v) => `${v.file}:${v.line}:${v.col}`),
        false_shown: s.false_shown.map((r) => `${r.file}:${r.line}`),
      };
      const { all_row, ...counts } = want;
      check(`scores with policy ${policy}`, got, counts);
      const printed = [];
      print_scores([s], printed);
      check(`printed total with policy ${policy}`, printed.find((l) => l.startsWith("| all |")), all_row);
    } finally {
      fs.rmSync(tmp, { recursive: true, force: true });
    }
  }
  // The committed label files themselves: each parses (read_labels stops
  // the run on a malformed row, an unknown class or a finding labelled twice).
  let rows = 0;
  for (const file of label_files(kHere)) rows += read_labels(file).rows.length;
  process.stdout.write(failed ? `score self-test: ${failed} failed\n` : `score self-test: passed (${rows} labelled findings read)\n`);
  return failed ? 1 : 0;
}

const args = parse_args(process.argv.slice(2));
process.exitCode = args.self_test ? self_test(args) : main(args);
