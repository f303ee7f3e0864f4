#!/usr/bin/env node
'use strict';
// npm init tessaron (npx create-tessaron): sets tessaron up in a repository.
require('../lib/main.js')
  .run(process.argv.slice(2))
  .then((status) => process.exit(status))
  .catch((err) => {
    process.stderr.write(`create-tessaron: ${err && err.stack ? err.stack : err}\n`);
    process.exit(2);
  });
