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
    source: $('source'), position: $('position'),
    examples: $('examples'), name: $('name'), compile: $('compile'), run: $('run'), stop: $('stop'), debug: $('debug'),
    debugbar: $('debugbar'), dcontinue: $('dcontinue'), dpause: $('dpause'), dover: $('dover'), dinto: $('dinto'),
    dout: $('dout'), debugstate: $('debugstate'), callstack: $('callstack'), variables: $('variables'),
    share: $('share'), steps: $('steps'), profile: $('profile'), status: $('status'), problems: $('problems'),
    input: $('input'), output: $('output'), runerror: $('runerror'), runstate: $('runstate'), outputpane: $('outputpane'),
    views: { console: $('console'), listing: $('listing'), object: $('object'), disassembly: $('disassembly'), debug: $('debugview') },
    tabs: Array.prototype.slice.call(document.querySelectorAll('.tabs button[data-view]')),
    downloads: Array.prototype.slice.call(document.querySelectorAll('button[data-file]'))
  };
  P.timings = {};
  P.loaded = false;
  P.nameFollows = true;
  var resolveReady;
  var ready = new Promise(function (resolve) { resolveReady = resolve; });

  P.installStorage();
  P.installEditor();
  P.installViews();
  P.installDebugger();

  // --- buttons and keys

  ui.compile.addEventListener('click', function () { if (P.loaded) P.compileEditor(); });
  ui.run.addEventListener('click', function () { P.runEditor(); });
  ui.stop.addEventListener('click', function () { if (!P.stopDebug()) P.stop('run stopped'); });
  document.addEventListener('keydown', function (event) {
    if (event.defaultPrevented) return;  // the editor's own keys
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

  ui.share.addEventListener('click', function () {
    P.shareLink().then(function (link) {
      history.replaceState(null, '', link);
      var copied = navigator.clipboard && window.isSecureContext
        ? navigator.clipboard.writeText(link).then(function () { return true; }, function () { return false; })
        : Promise.resolve(false);
      return copied.then(function (done) {
        ui.status.textContent = (done ? 'link copied: ' : 'link in the address bar: ') + link.length + ' characters';
      });
    }).catch(function (error) { ui.status.textContent = 'no link: ' + (error.message || error); });
  });

  // --- the examples, each with its input; an edited example is no longer
  // that example, and the name follows the program's heading until one is
  // typed

  var examples = {};  // name -> {input}
  P.example = null;   // {name, text} of the example as loaded
  var EDITED = '(edited)';
  var CHOOSE = '(choose)';

  function programName(text) {
    var m = /^(?:\s+|\{[^}]*\}|\(\*[\s\S]*?\*\))*program\s+([A-Za-z][A-Za-z0-9]*)/i.exec(text.slice(0, 4000));
    return m ? m[1] + '.pas' : '';
  }

  P.onSourceChange = function (typed) {
    var text = P.sourceText();
    if (P.example) {
      var same = text === P.example.text;
      ui.examples.value = same ? P.example.name : '';
      ui.examples.options[0].textContent = same ? CHOOSE : EDITED;
    }
    if (typed && P.nameFollows) {
      var name = programName(text);
      if (name && name !== ui.name.value) ui.name.value = name;
    }
    if (typed && P.debugging()) {
      // An edit ends a debugging session: its lines are no longer the program's.
      P.stopDebug();
      ui.runstate.textContent = 'debugging stopped: the source was edited';
    }
    if (typed) {
      P.dropShareLink();
      P.compileSoon();
    }
  };
  ui.name.addEventListener('input', function () { P.nameFollows = false; });

  function fetchText(path) {
    return fetch(path).then(function (response) {
      if (!response.ok) throw new Error(path + ': ' + response.status);
      return response.arrayBuffer();
    }).then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      return P.shown(P.textOf(bytes, 0, bytes.length));
    });
  }

  function exampleTexts(name) {
    var entry = examples[name] || {};
    return Promise.all([fetchText('examples/' + encodeURIComponent(name)),
      entry.input ? fetchText('examples/' + encodeURIComponent(entry.input)) : Promise.resolve('')]);
  }

  function loadExample(name) {
    return exampleTexts(name).then(function (texts) {
      P.example = { name: name, text: texts[0] };
      P.nameFollows = true;
      P.setSource(texts[0]);
      ui.name.value = name;
      ui.input.value = texts[1];
      ui.examples.value = name;
      ui.examples.options[0].textContent = CHOOSE;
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

  // The list the page's head asked for, or asked for here.
  var examplesFetched = typeof korvalenEarly === 'object' && korvalenEarly.examples
    ? korvalenEarly.examples
    : fetch('examples/index.json').then(function (response) { return response.ok ? response.json() : []; });
  var examplesListed = examplesFetched.then(function (list) {
    return list.map(function (entry) {
      var name = typeof entry === 'string' ? entry : entry.name;
      examples[name] = { input: entry.input || '' };
      var option = document.createElement('option');
      option.value = name;
      option.textContent = name.replace(/\.pas$/, '');
      ui.examples.appendChild(option);
      return name;
    });
  }).catch(function () { return []; });

  // A state put back names its example only while its text is the
  // example's own.
  function recallExample(name, text) {
    if (!name || !examples[name]) return Promise.resolve();
    return exampleTexts(name).then(function (texts) {
      P.example = { name: name, text: texts[0] };
      P.onSourceChange();
      if (text === texts[0]) ui.examples.value = name;
    }).catch(function () {});
  }

  // --- start: a share link's state, or the saved one, or the first
  // example; compiled as soon as the module is there

  var sourceThere = Promise.all([P.sharedState(), examplesListed]).then(function (found) {
    var shared = found[0];
    var names = found[1];
    if (shared) {
      P.apply(shared);
      return null;
    }
    var saved = P.saved();
    if (saved) {
      P.apply(saved);
      return recallExample(saved.example, saved.source);
    }
    return names.length ? loadExample(names.indexOf('hello.pas') >= 0 ? 'hello.pas' : names[0]) : null;
  }).catch(function () { return null; });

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
    timings: P.timings,
    // The page's editor: text(), setText(text), place(), moveCursor(line,
    // column), squiggles(), placeOf(offset), and its CodeMirror view.
    editor: P.editor,
    shareLink: P.shareLink
  };
})(korvalenPage);
