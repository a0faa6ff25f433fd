// The editor: the source text in the CodeMirror editor of editor.js, its
// problems underlined at the compiler's columns, the run-time error's line,
// the cursor's place, and moving the cursor to a diagnostic.
(function (P) {
  'use strict';
  if (typeof window === 'undefined') return;

  P.lineCount = function (text) {
    var n = 1;
    for (var i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n', i + 1)) n += 1;
    return n;
  };

  // Sets the editor up on the page's elements; called once the page is there.
  P.installEditor = function () {
    var ui = P.ui;
    var editor = P.editor = window.korvalenEditor.create(ui.source, {
      onChange: function (typed) {
        if (P.onSourceChange) P.onSourceChange(typed);
        P.saveSoon();
      },
      onCursor: function (line) {
        showPosition();
        if (P.onCursorLine) P.onCursorLine(line);
      },
      onHoverLine: function (line) { if (P.onHoverSourceLine) P.onHoverSourceLine(line); },
      onBreakpoints: function (lines) { if (P.onBreakpoints) P.onBreakpoints(lines); },
      run: function () { P.runEditor(); },
      compile: function () {
        P.save();
        if (P.loaded) P.compileEditor();
      }
    });

    function showPosition() {
      var place = editor.place();
      ui.position.textContent = 'line ' + place.line + ', column ' + place.column;
    }

    P.sourceText = function () { return editor.text(); };

    // LINE and COLUMN as the compiler counts them: display columns from 1,
    // tab stops every 8.
    P.moveCursor = function (line, column) {
      editor.moveCursor(line, column);
      showPosition();
    };

    P.setSource = function (text) {
      editor.setText(text);
      showPosition();
    };

    // A compilation's errors, warnings and notes underlined in the editor,
    // each with its message on hover.
    P.markErrors = function (diagnostics) {
      editor.setProblems(diagnostics.map(function (d) {
        var words = d.severity === 'error'
          ? (d.number > 0 ? d.number + ' = ' : '') + P.shown(d.text)
          : (d.severity === 'note' ? 'note: ' : 'warning: ') + P.shown(d.text) + (d.name ? ' [-W' + d.name + ']' : '');
        return { line: d.line, column: d.column, severity: d.severity || 'error', message: words };
      }));
    };

    // The line a run-time error named, marked with its words; 0 for none.
    P.markRunError = function (line, text) { editor.markRunError(line, text); };

    showPosition();
  };
})(korvalenPage);
