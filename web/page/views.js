// The views: a compilation shown in the console, listing, object file and
// disassembly tabs and the problem list, the disassembly linked to the
// source through the map; a run shown in the output, its state, its error
// line and its profile; and the compiler's files to download.
(function (P) {
  'use strict';
  if (typeof window === 'undefined') return;

  var SHOWN_LIMIT = 1024 * 1024;  // the output view shows this much

  // The source line of each code address, from a map's line records
  // ("line FROM TO LINE", hexadecimal addresses, FROM up to TO exclusive).
  P.parseMap = function (text) {
    var ranges = [];
    String(text).split('\n').forEach(function (record) {
      var m = /^line ([0-9A-F]{4}) ([0-9A-F]{4}) (\d+)$/.exec(record);
      if (m) ranges.push({ from: parseInt(m[1], 16), to: parseInt(m[2], 16), line: Number(m[3]) });
    });
    ranges.sort(function (a, b) { return a.from - b.from; });
    return function lineAt(address) {
      var lo = 0;
      var hi = ranges.length - 1;
      while (lo <= hi) {
        var mid = (lo + hi) >> 1;
        if (address < ranges[mid].from) hi = mid - 1;
        else if (address >= ranges[mid].to) lo = mid + 1;
        else return ranges[mid].line;
      }
      return 0;
    };
  };

  // The profile's lines of one source: "by line of NAME:" and under it one
  // "COUNT  LINE" a line; a Map of line to count.
  P.parseProfile = function (text) {
    var counts = new Map();
    var lines = String(text || '').split('\n');
    var at = -1;
    for (var i = 0; i < lines.length; i++) if (/^by line of .*:$/.test(lines[i])) at = i;
    if (at < 0) return counts;
    for (var j = at + 1; j < lines.length; j++) {
      var m = /^ *(\d+) +(\d+)$/.exec(lines[j]);
      if (!m) break;
      counts.set(Number(m[2]), Number(m[1]));
    }
    return counts;
  };

  P.installViews = function () {
    var ui = P.ui;
    P.lastCompile = null;
    P.currentTab = 'disassembly';
    P.running = false;
    var byLine = new Map();  // source line -> its disassembly lines, once shown
    var linked = { hover: [], select: [] };

    function sourceName() {
      return ui.name.value.trim() || 'program.pas';
    }

    // An edit is compiled once typing pauses, so that its problems are
    // underlined as they are made; any compilation before then takes its place.
    var COMPILE_PAUSE_MS = 400;
    var compileTimer = 0;
    P.compileSoon = function () {
      clearTimeout(compileTimer);
      compileTimer = setTimeout(function () {
        compileTimer = 0;
        if (P.loaded) P.compileEditor();
      }, COMPILE_PAUSE_MS);
    };

    P.compileEditor = function () {
      clearTimeout(compileTimer);
      compileTimer = 0;
      var name = P.utf8(sourceName());
      var started = performance.now();
      var result = P.compile(name, P.utf8(P.sourceText()));
      var compiled = performance.now();
      var found = P.diagnostics(result.listing, result.diagnostics);
      P.lastCompile = { name: name, result: result, found: found, dumped: false, lineAt: P.parseMap(result.map) };
      showCompile();
      var finished = performance.now();
      P.timings.lastCompile = compiled - started;
      P.timings.lastShown = finished - started;
      var count = found.diagnostics.length;
      ui.status.textContent = 'compiled ' + P.editor.lines() + ' lines in ' + (compiled - started).toFixed(1) + ' ms' +
        (count ? ', ' + (found.summary.replace(/^Korvalen Compilation : */, '') || count + ' errors') : '');
      return P.lastCompile;
    };

    function problemWords(d) {
      if (d.severity === 'warning') return P.shown(d.text) + (d.name ? ' [-W' + d.name + ']' : '');
      if (d.severity === 'note') return 'note: ' + P.shown(d.text);
      return (d.number > 0 ? d.number + ' = ' : '') + P.shown(d.text);
    }

    function showCompile() {
      var result = P.lastCompile.result;
      var found = P.lastCompile.found;
      ui.views.console.textContent = P.shown(result.console);
      ui.views.object.textContent = result.object;
      P.lastCompile.dumped = false;
      byLine = new Map();
      if (P.currentTab === 'disassembly') showDisassembly();
      ui.downloads.forEach(function (button) {
        button.disabled = !(button.getAttribute('data-file') === 'map' ? result.map : result.object);
      });
      P.editor.setProfile(null);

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
        if (k.diagnostic !== undefined) data = ' data-error="' + k.diagnostic + '"';
        html.push('<span' + (classes.length ? ' class="' + classes.join(' ') + '"' : '') + data + '>' +
          (P.escapeHtml(P.shown(lines[i])) || ' ') + '\n</span>');
      }
      ui.views.listing.innerHTML = html.join('');
      P.markErrors(result.diagnostics);

      // Every line --diagnostics=gnu writes, in its order; a click goes there.
      var problems = '';
      if (found.diagnostics.length || found.summary.indexOf('Premature') === 0) {
        problems += '<div class="summary bad">' + P.escapeHtml(found.summary || found.diagnostics.length + ' errors') + '</div>';
      } else if (found.summary) {
        problems = '<div class="summary ok">' + P.escapeHtml(found.summary) + '</div>';
      }
      result.diagnostics.forEach(function (d, i) {
        problems += '<button class="diagnostic ' + d.severity + '" data-diagnostic="' + i + '"><span class="where">line ' + d.line +
          ', column ' + d.column + '</span>  ' + P.escapeHtml(problemWords(d)) + '</button>';
      });
      ui.problems.innerHTML = problems;
    }

    // The disassembly, one element a line, each instruction's line tied to
    // its source line through the map (the lines of a case table or a
    // string go with their instruction).
    function showDisassembly() {
      if (!P.lastCompile || P.lastCompile.dumped) return;
      var d = P.dump(P.lastCompile.result.object);
      var text = d.listing + (d.reason ? 'korvalen-dump: ' + P.lastCompile.result.objectName + ': ' + d.reason + '\n' : '');
      var lines = text.split('\n');
      if (lines.length && lines[lines.length - 1] === '') lines.pop();
      var lineAt = P.lastCompile.lineAt;
      var html = new Array(lines.length);
      var current = 0;
      for (var i = 0; i < lines.length; i++) {
        var m = /^  ([0-9A-F]{4})  /.exec(lines[i]);
        if (m) current = lineAt(parseInt(m[1], 16));
        else if (!/^ {6}/.test(lines[i])) current = 0;
        html[i] = '<span' + (current ? ' data-line="' + current + '"' : '') + '>' + (P.escapeHtml(lines[i]) || ' ') + '\n</span>';
      }
      ui.views.disassembly.innerHTML = html.join('');
      byLine = new Map();
      Array.prototype.forEach.call(ui.views.disassembly.children, function (span) {
        var line = Number(span.getAttribute('data-line'));
        if (!line) return;
        if (!byLine.has(line)) byLine.set(line, []);
        byLine.get(line).push(span);
      });
      P.lastCompile.dumped = true;
      linked = { hover: [], select: [] };
      P.onCursorLine(P.editor.place().line);
    }

    // --- the source and the disassembly linked line by line

    function link(kind, line, scroll) {
      linked[kind].forEach(function (span) { span.classList.remove(kind); });
      linked[kind] = byLine.get(line) || [];
      linked[kind].forEach(function (span) { span.classList.add(kind); });
      if (scroll && linked[kind].length && !ui.views.disassembly.hidden) {
        var view = ui.views.disassembly;
        var first = linked[kind][0];
        var last = linked[kind][linked[kind].length - 1];
        var top = first.offsetTop - view.offsetTop;
        var bottom = last.offsetTop - view.offsetTop + last.offsetHeight;
        if (top < view.scrollTop || bottom > view.scrollTop + view.clientHeight) {
          view.scrollTop = Math.max(0, top - view.clientHeight / 3);
        }
      }
    }
    P.onHoverSourceLine = function (line) {
      link('hover', line, true);
      P.editor.setLinked('hover', line && byLine.has(line) ? [line] : []);
    };
    P.onCursorLine = function (line) {
      link('select', line, true);
      P.editor.setLinked('select', line && byLine.has(line) ? [line] : []);
    };
    var hoveredCode = 0;
    ui.views.disassembly.addEventListener('mousemove', function (event) {
      var span = event.target.closest && event.target.closest('#disassembly > span');
      var line = span ? Number(span.getAttribute('data-line')) || 0 : 0;
      if (line === hoveredCode) return;
      hoveredCode = line;
      link('hover', line, false);
      P.editor.setLinked('hover', line ? [line] : []);
      if (line) P.editor.scrollToLine(line);
    });
    ui.views.disassembly.addEventListener('mouseleave', function () {
      hoveredCode = 0;
      link('hover', 0, false);
      P.editor.setLinked('hover', []);
    });
    ui.views.disassembly.addEventListener('click', function (event) {
      var span = event.target.closest && event.target.closest('#disassembly > span[data-line]');
      if (span && !String(window.getSelection()).length) P.moveCursor(Number(span.getAttribute('data-line')), 1);
    });

    // --- the problem list and the listing lead to the source

    function goToDiagnostic(event) {
      var holder = event.target.closest && event.target.closest('[data-diagnostic], [data-error]');
      if (!holder || !P.lastCompile) return;
      var d = holder.hasAttribute('data-error')
        ? P.lastCompile.found.diagnostics[Number(holder.getAttribute('data-error'))]
        : P.lastCompile.result.diagnostics[Number(holder.getAttribute('data-diagnostic'))];
      if (d) P.moveCursor(d.line, d.column);
    }
    ui.problems.addEventListener('click', goToDiagnostic);
    ui.views.listing.addEventListener('click', goToDiagnostic);

    P.selectTab = function (name) {
      P.currentTab = name;
      ui.tabs.forEach(function (tab) {
        var on = tab.getAttribute('data-view') === name;
        tab.setAttribute('aria-selected', on ? 'true' : 'false');
        ui.views[tab.getAttribute('data-view')].hidden = !on;
      });
      if (name === 'disassembly') showDisassembly();
      P.saveSoon();
    };
    ui.tabs.forEach(function (tab) {
      tab.addEventListener('click', function () { P.selectTab(tab.getAttribute('data-view')); });
    });

    // --- the compiler's files, as korvalen -g writes them

    ui.downloads.forEach(function (button) {
      button.addEventListener('click', function () {
        if (!P.lastCompile) return;
        var what = button.getAttribute('data-file');
        var result = P.lastCompile.result;
        var text = what === 'obp' ? result.object : what === 'lst' ? result.listing : result.map;
        var base = P.shown(result.objectName).replace(/\.obp$/, '');
        var link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([P.bytesOf(text, what)], { type: 'application/octet-stream' }));
        link.download = base + '.' + what;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
      });
    });

    // --- running in the page

    P.setRunning = function (on) {
      P.running = on;
      ui.run.disabled = on || !P.loaded;
      ui.stop.disabled = !on;
      if (P.setDebugControls) P.setDebugControls();
    };

    function stepLimit() {
      var text = ui.steps.value.trim();
      if (!/^\d{1,18}$/.test(text)) return null;
      return Number(text);
    }
    P.stepLimit = stepLimit;

    // On a narrow screen the panes stand one under another: the output is
    // brought onto the screen when a run starts and when it ends.
    function showOutputPane() {
      if (window.matchMedia('(max-width: 800px)').matches) ui.outputpane.scrollIntoView({ block: 'nearest' });
    }

    P.runEditor = function () {
      if (P.running || !P.loaded || P.debugging()) return null;
      var steps = stepLimit();
      if (steps === null) {
        ui.runstate.className = 'right bad';
        ui.runstate.textContent = 'the step limit is a whole number (0 for none)';
        showOutputPane();
        return null;
      }
      var compiled = P.compileEditor();
      var output = '';
      var scheduled = false;
      var started = performance.now();
      ui.output.textContent = '';
      ui.runerror.textContent = '';
      ui.runerror.className = '';
      ui.runstate.className = 'right';
      ui.runstate.textContent = 'running…';
      P.setRunning(true);
      P.markRunError(0, '');
      showOutputPane();
      var showOutput = function () {
        scheduled = false;
        ui.output.textContent = output.length > SHOWN_LIMIT
          ? P.shown(output.slice(0, SHOWN_LIMIT)) + '\n… (' + output.length + ' bytes in all; the view shows the first ' + SHOWN_LIMIT + ')'
          : P.shown(output);
        ui.output.scrollTop = ui.output.scrollHeight;
      };
      var profiled = ui.profile.checked;
      return P.startRun(compiled.result.object, P.utf8(ui.input.value), steps, compiled.result.map, compiled.result.objectName,
        function (chunk) {
          output += chunk;
          if (!scheduled) { scheduled = true; requestAnimationFrame(showOutput); }
        }, profiled).then(function (report) {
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
        ui.runerror.textContent = P.shown(report.error);
        var at = / at line (\d+) of /.exec(report.error);
        if (at && P.lastCompile === compiled) {
          ui.runerror.className = 'line';
          ui.runerror.setAttribute('data-line', at[1]);
          ui.runerror.title = 'show line ' + at[1];
          var what = /run-time error: (.*?) at line \d+ of /.exec(report.error);
          P.markRunError(Number(at[1]), 'run-time error: ' + P.shown(what ? what[1] : report.error));
        }
        if (profiled && P.lastCompile === compiled) P.editor.setProfile(P.parseProfile(report.profile));
        showOutputPane();
        return report;
      }, function (error) {
        output = error.output || output;
        showOutput();
        ui.runstate.className = 'right bad';
        ui.runstate.textContent = error.stopped ? 'stopped' : 'failed';
        ui.runerror.textContent = error.message;
        return null;
      }).then(function (report) {
        P.setRunning(false);
        return report;
      });
    };

    ui.runerror.addEventListener('click', function () {
      var line = ui.runerror.getAttribute('data-line');
      if (ui.runerror.className === 'line' && line) P.moveCursor(Number(line), 1);
    });
  };
})(korvalenPage);
