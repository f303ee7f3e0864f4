'use strict';
// The checker's built-in name lists. The agreement run replaces only the two
// glob lists (every source file selected, none exempt), so these four are
// the ones in force on both sides.
const kDefaultLists = Object.freeze({
  banned_modules: Object.freeze([
    'pg', 'mysql', 'mysql2', 'better-sqlite3', 'drizzle-orm', '@prisma/client', 'prisma',
    'knex', 'typeorm', 'mongoose', '@supabase/supabase-js', 'axios', 'node-fetch', 'got', 'ky',
  ]),
  db_methods: Object.freeze(['query', 'execute', 'raw', '$queryRaw', '$executeRaw']),
  query_tags: Object.freeze(['sql']),
  global_calls: Object.freeze(['fetch', 'XMLHttpRequest']),
});

// The configuration the agreement run hands to the checker.
const kSelectAllConfig = Object.freeze({ presentation_globs: ['**'], exempt_globs: [''] });

// The first entry equal to `name` (same length, same code units, which for
// well-formed text means the same UTF-8 bytes), or undefined.
function firstMatch(list, name) {
  for (const entry of list) {
    if (entry.length === name.length && entry === name) return entry;
  }
  return undefined;
}

module.exports = { kDefaultLists, kSelectAllConfig, firstMatch };
