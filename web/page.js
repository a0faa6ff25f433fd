// The playground: this script follows the module's loader in korvalen.js.
// In the page it drives the editor, the result tabs and the run, and offers
// window.korvalen to other scripts; in the run worker (the same file) it runs
// object files on the machine, away from the page so the page stays
// responsive and a run can be stopped.
//
// Texts cross into the module as bytes, one character per byte (codes 0 to
// 255), just as the tools read and write files: korvalen.compile and
// korvalen.run take and give such byte strings, the page passes the editor's
// text in UTF-8 and shows results decoded from UTF-8 where they are valid.
(function () {
  'use strict';

  // The module's result slots (glue.cpp numbers them the same way).
  var SLOT = { object: 0, listing: 1, console: 2, map: 3, dump: 4, dumpReason: 5, error: 6, diagnostics: 7, objectName: 8 };

  function bytesOf(text, what) {
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) {
      var code = text.charCodeAt(i);
      if (code > 255) {
        throw new TypeError(what + ': character ' + i + ' (U+' + code.toString(16).toUpperCase() +
          ') is not a byte; texts are one character per byte, korvalen.utf8(text) gives that form');
      }
      bytes[i] = code;
    }
    return bytes;
  }

  function textOf(heap, pointer, length) {
    var parts = [];
    for (var at = 0; at < length; at += 8192) {
      parts.push(String.fromCharCode.apply(null, heap.subarray(pointer + at, pointer + Math.min(length, at + 8192))));
    }
    return parts.join('');
  }

  // Copies byte strings into the module's memory for one call, then frees them.
  function withBuffers(texts, what, call) {
    var arrays = texts.map(function (text, i) { return bytesOf(text, what[i]); });
    var pointers = arrays.map(function (bytes) { return Module._malloc(Math.max(1, bytes.length)); });
    try {
      arrays.forEach(function (bytes, i) { Module.HEAPU8.set(bytes, pointers[i]); });
      return call(pointers, arrays.map(function (bytes) { return bytes.length; }));
    } finally {
      pointers.forEach(function (pointer) { Module._free(pointer); });
    }
  }

  function slot(number) {
    return textOf(Module.HEAPU8, Module._kv_text(number), Module._kv_textlength(number));
  }

  if (typeof window === 'undefined') {
    runWorker();
  } else {
    runPage();
  }

  // ---------------------------------------------------------------- worker

  function runWorker() {
    var started = false;
    var waiting = [];
    var current = 0;
    Module.onOutput = function (pointer, length) {
      self.postMessage({ type: 'output', id: current, text: textOf(Module.HEAPU8, pointer, length) });
    };
    self.onmessage = function (event) {
      var message = event.data;
      if (message.type === 'module') {
        korvalenWasm.give(message.module);
      } else if (message.type === 'run') {
        if (started) runOne(message); else waiting.push(message);
      }
    };
    korvalenRuntime.then(function () {
      started = true;
      self.postMessage({ type: 'ready' });
      waiting.splice(0).forEach(runOne);
    });

    function runOne(message) {
      current = message.id;
      try {
        var status = withBuffers([message.object, message.input, message.map, message.name],
          ['object', 'input', 'map', 'name'], function (p, n) {
            return Module._kv_run(p[0], n[0], p[1], n[1], p[2], n[2], p[3], n[3], message.steps);
          });
        self.postMessage({ type: 'done', id: message.id, status: status, error: slot(SLOT.error), steps: Module._kv_steps() });
      } catch (error) {
        self.postMessage({ type: 'failed', id: message.id, message: String((error && error.message) || error) });
      }
    }
  }

  // ------------------------------------------------------------------ page

  function runPage() {
    var STORE = 'korvalen.playground';
    var OUTPUT_LIMIT = 32 * 1024 * 1024;   // a runaway writer is stopped here
    var SHOWN_LIMIT = 1024 * 1024;         // the output view shows this much
    var scriptUrl = document.currentScript ? document.currentScript.src : 'korvalen.js';
    var utf8Decoder = new TextDecoder('utf-8', { fatal: true });
    var utf8Encoder = new TextEncoder();

    var $ = function (id) { return document.getElementById(id); };
    var ui = {
      source: $('source'), gutter: $('gutter'), marks: $('marks'), position: $('position'),
      examples: $('examples'), name: $('name'), compile: $('compile'), run: $('run'), stop: $('stop'),
      steps: $('steps'), status: $('status'), problems: $('problems'), input: $('input'),
      output: $('output'), runerror: $('runerror'), runstate: $('runstate'),
      views: { console: $('console'), listing: $('listing'), object: $('object'), disassembly: $('disassembly') },
      tabs: Array.prototype.slice.call(document.querySelectorAll('.tabs button'))
    };

    var timings = {};
    var loaded = false;
    var resolveReady;
    var ready = new Promise(function (resolve) { resolveReady = resolve; });

    // --- conversions

    function utf8(text) {
      var bytes = utf8Encoder.encode(String(text));
      return textOf(bytes, 0, bytes.length);
    }

    // A byte string as text to show: decoded from UTF-8 when it is that.
    function shown(bytes) {
      if (!/[\x80-\xff]/.test(bytes)) return bytes;
      try {
        return utf8Decoder.decode(bytesOf(bytes, 'text'));
      } catch (error) {
        return bytes;
      }
    }

    function escapeHtml(text) {
      return text.replace(/[&<>"]/g, function (c) {
        return c === '&' ? '&amp;' : c === '<' ? '&lt;' : c === '>' ? '&gt;' : '&quot;';
      });
    }

    // korvalen's object file name for a source name: the file-name part cut
    // at its first "." (a leading one not counting), with ".obp".
    // --- the compiler, on the page's thread: compile returns at once

    // The maps of recent compilations, so a run of their object files names
    // source lines.
    var recent = [];
    function remember(object, map, name) {
      recent = recent.filter(function (entry) { return entry.object !== object; });
      recent.unshift({ object: object, map: map, name: name });
      recent.length = Math.min(recent.length, 8);
    }
    function recall(object) {
      for (var i = 0; i < recent.length; i++) if (recent[i].object === object) return recent[i];
      return null;
    }

    function requireLoaded() {
      if (!loaded) throw new Error('korvalen: the compiler is still loading; wait for korvalen.ready');
    }

    function compile(name, source) {
      requireLoaded();
      name = String(name);
      source = String(source);
      var status = withBuffers([name, source], ['name', 'source'], function (p, n) {
        return Module._kv_compile(p[0], n[0], p[1], n[1]);
      });
      var result = { object: slot(SLOT.object), listing: slot(SLOT.listing), console: slot(SLOT.console), map: slot(SLOT.map),
        diagnostics: slot(SLOT.diagnostics).split('\n').filter(Boolean).map(function (line) {
          var f = line.split('\t');
          return { line: Number(f[0]), column: Number(f[1]), number: Number(f[2]), text: f.slice(3).join('\t') };
        }),
        objectName: slot(SLOT.objectName) };
      if (status === 0) remember(result.object, result.map, result.objectName);
      return result;
    }

    function dump(object) {
      requireLoaded();
      var status = withBuffers([String(object)], ['object'], function (p, n) { return Module._kv_dump(p[0], n[0]); });
      return { listing: slot(SLOT.dump), reason: status === 0 ? '' : slot(SLOT.dumpReason) };
    }

    // The listing's lines by kind, for its view: source lines (those with
    // errors marked), marker lines and message lines tied to the compiler's
    // diagnostics (one message a diagnostic, in their order, under the line
    // they belong to), page breaks, and the rest. The errors themselves, with
    // their columns, are the compiler's diagnostics; a premature end is the
    // summary.
    function diagnostics(listing, found) {
      var lines = String(listing).split('\n');
      var errors = found.filter(function (d) { return d.number > 0; });
      var premature = found.some(function (d) { return d.number === 0; });
      var kinds = [];
      var errorLines = {};
      errors.forEach(function (d) { errorLines[d.line] = true; });
      var current = 0;
      var next = 0;
      var inBlock = false;
      var summary = premature ? 'Premature END of source file' : '';
      for (var i = 0; i < lines.length; i++) {
        var line = lines[i];
        var match;
        if ((match = /^ +(\d+): /.exec(line))) {
          current = Number(match[1]);
          inBlock = false;
          kinds.push({ kind: 'source', line: current });
        } else if (line.lastIndexOf(' **** ', 0) === 0 && next < errors.length) {
          inBlock = true;
          kinds.push({ kind: 'marker', diagnostic: next });
        } else if (inBlock && /^ +\d+ = /.test(line) && next < errors.length) {
          kinds.push({ kind: 'message', diagnostic: next });
          next += 1;
        } else if (line.charAt(0) === '\f') {
          kinds.push({ kind: 'page' });
        } else {
          if (/^ ?Korvalen Compilation/.test(line)) summary = line.trim();
          kinds.push({ kind: 'other' });
        }
      }
      kinds.forEach(function (k) { if (k.kind === 'source' && errorLines[k.line]) k.kind = 'errline'; });
      return { diagnostics: errors, lines: kinds, summary: summary };
    }

    // --- the machine, in a worker

    var worker = null;
    var pending = new Map();
    var nextId = 1;

    function ensureWorker() {
      if (worker) return worker;
      var w = new Worker(scriptUrl);
      w.onmessage = function (event) { onWorkerMessage(w, event.data); };
      w.onerror = function (event) {
        if (w !== worker) return;
        event.preventDefault();
        stop('the run worker failed: ' + (event.message || 'unknown error'));
      };
      korvalenWasm.compiled.then(function (module) { w.postMessage({ type: 'module', module: module }); });
      worker = w;
      return w;
    }

    function onWorkerMessage(w, message) {
      if (w !== worker) return;
      if (message.type === 'ready') {
        if (timings.worker === undefined) timings.worker = performance.now();
        return;
      }
      var run = pending.get(message.id);
      if (!run) return;
      if (message.type === 'output') {
        run.chunks.push(message.text);
        run.size += message.text.length;
        if (run.onOutput) run.onOutput(message.text);
        if (run.size > OUTPUT_LIMIT) stop('stopped: the output passed ' + OUTPUT_LIMIT / 1048576 + ' MiB');
      } else if (message.type === 'done') {
        pending.delete(message.id);
        run.resolve({ output: run.chunks.join(''), error: message.error.replace(/\n$/, ''), status: message.status, steps: message.steps });
      } else if (message.type === 'failed') {
        pending.delete(message.id);
        var error = new Error('the machine failed: ' + message.message);
        error.output = run.chunks.join('');
        run.reject(error);
        restartWorker();
      }
    }

    function restartWorker() {
      if (worker) worker.terminate();
      worker = null;
      ensureWorker();
    }

    // Ends every run under way (their promises reject with an Error whose
    // stopped is true and output holds what had come out); a fresh worker
    // takes the next run. Whether a run was under way.
    function stop(reason) {
      var had = pending.size > 0;
      var runs = Array.from(pending.values());
      pending.clear();
      restartWorker();
      runs.forEach(function (run) {
        var error = new Error(reason || 'run stopped');
        error.stopped = true;
        error.output = run.chunks.join('');
        run.reject(error);
      });
      return had;
    }

    function startRun(object, input, steps, map, name, onOutput) {
      return new Promise(function (resolve, reject) {
        object = String(object);
        input = input === undefined || input === null ? '' : String(input);
        steps = steps === undefined || steps === null ? 0 : Number(steps);
        if (!(steps >= 0) || Math.floor(steps) !== steps || steps > 1e18) {
          throw new RangeError('steps: a whole number of instructions, 0 for no limit');
        }
        bytesOf(object, 'object');
        bytesOf(input, 'input');
        var known = recall(object);
        map = map === undefined || map === null ? (known ? known.map : '') : String(map);
        bytesOf(map, 'map');
        name = name || (known ? known.name : 'program.obp');
        var id = nextId++;
        pending.set(id, { resolve: resolve, reject: reject, chunks: [], size: 0, onOutput: onOutput });
        ensureWorker().postMessage({ type: 'run', id: id, object: object, input: input, steps: steps, map: map, name: name });
      });
    }

    // korvalen.run: the object file run as korvalen-run runs it, with the map
    // of the compilation that made it (or MAP when given).
    function run(object, input, steps, map) {
      return startRun(object, input, steps, map, null, null);
    }

    // --- the editor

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
    var editorErrors = {};   // line -> its messages, until the text changes
    var gutterState = '';

    function lineCount(text) {
      var n = 1;
      for (var i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n', i + 1)) n += 1;
      return n;
    }

    function renderGutter() {
      var n = lineCount(ui.source.value);
      var state = n + ':' + Object.keys(editorErrors).join(',');
      if (state === gutterState) return;
      gutterState = state;
      var parts = new Array(n);
      for (var i = 1; i <= n; i++) {
        parts[i - 1] = editorErrors[i]
          ? '<span class="bad" data-line="' + i + '" title="' + escapeHtml(editorErrors[i].join('\n')) + '">' + i + '</span>'
          : String(i);
      }
      ui.gutter.innerHTML = parts.join('\n');
    }

    function renderMarks() {
      var html = '';
      Object.keys(editorErrors).forEach(function (line) {
        html += '<div style="top:' + (padTop + (line - 1) * lineHeight) + 'px"></div>';
      });
      var here = cursorPlace().line;
      html += '<div class="here" style="top:' + (padTop + (here - 1) * lineHeight) + 'px;' +
        (editorErrors[here] ? 'display:none' : '') + '"></div>';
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
      return { line: lineCount(text.slice(0, lineStart)), column: at - lineStart + 1 };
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

    function moveCursor(line, column) {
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
    }

    function setSource(text) {
      ui.source.value = text;
      editorErrors = {};
      ui.source.scrollTop = 0;
      ui.source.setSelectionRange(0, 0);
      renderGutter();
      syncScroll();
      showPosition();
    }

    ui.source.addEventListener('scroll', syncScroll);
    ui.source.addEventListener('input', function () {
      if (Object.keys(editorErrors).length) editorErrors = {};
      renderGutter();
      showPosition();
      saveSoon();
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
        var first = lastCompile && lastCompile.found.diagnostics.filter(function (d) { return d.line === Number(line); })[0];
        moveCursor(Number(line), first ? first.column : 1);
      }
    });

    // --- compiling in the page

    var lastCompile = null;
    var currentTab = 'console';

    function sourceName() {
      return ui.name.value.trim() || 'program.pas';
    }

    function compileEditor() {
      var name = utf8(sourceName());
      var started = performance.now();
      var result = compile(name, utf8(ui.source.value));
      var compiled = performance.now();
      var found = diagnostics(result.listing, result.diagnostics);
      lastCompile = { name: name, result: result, found: found, dumped: false };
      showCompile();
      var finished = performance.now();
      timings.lastCompile = compiled - started;
      timings.lastShown = finished - started;
      var count = found.diagnostics.length;
      ui.status.textContent = 'compiled ' + lineCount(ui.source.value) + ' lines in ' + (compiled - started).toFixed(1) + ' ms' +
        (count ? ', ' + (found.summary.replace(/^Korvalen Compilation : */, '') || count + ' errors') : '');
      return lastCompile;
    }

    function showCompile() {
      var result = lastCompile.result;
      var found = lastCompile.found;
      ui.views.console.textContent = shown(result.console);
      ui.views.object.textContent = result.object;
      lastCompile.dumped = false;
      if (currentTab === 'disassembly') showDisassembly();

      var lines = result.listing.split('\n');
      if (lines.length && lines[lines.length - 1] === '') lines.pop();
      var html = [];
      var pageNext = false;
      for (var i = 0; i < lines.length; i++) {
        var k = found.lines[i];
        if (k.kind === 'page') { pageNext = true; continue; }
        var classes = [];
        var data = '';
        if (pageNext) { classes.push('page'); pageNext = false; }
        if (k.kind === 'errline' || k.kind === 'marker' || k.kind === 'message') classes.push(k.kind);
        if (k.diagnostic !== undefined) data = ' data-diagnostic="' + k.diagnostic + '"';
        html.push('<span' + (classes.length ? ' class="' + classes.join(' ') + '"' : '') + data + '>' +
          (escapeHtml(shown(lines[i])) || ' ') + '\n</span>');
      }
      ui.views.listing.innerHTML = html.join('');

      editorErrors = {};
      found.diagnostics.forEach(function (d) {
        (editorErrors[d.line] = editorErrors[d.line] || []).push(d.column + ': ' + d.number + ' ' + d.text);
      });
      renderGutter();
      renderMarks();

      var problems = '';
      if (found.diagnostics.length || found.summary.indexOf('Premature') === 0) {
        problems += '<div class="summary bad">' + escapeHtml(found.summary || found.diagnostics.length + ' errors') + '</div>';
        found.diagnostics.forEach(function (d, i) {
          problems += '<button class="diagnostic" data-diagnostic="' + i + '"><span class="where">line ' + d.line +
            ', column ' + d.column + '</span>  ' + d.number + ' = ' + escapeHtml(shown(d.text)) + '</button>';
        });
      } else if (found.summary) {
        problems = '<div class="summary ok">' + escapeHtml(found.summary) + '</div>';
      }
      ui.problems.innerHTML = problems;
    }

    function showDisassembly() {
      if (!lastCompile || lastCompile.dumped) return;
      var d = dump(lastCompile.result.object);
      ui.views.disassembly.textContent = d.listing +
        (d.reason ? 'korvalen-dump: ' + lastCompile.result.objectName + ': ' + d.reason + '\n' : '');
      lastCompile.dumped = true;
    }

    function goToDiagnostic(event) {
      var holder = event.target.closest && event.target.closest('[data-diagnostic]');
      if (!holder || !lastCompile) return;
      var d = lastCompile.found.diagnostics[Number(holder.getAttribute('data-diagnostic'))];
      if (d) moveCursor(d.line, d.column);
    }
    ui.problems.addEventListener('click', goToDiagnostic);
    ui.views.listing.addEventListener('click', goToDiagnostic);

    function selectTab(name) {
      currentTab = name;
      ui.tabs.forEach(function (tab) {
        var on = tab.getAttribute('data-view') === name;
        tab.setAttribute('aria-selected', on ? 'true' : 'false');
        ui.views[tab.getAttribute('data-view')].hidden = !on;
      });
      if (name === 'disassembly') showDisassembly();
      saveSoon();
    }
    ui.tabs.forEach(function (tab) {
      tab.addEventListener('click', function () { selectTab(tab.getAttribute('data-view')); });
    });

    // --- running in the page

    var running = false;

    function setRunning(on) {
      running = on;
      ui.run.disabled = on || !loaded;
      ui.stop.disabled = !on;
    }

    function stepLimit() {
      var text = ui.steps.value.trim();
      if (!/^\d{1,18}$/.test(text)) return null;
      return Number(text);
    }

    function runEditor() {
      if (running || !loaded) return null;
      var steps = stepLimit();
      if (steps === null) {
        ui.runstate.className = 'right bad';
        ui.runstate.textContent = 'the step limit is a whole number (0 for none)';
        return null;
      }
      var compiled = compileEditor();
      var output = '';
      var scheduled = false;
      var started = performance.now();
      ui.output.textContent = '';
      ui.runerror.textContent = '';
      ui.runerror.className = '';
      ui.runstate.className = 'right';
      ui.runstate.textContent = 'running…';
      setRunning(true);
      var showOutput = function () {
        scheduled = false;
        ui.output.textContent = output.length > SHOWN_LIMIT
          ? shown(output.slice(0, SHOWN_LIMIT)) + '\n… (' + output.length + ' bytes in all; the view shows the first ' + SHOWN_LIMIT + ')'
          : shown(output);
        ui.output.scrollTop = ui.output.scrollHeight;
      };
      return startRun(compiled.result.object, utf8(ui.input.value), steps, compiled.result.map, compiled.result.objectName, function (chunk) {
        output += chunk;
        if (!scheduled) { scheduled = true; requestAnimationFrame(showOutput); }
      }).then(function (report) {
        output = report.output;
        showOutput();
        var took = (performance.now() - started).toFixed(0) + ' ms';
        var words = report.status === 0 ? 'ended'
          : report.status === 1 ? 'not run'
          : report.status === 2 ? 'could not run'
          : /step limit reached/.test(report.error) ? 'stopped by the step limit' : 'run-time error';
        ui.runstate.className = 'right ' + (report.status === 0 ? 'ok' : 'bad');
        ui.runstate.textContent = words + ' (status ' + report.status + ')' +
          (report.status === 0 || report.status === 3 ? ' after ' + report.steps + ' instructions, ' + took : '');
        ui.runerror.textContent = shown(report.error);
        var at = / at line (\d+) of /.exec(report.error);
        if (at) {
          ui.runerror.className = 'line';
          ui.runerror.setAttribute('data-line', at[1]);
          ui.runerror.title = 'show line ' + at[1];
        }
        return report;
      }, function (error) {
        output = error.output || output;
        showOutput();
        ui.runstate.className = 'right bad';
        ui.runstate.textContent = error.stopped ? 'stopped' : 'failed';
        ui.runerror.textContent = error.message;
        return null;
      }).then(function (report) {
        setRunning(false);
        return report;
      });
    }

    ui.runerror.addEventListener('click', function () {
      var line = ui.runerror.getAttribute('data-line');
      if (ui.runerror.className === 'line' && line) moveCursor(Number(line), 1);
    });

    // --- buttons and keys

    ui.compile.addEventListener('click', function () { if (loaded) compileEditor(); });
    ui.run.addEventListener('click', function () { runEditor(); });
    ui.stop.addEventListener('click', function () { stop('run stopped'); });
    document.addEventListener('keydown', function (event) {
      if ((event.ctrlKey || event.metaKey) && event.key === 'Enter') {
        event.preventDefault();
        runEditor();
      } else if ((event.ctrlKey || event.metaKey) && (event.key === 's' || event.key === 'S')) {
        event.preventDefault();
        save();
        if (loaded) compileEditor();
      } else if (event.key === 'Escape' && running) {
        stop('run stopped');
      }
    });

    // --- the examples

    function loadExample(name) {
      return fetch('examples/' + encodeURIComponent(name)).then(function (response) {
        if (!response.ok) throw new Error('examples/' + name + ': ' + response.status);
        return response.arrayBuffer();
      }).then(function (buffer) {
        var bytes = new Uint8Array(buffer);
        setSource(shown(textOf(bytes, 0, bytes.length)));
        ui.name.value = name;
        ui.examples.value = name;
        save();
      });
    }

    ui.examples.addEventListener('change', function () {
      var name = ui.examples.value;
      if (!name) return;
      loadExample(name).then(function () {
        if (loaded) compileEditor();
      }).catch(function (error) { ui.status.textContent = String(error.message || error); });
    });

    var examplesListed = fetch('examples/index.json').then(function (response) {
      return response.ok ? response.json() : [];
    }).then(function (names) {
      names.forEach(function (name) {
        var option = document.createElement('option');
        option.value = name;
        option.textContent = name.replace(/\.pas$/, '');
        ui.examples.appendChild(option);
      });
      return names;
    }).catch(function () { return []; });

    // --- the page's state across reloads

    var saveTimer = 0;
    function save() {
      clearTimeout(saveTimer);
      saveTimer = 0;
      try {
        localStorage.setItem(STORE, JSON.stringify({
          version: 1, name: ui.name.value, source: ui.source.value, input: ui.input.value,
          steps: ui.steps.value, tab: currentTab, example: ui.examples.value
        }));
      } catch (error) {
        // Storage may be full or refused; the page works on without it.
      }
    }
    function saveSoon() {
      clearTimeout(saveTimer);
      saveTimer = setTimeout(save, 250);
    }
    ['input', 'change'].forEach(function (type) {
      [ui.input, ui.name, ui.steps].forEach(function (field) { field.addEventListener(type, saveSoon); });
    });
    window.addEventListener('pagehide', save);
    window.addEventListener('beforeunload', save);
    document.addEventListener('visibilitychange', function () { if (document.visibilityState === 'hidden') save(); });

    function restore() {
      var state = null;
      try { state = JSON.parse(localStorage.getItem(STORE) || 'null'); } catch (error) { state = null; }
      if (!state || typeof state.source !== 'string') return null;
      ui.name.value = state.name || 'program.pas';
      ui.input.value = state.input || '';
      if (state.steps) ui.steps.value = state.steps;
      setSource(state.source);
      if (state.tab && ui.views[state.tab]) selectTab(state.tab);
      return state;
    }

    // --- start: the saved text or the first example, compiled as soon as
    // the module is there

    var restored = restore();
    var sourceThere = restored
      ? examplesListed.then(function () { if (restored.example) ui.examples.value = restored.example; })
      : examplesListed.then(function (names) {
          return names.length ? loadExample(names.indexOf('hello.pas') >= 0 ? 'hello.pas' : names[0]) : null;
        }).catch(function () { return null; });
    renderGutter();

    Module.onLoadFailure = function (error) {
      ui.status.textContent = 'the compiler could not be loaded: ' + error;
    };

    Promise.all([korvalenRuntime, sourceThere]).then(function () {
      timings.module = performance.now();
      loaded = true;
      ui.compile.disabled = false;
      setRunning(false);
      ensureWorker();
      var first = compileEditor();
      timings.firstCompile = timings.lastCompile;
      timings.ready = performance.now();
      ui.status.textContent += ' · ready in ' + timings.ready.toFixed(0) + ' ms';
      document.body.setAttribute('data-ready', 'true');
      resolveReady(first.result);
    });

    window.korvalen = {
      compile: compile,
      run: run,
      stop: stop,
      dump: dump,
      diagnostics: diagnostics,
      utf8: utf8,
      text: shown,
      ready: ready,
      timings: timings
    };
  }
})();
