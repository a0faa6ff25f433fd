#!/usr/bin/env python3
"""The playground in a real browser.

Serves the built page on a loopback port, drives headless Chromium through
Selenium, and holds what the page makes to what the native tools make from
the same texts, run here by the test:

  * every example and the end-to-end programs (tests/programs, with NAME.in
    as input): object file, listing, console, source map and disassembly
    byte for byte as korvalen -g and korvalen-dump write them, and output,
    standard error and exit status as korvalen-run's;
  * a compile with one error through the buttons: the problem shown, the
    line marked in the listing and the gutter, a click moving the cursor to
    the error's line and column; then build-web/screenshot.png;
  * a run through the buttons that reads the input box, one stopped by the
    step limit (its error naming the source line), one stopped by Stop
    while the page stays responsive;
  * a reload keeping the source and the input;
  * and the figures: the page usable (module compiled, example compiled)
    after load, and the compile of the full-size program in the page.

The server and the browser are stopped at the end, and the whole test is
bounded by --limit seconds.
"""
import argparse
import functools
import http.server
import os
import pathlib
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

ROOT = pathlib.Path(__file__).resolve().parents[2]

READY_LIMIT_MS = 1000
FULL_COMPILE_LIMIT_MS = 50
STEP_LIMIT = 100000


class Checks:
    def __init__(self):
        self.failures = []
        self.passed = 0

    def expect(self, condition, what, detail=''):
        if condition:
            self.passed += 1
        else:
            self.failures.append(what + (': ' + detail if detail else ''))
            print('FAIL ' + what + (': ' + detail if detail else ''), flush=True)
        return condition

    def same(self, page, native, what):
        if page == native:
            self.passed += 1
            return True
        self.failures.append(what)
        print('FAIL %s differs from the native tool\n  first difference at %d\n  page:   %r\n  native: %r'
              % (what, first_difference(page, native), page[:400], native[:400]), flush=True)
        return False


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


# Texts cross into the page one character per byte, as the page's script
# interface takes and gives them.
def as_page(data):
    return data.decode('latin-1')


def from_page(text):
    return text.encode('latin-1')


class Native:
    """The native tools, run in a folder of their own for each program."""

    def __init__(self, build, work):
        self.korvalen = str(build / 'korvalen')
        self.run_tool = str(build / 'korvalen-run')
        self.dump_tool = str(build / 'korvalen-dump')
        self.work = work
        self.count = 0

    def compile(self, name, source):
        self.count += 1
        folder = self.work / ('n%d' % self.count)
        folder.mkdir()
        (folder / name).write_bytes(source)
        done = subprocess.run([self.korvalen, '-g', '--diagnostics=gnu', name], cwd=folder, capture_output=True,
                              timeout=60)
        base = folder / name.split('.')[0]
        dumped = subprocess.run([self.dump_tool, base.name + '.obp'], cwd=folder, capture_output=True, timeout=60)
        return {
            'folder': folder, 'objname': base.name + '.obp',
            'status': done.returncode, 'console': done.stdout,
            'object': (folder / (base.name + '.obp')).read_bytes(),
            'listing': (folder / (base.name + '.lst')).read_bytes(),
            'map': (folder / (base.name + '.map')).read_bytes(),
            'dump': dumped.stdout + dumped.stderr,
            'diagnostics': done.stderr,
        }

    def run(self, compiled, input_bytes, steps):
        command = [self.run_tool] + (['--steps', str(steps)] if steps else []) + [compiled['objname']]
        done = subprocess.run(command, cwd=compiled['folder'], input=input_bytes, capture_output=True, timeout=120)
        return {'output': done.stdout, 'error': done.stderr, 'status': done.returncode}


def native_errors(diagnostics):
    """(line, column, number) of each error, as the native compiler's
    --diagnostics=gnu lines give them: NAME:LINE:COLUMN: error: text [N]."""
    found = []
    for text in diagnostics.decode('latin-1').splitlines():
        place, _, rest = text.partition(': error: ')
        _, line, column = place.rsplit(':', 2)
        if rest.endswith(']'):
            found.append((int(line), int(column), int(rest[rest.rindex('[') + 1:-1])))
    return found


# The handler of python3 -m http.server, as the README serves the page, only
# without a line per request.
class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Playground:
    def __init__(self, site, profile):
        handler = functools.partial(QuietHandler, directory=str(site))
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.server.daemon_threads = True
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = 'http://127.0.0.1:%d/' % self.server.server_address[1]
        options = webdriver.ChromeOptions()
        options.binary_location = '/usr/bin/chromium'
        for argument in ['--headless=new', '--no-sandbox', '--window-size=1400,900', '--user-data-dir=' + str(profile),
                         '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
                         '--disable-component-update', '--disable-sync', '--disable-default-apps',
                         '--disable-extensions', '--disable-dev-shm-usage', '--no-proxy-server',
                         # Nothing but the loopback server resolves: the page must need nothing else.
                         '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1']:
            options.add_argument(argument)
        # chromedriver and its browser in a process group of their own, so a
        # test past its limit can end exactly them.
        self.service = Service('/usr/bin/chromedriver', popen_kw={'start_new_session': True})
        self.driver = None
        self.driver = webdriver.Chrome(service=self.service, options=options)
        self.driver.set_page_load_timeout(30)
        self.driver.set_script_timeout(120)

    def close(self):
        try:
            if self.driver is not None:
                self.driver.quit()
        finally:
            process = getattr(self.service, 'process', None)
            if process is not None and process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            self.server.shutdown()
            self.server.server_close()

    def kill(self):
        process = getattr(self.service, 'process', None)
        if process is not None:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def js_async(self, script, *args):
        return self.driver.execute_async_script(script, *args)

    def open(self):
        self.driver.get(self.url + 'index.html')
        self.wait_ready()

    def wait_ready(self, seconds=20):
        WebDriverWait(self.driver, seconds).until(
            lambda d: d.execute_script("return document.body.getAttribute('data-ready') === 'true'"))

    def compile(self, name, source):
        return self.js('return korvalen.compile(arguments[0], arguments[1]);', name, as_page(source))

    def run(self, obj, input_bytes, steps):
        return self.js_async(
            'var done = arguments[arguments.length - 1];'
            'korvalen.run(arguments[0], arguments[1], arguments[2]).then(done, function (e) {'
            '  done({failed: String(e && e.message || e)}); });',
            obj, as_page(input_bytes), steps)

    def dump(self, obj):
        return self.js('return korvalen.dump(arguments[0]);', obj)

    def set_field(self, element_id, text):
        self.js("var e = document.getElementById(arguments[0]); e.value = arguments[1];"
                "e.dispatchEvent(new Event('input', {bubbles: true}));", element_id, text)

    def element(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def wait_run_finished(self, seconds=60):
        WebDriverWait(self.driver, seconds).until(
            lambda d: d.execute_script("return document.getElementById('stop').disabled"
                                       " && document.getElementById('runstate').textContent !== 'running…'"))


def native_warnings(diagnostics):
    """(line, column, name) of each warning the native compiler wrote:
    NAME:LINE:COLUMN: warning: text [-WNAME]."""
    found = []
    for text in diagnostics.decode('latin-1').splitlines():
        place, _, rest = text.partition(': warning: ')
        if rest.endswith(']') and '[-W' in rest:
            _, line, column = place.rsplit(':', 2)
            found.append((int(line), int(column), rest[rest.rindex('[-W') + 3:-1]))
    return found


def same_as_native(checks, page, native, label, name, source, input_bytes, steps):
    """Compiles and runs one program both ways and compares everything."""
    made = native.compile(name, source)
    got = page.compile(name, source)
    checks.same(from_page(got['object']), made['object'], label + ': object file')
    checks.same(from_page(got['listing']), made['listing'], label + ': listing')
    checks.same(from_page(got['console']), made['console'], label + ': console')
    checks.same(from_page(got['map']), made['map'], label + ': source map')
    checks.same([(d['line'], d['column'], d['number']) for d in got['diagnostics'] if d['number'] > 0],
                native_errors(made['diagnostics']), label + ': diagnostics')
    checks.same(got['objectName'], made['objname'], label + ': object name')
    checks.same([(w['line'], w['column'], w['name']) for w in got['warnings'] if w['kind'] == 'warning'],
                native_warnings(made['diagnostics']), label + ': warnings')
    dumped = page.dump(got['object'])
    shown = from_page(dumped['listing'])
    if dumped['reason']:
        shown += ('korvalen-dump: %s: %s\n' % (made['objname'], dumped['reason'])).encode('latin-1')
    checks.same(shown, made['dump'], label + ': disassembly')
    ran = native.run(made, input_bytes, steps)
    result = page.run(got['object'], input_bytes, steps)
    if not checks.expect('failed' not in result, label + ': run in the page', str(result.get('failed'))):
        return made, got, None
    checks.same(from_page(result['output']), ran['output'], label + ': output')
    native_error = ran['error'][:-1] if ran['error'].endswith(b'\n') else ran['error']
    checks.same(from_page(result['error']), native_error, label + ': run-time error')
    checks.expect(result['status'] == ran['status'], label + ': exit status',
                  'page %r, native %r' % (result['status'], ran['status']))
    return made, got, result


def check_identical(checks, page, native, sample):
    examples = sorted((ROOT / 'examples').glob('*.pas'))
    checks.expect(len(examples) > 0, 'examples found')
    listed = page.js("return Array.prototype.slice.call(document.querySelectorAll('#examples option'))"
                     ".map(function (o) { return o.value; }).filter(Boolean);")
    checks.expect(sorted(listed) == sorted(p.name for p in examples), 'the example menu lists every example',
                  repr(listed))
    for path in examples:
        given = path.with_suffix('.in')
        same_as_native(checks, page, native, 'example ' + path.name, path.name, path.read_bytes(),
                       given.read_bytes() if given.exists() else b'', 0)
    programs = sorted((ROOT / 'tests' / 'programs').glob('*.pas'))
    if sample and sample < len(programs):
        # Every program that reads input, and an even spread of the rest.
        reading = [p for p in programs if p.with_suffix('.in').exists()]
        others = [p for p in programs if not p.with_suffix('.in').exists()]
        stride = max(1, len(others) // max(1, sample - len(reading)))
        programs = sorted(reading + others[::stride][:max(0, sample - len(reading))])
    for path in programs:
        given = path.with_suffix('.in')
        same_as_native(checks, page, native, 'program ' + path.name, path.name, path.read_bytes(),
                       given.read_bytes() if given.exists() else b'', 0)
    print('identical results: %d examples, %d end-to-end programs' % (len(examples), len(programs)), flush=True)


def offset_of(text, line, column):
    lines = text.split('\n')
    return sum(len(l) + 1 for l in lines[:line - 1]) + min(column - 1, len(lines[line - 1]))


def check_error_compile(checks, page, native, site):
    """An example given one error, compiled with the button."""
    example = ROOT / 'examples' / 'hello.pas'
    if not example.exists():
        example = sorted((ROOT / 'examples').glob('*.pas'))[0]
    Select(page.element('examples')).select_by_value(example.name)
    original = example.read_text()
    WebDriverWait(page.driver, 10).until(lambda d: page.js("return document.getElementById('source').value") == original)
    lines = original.split('\n')
    body = max(i for i, l in enumerate(lines) if l.strip() == 'begin')
    lines.insert(body + 1, '  nosuchname := 1;')
    broken = '\n'.join(lines)
    made = native.compile(example.name, broken.encode())
    errors = native_errors(made['diagnostics'])
    if not checks.expect(len(errors) == 1, 'the broken example has one error natively', repr(errors)):
        return
    line, column, number = errors[0]
    page.set_field('source', broken)
    page.element('compile').click()
    shown = page.js(
        "return {problems: Array.prototype.map.call(document.querySelectorAll('#problems .diagnostic'), function (b) { return b.textContent; }),"
        " errlines: Array.prototype.map.call(document.querySelectorAll('#listing .errline'), function (s) { return s.textContent; }),"
        " markers: document.querySelectorAll('#listing .marker').length,"
        " gutter: Array.prototype.map.call(document.querySelectorAll('#gutter .bad'), function (s) { return s.getAttribute('data-line'); }),"
        " marks: document.querySelectorAll('#marks div:not(.here)').length,"
        " listing: document.getElementById('listing').textContent};")
    checks.expect(len(shown['problems']) == 1 and ('line %d, column %d' % (line, column)) in shown['problems'][0]
                  and (' %d = ' % number) in shown['problems'][0],
                  'the problem list shows the error at its line and column', repr(shown['problems']))
    source_line = next(l for l in made['listing'].decode('latin-1').split('\n')
                       if l.split(':', 1)[0].strip() == str(line) and ': ' in l)
    checks.expect(shown['errlines'] == [source_line + '\n'], 'the listing highlights the line with the error',
                  repr(shown['errlines']))
    checks.expect(shown['markers'] == 1, 'the listing shows the marker line')
    checks.expect(shown['gutter'] == [str(line)] and shown['marks'] == 1, 'the editor marks the line',
                  repr(shown['gutter']))
    checks.expect(''.join(shown['listing'].split()) == ''.join(made['listing'].decode('latin-1').split()),
                  'the listing tab shows the listing')
    expected = offset_of(broken, line, column)
    for what, selector in [('problem list', '#problems .diagnostic'), ('listing marker', '#listing .marker'),
                           ('listing message', '#listing .message')]:
        page.js("var s = document.getElementById('source'); s.setSelectionRange(0, 0); s.blur();")
        if what != 'problem list':
            page.driver.find_element(By.CSS_SELECTOR, '.tabs button[data-view="listing"]').click()
        page.driver.find_element(By.CSS_SELECTOR, selector).click()
        place = page.js("var s = document.getElementById('source');"
                        "return {focus: document.activeElement === s, start: s.selectionStart, end: s.selectionEnd};")
        checks.expect(place['focus'] and place['start'] == expected and place['end'] == expected,
                      'a click on the %s moves the cursor to line %d, column %d' % (what, line, column),
                      'cursor %r, expected offset %d' % (place, expected))
    page.driver.find_element(By.CSS_SELECTOR, '.tabs button[data-view="listing"]').click()
    page.js("document.querySelector('#listing .errline').scrollIntoView({block: 'center'});")
    page.driver.save_screenshot(str(site / 'screenshot.png'))
    print('screenshot: %s' % (site / 'screenshot.png'), flush=True)


def check_warning_compile(checks, page, native):
    """A program with a warning the compiler gives by default, compiled with
    the button: the warning in the problem list and the gutter, at the
    native compiler's line and column, and a click on it moves the cursor."""
    source = 'program w(output);\nvar counter10: integer;\nbegin\n  counter11 := 5;\n  writeln(counter10:3)\nend.\n'
    made = native.compile('w.pas', source.encode())
    warnings = native_warnings(made['diagnostics'])
    if not checks.expect(len(warnings) == 1 and warnings[0][2] == 'name-length',
                         'the program has one -Wname-length warning natively', repr(warnings)):
        return
    line, column, _ = warnings[0]
    page.set_field('name', 'w.pas')
    page.set_field('source', source)
    page.element('compile').click()
    shown = page.js(
        "return {warnings: Array.prototype.map.call(document.querySelectorAll('#problems .warning'), function (b) { return b.textContent; }),"
        " gutter: Array.prototype.map.call(document.querySelectorAll('#gutter .warn'), function (s) { return s.getAttribute('data-line'); }),"
        " marks: document.querySelectorAll('#marks div.warn').length};")
    checks.expect(len(shown['warnings']) == 1 and ('line %d, column %d' % (line, column)) in shown['warnings'][0]
                  and '[-Wname-length]' in shown['warnings'][0],
                  'the problem list shows the warning at its line and column', repr(shown['warnings']))
    checks.expect(shown['gutter'] == [str(line)] and shown['marks'] == 1, 'the editor marks the warning\'s line',
                  repr(shown))
    page.js("var s = document.getElementById('source'); s.setSelectionRange(0, 0); s.blur();")
    page.driver.find_element(By.CSS_SELECTOR, '#problems .warning').click()
    place = page.js("var s = document.getElementById('source'); return s.selectionStart;")
    checks.expect(place == offset_of(source, line, column), 'a click on the warning moves the cursor to it', repr(place))


def check_runs(checks, page, native):
    """Runs through the buttons: one reading the input box, one ended by the
    step limit, one stopped by Stop."""
    reading = ROOT / 'tests' / 'programs' / 'readints.pas'
    if not reading.exists():
        reading = sorted(p for p in (ROOT / 'tests' / 'programs').glob('*.pas') if p.with_suffix('.in').exists())[0]
    given = reading.with_suffix('.in').read_bytes()
    made = native.compile(reading.name, reading.read_bytes())
    ran = native.run(made, given, 0)
    page.set_field('name', reading.name)
    page.set_field('source', reading.read_text())
    page.set_field('input', given.decode())
    page.set_field('steps', '0')
    page.element('run').click()
    page.wait_run_finished()
    shown = page.js("return {output: document.getElementById('output').textContent,"
                    " state: document.getElementById('runstate').textContent};")
    checks.expect(len(ran['output']) > 0, 'the reading program writes something natively')
    checks.same(shown['output'].encode(), ran['output'], 'the output of %s reading the input box' % reading.name)
    checks.expect('(status 0)' in shown['state'], 'the reading run ends', shown['state'])

    spin = b'program spin(output);\nvar i: integer;\nbegin\n  i := 0;\n  while true do\n    i := i + 1\nend.\n'
    made = native.compile('spin.pas', spin)
    ran = native.run(made, b'', STEP_LIMIT)
    native_error = ran['error'].decode().rstrip('\n')
    checks.expect(ran['status'] == 3 and ' at line ' in native_error, 'the endless loop stops natively at a named line',
                  native_error)
    page.set_field('name', 'spin.pas')
    page.set_field('source', spin.decode())
    page.set_field('input', '')
    page.set_field('steps', str(STEP_LIMIT))
    page.element('run').click()
    page.wait_run_finished()
    shown = page.js("return {error: document.getElementById('runerror').textContent,"
                    " state: document.getElementById('runstate').textContent};")
    checks.same(shown['error'], native_error, 'the step-limit error of the endless loop')
    checks.expect('step limit' in shown['state'] and '(status 3)' in shown['state'],
                  'the run is reported stopped by the step limit', shown['state'])
    named = int(native_error.split(' at line ')[1].split()[0])
    page.js("document.getElementById('source').setSelectionRange(0, 0);")
    page.element('runerror').click()
    start = page.js("return document.getElementById('source').selectionStart;")
    checks.expect(start == offset_of(spin.decode(), named, 1), 'a click on the run-time error moves to its line',
                  'offset %r' % start)

    page.set_field('steps', '0')
    page.element('run').click()
    time.sleep(0.3)
    began = time.monotonic()
    busy = page.js("var t = performance.now(); korvalen.compile('x.pas', 'program x; begin end.');"
                   "return {state: document.getElementById('runstate').textContent, took: performance.now() - t,"
                   " stop: !document.getElementById('stop').disabled};")
    answered = time.monotonic() - began
    checks.expect(busy['state'] == 'running…' and busy['stop'], 'the endless run is under way', repr(busy))
    checks.expect(answered < 1.0, 'the page answers while the machine runs', '%.3f s' % answered)
    page.element('stop').click()
    page.wait_run_finished(10)
    state = page.js("return [document.getElementById('runstate').textContent, document.getElementById('run').disabled];")
    checks.expect(state == ['stopped', False], 'Stop ends the run and Run is offered again', repr(state))
    again = page.run(page.compile('hello.pas', (ROOT / 'examples' / 'hello.pas').read_bytes())['object'], b'', 0) \
        if (ROOT / 'examples' / 'hello.pas').exists() else {'status': 0}
    checks.expect(again.get('status') == 0, 'a run after Stop works', repr(again))


def check_reload(checks, page):
    text = '{ kept across reloads: %d }\nprogram kept(output);\nbegin\n  writeln(\'still here\')\nend.\n' % os.getpid()
    page.set_field('source', text)
    page.set_field('input', 'a line of input\n')
    page.driver.refresh()
    page.wait_ready()
    kept = page.js("return [document.getElementById('source').value, document.getElementById('input').value];")
    checks.expect(kept == [text, 'a line of input\n'], 'a reload keeps the source and the input', repr(kept))


def measure(checks, page, native, gensrc):
    full = subprocess.run([gensrc, 'full', '0'], capture_output=True, timeout=60, check=True).stdout
    made = native.compile('full.pas', full)
    got = page.compile('full.pas', full)
    checks.same(from_page(got['object']), made['object'], 'full-size program: object file')
    checks.same(from_page(got['listing']), made['listing'], 'full-size program: listing')
    times = page.js(
        "var times = [];"
        "for (var i = 0; i < 12; i++) { var t = performance.now(); korvalen.compile('full.pas', arguments[0]);"
        "  times.push(performance.now() - t); }"
        "return times;", as_page(full))
    times = times[2:]
    lines = full.count(b'\n')
    median = statistics.median(times)
    print('full-size program (%d lines): compile in the page %.1f ms median, %.1f min, %.1f max of %d'
          % (lines, median, min(times), max(times), len(times)), flush=True)
    checks.expect(median < FULL_COMPILE_LIMIT_MS, 'the full-size program compiles in the page under %d ms'
                  % FULL_COMPILE_LIMIT_MS, '%.1f ms' % median)
    page.set_field('name', 'full.pas')
    page.set_field('source', full.decode('latin-1'))
    page.element('compile').click()
    shown = page.js('return korvalen.timings.lastShown;')
    print('full-size program with the Compile button, listing and marks shown: %.1f ms' % shown, flush=True)


def check_ready(checks, page, label):
    timings = page.js('return korvalen.timings;')
    ready = timings['ready']
    print('%s: usable %.0f ms after navigation (module %.0f ms, example compiled in %.1f ms)'
          % (label, ready, timings['module'], timings['firstCompile']), flush=True)
    checks.expect(ready < READY_LIMIT_MS, '%s: the page is usable within %d ms' % (label, READY_LIMIT_MS),
                  '%.0f ms' % ready)
    foreign = page.js("var here = arguments[0];"
                      "return performance.getEntriesByType('resource').map(function (e) { return e.name; })"
                      ".filter(function (n) { return n.indexOf(here) !== 0; });", page.url)
    checks.expect(foreign == [], '%s: every file comes from the page\'s own folder' % label, repr(foreign))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--site', default=str(ROOT / 'build-web'))
    parser.add_argument('--native', default=str(ROOT / 'build'))
    parser.add_argument('--sample', type=int, default=0, help='end-to-end programs to check (0: all)')
    parser.add_argument('--limit', type=int, default=600, help='seconds the whole test may take')
    args = parser.parse_args()
    site = pathlib.Path(args.site).resolve()
    build = pathlib.Path(args.native).resolve()
    for needed in [site / 'index.html', site / 'korvalen.js', site / 'korvalen.wasm', build / 'korvalen',
                   build / 'korvalen-run', build / 'korvalen-dump', build / 'korvalen-gensrc']:
        if not needed.exists():
            print('missing %s (make build web)' % needed, file=sys.stderr)
            return 2

    checks = Checks()
    scratch = pathlib.Path(tempfile.mkdtemp(prefix='korvalen-web-'))
    (scratch / 'native').mkdir()
    native = Native(build, scratch / 'native')
    page = None

    def out_of_time(signum, frame):
        raise TimeoutError('the test passed its limit of %d s' % args.limit)

    def terminated(signum, frame):
        raise SystemExit('terminated')

    signal.signal(signal.SIGALRM, out_of_time)
    signal.signal(signal.SIGTERM, terminated)
    signal.alarm(args.limit)
    started = time.monotonic()
    try:
        page = Playground(site, scratch / 'profile')
        page.open()
        check_ready(checks, page, 'first load')
        check_identical(checks, page, native, args.sample)
        check_error_compile(checks, page, native, site)
        check_warning_compile(checks, page, native)
        check_runs(checks, page, native)
        check_reload(checks, page)
        check_ready(checks, page, 'reload')
        measure(checks, page, native, str(build / 'korvalen-gensrc'))
    except (TimeoutError, TimeoutException) as error:
        checks.expect(False, 'finished in time', str(error))
    finally:
        signal.alarm(0)
        if page is not None:
            # A browser that does not quit within the limit is ended outright.
            watchdog = threading.Timer(30, page.kill)
            watchdog.start()
            try:
                page.close()
            finally:
                watchdog.cancel()
        shutil.rmtree(scratch, ignore_errors=True)
    print('%d checks passed, %d failed, %.1f s' % (checks.passed, len(checks.failures), time.monotonic() - started))
    return 1 if checks.failures else 0


if __name__ == '__main__':
    sys.exit(main())
