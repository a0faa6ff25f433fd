// The playground's script follows the module's loader in korvalen.js, in the
// page and in its run worker alike; its parts share the object korvalenPage.
// This part: texts across the module's boundary. Texts cross as bytes, one
// character per byte (codes 0 to 255), just as the tools read and write
// files: korvalen.compile and korvalen.run take and give such byte strings,
// the page passes the editor's text in UTF-8 and shows results decoded from
// UTF-8 where they are valid.
var korvalenPage = {};

(function (P) {
  'use strict';

  // The module's result slots (glue.cpp numbers them the same way).
  P.SLOT = { object: 0, listing: 1, console: 2, map: 3, dump: 4, dumpReason: 5, error: 6, diagnostics: 7, objectName: 8, profile: 9, debug: 10 };

  P.bytesOf = function (text, what) {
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
  };

  P.textOf = function (heap, pointer, length) {
    var parts = [];
    for (var at = 0; at < length; at += 8192) {
      parts.push(String.fromCharCode.apply(null, heap.subarray(pointer + at, pointer + Math.min(length, at + 8192))));
    }
    return parts.join('');
  };

  // Copies byte strings into the module's memory for one call, then frees them.
  P.withBuffers = function (texts, what, call) {
    var arrays = texts.map(function (text, i) { return P.bytesOf(text, what[i]); });
    var pointers = arrays.map(function (bytes) { return Module._malloc(Math.max(1, bytes.length)); });
    try {
      arrays.forEach(function (bytes, i) { Module.HEAPU8.set(bytes, pointers[i]); });
      return call(pointers, arrays.map(function (bytes) { return bytes.length; }));
    } finally {
      pointers.forEach(function (pointer) { Module._free(pointer); });
    }
  };

  P.slot = function (number) {
    return P.textOf(Module.HEAPU8, Module._kv_text(number), Module._kv_textlength(number));
  };

  if (typeof window === 'undefined') return;  // the worker needs no more of this part

  var utf8Decoder = new TextDecoder('utf-8', { fatal: true });
  var utf8Encoder = new TextEncoder();

  P.utf8 = function (text) {
    var bytes = utf8Encoder.encode(String(text));
    return P.textOf(bytes, 0, bytes.length);
  };

  // A byte string as text to show: decoded from UTF-8 when it is that.
  P.shown = function (bytes) {
    if (!/[\x80-\xff]/.test(bytes)) return bytes;
    try {
      return utf8Decoder.decode(P.bytesOf(bytes, 'text'));
    } catch (error) {
      return bytes;
    }
  };

  P.escapeHtml = function (text) {
    return text.replace(/[&<>"]/g, function (c) {
      return c === '&' ? '&amp;' : c === '<' ? '&lt;' : c === '>' ? '&gt;' : '&quot;';
    });
  };
})(korvalenPage);
