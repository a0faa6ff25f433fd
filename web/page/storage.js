// The page's state across reloads: the source, its name, the input, the
// step limit, the tab and the example, kept in the browser's storage.
(function (P) {
  'use strict';
  if (typeof window === 'undefined') return;

  var STORE = 'korvalen.playground';

  P.installStorage = function () {
    var ui = P.ui;
    var saveTimer = 0;
    P.save = function () {
      clearTimeout(saveTimer);
      saveTimer = 0;
      try {
        localStorage.setItem(STORE, JSON.stringify({
          version: 1, name: ui.name.value, source: ui.source.value, input: ui.input.value,
          steps: ui.steps.value, tab: P.currentTab, example: ui.examples.value
        }));
      } catch (error) {
        // Storage may be full or refused; the page works on without it.
      }
    };
    P.saveSoon = function () {
      clearTimeout(saveTimer);
      saveTimer = setTimeout(P.save, 250);
    };
    ['input', 'change'].forEach(function (type) {
      [ui.input, ui.name, ui.steps].forEach(function (field) { field.addEventListener(type, P.saveSoon); });
    });
    window.addEventListener('pagehide', P.save);
    window.addEventListener('beforeunload', P.save);
    document.addEventListener('visibilitychange', function () { if (document.visibilityState === 'hidden') P.save(); });

    // The state saved last, put back; null when there is none.
    P.restore = function () {
      var state = null;
      try { state = JSON.parse(localStorage.getItem(STORE) || 'null'); } catch (error) { state = null; }
      if (!state || typeof state.source !== 'string') return null;
      ui.name.value = state.name || 'program.pas';
      ui.input.value = state.input || '';
      if (state.steps) ui.steps.value = state.steps;
      P.setSource(state.source);
      if (state.tab && ui.views[state.tab]) P.selectTab(state.tab);
      return state;
    };
  };
})(korvalenPage);
