// The views: a compilation shown in the console, listing, object file and
// disassembly tabs and the problem list; a run shown in the output, its
// state and its error line.
(function (P) {
  'use strict';
  if (typeof window === 'undefined') return;

  var SHOWN_LIMIT = 1024 * 1024;  // the output view shows this much

  P.installViews = function () {
    var ui = P.ui;
    P.lastCompile = null;
    P.currentTab = 'console';
    P.running = false;

    function sourceName() {
      return ui.name.value.trim() || 'program.pas';
    }

    P.compileEditor = function () {
      var name = P.utf8(sourceName());
      var started = performance.now();
      var result = P.compile(name, P.utf8(ui.source.value));
      var compiled = performance.now();
      var found = P.diagnostics(result.listing, result.diagnostics);
      P.lastCompile = { name: name, result: result, found: found, dumped: false };
      showCompile();
      var finished = performance.now();
      P.timings.lastCompile = compiled - started;
      P.timings.lastShown = finished - started;
      var count = found.diagnostics.length;
      ui.status.textContent = 'compiled ' + P.lineCount(ui.source.value) + ' lines in ' + (compiled - started).toFixed(1) + ' ms' +
        (count ? ', ' + (found.summary.replace(/^Korvalen Compilation : */, '') || count + ' errors') : '');
      return P.lastCompile;
    };

    function showCompile() {
      var result = P.lastCompile.result;
      var found = P.lastCompile.found;
      ui.views.console.textContent = P.shown(result.console);
      ui.views.object.textContent = result.object;
      P.lastCompile.dumped = false;
      if (P.currentTab === 'disassembly') showDisassembly();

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
          (P.escapeHtml(P.shown(lines[i])) || ' ') + '\n</span>');
      }
      ui.views.listing.innerHTML = html.join('');
      P.markErrors(found.diagnostics, result.warnings);

      var problems = '';
      if (found.diagnostics.length || found.summary.indexOf('Premature') === 0) {
        problems += '<div class="summary bad">' + P.escapeHtml(found.summary || found.diagnostics.length + ' errors') + '</div>';
        found.diagnostics.forEach(function (d, i) {
          problems += '<button class="diagnostic" data-diagnostic="' + i + '"><span class="where">line ' + d.line +
            ', column ' + d.column + '</span>  ' + d.number + ' = ' + P.escapeHtml(P.shown(d.text)) + '</button>';
        });
      } else if (found.summary) {
        problems = '<div class="summary ok">' + P.escapeHtml(found.summary) + '</div>';
      }
      // The warnings after the errors, a note with the warning before it.
      result.warnings.forEach(function (w, i) {
        var note = w.kind === 'note';
        problems += '<button class="diagnostic ' + (note ? 'note' : 'warning') + '" data-warning="' + i + '">' +
          '<span class="where">line ' + w.line + ', column ' + w.column + '</span>  ' + (note ? 'note: ' : '') +
          P.escapeHtml(P.shown(w.text)) + (w.name ? ' [-W' + P.escapeHtml(w.name) + ']' : '') + '</button>';
      });
      ui.problems.innerHTML = problems;
    }

    function showDisassembly() {
      if (!P.lastCompile || P.lastCompile.dumped) return;
      var d = P.dump(P.lastCompile.result.object);
      ui.views.disassembly.textContent = d.listing +
        (d.reason ? 'korvalen-dump: ' + P.lastCompile.result.objectName + ': ' + d.reason + '\n' : '');
      P.lastCompile.dumped = true;
    }

    function goToDiagnostic(event) {
      var holder = event.target.closest && event.target.closest('[data-diagnostic], [data-warning]');
      if (!holder || !P.lastCompile) return;
      var d = holder.hasAttribute('data-warning')
        ? P.lastCompile.result.warnings[Number(holder.getAttribute('data-warning'))]
        : P.lastCompile.found.diagnostics[Number(holder.getAttribute('data-diagnostic'))];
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

    // --- running in the page

    P.setRunning = function (on) {
      P.running = on;
      ui.run.disabled = on || !P.loaded;
      ui.stop.disabled = !on;
    };

    function stepLimit() {
      var text = ui.steps.value.trim();
      if (!/^\d{1,18}$/.test(text)) return null;
      return Number(text);
    }

    P.runEditor = function () {
      if (P.running || !P.loaded) return null;
      var steps = stepLimit();
      if (steps === null) {
        ui.runstate.className = 'right bad';
        ui.runstate.textContent = 'the step limit is a whole number (0 for none)';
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
      var showOutput = function () {
        scheduled = false;
        ui.output.textContent = output.length > SHOWN_LIMIT
          ? P.shown(output.slice(0, SHOWN_LIMIT)) + '\n… (' + output.length + ' bytes in all; the view shows the first ' + SHOWN_LIMIT + ')'
          : P.shown(output);
        ui.output.scrollTop = ui.output.scrollHeight;
      };
      return P.startRun(compiled.result.object, P.utf8(ui.input.value), steps, compiled.result.map, compiled.result.objectName,
        function (chunk) {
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
        ui.runerror.textContent = P.shown(report.error);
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
