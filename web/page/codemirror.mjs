// The page's source editor: CodeMirror with the dialect's highlighting (the
// editors' grammar), the compiler's problems underlined at their columns,
// the run-time error's line, the lines linked to the disassembly, the
// profile's counts in a gutter, and the debugger's breakpoints (a gutter
// of their own) and current line. Bundled into editor.js; the page's script
// reaches it as window.korvalenEditor.
import { EditorState, StateEffect, StateField, RangeSet, RangeSetBuilder, Transaction } from '@codemirror/state';
import {
  EditorView, Decoration, WidgetType, GutterMarker, gutter, keymap, lineNumbers, highlightActiveLine,
  highlightActiveLineGutter, drawSelection, highlightSpecialChars,
} from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, indentLess } from '@codemirror/commands';
import { syntaxHighlighting, bracketMatching } from '@codemirror/language';
import { setDiagnostics, lintGutter, lintKeymap, forEachDiagnostic } from '@codemirror/lint';
import { tagHighlighter, tags } from '@lezer/highlight';
import grammar from '../../editors/vscode/syntaxes/korvalen.tmLanguage.json';
import { grammarLanguage, notCompiled } from './grammar.mjs';

const language = grammarLanguage(grammar);

// Class names the page's style sheet colours (and its test looks for).
const highlighter = tagHighlighter([
  { tag: notCompiled, class: 'kv-notcompiled' },
  { tag: tags.comment, class: 'kv-comment' },
  { tag: tags.string, class: 'kv-string' },
  { tag: tags.escape, class: 'kv-escape' },
  { tag: tags.number, class: 'kv-number' },
  { tag: tags.atom, class: 'kv-constant' },
  { tag: tags.operatorKeyword, class: 'kv-keyword kv-wordop' },
  { tag: tags.keyword, class: 'kv-keyword' },
  { tag: tags.operator, class: 'kv-operator' },
  { tag: tags.standard(tags.typeName), class: 'kv-standard kv-type' },
  { tag: tags.standard(tags.function(tags.variableName)), class: 'kv-standard kv-function' },
  { tag: tags.variableName, class: 'kv-name' },
  { tag: tags.punctuation, class: 'kv-punctuation' },
  { tag: tags.invalid, class: 'kv-invalid' },
]);

// --- columns: the compiler counts display columns from 1, a tab moving to
// the next multiple of 8 plus one, any other character (of however many
// UTF-8 bytes) one column.

export function offsetInLine(text, column) {
  let col = 1;
  let i = 0;
  while (i < text.length && col < column) {
    const code = text.codePointAt(i);
    col = code === 9 ? Math.floor((col - 1) / 8) * 8 + 9 : col + 1;
    i += code > 0xffff ? 2 : 1;
  }
  return i;
}

export function columnInLine(text, offset) {
  let col = 1;
  let i = 0;
  while (i < offset && i < text.length) {
    const code = text.codePointAt(i);
    col = code === 9 ? Math.floor((col - 1) / 8) * 8 + 9 : col + 1;
    i += code > 0xffff ? 2 : 1;
  }
  return col;
}

// The symbol that starts at INDEX of a line, for the length of an
// underline: a name, number, string or operator; one character otherwise.
const SYMBOL = /[A-Za-z][A-Za-z0-9]*|\$[0-9A-Fa-f]*|[0-9]+|'(?:[^']|'')*'?|"(?:[^"]|"")*"?|:=|<=|>=|<>|\.\.|\S/y;
function symbolEnd(text, index) {
  SYMBOL.lastIndex = index;
  const m = SYMBOL.exec(text);
  return m ? index + m[0].length : index;
}

// --- the decorations

const setLinkedEffect = StateEffect.define();
const setRunErrorEffect = StateEffect.define();
const setProfileEffect = StateEffect.define();
const setBreakpointsEffect = StateEffect.define();
const setDebugLinesEffect = StateEffect.define();

// The line decoration MARK on each of the source lines LINES (from 1).
function lineDecorations(state, lines, mark) {
  const builder = new RangeSetBuilder();
  const sorted = Array.from(new Set(lines)).filter((n) => n >= 1 && n <= state.doc.lines).sort((a, b) => a - b);
  for (const n of sorted) builder.add(state.doc.line(n).from, state.doc.line(n).from, mark);
  return builder.finish();
}

// The source lines linked to the disassembly: those under the pointer there
// (or the line under the pointer here) and those of the selected line.
const linkedField = StateField.define({
  create: () => ({ hover: Decoration.none, select: Decoration.none }),
  update(value, tr) {
    let next = tr.docChanged ? { hover: Decoration.none, select: Decoration.none } : value;
    for (const e of tr.effects) {
      if (e.is(setLinkedEffect)) {
        next = Object.assign({}, next);
        next[e.value.kind] = lineDecorations(tr.state, e.value.lines, Decoration.line({ class: 'kv-linked-' + e.value.kind }));
      }
    }
    return next;
  },
  provide: (f) => [EditorView.decorations.from(f, (v) => v.select), EditorView.decorations.from(f, (v) => v.hover)],
});

class RunErrorWidget extends WidgetType {
  constructor(text) {
    super();
    this.text = text;
  }
  eq(other) { return other.text === this.text; }
  toDOM() {
    const span = document.createElement('span');
    span.className = 'kv-runerror-text';
    span.textContent = this.text;
    return span;
  }
}

// The line a run-time error named, marked with the error's words after it.
const runErrorField = StateField.define({
  create: () => Decoration.none,
  update(value, tr) {
    let next = tr.docChanged ? Decoration.none : value;
    for (const e of tr.effects) {
      if (!e.is(setRunErrorEffect)) continue;
      if (!e.value || e.value.line < 1 || e.value.line > tr.state.doc.lines) {
        next = Decoration.none;
        continue;
      }
      const line = tr.state.doc.line(e.value.line);
      next = Decoration.set([
        Decoration.line({ class: 'kv-runerror', attributes: { title: e.value.text } }).range(line.from),
        Decoration.widget({ widget: new RunErrorWidget(e.value.text), side: 1 }).range(line.to),
      ]);
    }
    return next;
  },
  provide: (f) => EditorView.decorations.from(f),
});

// The profile of the last run: instructions executed by each source line.
const profileField = StateField.define({
  create: () => null,
  update(value, tr) {
    let next = tr.docChanged ? null : value;
    for (const e of tr.effects) if (e.is(setProfileEffect)) next = e.value;
    return next;
  },
});

class CountMarker extends GutterMarker {
  constructor(count, share) {
    super();
    this.count = count;
    this.share = share;
  }
  eq(other) { return other.count === this.count && other.share === this.share; }
  toDOM() {
    const span = document.createElement('span');
    span.textContent = String(this.count);
    span.title = this.count + ' instructions executed by this line';
    span.style.setProperty('--share', String(this.share));
    return span;
  }
}

const profileGutter = gutter({
  class: 'kv-profile',
  lineMarker(view, block) {
    const profile = view.state.field(profileField);
    if (!profile) return null;
    const n = view.state.doc.lineAt(block.from).number;
    const count = profile.counts.get(n);
    return count ? new CountMarker(count, count / profile.largest) : null;
  },
  lineMarkerChange: (update) => update.docChanged ||
    update.transactions.some((tr) => tr.effects.some((e) => e.is(setProfileEffect))),
});


// --- the debugger: breakpoints in a gutter of their own (a click there, or
// F9 on the cursor's line, sets or clears one; they move with the text),
// and the line the program stands at (and a caller's, when one is picked)

class BreakpointMarker extends GutterMarker {
  constructor(unverified) {
    super();
    this.unverified = unverified;
  }
  eq(other) { return other.unverified === this.unverified; }
  toDOM() {
    const span = document.createElement('span');
    span.className = this.unverified ? 'kv-breakpoint kv-unverified' : 'kv-breakpoint';
    span.title = this.unverified ? 'no statement starts on this line or after it in its routine' : 'breakpoint';
    return span;
  }
}
const breakpointMarker = new BreakpointMarker(false);
const unverifiedMarker = new BreakpointMarker(true);

// The breakpoints: a set of markers at line starts, mapped through edits.
const breakpointField = StateField.define({
  create: () => RangeSet.empty,
  update(value, tr) {
    let next = value.map(tr.changes);
    for (const e of tr.effects) {
      if (!e.is(setBreakpointsEffect)) continue;
      const unverified = new Set(e.value.unverified || []);
      const sorted = Array.from(new Set(e.value.lines)).filter((n) => n >= 1 && n <= tr.state.doc.lines).sort((a, b) => a - b);
      next = RangeSet.of(sorted.map((n) => (unverified.has(n) ? unverifiedMarker : breakpointMarker).range(tr.state.doc.line(n).from)));
    }
    return next;
  },
});

function breakpointLines(state) {
  const lines = [];
  let last = 0;
  state.field(breakpointField).between(0, state.doc.length, (from) => {
    const n = state.doc.lineAt(from).number;
    if (n !== last) lines.push(n);
    last = n;
  });
  return lines;
}

function toggleBreakpoint(view, line, hooks) {
  const lines = breakpointLines(view.state);
  const at = lines.indexOf(line);
  if (at >= 0) lines.splice(at, 1); else lines.push(line);
  view.dispatch({ effects: setBreakpointsEffect.of({ lines }) });
  if (hooks.onBreakpoints) hooks.onBreakpoints(breakpointLines(view.state));
}

// The current line (the innermost frame's) and a caller's line picked in
// the call stack; both cleared by an edit.
const debugLinesField = StateField.define({
  create: () => Decoration.none,
  update(value, tr) {
    let next = tr.docChanged ? Decoration.none : value;
    for (const e of tr.effects) {
      if (!e.is(setDebugLinesEffect)) continue;
      const marks = [];
      const { current, frame } = e.value;
      if (frame && frame !== current && frame <= tr.state.doc.lines) {
        marks.push({ line: frame, deco: Decoration.line({ class: 'kv-debugframe' }) });
      }
      if (current && current <= tr.state.doc.lines) marks.push({ line: current, deco: Decoration.line({ class: 'kv-debugline' }) });
      marks.sort((a, b) => a.line - b.line);
      next = Decoration.set(marks.map((m) => m.deco.range(tr.state.doc.line(m.line).from)));
    }
    return next;
  },
  provide: (f) => EditorView.decorations.from(f),
});

const theme = EditorView.theme({
  '&': { height: '100%' },
  '.cm-scroller': { fontFamily: 'var(--code-font)', fontSize: 'var(--code-size)', lineHeight: 'var(--code-line)' },
  '.cm-content': { padding: 'var(--pad) 0' },
});

// An editor in PARENT. HOOKS: onChange(typed) after a change (typed for
// an edit of the user's rather than a text set by the page), onCursor(line) when
// the cursor's line may have changed, onHoverLine(line or 0) as the pointer
// moves over the text, run() and compile() for their keys, onBreakpoints(lines)
// when a breakpoint is set or cleared by a click or F9.
export function create(parent, hooks) {
  let hovered = 0;
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: '',
      extensions: [
        breakpointField,
        gutter({
          class: 'kv-breakpoints',
          markers: (v) => v.state.field(breakpointField),
          initialSpacer: () => breakpointMarker,
          domEventHandlers: {
            mousedown(v, block) {
              toggleBreakpoint(v, v.state.doc.lineAt(block.from).number, hooks);
              return true;
            },
          },
        }),
        lineNumbers(),
        lintGutter(),
        profileGutter,
        highlightActiveLineGutter(),
        highlightSpecialChars(),
        history(),
        drawSelection(),
        highlightActiveLine(),
        bracketMatching(),
        EditorState.tabSize.of(8),
        language,
        syntaxHighlighting(highlighter),
        linkedField,
        runErrorField,
        profileField,
        debugLinesField,
        theme,
        keymap.of([
          { key: 'Mod-Enter', run: () => { hooks.run(); return true; } },
          { key: 'Mod-s', run: () => { hooks.compile(); return true; }, preventDefault: true },
          { key: 'F9', run: (v) => { toggleBreakpoint(v, v.state.doc.lineAt(v.state.selection.main.head).number, hooks); return true; } },
          { key: 'Tab', run: (v) => { v.dispatch(v.state.replaceSelection('  ')); return true; } },
          { key: 'Shift-Tab', run: indentLess },
          ...defaultKeymap,
          ...historyKeymap,
          ...lintKeymap,
        ]),
        EditorView.contentAttributes.of({ 'aria-label': 'Source', spellcheck: 'false', autocapitalize: 'off', autocorrect: 'off' }),
        // The hooks run after the update, so that they may update the editor.
        EditorView.updateListener.of((update) => {
          const changed = update.docChanged;
          const typed = update.transactions.some((tr) => tr.docChanged && tr.annotation(Transaction.userEvent) !== undefined);
          if (changed || update.selectionSet) {
            queueMicrotask(() => {
              if (changed) hooks.onChange(typed);
              hooks.onCursor(view.state.doc.lineAt(view.state.selection.main.head).number);
            });
          }
        }),
        EditorView.domEventHandlers({
          mousemove(event, v) {
            const pos = v.posAtCoords({ x: event.clientX, y: event.clientY }, false);
            const line = pos === null ? 0 : v.state.doc.lineAt(pos).number;
            if (line !== hovered) {
              hovered = line;
              hooks.onHoverLine(line);
            }
          },
          mouseleave() {
            if (hovered !== 0) {
              hovered = 0;
              hooks.onHoverLine(0);
            }
          },
        }),
      ],
    }),
  });

  function offsetOf(line, column) {
    const doc = view.state.doc;
    if (line > doc.lines) return doc.length;
    const l = doc.line(Math.max(1, line));
    return l.from + offsetInLine(l.text, column);
  }

  function placeOf(offset) {
    const l = view.state.doc.lineAt(offset);
    return { line: l.number, column: columnInLine(l.text, offset - l.from) };
  }

  return {
    view,
    text: () => view.state.doc.toString(),
    // A new text, in one transaction with its old problems cleared.
    setText(text) {
      view.dispatch({
        changes: { from: 0, to: view.state.doc.length, insert: text }, selection: { anchor: 0 }, scrollIntoView: true,
        effects: setDiagnostics(view.state, []).effects,
      });
    },
    lines: () => view.state.doc.lines,
    place: () => placeOf(view.state.selection.main.head),
    offsetOf,
    placeOf,
    focus: () => view.focus(),
    moveCursor(line, column) {
      const at = offsetOf(line, column);
      view.dispatch({ selection: { anchor: at }, effects: EditorView.scrollIntoView(at, { y: 'center' }) });
      view.focus();
    },
    // PROBLEMS: {line, column, severity (error, warning or note), message},
    // each underlined from its column over the symbol there.
    setProblems(problems) {
      const doc = view.state.doc;
      const list = problems.map((p) => {
        const line = doc.line(Math.min(Math.max(1, p.line), doc.lines));
        const from = line.from + offsetInLine(line.text, p.column);
        return {
          from, to: line.from + symbolEnd(line.text, from - line.from),
          severity: p.severity === 'note' ? 'info' : p.severity, message: p.message,
        };
      });
      view.dispatch(setDiagnostics(view.state, list));
    },
    // The underlines as they stand: {from, to, severity, message}.
    squiggles() {
      const out = [];
      forEachDiagnostic(view.state, (d, from, to) => out.push({ from, to, severity: d.severity, message: d.message }));
      return out;
    },
    markRunError(line, text) { view.dispatch({ effects: setRunErrorEffect.of(line ? { line, text } : null) }); },
    setLinked(kind, lines) { view.dispatch({ effects: setLinkedEffect.of({ kind, lines }) }); },
    scrollToLine(line) {
      if (line < 1 || line > view.state.doc.lines) return;
      const at = view.state.doc.line(line).from;
      const block = view.lineBlockAt(at);
      const top = view.scrollDOM.scrollTop;
      const height = view.scrollDOM.clientHeight;
      if (block.top < top || block.bottom > top + height) view.dispatch({ effects: EditorView.scrollIntoView(at, { y: 'center' }) });
    },
    // The breakpoints' lines, in order; setBreakpoints puts them on LINES,
    // those in UNVERIFIED shown as standing on no statement.
    breakpoints: () => breakpointLines(view.state),
    setBreakpoints(lines, unverified) { view.dispatch({ effects: setBreakpointsEffect.of({ lines, unverified }) }); },
    toggleBreakpoint(line) { toggleBreakpoint(view, line, hooks); },
    // The line the program stands at and a caller's line (0: none), the
    // current one brought into view.
    setDebugLines(current, frame) {
      const effects = [setDebugLinesEffect.of({ current, frame })];
      const shown = frame || current;
      if (shown >= 1 && shown <= view.state.doc.lines) {
        effects.push(EditorView.scrollIntoView(view.state.doc.line(shown).from, { y: 'nearest', yMargin: 40 }));
      }
      view.dispatch({ effects });
    },
    // COUNTS: a Map of line to instructions, or null for none.
    setProfile(counts) {
      let largest = 0;
      if (counts) counts.forEach((c) => { largest = Math.max(largest, c); });
      view.dispatch({ effects: setProfileEffect.of(counts && counts.size ? { counts, largest } : null) });
    },
  };
}

window.korvalenEditor = { create, offsetInLine, columnInLine };
