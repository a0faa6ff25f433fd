// The page's state: the source, its name, the input, the step limit, the
// profile switch, the tab and the example, kept in the browser's storage
// across reloads, and carried whole in a share link's fragment, compressed,
// so that the link alone reproduces the page in another browser.
(function (P) {
  'use strict';
  if (typeof window === 'undefined') return;

  var STORE = 'korvalen.playground';
  var SHARE = '#s=';  // deflate (raw) of the state's JSON, in base64url
  var PLAIN = '#j=';  // the JSON itself in base64url, where there is no compression

  function base64url(bytes) {
    var parts = [];
    for (var at = 0; at < bytes.length; at += 8192) {
      parts.push(String.fromCharCode.apply(null, bytes.subarray(at, at + 8192)));
    }
    return btoa(parts.join('')).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function unbase64url(text) {
    var binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  function through(stream, bytes) {
    var piped = new Blob([bytes]).stream().pipeThrough(stream);
    return new Response(piped).arrayBuffer().then(function (buffer) { return new Uint8Array(buffer); });
  }

  P.installStorage = function () {
    var ui = P.ui;
    var saveTimer = 0;

    P.state = function () {
      return {
        version: 1, name: ui.name.value, source: P.sourceText(), input: ui.input.value,
        steps: ui.steps.value, profile: ui.profile.checked, tab: P.currentTab, example: ui.examples.value,
        nameFollows: P.nameFollows
      };
    };

    // A state put back on the page, from the storage or a share link.
    P.apply = function (state) {
      ui.name.value = state.name || 'program.pas';
      ui.input.value = state.input || '';
      if (state.steps) ui.steps.value = state.steps;
      if (typeof state.profile === 'boolean') ui.profile.checked = state.profile;
      P.nameFollows = state.nameFollows === true;
      P.setSource(state.source);
      if (state.tab && ui.views[state.tab]) P.selectTab(state.tab);
    };

    P.save = function () {
      clearTimeout(saveTimer);
      saveTimer = 0;
      try {
        localStorage.setItem(STORE, JSON.stringify(P.state()));
      } catch (error) {
        // Storage may be full or refused; the page works on without it.
      }
    };
    P.saveSoon = function () {
      clearTimeout(saveTimer);
      saveTimer = setTimeout(P.save, 250);
    };
    ['input', 'change'].forEach(function (type) {
      [ui.input, ui.name, ui.steps, ui.profile].forEach(function (field) { field.addEventListener(type, P.saveSoon); });
    });
    window.addEventListener('pagehide', P.save);
    window.addEventListener('beforeunload', P.save);
    document.addEventListener('visibilitychange', function () { if (document.visibilityState === 'hidden') P.save(); });

    // The state saved last; null when there is none.
    P.saved = function () {
      var state = null;
      try { state = JSON.parse(localStorage.getItem(STORE) || 'null'); } catch (error) { state = null; }
      return state && typeof state.source === 'string' ? state : null;
    };

    // The link that holds the page's state: a Promise of the address.
    P.shareLink = function () {
      var state = P.state();
      var shared = { v: 1, name: state.name, source: state.source, input: state.input, steps: state.steps,
        profile: state.profile, tab: state.tab };
      var bytes = new TextEncoder().encode(JSON.stringify(shared));
      var base = location.href.replace(/#.*$/, '');
      if (typeof CompressionStream !== 'function') return Promise.resolve(base + PLAIN + base64url(bytes));
      return through(new CompressionStream('deflate-raw'), bytes).then(function (packed) {
        return base + SHARE + base64url(packed);
      });
    };

    // The state a share link in the address holds: a Promise of it, or of
    // null when the address holds none (or one that cannot be read).
    P.sharedState = function () {
      var hash = location.hash;
      var read;
      try {
        if (hash.indexOf(SHARE) === 0 && typeof DecompressionStream === 'function') {
          read = through(new DecompressionStream('deflate-raw'), unbase64url(hash.slice(SHARE.length)));
        } else if (hash.indexOf(PLAIN) === 0) {
          read = Promise.resolve(unbase64url(hash.slice(PLAIN.length)));
        } else {
          return Promise.resolve(null);
        }
      } catch (error) {
        return Promise.resolve(null);
      }
      return read.then(function (bytes) {
        var state = JSON.parse(new TextDecoder().decode(bytes));
        return state && typeof state.source === 'string' ? state : null;
      }).catch(function () { return null; });
    };

    // Once the shared text is edited the address no longer stands for the
    // page, and is taken back to the page's own.
    P.dropShareLink = function () {
      if (location.hash.indexOf(SHARE) === 0 || location.hash.indexOf(PLAIN) === 0) {
        history.replaceState(null, '', location.href.replace(/#.*$/, ''));
      }
    };
  };
})(korvalenPage);
