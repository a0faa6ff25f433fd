// The editor's highlighting, read from the TextMate grammar the editors use
// (editors/vscode/syntaxes), so that one grammar says what every word, comment
// and string of the dialect is. Its rules are run as TextMate runs them, a
// line at a time: at each place the rule of the earliest match wins (the
// open range's end before its inner rules), text between matches takes the
// open range's scope, and an open range carries over to the next line.
import { StreamLanguage } from '@codemirror/language';
import { Tag, tags } from '@lezer/highlight';

// Text past the compiled columns of a line has a tag of its own.
export const notCompiled = Tag.define();

// TextMate scopes by their leading parts, longest first, to the tags the
// page's colours are given for.
const SCOPETAGS = [
  ['comment.line.not-compiled', notCompiled],
  ['comment', tags.comment],
  ['string', tags.string],
  ['constant.character.escape', tags.escape],
  ['constant.numeric', tags.number],
  ['constant.language', tags.atom],
  ['keyword.operator.word', tags.operatorKeyword],
  ['keyword.operator', tags.operator],
  ['keyword', tags.keyword],
  ['support.type', tags.standard(tags.typeName)],
  ['support.function', tags.standard(tags.function(tags.variableName))],
  ['variable', tags.variableName],
  ['punctuation', tags.punctuation],
  ['invalid', tags.invalid],
];

function tagOfScope(scope) {
  for (const [prefix, tag] of SCOPETAGS) {
    if (scope === prefix || scope.startsWith(prefix + '.')) return tag;
  }
  return null;
}

// A TextMate (Oniguruma) pattern as a JavaScript one. The grammar's only
// departure from JavaScript's syntax is a leading (?i), which becomes the
// flag; 'u' makes '.' count characters, as Oniguruma does.
function regexOf(source) {
  let flags = 'gu';
  if (source.startsWith('(?i)')) {
    source = source.slice(4);
    flags += 'i';
  }
  try {
    return new RegExp(source, flags);
  } catch (error) {
    return new RegExp(source, flags.replace('u', ''));
  }
}

// The grammar's rules as a flat table: each {match, scope} or {begin, end,
// scope, inner}, where inner and the top level are lists of rule numbers
// with every include resolved.
export function compileGrammar(grammar) {
  const rules = [];
  const repository = grammar.repository || {};
  const resolved = new Map();

  function listOf(patterns, seen) {
    const out = [];
    for (const pattern of patterns || []) out.push(...rulesOf(pattern, seen));
    return out;
  }

  function rulesOf(pattern, seen) {
    if (pattern.include) {
      const key = pattern.include.replace(/^#/, '');
      if (resolved.has(key)) return resolved.get(key);
      if (seen.has(key) || !repository[key]) return [];
      seen.add(key);
      const list = rulesOf(repository[key], seen);
      seen.delete(key);
      resolved.set(key, list);
      return list;
    }
    if (pattern.match !== undefined) {
      rules.push({ match: regexOf(pattern.match), scope: pattern.name || null });
      return [rules.length - 1];
    }
    if (pattern.begin !== undefined) {
      const rule = { begin: regexOf(pattern.begin), end: regexOf(pattern.end), scope: pattern.name || null, inner: [] };
      rules.push(rule);
      const number = rules.length - 1;
      rule.inner = listOf(pattern.patterns, seen);
      return [number];
    }
    return listOf(pattern.patterns, seen);
  }

  const top = listOf(grammar.patterns, new Set());
  return { rules, top };
}

// The earliest match from AT among the candidates, each a regular
// expression. Within one line a search's answer stays good while AT has not
// passed it, so each expression searches again only then: the work on a
// line stays near linear in its length however many rules there are.
function scanner() {
  let line = null;
  const cache = new Map();  // regular expression -> {from, match}
  return function earliest(text, at, candidates) {
    if (text !== line) {
      line = text;
      cache.clear();
    }
    let best = null;
    let bestIndex = 0;
    candidates.forEach(function (re, index) {
      let known = cache.get(re);
      if (!known || known.from > at || (known.match && known.match.index < at)) {
        re.lastIndex = at;
        known = { from: at, match: re.exec(text) };
        cache.set(re, known);
      }
      const m = known.match;
      if (m && (best === null || m.index < best.index)) {
        best = m;
        bestIndex = index;
      }
    });
    return best ? { match: best, index: bestIndex } : null;
  };
}

// A CodeMirror language whose tokens are the grammar's scopes.
export function grammarLanguage(grammar) {
  const { rules, top } = compileGrammar(grammar);
  const earliest = scanner();
  const scopes = [];
  const tokenTable = {};
  const keyOfScope = new Map();
  function keyOf(scope) {
    if (!scope) return null;
    if (!keyOfScope.has(scope)) {
      const key = 'kv' + scopes.length;
      scopes.push(scope);
      keyOfScope.set(scope, key);
      const tag = tagOfScope(scope);
      if (tag) tokenTable[key] = tag;
    }
    return keyOfScope.get(scope);
  }
  rules.forEach(function (rule) { keyOf(rule.scope); });

  const topRegexes = top.map(function (n) { return rules[n].begin || rules[n].match; });
  function candidatesOf(range) {
    if (!range) return { numbers: top, regexes: topRegexes };
    if (!range.candidates) {
      range.candidates = {
        numbers: [-1].concat(range.inner),
        regexes: [range.end].concat(range.inner.map(function (n) { return rules[n].begin || rules[n].match; })),
      };
    }
    return range.candidates;
  }
  function openRange(state) {
    return state.stack.length ? rules[state.stack[state.stack.length - 1]] : null;
  }
  // An open range whose end can match empty at the line's end (a string
  // that ends with its line) closes there.
  function closeAtEnd(state, text) {
    for (;;) {
      const range = openRange(state);
      if (!range) return;
      range.end.lastIndex = text.length;
      const m = range.end.exec(text);
      if (!m || m.index !== text.length) return;
      state.stack.pop();
    }
  }

  function token(stream, state) {
    const text = stream.string;
    let at = stream.pos;
    for (let guard = 0; guard < 64; guard++) {
      const range = openRange(state);
      const rangeKey = range ? keyOf(range.scope) : null;
      const { numbers, regexes } = candidatesOf(range);
      const found = earliest(text, at, regexes);
      if (!found || found.match.index > at) {
        stream.pos = found ? found.match.index : text.length;
        return rangeKey;
      }
      const length = found.match[0].length;
      const number = numbers[found.index];
      if (number === -1) {
        state.stack.pop();
        if (length > 0) {
          stream.pos = at + length;
          return rangeKey;
        }
        continue;
      }
      const rule = rules[number];
      if (rule.begin) {
        if (length === 0 && state.stack.length > 32) break;
        state.stack.push(number);
        if (length > 0) {
          stream.pos = at + length;
          return keyOf(rule.scope) || rangeKey;
        }
        continue;
      }
      if (length === 0) break;
      stream.pos = at + length;
      return keyOf(rule.scope) || rangeKey;
    }
    // Only empty matches here: one character in the open range's scope.
    stream.pos = at + 1;
    return openRange(state) ? keyOf(openRange(state).scope) : null;
  }

  return StreamLanguage.define({
    name: 'korvalen',
    startState: function () { return { stack: [] }; },
    copyState: function (state) { return { stack: state.stack.slice() }; },
    token: function (stream, state) {
      const key = token(stream, state);
      if (stream.eol()) closeAtEnd(state, stream.string);
      return key;
    },
    blankLine: function (state) { closeAtEnd(state, ''); },
    tokenTable: tokenTable,
    languageData: { commentTokens: { block: { open: '{', close: '}' } } },
  });
}
