// The debugger in the page: one session of the machine's debugger (the
// same DEBUGSESSION korvalen-run --debug and korvalen-dap drive) in the run
// worker, so that the page stays responsive; the program runs in slices,
// so that a pause or a stop is taken between two of them. The page's side
// sets the breakpoints from the editor's gutter, resumes by continue, step
// over, step into and step out, and shows each stop: the current line in
// the editor, the chain of calls, and the variables a frame sees.
(function (P) {
  'use strict';

  // Resumption modes and stop reasons by the numbers glue.cpp uses.
  var MODE = { 'continue': 0, into: 1, over: 2, out: 3 };
  var STOPPEDPAUSE = 4;

  // --- in the worker

  P.debugWorker = function (message, setCurrent) {
    var session = P.workerSession ||
      (P.workerSession = { id: 0, running: false, mode: 0, pauseWanted: false, slice: 100000, chain: 0 });
    var channel = P.workerChannel;
    if (!channel) {
      // Slices follow one another through a message to itself, which lets
      // the page's messages (pause, stop) in between, with no timer's delay;
      // each resumption's chain of slices has its number, so that one left
      // over from a session closed does not run on.
      channel = P.workerChannel = new MessageChannel();
      channel.port1.onmessage = function (event) { if (event.data === session.chain) slice(session); };
    }

    function post(type, fields) {
      var out = { type: type, id: session.id };
      for (var key in fields) out[key] = fields[key];
      self.postMessage(out);
    }

    function report() { return JSON.parse(P.slot(P.SLOT.debug)); }

    // One slice of the resumption under way; the next is asked for unless
    // the run stopped.
    function slice(s) {
      if (!s.running) return;
      if (s.pauseWanted) {
        s.running = false;
        Module._kv_debugpaused();
        post('debugstop', { stop: report() });
        return;
      }
      setCurrent(s.id);
      var started = performance.now();
      var reason;
      try {
        reason = Module._kv_debugresume(s.mode, s.slice);
      } catch (error) {
        s.running = false;
        post('debugfailed', { message: String((error && error.message) || error) });
        return;
      }
      // Slices of about 20 ms: short enough for a pause to be taken at once.
      var took = performance.now() - started;
      if (took < 10 && s.slice < 20000000) s.slice *= 2;
      else if (took > 40 && s.slice > 10000) s.slice = Math.floor(s.slice / 2);
      if (reason === STOPPEDPAUSE) {
        channel.port2.postMessage(s.chain);
        return;
      }
      s.running = false;
      post('debugstop', { stop: report() });
    }

    function resume(mode) {
      session.mode = mode;
      session.running = true;
      session.pauseWanted = false;
      session.chain += 1;
      channel.port2.postMessage(session.chain);
    }

    function setBreaks(lines) {
      P.withBuffers([lines.join(' ')], ['lines'], function (p, n) { Module._kv_debugbreaks(p[0], n[0]); });
      return report();
    }

    try {
      if (message.type === 'debugopen') {
        session.id = message.id;
        session.running = false;
        setCurrent(message.id);
        var failed = P.withBuffers([message.object, message.map, message.name, message.source, message.input],
          ['object', 'map', 'name', 'source', 'input'], function (p, n) {
            return Module._kv_debugopen(p[0], n[0], p[1], n[1], p[2], n[2], p[3], n[3], p[4], n[4], message.steps);
          });
        if (failed) {
          post('debugfailed', { message: P.slot(P.SLOT.error) });
          return;
        }
        post('debugbreaks', { breaks: setBreaks(message.breaks) });
        resume(message.mode);
      } else if (message.id !== session.id) {
        return;  // a session ended already
      } else if (message.type === 'debugbreaks') {
        post('debugbreaks', { breaks: setBreaks(message.breaks) });
      } else if (message.type === 'debugresume') {
        if (!session.running) resume(message.mode);
      } else if (message.type === 'debugpause') {
        if (session.running) session.pauseWanted = true;
      } else if (message.type === 'debugframe') {
        Module._kv_debugframe(message.frame);
        post('debugframe', { ask: message.ask, scopes: report() });
      } else if (message.type === 'debugparts') {
        Module._kv_debugparts(message.place[0], message.place[1], 0, message.count);
        post('debugparts', { ask: message.ask, parts: report() });
      } else if (message.type === 'debugclose') {
        session.running = false;
        session.id = 0;
        Module._kv_debugclose();
      }
    } catch (error) {
      session.running = false;
      post('debugfailed', { message: String((error && error.message) || error) });
    }
  };

  if (typeof window === 'undefined') return;

  // --- the page's side

  var PARTS_SHOWN = 200;  // of a long array, the first so many elements
  var OUTPUT_LIMIT = 32 * 1024 * 1024;  // a runaway writer is stopped here, as in a run
  var SHOWN_LIMIT = 1024 * 1024;  // the output view shows this much
  var nextSession = 1;
  var nextAsk = 1;
  var asks = new Map();
  var session = null;  // {id, compiled, stop, frame, output, running}

  P.debugging = function () { return session !== null; };

  function send(message) {
    message.id = session.id;
    P.ensureWorker().postMessage(message);
  }

  // A question to the worker about the stop it stands at: a Promise of the answer.
  function ask(message) {
    return new Promise(function (resolve) {
      message.ask = nextAsk++;
      asks.set(message.ask, resolve);
      send(message);
    });
  }

  // A worker replaced (after a failure) takes the session with it.
  P.onWorkerRestart = function () {
    if (!session) return;
    endSession();
    P.ui.runstate.className = 'right bad';
    P.ui.runstate.textContent = 'debugging ended: the run worker failed';
  };

  // The worker's debug messages (ids of sessions are negative): whether
  // MESSAGE was one.
  P.onDebugMessage = function (message) {
    if (!(message.id < 0)) return false;
    if (!session || message.id !== session.id) return true;
    if (message.type === 'output') {
      session.output += message.text;
      P.showDebugOutput(session.output);
      if (session.output.length > OUTPUT_LIMIT) {
        P.stopDebug();
        P.ui.runstate.textContent = 'debugging stopped: the output passed ' + OUTPUT_LIMIT / 1048576 + ' MiB';
      }
    } else if (message.type === 'debugbreaks') {
      showBreaks(message.breaks);
    } else if (message.type === 'debugstop') {
      stopped(message.stop);
    } else if (message.type === 'debugframe' || message.type === 'debugparts') {
      var resolve = asks.get(message.ask);
      asks.delete(message.ask);
      if (resolve) resolve(message.type === 'debugframe' ? message.scopes : message.parts);
    } else if (message.type === 'debugfailed') {
      var words = message.message;
      endSession();
      P.ui.runstate.className = 'right bad';
      P.ui.runstate.textContent = 'could not debug';
      P.ui.runerror.textContent = P.shown(words);
    }
    return true;
  };

  P.installDebugger = function () {
    var ui = P.ui;

    // --- the controls

    function setControls() {
      var on = session !== null;
      var stopped = on && !session.running;
      var alive = stopped && session.stop && session.stop.reason !== 'error';
      ui.debug.disabled = on || P.running || !P.loaded;
      ui.run.disabled = on || P.running || !P.loaded;
      ui.stop.disabled = !(on || P.running);
      ui.debugbar.hidden = !on;
      ui.dcontinue.disabled = !alive;
      ui.dpause.disabled = !(on && session.running);
      ui.dover.disabled = !alive;
      ui.dinto.disabled = !alive;
      ui.dout.disabled = !alive || !session.stop.frames || session.stop.total < 2;
    }
    P.setDebugControls = setControls;

    P.startDebug = function () {
      if (session || P.running || !P.loaded) return null;
      var steps = P.stepLimit();
      if (steps === null) {
        ui.runstate.className = 'right bad';
        ui.runstate.textContent = 'the step limit is a whole number (0 for none)';
        return null;
      }
      var compiled = P.compileEditor();
      var result = compiled.result;
      if (!result.object || result.diagnostics.some(function (d) { return d.severity === 'error'; })) {
        ui.runstate.className = 'right bad';
        ui.runstate.textContent = 'not compiled: nothing to debug';
        return null;
      }
      var breaks = P.editor.breakpoints();
      session = { id: -(nextSession++), compiled: compiled, stop: null, frame: 0, output: '', running: true };
      ui.output.textContent = '';
      ui.runerror.textContent = '';
      ui.runerror.className = '';
      ui.runstate.className = 'right';
      ui.runstate.textContent = 'debugging: running…';
      P.markRunError(0, '');
      P.selectTab('debug');
      showPanel();
      setControls();
      // With no breakpoint the program stops at its first statement.
      send({ type: 'debugopen', object: result.object, map: result.map, name: result.objectName,
        source: P.utf8(P.sourceText()), input: P.utf8(ui.input.value), steps: steps, breaks: breaks,
        mode: breaks.length ? MODE['continue'] : MODE.into });
      return session.id;
    };

    function resume(how) {
      if (!session || session.running || !session.stop || session.stop.reason === 'error') return;
      if (how === 'out' && session.stop.total < 2) return;
      session.running = true;
      session.frame = 0;
      ui.runstate.className = 'right';
      ui.runstate.textContent = 'debugging: running…';
      P.editor.setDebugLines(0, 0);
      setControls();
      send({ type: 'debugresume', mode: MODE[how] });
    }

    P.stopDebug = function () {
      if (!session) return false;
      send({ type: 'debugclose' });
      var steps = session.stop ? session.stop.steps : 0;
      endSession();
      ui.runstate.className = 'right bad';
      ui.runstate.textContent = 'debugging stopped' + (steps ? ' after ' + instructions(steps) : '');
      return true;
    };

    ui.debug.addEventListener('click', function () { P.startDebug(); });
    ui.dcontinue.addEventListener('click', function () { resume('continue'); });
    ui.dpause.addEventListener('click', function () { if (session && session.running) send({ type: 'debugpause' }); });
    ui.dover.addEventListener('click', function () { resume('over'); });
    ui.dinto.addEventListener('click', function () { resume('into'); });
    ui.dout.addEventListener('click', function () { resume('out'); });

    // The keys of common debuggers: F5 debug or continue, Shift+F5 stop,
    // F6 pause, F10 step over, F11 step into, Shift+F11 step out (F9, in
    // the editor, sets or clears a breakpoint).
    document.addEventListener('keydown', function (event) {
      if (event.ctrlKey || event.metaKey || event.altKey) return;
      var done = true;
      if (event.key === 'F5' && event.shiftKey) done = P.stopDebug();
      else if (event.key === 'F5') { if (session) resume('continue'); else P.startDebug(); }
      else if (event.key === 'F6' && session && session.running) send({ type: 'debugpause' });
      else if (event.key === 'F10' && session) resume('over');
      else if (event.key === 'F11' && session) resume(event.shiftKey ? 'out' : 'into');
      else done = false;
      if (done !== false) event.preventDefault();
    });

    // Breakpoints set or cleared during a session reach it at once.
    P.onBreakpoints = function (lines) {
      if (session) send({ type: 'debugbreaks', breaks: lines });
    };

    // --- the panel: the chain of calls and the variables

    ui.callstack.addEventListener('click', function (event) {
      var item = event.target.closest && event.target.closest('[data-frame]');
      if (!item || !session || session.running || !session.stop) return;
      selectFrame(Number(item.getAttribute('data-frame')));
    });

    ui.variables.addEventListener('click', function (event) {
      var row = event.target.closest && event.target.closest('.kv-var[data-place]');
      if (!row || !session || session.running) return;
      var holder = row.parentNode;
      var open = holder.querySelector(':scope > .kv-parts');
      if (open) {
        open.remove();
        row.classList.remove('open');
        row.querySelector('.kv-toggle').textContent = '\u25B8';
        return;
      }
      var place = row.getAttribute('data-place').split(',').map(Number);
      var count = Number(row.getAttribute('data-parts'));
      var asked = session;
      ask({ type: 'debugparts', place: place, count: Math.min(count, PARTS_SHOWN) }).then(function (parts) {
        if (session !== asked || asked.running || holder.querySelector(':scope > .kv-parts')) return;
        var list = document.createElement('div');
        list.className = 'kv-parts';
        list.innerHTML = parts.map(variableHtml).join('') +
          (count > PARTS_SHOWN ? '<div class="kv-more">… ' + (count - PARTS_SHOWN) + ' more</div>' : '');
        holder.appendChild(list);
        row.classList.add('open');
        row.querySelector('.kv-toggle').textContent = '\u25BE';
      });
    });

    setControls();
  };

  function variableHtml(v) {
    var expandable = v.parts > 0;
    return '<div class="kv-value"><div class="kv-var' + (expandable ? '" data-place="' + v.place.join(',') + '" data-parts="' + v.parts : '') +
      '" data-name="' + P.escapeHtml(P.shown(v.name)) + '" title="' + P.escapeHtml(P.shown(v.type)) + (v.kind ? ' (' + v.kind + ')' : '') + '">' +
      '<span class="kv-toggle">' + (expandable ? '\u25B8' : '') + '</span>' +
      '<span class="kv-name">' + P.escapeHtml(P.shown(v.name)) + '</span> = ' +
      '<span class="kv-val">' + P.escapeHtml(P.shown(v.value)) + '</span></div></div>';
  }

  function showScopes(scopes) {
    P.ui.variables.innerHTML = scopes.map(function (scope) {
      return '<div class="kv-scope"><div class="kv-scopename">' + P.escapeHtml(P.shown(scope.name)) + '</div>' +
        (scope.variables.length ? scope.variables.map(variableHtml).join('') : '<div class="kv-none">no variables</div>') + '</div>';
    }).join('');
  }

  function showPanel() {
    var ui = P.ui;
    if (!session) return;
    var stop = session.stop;
    if (!stop || session.running) {
      ui.debugstate.textContent = 'running…';
      ui.callstack.innerHTML = '';
      ui.variables.innerHTML = '';
      return;
    }
    ui.debugstate.textContent = stopWords(stop);
    var frames = stop.frames || [];
    ui.callstack.innerHTML = frames.map(function (f, i) {
      return '<button class="kv-frame' + (i === session.frame ? ' selected' : '') + '" data-frame="' + i + '">' +
        '<span class="kv-routine">' + P.escapeHtml(P.shown(f.name)) + '</span>' +
        (f.line ? ' <span class="kv-at">line ' + f.line + '</span>' : ' <span class="kv-at">code address ' + f.address + '</span>') + '</button>';
    }).join('') + (stop.total > frames.length ? '<div class="kv-more">… ' + (stop.total - frames.length) + ' more calls</div>' : '');
    showScopes(stop.scopes || []);
  }

  function stopWords(stop) {
    var where = stop.frames && stop.frames.length ? P.shown(stop.frames[0].name) + (stop.line ? ' at line ' + stop.line : '') : '';
    switch (stop.reason) {
      case 'breakpoint': return 'breakpoint, ' + where;
      case 'error': return 'run-time error: ' + P.shown(stop.error) + (stop.line ? ' at line ' + stop.line : '');
      case 'pause': return 'paused, ' + where;
      default: return 'stopped, ' + where;
    }
  }

  function selectFrame(n) {
    var asked = session;
    session.frame = n;
    var frame = session.stop.frames[n];
    P.editor.setDebugLines(session.stop.line, n > 0 ? frame.line : 0);
    Array.prototype.forEach.call(P.ui.callstack.querySelectorAll('[data-frame]'), function (b) {
      b.classList.toggle('selected', Number(b.getAttribute('data-frame')) === n);
    });
    ask({ type: 'debugframe', frame: n }).then(function (scopes) {
      if (session === asked && !asked.running && asked.frame === n) showScopes(scopes);
    });
  }

  function showBreaks(breaks) {
    // Each breakpoint moves to the line of the statement it stands on; one
    // on no statement is shown so.
    var lines = [];
    var unverified = [];
    breaks.forEach(function (b) {
      if (b[1]) lines.push(b[1]);
      else { lines.push(b[0]); unverified.push(b[0]); }
    });
    var now = P.editor.breakpoints();
    if (lines.length !== now.length || lines.some(function (l, i) { return l !== now[i]; }) || unverified.length) {
      P.editor.setBreakpoints(lines, unverified);
    }
  }

  function stopped(stop) {
    var ui = P.ui;
    session.running = false;
    session.stop = stop;
    session.frame = 0;
    if (stop.reason === 'end') {
      var steps = stop.steps;
      var status = stop.status;
      endSession();
      ui.runstate.className = 'right ' + (status === 0 ? 'ok' : 'bad');
      ui.runstate.textContent = 'ended (status ' + status + ') after ' + instructions(steps);
      ui.debugstate.textContent = 'the program ended (status ' + status + ')';
      return;
    }
    ui.runstate.className = 'right ' + (stop.reason === 'error' ? 'bad' : '');
    ui.runstate.textContent = (stop.reason === 'error' ? 'run-time error (status 3)' : 'debugging: stopped') +
      ' after ' + instructions(stop.steps);
    if (stop.reason === 'error') {
      var words = 'run-time error: ' + P.shown(stop.error);
      ui.runerror.textContent = words + (stop.line ? ' at line ' + stop.line : '');
      if (stop.line && P.lastCompile === session.compiled) {
        ui.runerror.className = 'line';
        ui.runerror.setAttribute('data-line', String(stop.line));
        P.markRunError(stop.line, words);
      }
    }
    P.editor.setDebugLines(stop.line || 0, 0);
    showPanel();
    P.setDebugControls();
  }

  function instructions(n) { return n + (n === 1 ? ' instruction' : ' instructions'); }

  function endSession() {
    session = null;
    asks.clear();
    P.editor.setDebugLines(0, 0);
    P.ui.callstack.innerHTML = '';
    P.ui.variables.innerHTML = '';
    P.ui.debugstate.textContent = 'not debugging';
    P.setDebugControls();
  }

  // The output so far, shown once a frame.
  var outputShown = null;
  P.showDebugOutput = function (text) {
    var scheduled = outputShown !== null;
    outputShown = text;
    if (scheduled) return;
    requestAnimationFrame(function () {
      P.ui.output.textContent = outputShown.length > SHOWN_LIMIT
        ? P.shown(outputShown.slice(0, SHOWN_LIMIT)) + '\n… (' + outputShown.length + ' bytes in all; the view shows the first ' + SHOWN_LIMIT + ')'
        : P.shown(outputShown);
      P.ui.output.scrollTop = P.ui.output.scrollHeight;
      outputShown = null;
    });
  };
})(korvalenPage);
