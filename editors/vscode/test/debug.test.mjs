// korvalen-dap driven by a real client: the test support of VS Code's own
// debug adapters (DebugClient) starts the adapter (KORVALEN_DAP, or
// build/korvalen-dap) on programs compiled with korvalen -g (KORVALEN, or
// build/korvalen). Lines in the expectations are those of the sources below.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const here = dirname(fileURLToPath(import.meta.url));
const build = join(here, '..', '..', '..', 'build');
const adapter = process.env.KORVALEN_DAP || join(build, 'korvalen-dap');
const compiler = process.env.KORVALEN || join(build, 'korvalen');
const missing = !existsSync(adapter) || !existsSync(compiler) ? 'no korvalen-dap built' : false;

const SOURCES = {
  // 1..15: a record, an array of 30, a routine called twice.
  calls: [
    'program calls(output);',
    'type pair = record a: integer; b: char end;',
    'var big: array [1..30] of integer; p: pair; k, sum: integer;',
    'procedure add(n: integer; var total: integer);',
    'var twice: integer;',
    'begin',
    '  twice := n + n;',
    '  total := total + twice',
    'end;',
    'begin',
    '  p.a := 5; p.b := \'q\'; sum := 0;',
    '  for k := 1 to 30 do big[k] := k * 10;',
    '  add(3, sum);',
    '  writeln(\'sum\', sum:4)',
    'end.',
  ],
  // 6 divides by zero in f(0), called from line 8.
  fault: [
    'program fault(output);',
    'var r: integer;',
    'function f(n: integer): integer;',
    'begin',
    '  writeln(\'before\');',
    '  f := 10 div n',
    'end;',
    'begin r := f(0) end.',
  ],
  // Runs until paused.
  loop: ['program loop;', 'var i: integer;', 'begin', '  i := 0;', '  while true do i := (i + 1) mod 1000', 'end.'],
  // 5..9 loop for ever in spin, called from the main program.
  spin: [
    'program spin;', 'var i: integer;', 'procedure turn;', 'begin',
    '  while true do', '  begin', '    i := i + 1;', '    i := i - 1', '  end',
    'end;', 'begin', '  i := 0;', '  turn', 'end.',
  ],
};

let folder;
const programs = {};
before(() => {
  if (missing) return;
  folder = mkdtempSync(join(tmpdir(), 'korvalen-dap-'));
  for (const [name, lines] of Object.entries(SOURCES)) {
    const source = join(folder, `${name}.pas`);
    writeFileSync(source, lines.join('\n') + '\n');
    execFileSync(compiler, ['-q', '-g', source]);
    programs[name] = { source, program: join(folder, `${name}.obp`) };
  }
});
after(() => { if (folder) rmSync(folder, { recursive: true, force: true }); });

// The adapter takes no operands; the client passes one: "--" ends the options.
async function client() {
  const dc = new DebugClient(adapter, '--', 'korvalen');
  dc.defaultTimeout = 5000;
  await dc.start();
  return dc;
}

test('a breakpoint: the stack, the scopes, the values', { skip: missing }, async () => {
  const dc = await client();
  try {
    const { source, program } = programs.calls;
    await dc.hitBreakpoint({ program }, { path: source, line: 8 });
    const stack = (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames;
    assert.deepEqual(stack.map((f) => [f.name, f.line]), [['add', 8], ['calls', 13]]);
    assert.equal(stack[0].source.path, source);
    const scopes = (await dc.scopesRequest({ frameId: stack[0].id })).body.scopes;
    assert.deepEqual(scopes.map((s) => s.name), ['Locals', 'Parameters', 'Globals']);
    const values = async (ref, args = {}) =>
      Object.fromEntries((await dc.variablesRequest({ variablesReference: ref, ...args })).body.variables.map((v) => [v.name, v]));
    const locals = await values(scopes[0].variablesReference);
    assert.equal(locals.twice.value, '6');
    const params = await values(scopes[1].variablesReference);
    assert.equal(params.n.value, '3');
    assert.equal(params.total.value, '0');
    const globals = await values(scopes[2].variablesReference);
    assert.equal(globals.p.value, "(a = 5, b = 'q')");
    const fields = await values(globals.p.variablesReference);
    assert.equal(fields.b.value, "'q'");
    // A long array is paged: elements 21..25 alone.
    assert.equal(globals.big.indexedVariables, 30);
    const page = await values(globals.big.variablesReference, { start: 20, count: 5 });
    assert.deepEqual(Object.keys(page), ['[21]', '[22]', '[23]', '[24]', '[25]']);
    assert.equal(page['[25]'].value, '250');
    const evaluated = await dc.evaluateRequest({ expression: 'big[k]', frameId: stack[1].id });
    assert.equal(evaluated.body.result, '300');
    // The whole memory can be read: k's two bytes, little-endian (the for
    // loop leaves k at its limit).
    const k = globals.k;
    const memory = await dc.customRequest('readMemory', { memoryReference: k.memoryReference, count: 2 });
    assert.deepEqual([...Buffer.from(memory.body.data, 'base64')], [30, 0]);
  } finally {
    await dc.stop();
  }
});

test('step over, into and out; output and the exit status', { skip: missing }, async () => {
  const dc = await client();
  try {
    const { source, program } = programs.calls;
    await dc.hitBreakpoint({ program }, { path: source, line: 12 });
    const at = async (reason, line) => dc.assertStoppedLocation(reason, { line });
    await Promise.all([dc.nextRequest({ threadId: 1 }), at('step', 13)]);
    await Promise.all([dc.stepInRequest({ threadId: 1 }), at('step', 7)]);
    await Promise.all([dc.nextRequest({ threadId: 1 }), at('step', 8)]);
    await Promise.all([dc.stepOutRequest({ threadId: 1 }), at('step', 14)]);
    const exited = dc.waitForEvent('exited');
    const terminated = dc.waitForEvent('terminated');
    await Promise.all([dc.continueRequest({ threadId: 1 }), dc.assertOutput('stdout', 'sum   6\n')]);
    assert.equal((await exited).body.exitCode, 0);
    await terminated;
  } finally {
    await dc.stop();
  }
});

test('a data breakpoint stops where the value changes', { skip: missing }, async () => {
  const dc = await client();
  try {
    const { source, program } = programs.calls;
    await dc.hitBreakpoint({ program }, { path: source, line: 13 });
    const info = await dc.customRequest('dataBreakpointInfo', { name: 'sum', frameId: 1 });
    assert.deepEqual(info.body.accessTypes, ['write']);
    const set = await dc.customRequest('setDataBreakpoints', { breakpoints: [{ dataId: info.body.dataId }, { dataId: 'junk' }] });
    assert.deepEqual(set.body.breakpoints.map((b) => b.verified), [true, false]);
    // add stores into sum through its var parameter on line 8; the next
    // instruction is the return, on line 9.
    const stopped = dc.waitForEvent('stopped');
    await dc.continueRequest({ threadId: 1 });
    const event = await stopped;
    assert.equal(event.body.reason, 'data breakpoint');
    assert.equal(event.body.description, 'sum changed from 0 to 6');
    const stack = (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames;
    assert.deepEqual(stack.map((f) => [f.name, f.line]), [['add', 9], ['calls', 13]]);
  } finally {
    await dc.stop();
  }
});

test('a breakpoint moves to the next statement; entry', { skip: missing }, async () => {
  const dc = await client();
  try {
    const { source, program } = programs.calls;
    // Line 9 (end;) has no statement: the next starts on line 11.
    await dc.hitBreakpoint({ program, stopOnEntry: false }, { path: source, line: 9 }, { line: 11 }, { line: 11 });
  } finally {
    await dc.stop();
  }
  const entry = await client();
  try {
    await Promise.all([entry.configurationSequence(), entry.launch({ program: programs.loop.program, stopOnEntry: true }),
      entry.assertStoppedLocation('entry', { line: 3 })]);
  } finally {
    await entry.stop();
  }
});

test('a run-time error stops with its text and the frame readable', { skip: missing }, async () => {
  const dc = await client();
  try {
    const { program } = programs.fault;
    const stopped = dc.waitForEvent('stopped');
    await Promise.all([dc.configurationSequence(), dc.launch({ program }), dc.assertOutput('stdout', 'before\n')]);
    const event = await stopped;
    assert.equal(event.body.reason, 'exception');
    assert.equal(event.body.text, 'division by zero');
    const stack = (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames;
    assert.deepEqual(stack.map((f) => [f.name, f.line]), [['f', 6], ['fault', 8]]);
    assert.equal((await dc.evaluateRequest({ expression: 'n', frameId: stack[0].id })).body.result, '0');
    const exited = dc.waitForEvent('exited');
    await dc.continueRequest({ threadId: 1 });
    assert.equal((await exited).body.exitCode, 3);
  } finally {
    await dc.stop();
  }
});

test('stepping backwards: values as they were, output not written twice', { skip: missing }, async () => {
  const dc = await client();
  try {
    const { source, program } = programs.calls;
    await dc.hitBreakpoint({ program }, { path: source, line: 14 });
    const sum = async () => (await dc.evaluateRequest({ expression: 'sum', frameId: 1 })).body.result;
    assert.equal(await sum(), '6');
    const at = async (request, reason, line) => Promise.all([request({ threadId: 1 }), dc.assertStoppedLocation(reason, { line })]);
    // Back over the call of add: sum is 0 again.
    await at((a) => dc.stepBackRequest(a), 'step', 13);
    assert.equal(await sum(), '0');
    await at((a) => dc.stepBackRequest(a), 'step', 12);
    // No breakpoint before: back to the start.
    await at((a) => dc.reverseContinueRequest(a), 'entry', 10);
    await at((a) => dc.continueRequest(a), 'breakpoint', 14);
    assert.equal(await sum(), '6');
  } finally {
    await dc.stop();
  }
  const fault = await client();
  try {
    let output = '';
    fault.on('output', (e) => { if (e.body.category === 'stdout') output += e.body.output; });
    const first = fault.assertStoppedLocation('exception', { line: 6 });
    await Promise.all([fault.configurationSequence(), fault.launch({ program: programs.fault.program })]);
    await first;
    // Back to the writeln before the error, and forward again through it.
    await Promise.all([fault.stepBackRequest({ threadId: 1 }), fault.assertStoppedLocation('step', { line: 5 })]);
    await Promise.all([fault.nextRequest({ threadId: 1 }), fault.assertStoppedLocation('step', { line: 6 })]);
    await Promise.all([fault.continueRequest({ threadId: 1 }), fault.assertStoppedLocation('exception', { line: 6 })]);
    const exited = fault.waitForEvent('exited');
    await fault.continueRequest({ threadId: 1 });
    assert.equal((await exited).body.exitCode, 3);
    assert.equal(output, 'before\n');
  } finally {
    await fault.stop();
  }
});

test('pause stops a running program', { skip: missing }, async () => {
  const dc = await client();
  try {
    await Promise.all([dc.configurationSequence(), dc.launch({ program: programs.loop.program })]);
    const stopped = dc.assertStoppedLocation('pause', { line: 5 });
    await dc.pauseRequest({ threadId: 1 });
    await stopped;
    await assert.rejects(dc.evaluateRequest({ expression: 'nothing', frameId: 1 }), /no variable named nothing/);
  } finally {
    await dc.stop();
  }
});

// A step after a pause starts where the program stands: in the routine it
// was paused in, not as the rest of the run that was paused (which began in
// the main program and would run until turn returned, never).
test('next after a pause steps from where the program stands', { skip: missing }, async () => {
  const dc = await client();
  try {
    await Promise.all([dc.configurationSequence(), dc.launch({ program: programs.spin.program })]);
    const paused = dc.waitForEvent('stopped');
    await dc.pauseRequest({ threadId: 1 });
    await paused;
    const stepped = dc.waitForEvent('stopped', 5000);
    await dc.nextRequest({ threadId: 1 });
    assert.equal((await stepped).body.reason, 'step');
    const frames = (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames;
    assert.equal(frames[0].name, 'turn');
    assert.ok([5, 7, 8].includes(frames[0].line), `line ${frames[0].line}`);
  } finally {
    await dc.stop();
  }
});

// Malformed messages get error responses, and the adapter goes on.
test('malformed messages', { skip: missing }, async () => {
  const child = spawn(adapter, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  let received = '';
  child.stdout.on('data', (d) => { received += d.toString(); });
  const frame = (body) => `Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`;
  child.stdin.write(frame('{"seq": 1, "type": "request", "command": '));
  child.stdin.write(frame('[1, 2]'));
  child.stdin.write(frame('{"seq": 3, "type": "request", "command": "frobnicate"}'));
  child.stdin.write(frame('{"seq": 4, "type": "request", "command": "launch", "arguments": {"program": 7}}'));
  child.stdin.write(frame('{"seq": 5, "type": "request", "command": "initialize", "arguments": {}}'));
  child.stdin.end();
  const code = await new Promise((resolve) => child.on('exit', resolve));
  assert.equal(code, 0);
  const bodies = received.split(/Content-Length: \d+\r\n\r\n/).filter((s) => s).map((s) => JSON.parse(s));
  assert.deepEqual(bodies.map((b) => [b.request_seq, b.success]), [[0, false], [0, false], [3, false], [4, false], [5, true]]);
  assert.match(bodies[0].message, /not JSON/);
  assert.match(bodies[2].message, /unknown request frobnicate/);
  assert.equal(bodies[4].body.supportsConfigurationDoneRequest, true);
});
