#!/bin/sh
# A real editor on the language server: headless Neovim (0.7 or later) with
# its built-in LSP client attached to tessaron-lsp opens a component, reads
# the diagnostics back through vim.diagnostic, applies the code action
# "Ignore on this line", sees the comment ask for its reason, writes one and
# sees the finding go. Exits 77 (skipped) without
# nvim.
#   nvim_check.sh TESSARON_LSP_BINARY
set -eu
server="$1"
command -v nvim >/dev/null || { echo "nvim is not installed: skipped"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ws/web/components"
cat >"$work/ws/web/components/Page.tsx" <<'TSX'
import axios from "axios";
export function Page() {
  const label = "é😀"; db.query("x");
  return (
    <ul>
      {fetch("/api")}
    </ul>
  );
}
TSX
cat >"$work/check.lua" <<LUA
local out = {}
local function say(s) table.insert(out, s) end
local function finish()
  vim.fn.writefile(out, "$work/out.txt")
  vim.cmd("qa!")
end
local ok, err = pcall(function()
  vim.cmd("edit $work/ws/web/components/Page.tsx")
  local buf = vim.api.nvim_get_current_buf()
  local id = vim.lsp.start_client({
    cmd = { "$server", "--stdio" },
    root_dir = "$work/ws",
    workspace_folders = { { uri = vim.uri_from_fname("$work/ws"), name = "ws" } },
  })
  vim.lsp.buf_attach_client(buf, id)
  vim.wait(10000, function() return #vim.diagnostic.get(buf) == 3 end, 20)
  local ds = vim.diagnostic.get(buf)
  table.sort(ds, function(a, b) return a.lnum < b.lnum end)
  for _, d in ipairs(ds) do
    say(string.format("%d:%d-%d:%d %d %s %s", d.lnum, d.col, d.end_lnum, d.end_col, d.severity,
      d.source, d.user_data and d.user_data.lsp and d.user_data.lsp.code or d.code or "?"))
  end
  -- The quick fix for the fetch call, inside JSX.
  local fetch = ds[3]
  local params = {
    textDocument = { uri = vim.uri_from_bufnr(buf) },
    range = { start = { line = fetch.lnum, character = fetch.col }, ["end"] = { line = fetch.end_lnum, character = fetch.end_col } },
    context = { diagnostics = vim.lsp.diagnostic.get_line_diagnostics(buf, fetch.lnum) },
  }
  local answers = vim.lsp.buf_request_sync(buf, "textDocument/codeAction", params, 10000)
  for _, answer in pairs(answers or {}) do
    for _, action in ipairs(answer.result or {}) do
      say("action " .. action.title)
      vim.lsp.util.apply_workspace_edit(action.edit, "utf-16")
    end
  end
  local line = vim.api.nvim_buf_get_lines(buf, 5, 6, false)[1]
  say("line " .. line)
  -- Without a reason the comment covers nothing and says so.
  vim.wait(10000, function() return #vim.diagnostic.get(buf) == 4 end, 20)
  say("after " .. #vim.diagnostic.get(buf))
  -- The user writes the reason after the colon.
  local at = line:find(": ", 1, true) + 1
  vim.api.nvim_buf_set_text(buf, 5, at, 5, at, { "health check, no data" })
  vim.wait(10000, function() return #vim.diagnostic.get(buf) == 2 end, 20)
  say("reason " .. #vim.diagnostic.get(buf))
end)
if not ok then say("error " .. tostring(err)) end
finish()
LUA
timeout 60 nvim --headless -u NONE -i NONE -n -c "luafile $work/check.lua" >/dev/null 2>&1 || true
expected="0:0-0:26 1 tessaron banned-import-in-component
2:26-2:34 1 tessaron raw-db-call-in-component
5:7-5:12 1 tessaron raw-global-io-in-component
action Ignore on this line
line       {/* tessaron-ignore-next-line raw-global-io-in-component:  */}
after 4
reason 2"
actual="$(cat "$work/out.txt" 2>/dev/null || echo "nvim wrote nothing")"
if [ "$actual" != "$expected" ]; then
  printf 'expected:\n%s\ngot:\n%s\n' "$expected" "$actual"
  exit 1
fi
echo "nvim: diagnostics and code action as expected"
