// Which tessaron-lsp the extension starts: the one named by the
// tessaron.serverPath setting; else the program of this platform's package
// in a workspace folder's node_modules (what `npm install -D tessaron`
// installs: @tessaron/linux-x64, @tessaron/linux-arm64, @tessaron/win32-x64
// with tessaron-lsp.exe, @tessaron/darwin-arm64, @tessaron/darwin-x64), run
// directly rather than through the node_modules/.bin launcher (a .cmd file on
// Windows, which cannot be started without a shell); else tessaron-lsp from
// the PATH.
const fs = require("fs");
const path = require("path");

const kPlatforms = ["linux-x64", "linux-arm64", "win32-x64", "darwin-arm64", "darwin-x64"];

function programName(platform) {
  return platform === "win32" ? "tessaron-lsp.exe" : "tessaron-lsp";
}

// configured: the setting's value ("" or undefined when not set); folders:
// the workspace folders' paths.
function serverCommand(configured, folders, platform = process.platform, arch = process.arch, exists = fs.existsSync) {
  if (configured) return configured;
  const target = `${platform}-${arch}`;
  if (kPlatforms.includes(target)) {
    for (const folder of folders) {
      const file = path.join(folder, "node_modules", "@tessaron", target, "bin", programName(platform));
      if (exists(file)) return file;
    }
  }
  return programName(platform);
}

module.exports = { serverCommand, kPlatforms };
