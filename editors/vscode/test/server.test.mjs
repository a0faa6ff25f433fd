// korvalen-lsp driven by a real client: the protocol library VS Code's own
// client is built on, over the server's standard input and output. A
// program with errors is opened and its diagnostics stand at the ranges the
// compiler's rules give; an edit that fixes one clears it; the server shuts
// down and exits cleanly. The server is the build's (KORVALEN_LSP, or
// build/korvalen-lsp).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const rpc = require('vscode-jsonrpc/node');

const here = dirname(fileURLToPath(import.meta.url));
const server = process.env.KORVALEN_LSP || join(here, '..', '..', '..', 'build', 'korvalen-lsp');

test('diagnostics over the protocol', { skip: !existsSync(server) && 'no korvalen-lsp built' }, async () => {
  const child = spawn(server, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  const connection = rpc.createMessageConnection(new rpc.StreamMessageReader(child.stdout), new rpc.StreamMessageWriter(child.stdin));
  const published = [];
  let wake = null;
  connection.onNotification('textDocument/publishDiagnostics', (params) => {
    published.push(params);
    if (wake) wake();
  });
  connection.listen();
  const next = () => new Promise((resolve) => {
    const have = published.length;
    wake = () => { if (published.length > have) { wake = null; resolve(published[published.length - 1]); } };
  });

  const init = await connection.sendRequest('initialize', { processId: process.pid, rootUri: null, capabilities: {} });
  assert.equal(init.capabilities.textDocumentSync.change, 2);
  connection.sendNotification('initialized', {});

  const uri = 'file:///tmp/prog.pas';
  // Line 3 (from 0): "\tcount := 1;" with count undeclared at character 1 (after the tab).
  const text = 'program prog(output);\nvar i: integer;\nbegin\n\tcount := 1;\n  i := 2\nend.\n';
  let arrived = next();
  connection.sendNotification('textDocument/didOpen', { textDocument: { uri, languageId: 'korvalen', version: 1, text } });
  let diagnostics = (await arrived).diagnostics;
  assert.equal(diagnostics.length, 1);
  assert.deepEqual(diagnostics[0].range, { start: { line: 3, character: 1 }, end: { line: 3, character: 6 } });
  assert.equal(diagnostics[0].code, 104);
  assert.equal(diagnostics[0].severity, 1);
  assert.equal(diagnostics[0].message, 'Identifier not declared');

  // Declare it: ", count" after "var i" (line 1, character 5).
  arrived = next();
  connection.sendNotification('textDocument/didChange', {
    textDocument: { uri, version: 2 },
    contentChanges: [{ range: { start: { line: 1, character: 5 }, end: { line: 1, character: 5 } }, text: ', count' }],
  });
  diagnostics = (await arrived).diagnostics;
  assert.deepEqual(diagnostics, []);

  // A name of more than 8 characters the same as another: a warning by default.
  arrived = next();
  connection.sendNotification('textDocument/didChange', {
    textDocument: { uri, version: 3 },
    contentChanges: [{ text: 'program p(output);\nvar counter10: integer;\nbegin\n  counter11 := 5;\n  writeln(counter10:3)\nend.\n' }],
  });
  diagnostics = (await arrived).diagnostics;
  assert.equal(diagnostics.length, 1);
  assert.equal(diagnostics[0].severity, 2);
  assert.equal(diagnostics[0].code, '-Wname-length');
  assert.deepEqual(diagnostics[0].range.start, { line: 3, character: 2 });

  await connection.sendRequest('shutdown');
  const exited = new Promise((resolve) => child.on('exit', resolve));
  connection.sendNotification('exit');
  assert.equal(await exited, 0);
  connection.dispose();
});

// What the server knows of the names of a nested program, asked as an
// editor asks: hover, go to definition, references, the outline and
// completion at a few points.
test('names over the protocol', { skip: !existsSync(server) && 'no korvalen-lsp built' }, async () => {
  const child = spawn(server, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  const connection = rpc.createMessageConnection(new rpc.StreamMessageReader(child.stdout), new rpc.StreamMessageWriter(child.stdin));
  let opened;
  const published = new Promise((resolve) => { opened = resolve; });
  connection.onNotification('textDocument/publishDiagnostics', (params) => opened(params));
  connection.listen();
  await connection.sendRequest('initialize', { processId: process.pid, rootUri: null, capabilities: {} });
  connection.sendNotification('initialized', {});

  const uri = 'file:///tmp/nested.pas';
  const text = [
    'program nested(output);',          // 0
    'var total: integer;',              // 1
    'procedure outer(step: integer);',  // 2
    '  var count: integer;',            // 3
    '  procedure inner;',               // 4
    '  begin count := count + step end;', // 5
    'begin count := 0; inner; total := count end;', // 6
    'begin outer(2); writeln(total) end.', // 7
  ].join('\n') + '\n';
  connection.sendNotification('textDocument/didOpen', { textDocument: { uri, languageId: 'korvalen', version: 1, text } });
  assert.deepEqual((await published).diagnostics, []);
  const at = (line, character) => ({ textDocument: { uri }, position: { line, character } });

  // count in inner's body (line 5, character 8) is outer's local.
  const hover = await connection.sendRequest('textDocument/hover', at(5, 9));
  assert.match(hover.contents.value, /var count: integer/);
  assert.match(hover.contents.value, /A local variable of 'outer'/);
  assert.deepEqual(hover.range, { start: { line: 5, character: 8 }, end: { line: 5, character: 13 } });

  const definition = await connection.sendRequest('textDocument/definition', at(6, 19));  // inner
  assert.deepEqual(definition, { uri, range: { start: { line: 4, character: 12 }, end: { line: 4, character: 17 } } });

  const references = await connection.sendRequest('textDocument/references', { ...at(1, 5), context: { includeDeclaration: true } });
  assert.deepEqual(references.map((r) => [r.range.start.line, r.range.start.character]), [[1, 4], [6, 25], [7, 24]]);

  const outline = await connection.sendRequest('textDocument/documentSymbol', { textDocument: { uri } });
  assert.equal(outline.length, 1);
  assert.equal(outline[0].name, 'nested');
  const outer = outline[0].children.find((s) => s.name === 'outer');
  assert.deepEqual(outer.children.map((s) => s.name), ['count', 'inner']);

  // Inside inner: outer's names and its own; in the main body, not them.
  const names = async (line, character) =>
    new Set((await connection.sendRequest('textDocument/completion', at(line, character))).items.map((i) => i.label));
  const inInner = await names(5, 8);
  for (const name of ['count', 'step', 'inner', 'outer', 'total', 'writeln', 'begin']) assert.ok(inInner.has(name), name);
  const inMain = await names(7, 6);
  assert.ok(inMain.has('outer') && inMain.has('total'));
  assert.ok(!inMain.has('count') && !inMain.has('step') && !inMain.has('inner'));

  await connection.sendRequest('shutdown');
  const exited = new Promise((resolve) => child.on('exit', resolve));
  connection.sendNotification('exit');
  assert.equal(await exited, 0);
  connection.dispose();
});
