// The page's start: in the run worker, the worker's side of the machine; in
// the page, the editor, the views and the storage set up on the page's
// elements, the buttons and keys, the examples, the first compilation, and
// window.korvalen for other scripts.
(function (P) {
  'use strict';

  if (typeof window === 'undefined') {
    P.runWorker();
    return;
  }

  var $ = function (id) { return document.getElementById(id); };
  var ui = P.ui = {
    source: $('source'), gutter: $('gutter'), marks: $('marks'), position: $('position'),
    examples: $('examples'), name: $('name'), compile: $('compile'), run: $('run'), stop: $('stop'),
    steps: $('steps'), status: $('status'), problems: $('problems'), input: $('input'),
    output: $('output'), runerror: $('runerror'), runstate: $('runstate'),
    views: { console: $('console'), listing: $('listing'), object: $('object'), disassembly: $('disassembly') },
    tabs: Array.prototype.slice.call(document.querySelectorAll('.tabs button'))
  };
  P.timings = {};
  P.loaded = false;
  var resolveReady;
  var ready = new Promise(function (resolve) { resolveReady = resolve; });

  P.installStorage();
  P.installEditor();
  P.installViews();

  // --- buttons and keys

  ui.compile.addEventListener('click', function () { if (P.loaded) P.compileEditor(); });
  ui.run.addEventListener('click', function () { P.runEditor(); });
  ui.stop.addEventListener('click', function () { P.stop('run stopped'); });
  document.addEventListener('keydown', function (event) {
    if ((event.ctrlKey || event.metaKey) && event.key === 'Enter') {
      event.preventDefault();
      P.runEditor();
    } else if ((event.ctrlKey || event.metaKey) && (event.key === 's' || event.key === 'S')) {
      event.preventDefault();
      P.save();
      if (P.loaded) P.compileEditor();
    } else if (event.key === 'Escape' && P.running) {
      P.stop('run stopped');
    }
  });

  // --- the examples

  function loadExample(name) {
    return fetch('examples/' + encodeURIComponent(name)).then(function (response) {
      if (!response.ok) throw new Error('examples/' + name + ': ' + response.status);
      return response.arrayBuffer();
    }).then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      P.setSource(P.shown(P.textOf(bytes, 0, bytes.length)));
      ui.name.value = name;
      ui.examples.value = name;
      P.save();
    });
  }

  ui.examples.addEventListener('change', function () {
    var name = ui.examples.value;
    if (!name) return;
    loadExample(name).then(function () {
      if (P.loaded) P.compileEditor();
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

  // --- start: the saved text or the first example, compiled as soon as
  // the module is there

  var restored = P.restore();
  var sourceThere = restored
    ? examplesListed.then(function () { if (restored.example) ui.examples.value = restored.example; })
    : examplesListed.then(function (names) {
        return names.length ? loadExample(names.indexOf('hello.pas') >= 0 ? 'hello.pas' : names[0]) : null;
      }).catch(function () { return null; });
  P.renderGutter();

  Module.onLoadFailure = function (error) {
    ui.status.textContent = 'the compiler could not be loaded: ' + error;
  };

  Promise.all([korvalenRuntime, sourceThere]).then(function () {
    P.timings.module = performance.now();
    P.loaded = true;
    ui.compile.disabled = false;
    P.setRunning(false);
    P.ensureWorker();
    var first = P.compileEditor();
    P.timings.firstCompile = P.timings.lastCompile;
    P.timings.ready = performance.now();
    ui.status.textContent += ' · ready in ' + P.timings.ready.toFixed(0) + ' ms';
    document.body.setAttribute('data-ready', 'true');
    resolveReady(first.result);
  });

  window.korvalen = {
    compile: P.compile,
    run: P.run,
    stop: P.stop,
    dump: P.dump,
    diagnostics: P.diagnostics,
    utf8: P.utf8,
    text: P.shown,
    ready: ready,
    timings: P.timings
  };
})(korvalenPage);
