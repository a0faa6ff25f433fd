// The editor: the source text with its line numbers, the marks of lines
// with errors, the cursor's place, and moving the cursor to a diagnostic.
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
    var lineHeight = parseFloat(getComputedStyle(ui.source).lineHeight) || 18;
    var padTop = parseFloat(getComputedStyle(ui.source).paddingTop) || 6;
    var charWidth = (function () {
      var probe = document.createElement('span');
      probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;font:' + getComputedStyle(ui.source).font;
      probe.textContent = '0123456789012345678901234567890123456789';
      document.body.appendChild(probe);
      var width = probe.getBoundingClientRect().width / 40;
      probe.remove();
      return width || 8;
    })();
    var editorErrors = {};    // line -> its messages, until the text changes
    var editorWarnings = {};  // the same for warnings
    var gutterState = '';

    function renderGutter() {
      var n = P.lineCount(ui.source.value);
      var state = n + ':' + Object.keys(editorErrors).join(',') + ':' + Object.keys(editorWarnings).join(',');
      if (state === gutterState) return;
      gutterState = state;
      var parts = new Array(n);
      for (var i = 1; i <= n; i++) {
        var marked = editorErrors[i] ? ['bad', editorErrors[i]] : editorWarnings[i] ? ['warn', editorWarnings[i]] : null;
        parts[i - 1] = marked
          ? '<span class="' + marked[0] + '" data-line="' + i + '" title="' + P.escapeHtml(marked[1].join('\n')) + '">' + i + '</span>'
          : String(i);
      }
      ui.gutter.innerHTML = parts.join('\n');
    }

    function renderMarks() {
      var html = '';
      Object.keys(editorErrors).forEach(function (line) {
        html += '<div style="top:' + (padTop + (line - 1) * lineHeight) + 'px"></div>';
      });
      Object.keys(editorWarnings).forEach(function (line) {
        if (!editorErrors[line]) html += '<div class="warn" style="top:' + (padTop + (line - 1) * lineHeight) + 'px"></div>';
      });
      var here = cursorPlace().line;
      html += '<div class="here" style="top:' + (padTop + (here - 1) * lineHeight) + 'px;' +
        (editorErrors[here] || editorWarnings[here] ? 'display:none' : '') + '"></div>';
      ui.marks.innerHTML = html;
    }

    function syncScroll() {
      ui.gutter.scrollTop = ui.source.scrollTop;
      ui.marks.style.transform = 'translateY(' + (-ui.source.scrollTop) + 'px)';
    }

    function cursorPlace() {
      var text = ui.source.value;
      var at = ui.source.selectionStart || 0;
      var lineStart = text.lastIndexOf('\n', at - 1) + 1;
      return { line: P.lineCount(text.slice(0, lineStart)), column: at - lineStart + 1 };
    }

    function showPosition() {
      var place = cursorPlace();
      ui.position.textContent = 'line ' + place.line + ', column ' + place.column;
      renderMarks();
    }

    // The editor's offset of a listing position: LINE, and COLUMN counted in
    // bytes of the line as compiled (the editor's text goes in as UTF-8).
    function offsetOf(line, column) {
      var text = ui.source.value;
      var start = 0;
      for (var l = 1; l < line; l++) {
        var next = text.indexOf('\n', start);
        if (next < 0) break;
        start = next + 1;
      }
      var end = text.indexOf('\n', start);
      var lineText = text.slice(start, end < 0 ? text.length : end);
      var bytes = 0;
      var i = 0;
      while (i < lineText.length && bytes < column - 1) {
        var code = lineText.codePointAt(i);
        bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        i += code > 0xffff ? 2 : 1;
      }
      return start + i;
    }

    P.moveCursor = function (line, column) {
      var offset = offsetOf(line, column);
      ui.source.focus();
      ui.source.setSelectionRange(offset, offset);
      var place = cursorPlace();
      var top = (place.line - 1) * lineHeight;
      var view = ui.source.clientHeight;
      if (top < ui.source.scrollTop || top + lineHeight + padTop * 2 > ui.source.scrollTop + view) {
        ui.source.scrollTop = Math.max(0, top - view / 3);
      }
      var left = (place.column - 1) * charWidth;
      if (left < ui.source.scrollLeft || left + 2 * charWidth > ui.source.scrollLeft + ui.source.clientWidth) {
        ui.source.scrollLeft = Math.max(0, left - ui.source.clientWidth / 2);
      }
      syncScroll();
      showPosition();
    };

    P.setSource = function (text) {
      ui.source.value = text;
      editorErrors = {};
      editorWarnings = {};
      ui.source.scrollTop = 0;
      ui.source.setSelectionRange(0, 0);
      renderGutter();
      syncScroll();
      showPosition();
    };

    // The lines to mark, each with its messages, from a compilation: its
    // errors, and its warnings in their own colour.
    P.markErrors = function (diagnostics, warnings) {
      editorErrors = {};
      editorWarnings = {};
      diagnostics.forEach(function (d) {
        (editorErrors[d.line] = editorErrors[d.line] || []).push(d.column + ': ' + d.number + ' ' + d.text);
      });
      (warnings || []).forEach(function (w) {
        (editorWarnings[w.line] = editorWarnings[w.line] || []).push(w.column + ': ' + w.kind + ': ' + w.text);
      });
      renderGutter();
      renderMarks();
    };

    P.renderGutter = renderGutter;

    ui.source.addEventListener('scroll', syncScroll);
    ui.source.addEventListener('input', function () {
      if (Object.keys(editorErrors).length) editorErrors = {};
      if (Object.keys(editorWarnings).length) editorWarnings = {};
      renderGutter();
      showPosition();
      P.saveSoon();
    });
    ['keyup', 'click', 'select', 'focus'].forEach(function (type) { ui.source.addEventListener(type, showPosition); });
    ui.source.addEventListener('keydown', function (event) {
      if (event.key === 'Tab' && !event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey) {
        event.preventDefault();
        if (!document.execCommand('insertText', false, '  ')) ui.source.setRangeText('  ', ui.source.selectionStart, ui.source.selectionEnd, 'end');
      }
    });
    ui.gutter.addEventListener('click', function (event) {
      var line = event.target.getAttribute && event.target.getAttribute('data-line');
      if (line) {
        var first = P.lastCompile && P.lastCompile.found.diagnostics.filter(function (d) { return d.line === Number(line); })[0];
        P.moveCursor(Number(line), first ? first.column : 1);
      }
    });
  };
})(korvalenPage);
