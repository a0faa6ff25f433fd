// Runs before the module's loader, in the page and in its run worker alike.
// The page compiles korvalen.wasm once, streaming, and hands the compiled
// module to the worker, which only instantiates it: one download, and a
// worker that is replaced after a stop is ready at once.
var korvalenWasm = (function () {
  var give;
  var compiled = new Promise(function (resolve) { give = resolve; });
  return { compiled: compiled, give: give };
})();

var korvalenRuntime = new Promise(function (resolve) {
  Module['onRuntimeInitialized'] = resolve;
});

Module['instantiateWasm'] = function (imports, receive) {
  if (typeof window !== 'undefined') {
    // The page's head may have started the compilation already.
    var url = locateFile('korvalen.wasm');
    var early = typeof korvalenEarly === 'object' && korvalenEarly.module;
    var streamed = early ? early
      : typeof WebAssembly.compileStreaming === 'function'
        ? WebAssembly.compileStreaming(fetch(url, { credentials: 'same-origin' }))
        : Promise.reject(new Error('no streaming'));
    // A server that does not call the file application/wasm defeats
    // streaming; the bytes themselves still do.
    streamed.catch(function () {
      return fetch(url, { credentials: 'same-origin' })
        .then(function (response) { return response.arrayBuffer(); })
        .then(function (bytes) { return WebAssembly.compile(bytes); });
    }).then(korvalenWasm.give);
  }
  korvalenWasm.compiled.then(function (module) {
    return WebAssembly.instantiate(module, imports).then(function (instance) {
      receive(instance, module);
    });
  }).catch(function (error) {
    console.error('korvalen.wasm could not be loaded: ' + error);
    if (Module['onLoadFailure']) Module['onLoadFailure'](error);
  });
  return {};
};
