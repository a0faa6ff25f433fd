// Bundles the page's editor (page/codemirror.mjs, CodeMirror and the
// editors' grammar it reads) into one minified script: node tools/bundle.mjs OUT.
// Needs only web/node_modules, so it works offline once npm ci has run.
import { build } from 'esbuild';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const here = path.dirname(fileURLToPath(import.meta.url));
const out = process.argv[2];
if (!out) {
  console.error('usage: node tools/bundle.mjs OUT.js');
  process.exit(2);
}
await build({
  entryPoints: [path.join(here, '..', 'page', 'codemirror.mjs')],
  outfile: out,
  bundle: true,
  minify: true,
  format: 'iife',
  target: ['chrome100', 'firefox100', 'safari15'],
  legalComments: 'none',
  logLevel: 'warning',
});
