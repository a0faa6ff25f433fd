// The VS Code extension: the language's grammar and configuration (declared
// in package.json), and a client that starts korvalen-lsp for the files an
// editor opens, so that the compiler's errors and warnings show as the text
// changes. The server's path is the setting korvalen.server (korvalen-lsp on
// PATH by default). Debugging (the debugger contribution in package.json)
// starts korvalen-dap, the setting korvalen.debugAdapter.
'use strict';
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client = null;

function activate(context) {
  const command = vscode.workspace.getConfiguration('korvalen').get('server') || 'korvalen-lsp';
  client = new LanguageClient('korvalen', 'Korvalen', { command: command, args: [] },
    { documentSelector: [{ scheme: 'file', language: 'korvalen' }, { scheme: 'untitled', language: 'korvalen' }] });
  context.subscriptions.push({ dispose: () => client && client.stop() });
  context.subscriptions.push(vscode.debug.registerDebugAdapterDescriptorFactory('korvalen', {
    createDebugAdapterDescriptor: () => new vscode.DebugAdapterExecutable(
      vscode.workspace.getConfiguration('korvalen').get('debugAdapter') || 'korvalen-dap', []),
  }));
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
