// The compiler and the disassembler on the page's thread: each call
// returns at once. Their results are the tools' texts and the compiler's
// diagnostics; the maps of recent compilations are kept, so that a run of
// their object files names source lines.
(function (P) {
  'use strict';
  if (typeof window === 'undefined') return;

  var recent = [];
  P.remember = function (object, map, name) {
    recent = recent.filter(function (entry) { return entry.object !== object; });
    recent.unshift({ object: object, map: map, name: name });
    recent.length = Math.min(recent.length, 8);
  };
  P.recall = function (object) {
    for (var i = 0; i < recent.length; i++) if (recent[i].object === object) return recent[i];
    return null;
  };

  function requireLoaded() {
    if (!P.loaded) throw new Error('korvalen: the compiler is still loading; wait for korvalen.ready');
  }

  // korvalen.compile: what korvalen -g NAME writes; the diagnostics, every
  // line korvalen --diagnostics=gnu writes in its order, as {line, column,
  // number, text, severity, name} (severity "error", "warning" or "note";
  // number 0 for a premature end and for warnings and notes, name a
  // warning's -WNAME); the warnings and notes alone as {line, column, kind,
  // name, text}; and the object file's name.
  P.compile = function (name, source) {
    requireLoaded();
    name = String(name);
    source = String(source);
    var status = P.withBuffers([name, source], ['name', 'source'], function (p, n) {
      return Module._kv_compile(p[0], n[0], p[1], n[1]);
    });
    var diagnostics = P.slot(P.SLOT.diagnostics).split('\n').filter(Boolean).map(function (line) {
      var f = line.split('\t');
      return { line: Number(f[1]), column: Number(f[2]), number: Number(f[3]), text: f.slice(5).join('\t'), severity: f[0], name: f[4] };
    });
    var result = {
      object: P.slot(P.SLOT.object), listing: P.slot(P.SLOT.listing), console: P.slot(P.SLOT.console),
      map: P.slot(P.SLOT.map),
      diagnostics: diagnostics,
      objectName: P.slot(P.SLOT.objectName),
      warnings: diagnostics.filter(function (d) { return d.severity !== 'error'; }).map(function (d) {
        return { line: d.line, column: d.column, kind: d.severity, name: d.name, text: d.text };
      })
    };
    if (status === 0) P.remember(result.object, result.map, result.objectName);
    return result;
  };

  P.dump = function (object) {
    requireLoaded();
    var status = P.withBuffers([String(object)], ['object'], function (p, n) { return Module._kv_dump(p[0], n[0]); });
    return { listing: P.slot(P.SLOT.dump), reason: status === 0 ? '' : P.slot(P.SLOT.dumpReason) };
  };

  // The listing's lines by kind, for its view: source lines (those with
  // errors marked), marker lines and message lines tied to the compiler's
  // diagnostics (one message a diagnostic, in their order, under the line
  // they belong to), page breaks, and the rest. The errors themselves, with
  // their columns, are the compiler's diagnostics; a premature end is the
  // summary.
  P.diagnostics = function (listing, found) {
    var lines = String(listing).split('\n');
    var errors = found.filter(function (d) { return d.severity !== 'warning' && d.severity !== 'note' && d.number > 0; });
    var premature = found.some(function (d) { return d.severity !== 'warning' && d.severity !== 'note' && d.number === 0; });
    var kinds = [];
    var errorLines = {};
    errors.forEach(function (d) { errorLines[d.line] = true; });
    var next = 0;
    var inBlock = false;
    var summary = premature ? 'Premature END of source file' : '';
    for (var i = 0; i < lines.length; i++) {
      var line = lines[i];
      var match;
      if ((match = /^ +(\d+): /.exec(line))) {
        inBlock = false;
        kinds.push({ kind: 'source', line: Number(match[1]) });
      } else if (line.lastIndexOf(' **** ', 0) === 0 && next < errors.length) {
        inBlock = true;
        kinds.push({ kind: 'marker', diagnostic: next });
      } else if (inBlock && /^ +\d+ = /.test(line) && next < errors.length) {
        kinds.push({ kind: 'message', diagnostic: next });
        next += 1;
      } else if (line.charAt(0) === '\f') {
        kinds.push({ kind: 'page' });
      } else {
        if (/^ ?Korvalen Compilation/.test(line)) summary = line.trim();
        kinds.push({ kind: 'other' });
      }
    }
    kinds.forEach(function (k) { if (k.kind === 'source' && errorLines[k.line]) k.kind = 'errline'; });
    return { diagnostics: errors, lines: kinds, summary: summary };
  };
})(korvalenPage);
