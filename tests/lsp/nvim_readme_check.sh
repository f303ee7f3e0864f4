#!/bin/sh
# The Neovim configuration of the README, as written: the Lua block after
# the line "<!-- readme-test: nvim-config -->" is Neovim's init.lua, with
# tessaron-lsp not on the PATH but in each project's node_modules/.bin (as
# an npm install leaves it). Three buffers of one project and one of
# another start two servers, each its own project's, and every buffer gets
# its diagnostics, a hint where the project's baseline covers the finding.
# Exits 77 (skipped) without nvim.
#   nvim_readme_check.sh README TESSARON_LSP_BINARY
set -eu
readme="$1"
server="$2"
command -v nvim >/dev/null || { echo "nvim is not installed: skipped"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
awk '/^<!-- readme-test: nvim-config -->$/ { armed = 1; next }
     armed && /^```lua$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' "$readme" >"$work/init.lua"
[ -s "$work/init.lua" ] || { echo "no Lua block after <!-- readme-test: nvim-config --> in $readme"; exit 1; }

for project in shop admin; do
  mkdir -p "$work/$project/.git" "$work/$project/node_modules/.bin" "$work/$project/web/components"
  # What npm links there runs the server; this one also says it started.
  cat >"$work/$project/node_modules/.bin/tessaron-lsp" <<SH
#!/bin/sh
echo "$project" >>"$work/started.txt"
exec "$server" "\$@"
SH
  chmod +x "$work/$project/node_modules/.bin/tessaron-lsp"
done
for page in A B C; do
  printf 'export const %s = () => fetch("/%s");\n' "$page" "$page" >"$work/shop/web/components/$page.tsx"
done
printf 'import axios from "axios";\nexport const D = () => axios;\n' >"$work/admin/web/components/D.tsx"
# One project has a baseline, which covers its A.tsx: a hint there.
bin="$(cd "$(dirname "$server")" && pwd)"
(cd "$work/shop" && "$bin/tessaron" web/components/A.tsx | "$bin/tessaron-gate" --update-baseline .tessaron-baseline.json) \
  >/dev/null 2>&1

cat >"$work/check.lua" <<LUA
local out = {}
local ok, err = pcall(function()
  local bufs = {}
  for _, f in ipairs({ "shop/web/components/A.tsx", "shop/web/components/B.tsx", "shop/web/components/C.tsx",
                       "admin/web/components/D.tsx" }) do
    vim.cmd("edit $work/" .. f)
    table.insert(bufs, vim.api.nvim_get_current_buf())
  end
  vim.wait(10000, function()
    for _, b in ipairs(bufs) do
      if #vim.diagnostic.get(b) == 0 then return false end
    end
    return true
  end, 20)
  for _, b in ipairs(bufs) do
    local d = vim.diagnostic.get(b)[1]
    table.insert(out, vim.fn.fnamemodify(vim.api.nvim_buf_get_name(b), ":t") .. " " ..
      (d and ((d.user_data and d.user_data.lsp and d.user_data.lsp.code or d.code) .. " " .. d.severity) or "none"))
  end
  local roots = {}
  for _, c in pairs(vim.lsp.get_active_clients()) do
    table.insert(roots, c.name .. " " .. vim.fn.fnamemodify(c.config.root_dir, ":t"))
  end
  table.sort(roots)
  table.insert(out, "clients " .. table.concat(roots, ", "))
end)
if not ok then table.insert(out, "error " .. tostring(err)) end
vim.fn.writefile(out, "$work/out.txt")
vim.cmd("qa!")
LUA
# No tessaron-lsp on the PATH: only the projects' own.
PATH=/usr/bin:/bin HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  timeout 60 nvim --headless -u "$work/init.lua" -i NONE -n -c "luafile $work/check.lua" >/dev/null 2>&1 || true
expected="A.tsx raw-global-io-in-component 4
B.tsx raw-global-io-in-component 1
C.tsx raw-global-io-in-component 1
D.tsx banned-import-in-component 1
clients tessaron admin, tessaron shop
started admin shop"
actual="$(cat "$work/out.txt" 2>/dev/null || echo "nvim wrote nothing")
started $(sort "$work/started.txt" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')"
if [ "$actual" != "$expected" ]; then
  printf 'expected:\n%s\ngot:\n%s\n' "$expected" "$actual"
  exit 1
fi
echo "nvim: the README's configuration starts one server per project, from its node_modules/.bin"
