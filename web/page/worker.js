// The machine, in a worker, away from the page so that the page stays
// responsive and a run can be stopped: the worker's own side, which runs
// object files on the module, and the page's client of it.
(function (P) {
  'use strict';

  var OUTPUT_LIMIT = 32 * 1024 * 1024;  // a runaway writer is stopped here

  // --- in the worker

  P.runWorker = function () {
    var started = false;
    var waiting = [];
    var current = 0;
    Module.onOutput = function (pointer, length) {
      self.postMessage({ type: 'output', id: current, text: P.textOf(Module.HEAPU8, pointer, length) });
    };
    self.onmessage = function (event) {
      var message = event.data;
      if (message.type === 'module') {
        korvalenWasm.give(message.module);
      } else if (message.type === 'run' || message.type.lastIndexOf('debug', 0) === 0) {
        if (started) handle(message); else waiting.push(message);
      }
    };
    korvalenRuntime.then(function () {
      started = true;
      self.postMessage({ type: 'ready' });
      waiting.splice(0).forEach(handle);
    });

    function handle(message) {
      if (message.type === 'run') runOne(message); else P.debugWorker(message, function (id) { current = id; });
    }

    function runOne(message) {
      current = message.id;
      try {
        var status = P.withBuffers([message.object, message.input, message.map, message.name],
          ['object', 'input', 'map', 'name'], function (p, n) {
            return Module._kv_run(p[0], n[0], p[1], n[1], p[2], n[2], p[3], n[3], message.steps, message.profile ? 1 : 0);
          });
        self.postMessage({ type: 'done', id: message.id, status: status, error: P.slot(P.SLOT.error), steps: Module._kv_steps(),
          profile: message.profile ? P.slot(P.SLOT.profile) : '' });
      } catch (error) {
        self.postMessage({ type: 'failed', id: message.id, message: String((error && error.message) || error) });
      }
    }
  };

  if (typeof window === 'undefined') return;

  // --- the page's client

  var scriptUrl = document.currentScript ? document.currentScript.src : 'korvalen.js';
  var worker = null;
  var pending = new Map();
  var nextId = 1;

  P.ensureWorker = function () {
    if (worker) return worker;
    var w = new Worker(scriptUrl);
    w.onmessage = function (event) { onWorkerMessage(w, event.data); };
    w.onerror = function (event) {
      if (w !== worker) return;
      event.preventDefault();
      P.stop('the run worker failed: ' + (event.message || 'unknown error'));
    };
    korvalenWasm.compiled.then(function (module) { w.postMessage({ type: 'module', module: module }); });
    worker = w;
    return w;
  };

  function onWorkerMessage(w, message) {
    if (w !== worker) return;
    if (message.type === 'ready') {
      if (P.timings.worker === undefined) P.timings.worker = performance.now();
      return;
    }
    if (P.onDebugMessage && P.onDebugMessage(message)) return;
    var run = pending.get(message.id);
    if (!run) return;
    if (message.type === 'output') {
      run.chunks.push(message.text);
      run.size += message.text.length;
      if (run.onOutput) run.onOutput(message.text);
      if (run.size > OUTPUT_LIMIT) P.stop('stopped: the output passed ' + OUTPUT_LIMIT / 1048576 + ' MiB');
    } else if (message.type === 'done') {
      pending.delete(message.id);
      run.resolve({ output: run.chunks.join(''), error: message.error.replace(/\n$/, ''), status: message.status, steps: message.steps,
        profile: message.profile });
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
    P.ensureWorker();
    if (P.onWorkerRestart) P.onWorkerRestart();
  }

  // Ends every run under way (their promises reject with an Error whose
  // stopped is true and output holds what had come out); a fresh worker
  // takes the next run. Whether a run was under way.
  P.stop = function (reason) {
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
  };

  // A run in the worker: a Promise of its report. ONOUTPUT gets the output
  // as it comes; with PROFILE the run is profiled (the plain loop) and the
  // report's profile holds what korvalen-run --profile adds.
  P.startRun = function (object, input, steps, map, name, onOutput, profile) {
    return new Promise(function (resolve, reject) {
      object = String(object);
      input = input === undefined || input === null ? '' : String(input);
      steps = steps === undefined || steps === null ? 0 : Number(steps);
      if (!(steps >= 0) || Math.floor(steps) !== steps || steps > 1e18) {
        throw new RangeError('steps: a whole number of instructions, 0 for no limit');
      }
      P.bytesOf(object, 'object');
      P.bytesOf(input, 'input');
      var known = P.recall(object);
      map = map === undefined || map === null ? (known ? known.map : '') : String(map);
      P.bytesOf(map, 'map');
      name = name || (known ? known.name : 'program.obp');
      var id = nextId++;
      pending.set(id, { resolve: resolve, reject: reject, chunks: [], size: 0, onOutput: onOutput });
      P.ensureWorker().postMessage({ type: 'run', id: id, object: object, input: input, steps: steps, map: map, name: name,
        profile: !!profile });
    });
  };

  // korvalen.run: the object file run as korvalen-run runs it, with the map
  // of the compilation that made it (or MAP when given).
  P.run = function (object, input, steps, map) {
    return P.startRun(object, input, steps, map, null, null);
  };
})(korvalenPage);
