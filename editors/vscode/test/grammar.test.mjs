// The grammar as VS Code reads it, with the libraries VS Code itself uses:
// every example tokenizes with no text left unmatched, and lines that are
// easy to get wrong get the scopes the compiler's rules give them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const vsctm = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..', '..');

async function loadGrammar() {
  const wasm = readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm')).buffer;
  await oniguruma.loadWASM(wasm);
  const registry = new vsctm.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (s) => new oniguruma.OnigString(s),
    }),
    loadGrammar: async () => vsctm.parseRawGrammar(readFileSync(join(here, '..', 'syntaxes', 'korvalen.tmLanguage.json'), 'utf8'), 'korvalen.tmLanguage.json'),
  });
  return registry.loadGrammar('source.korvalen');
}

// The tokens of TEXT's lines: [line, text, innermost scope].
function tokens(grammar, text) {
  const out = [];
  let state = vsctm.INITIAL;
  text.split('\n').forEach((line, n) => {
    const r = grammar.tokenizeLine(line, state);
    for (const t of r.tokens) out.push([n + 1, line.slice(t.startIndex, t.endIndex), t.scopes[t.scopes.length - 1]]);
    state = r.ruleStack;
  });
  return out;
}

const grammar = await loadGrammar();

test('every example tokenizes with no unmatched text', () => {
  const examples = readdirSync(join(root, 'examples')).filter((f) => f.endsWith('.pas'));
  assert.ok(examples.length >= 5);
  for (const name of examples) {
    for (const [line, text, scope] of tokens(grammar, readFileSync(join(root, 'examples', name), 'latin1'))) {
      if (text.trim() === '') continue;
      assert.notEqual(scope, 'source.korvalen', `${name}:${line}: '${text}' matched by no rule`);
      assert.ok(!scope.startsWith('invalid'), `${name}:${line}: '${text}' marked ${scope}`);
    }
  }
});

// [source line, text of a token, its innermost scope]
const tricky = [
  ['x := 1; { a { b } c }', 'c', 'variable.other.korvalen'],
  ['x := 1; { a { b } c }', ' a { b ', 'comment.block.braces.korvalen'],
  ['s := \'it\'\'s\';', "''", 'constant.character.escape.korvalen'],
  ['s := \'(* no comment\';', '(* no comment', 'string.quoted.single.korvalen'],
  ['s := "say ""hi""" + t', 't', 'variable.other.korvalen'],
  ['(* a } still *) y', 'y', 'variable.other.korvalen'],
  ['i := $FF0A', '$FF0A', 'constant.numeric.hex.korvalen'],
  ['procedures p;', 'procedures', 'keyword.control.korvalen'],
  ['programs := 1', 'programs', 'variable.other.korvalen'],
  ['BEGIN End', 'BEGIN', 'keyword.control.korvalen'],
  ['if a mod 2 = 0 then', 'mod', 'keyword.operator.word.korvalen'],
  ['writeln(ord(c))', 'writeln', 'support.function.korvalen'],
  ['x := 2;' + ' '.repeat(113) + 'x := x * 3;', 'x := x * 3;', 'comment.line.not-compiled.korvalen'],
  ['x := 1 @', '@', 'invalid.illegal.character.korvalen'],
];

test('tricky lines get the scopes the compiler gives them', () => {
  for (const [line, text, scope] of tricky) {
    const found = tokens(grammar, line).filter(([, t]) => t === text);
    assert.ok(found.length > 0, `no token '${text}' in: ${line}`);
    assert.equal(found[found.length - 1][2], scope, `'${text}' in: ${line}`);
  }
});

test('a comment runs on over lines until its end', () => {
  const t = tokens(grammar, '{ one\ntwo }\nthree');
  assert.equal(t.find(([l, x]) => l === 2 && x === 'two ')[2], 'comment.block.braces.korvalen');
  assert.equal(t.find(([l, x]) => l === 3 && x === 'three')[2], 'variable.other.korvalen');
});
