// Starts tessaron-lsp for JavaScript and TypeScript files; everything the
// findings need is decided by the server.
const vscode = require("vscode");
const { LanguageClient } = require("vscode-languageclient/node");
const { serverCommand } = require("./server");

let client;

function activate(context) {
  const settings = vscode.workspace.getConfiguration("tessaron");
  const folders = (vscode.workspace.workspaceFolders || []).map((folder) => folder.uri.fsPath);
  const serverOptions = { command: serverCommand(settings.get("serverPath", ""), folders), args: ["--stdio"] };
  const initializationOptions = { roots: settings.get("roots", ["."]), hideBaselined: settings.get("hideBaselined", false) };
  if (settings.get("configPath")) initializationOptions.configPath = settings.get("configPath");
  if (settings.get("baselinePath")) initializationOptions.baselinePath = settings.get("baselinePath");
  client = new LanguageClient("tessaron", "tessaron", serverOptions, {
    documentSelector: ["javascript", "javascriptreact", "typescript", "typescriptreact"].map((language) => ({
      scheme: "file",
      language,
    })),
    initializationOptions,
  });
  context.subscriptions.push({ dispose: () => client && client.stop() });
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
