// The playground's highlighting held to the grammar as VS Code reads it:
// every source of the project, and lines that are easy to get wrong, give
// each character the same innermost scope in the page's tokenizer as in
// vscode-textmate with Oniguruma, the libraries VS Code itself uses.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';
import { StringStream } from '@codemirror/language';
import { grammarLanguage, compileGrammar } from '../page/grammar.mjs';

const require = createRequire(import.meta.url);
const vsctm = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..');
const grammarPath = join(root, 'editors', 'vscode', 'syntaxes', 'korvalen.tmLanguage.json');
const grammarJson = JSON.parse(readFileSync(grammarPath, 'utf8'));
const TOP = 'source.korvalen';

async function reference() {
  await oniguruma.loadWASM(readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm')).buffer);
  const registry = new vsctm.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (s) => new oniguruma.OnigString(s),
    }),
    loadGrammar: async () => vsctm.parseRawGrammar(readFileSync(grammarPath, 'utf8'), 'korvalen.tmLanguage.json'),
  });
  return registry.loadGrammar(TOP);
}

// Each line's characters by the innermost scope vscode-textmate gives them.
function theirs(grammar, text) {
  let state = vsctm.INITIAL;
  return text.split('\n').map((line) => {
    const result = grammar.tokenizeLine(line, state);
    state = result.ruleStack;
    const chars = new Array(line.length).fill(null);
    for (const t of result.tokens) {
      for (let i = t.startIndex; i < Math.min(t.endIndex, line.length); i++) chars[i] = t.scopes[t.scopes.length - 1];
    }
    return chars;
  });
}

// The same from the page's tokenizer, driven as CodeMirror drives it.
function ours(text) {
  const language = grammarLanguage(grammarJson);
  const parser = language.streamParser;
  // Its token names stand for the grammar's scopes in the order the rules give them.
  const scopes = [];
  for (const rule of compileGrammar(grammarJson).rules) if (rule.scope && !scopes.includes(rule.scope)) scopes.push(rule.scope);
  const state = parser.startState(2);
  return text.split('\n').map((line) => {
    const chars = new Array(line.length).fill(TOP);
    if (!line.length) {
      parser.blankLine(state, 2);
      return chars;
    }
    const stream = new StringStream(line, 8, 2);
    while (!stream.eol()) {
      stream.start = stream.pos;
      const key = parser.token(stream, state);
      assert.ok(stream.pos > stream.start, 'the tokenizer moves on');
      for (let i = stream.start; i < stream.pos; i++) chars[i] = key ? scopes[Number(key.slice(2))] : TOP;
    }
    return chars;
  });
}

function sources() {
  const found = [];
  for (const folder of ['examples', 'tests/programs', 'tests/fuzz/compile', 'benchmarks/programs']) {
    for (const name of readdirSync(join(root, folder)).sort()) {
      if (name.endsWith('.pas')) found.push([folder + '/' + name, readFileSync(join(root, folder, name), 'latin1')]);
    }
  }
  return found;
}

const EDGES = [
  `program x(output); { c } (* c2 *) "dq""x" 'a''b' $FF $ 12ab Begin END Div`,
  `  x := 'a string left open`,
  `{ a comment over`,
  `  two lines } after (* and *)`,
  `(* open`,
  ` still *) procedurex otherwise1 functions`,
  `{${'x'.repeat(130)}}`,
  `after`,
  `${'a'.repeat(119)} (* past the column *) more`,
  `'${'x'.repeat(125)}'`,
  `#@! ~ & ? é`,
  `\tx\t:= $1f; { é }`,
].join('\n') + '\n';

test('every source is coloured as VS Code colours it', async () => {
  const grammar = await reference();
  let characters = 0;
  for (const [label, text] of [...sources(), ['lines easy to get wrong', EDGES]]) {
    const a = ours(text);
    const b = theirs(grammar, text);
    a.forEach((chars, n) => {
      chars.forEach((scope, i) => {
        if (scope !== b[n][i]) {
          assert.fail(`${label}:${n + 1}:${i + 1}: ${JSON.stringify(text.split('\n')[n].slice(i, i + 12))} is ${scope} here, ${b[n][i]} in VS Code`);
        }
      });
      characters += chars.length;
    });
  }
  assert.ok(characters > 100000, `${characters} characters compared`);
});
