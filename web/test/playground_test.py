#!/usr/bin/env python3
"""The playground in a real browser.

Serves the built page on a loopback port, drives headless Chromium through
Selenium, and holds what the page makes to what the native tools make from
the same texts, run here by the test:

  * every example and the end-to-end programs (tests/programs, with NAME.in
    as input): object file, listing, console, source map and disassembly
    byte for byte as korvalen -g and korvalen-dump write them, the
    diagnostics line for line as korvalen --diagnostics=gnu writes them, and
    output, standard error and exit status as korvalen-run's;
  * the editor's underlines: for every program with errors under tests/ and
    every program made to have errors (a tab in front of each line, the
    semicolons dropped), each squiggle where --diagnostics=gnu puts its
    column, and on the screen for a line with several errors, with its
    message on hover;
  * the dialect's colours, read from the editors' grammar;
  * a compile with one error and one with a warning through the buttons:
    the problem list, a click moving the cursor to the line and column; an
    edit compiled when typing pauses;
  * runs through the buttons: the input box read, the step limit and Stop,
    a run-time error's line marked in the editor, the profile's counts as
    korvalen-run --profile gives them;
  * the debugger: a breakpoint set in the gutter stopping with the line,
    the calls and the variables worked out by hand; continue, step over,
    into and out, pause and Stop; a run-time error's stop; and an
    end-to-end program's stop as korvalen-run --debug prints it;
  * the source and the disassembly linked line by line through the map;
  * the examples bringing their input, the menu and the name following
    edits; the downloads as korvalen -g writes them;
  * a share link opened in a fresh browser reproducing source, input,
    settings and output; a reload keeping the source and the input;
  * the phone size (390 x 844): the output on the screen after Run;
  * and the figures: the bytes a first visit transfers (gzip), the page
    usable after load, and the compile of the full-size program.

Screenshots of the main states go to SITE/screenshots/. The servers and
browsers are stopped at the end, and the whole test is bounded by --limit
seconds.
"""
import argparse
import base64
import functools
import gzip
import http.server
import json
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
import urllib.parse

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

ROOT = pathlib.Path(__file__).resolve().parents[2]

READY_LIMIT_MS = 1000
TRANSFER_LIMIT = 400 * 1024  # bytes a first visit may transfer, gzipped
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

    def run(self, compiled, input_bytes, steps, profile=False):
        command = [self.run_tool] + (['--steps', str(steps)] if steps else []) + (['--profile'] if profile else []) \
            + [compiled['objname']]
        done = subprocess.run(command, cwd=compiled['folder'], input=input_bytes, capture_output=True, timeout=120)
        return {'output': done.stdout, 'error': done.stderr, 'status': done.returncode}


def native_diagnostics(diagnostics):
    """Every line --diagnostics=gnu wrote, as (severity, line, column, text,
    tag): NAME:LINE:COLUMN: SEVERITY: TEXT [TAG], the tag an error's number
    or a warning's -WNAME, none for a note or a premature end."""
    found = []
    for text in diagnostics.decode('latin-1').splitlines():
        for severity in ('error', 'warning', 'note'):
            place, marker, rest = text.partition(': %s: ' % severity)
            if marker:
                break
        else:
            continue
        _, line, column = place.rsplit(':', 2)
        tag = ''
        if rest.endswith(']') and ' [' in rest and severity != 'note':
            rest, tag = rest[:rest.rindex(' [')], rest[rest.rindex(' [') + 2:-1]
        found.append((severity, int(line), int(column), rest, tag))
    return found


def page_diagnostics(diagnostics):
    """The page's diagnostics in the same form."""
    found = []
    for d in diagnostics:
        tag = str(d['number']) if d['severity'] == 'error' and d['number'] > 0 else \
            '-W' + d['name'] if d['severity'] == 'warning' else ''
        found.append((d['severity'], d['line'], d['column'], d['text'], tag))
    return found


def with_errors(text):
    """A source made to have many errors at many columns, as the C++ suite
    makes them: a tab and a blank in front of each line, and every ';' but
    the heading's dropped."""
    first = text.find(b';')
    out = bytearray(b'\t ')
    for i, c in enumerate(text):
        if c == ord(';') and i > first:
            continue
        out.append(c)
        if c == ord('\n') and i + 1 < len(text):
            out += b'\t '
    return bytes(out)


def utf16_offset(text, line, column):
    """The editor's offset (UTF-16 units, as JavaScript counts) of a display
    column as the compiler counts them: from 1, a tab to the next multiple
    of 8 plus one, every other character one column."""
    lines = text.split('\n')
    before = sum(len(l.encode('utf-16-le')) // 2 + 1 for l in lines[:line - 1])
    col, units = 1, 0
    for c in lines[line - 1] if line <= len(lines) else '':
        if col >= column:
            break
        col = (col - 1) // 8 * 8 + 9 if c == '\t' else col + 1
        units += len(c.encode('utf-16-le')) // 2
    return before + units


# The handler of python3 -m http.server, as the README serves the page, only
# without a line per request.
class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Server:
    def __init__(self, site):
        handler = functools.partial(QuietHandler, directory=str(site))
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.server.daemon_threads = True
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = 'http://127.0.0.1:%d/' % self.server.server_address[1]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Playground:
    """One browser, with a profile of its own, on the served page."""

    def __init__(self, server, profile, size=(1400, 900)):
        self.url = server.url
        self.downloads = profile / 'downloads'
        self.downloads.mkdir(parents=True)
        options = webdriver.ChromeOptions()
        options.binary_location = '/usr/bin/chromium'
        for argument in ['--headless=new', '--no-sandbox', '--window-size=%d,%d' % size,
                         '--user-data-dir=' + str(profile / 'browser'),
                         '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
                         '--disable-component-update', '--disable-sync', '--disable-default-apps',
                         '--disable-extensions', '--disable-dev-shm-usage', '--no-proxy-server',
                         # Nothing but the loopback server resolves: the page must need nothing else.
                         '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1']:
            options.add_argument(argument)
        options.add_experimental_option('prefs', {'download.default_directory': str(self.downloads),
                                                  'download.prompt_for_download': False})
        # chromedriver and its browser in a process group of their own, so a
        # test past its limit can end exactly them.
        self.service = Service('/usr/bin/chromedriver', popen_kw={'start_new_session': True})
        self.driver = None
        self.driver = webdriver.Chrome(service=self.service, options=options)
        self.driver.set_page_load_timeout(30)
        self.driver.set_script_timeout(120)
        if size[0] < 800:
            # The viewport itself at the phone's size, whatever the window's frame takes.
            self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                        {'width': size[0], 'height': size[1], 'deviceScaleFactor': 1, 'mobile': True})

    def close(self):
        try:
            if self.driver is not None:
                self.driver.quit()
        finally:
            self.kill()

    def kill(self):
        process = getattr(self.service, 'process', None)
        if process is not None and process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def js_async(self, script, *args):
        return self.driver.execute_async_script(script, *args)

    def open(self, address=None):
        self.driver.get(address or self.url + 'index.html')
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

    def set_source(self, text):
        """The editor's whole text replaced as a paste of the user's would."""
        self.js("var v = korvalen.editor.view;"
                "v.dispatch({changes: {from: 0, to: v.state.doc.length, insert: arguments[0]}, userEvent: 'input.paste'});",
                text)
        time.sleep(0.05)

    def source(self):
        return self.js('return korvalen.editor.text();')

    def place(self):
        return self.js('var p = korvalen.editor.place(); return [p.line, p.column];')

    def element(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def wait_run_finished(self, seconds=60):
        WebDriverWait(self.driver, seconds).until(
            lambda d: d.execute_script("return document.getElementById('stop').disabled"
                                       " && document.getElementById('runstate').textContent !== 'running…'"))

    def screenshot(self, site, name):
        folder = site / 'screenshots'
        folder.mkdir(exist_ok=True)
        self.driver.save_screenshot(str(folder / name))
        print('screenshot: %s' % (folder / name), flush=True)


def same_as_native(checks, page, native, label, name, source, input_bytes, steps):
    """Compiles and runs one program both ways and compares everything."""
    made = native.compile(name, source)
    got = page.compile(name, source)
    checks.same(from_page(got['object']), made['object'], label + ': object file')
    checks.same(from_page(got['listing']), made['listing'], label + ': listing')
    checks.same(from_page(got['console']), made['console'], label + ': console')
    checks.same(from_page(got['map']), made['map'], label + ': source map')
    checks.same(page_diagnostics(got['diagnostics']), native_diagnostics(made['diagnostics']), label + ': diagnostics')
    checks.same(got['objectName'], made['objname'], label + ': object name')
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


def sources_with_errors(native):
    """(label, name, bytes) of every program under tests/ that has errors,
    and of every example and end-to-end program made to have errors."""
    found = []
    for path in sorted((ROOT / 'tests').rglob('*.pas')):
        made = native.compile('e.pas', path.read_bytes())
        if any(d[0] == 'error' for d in native_diagnostics(made['diagnostics'])):
            found.append((str(path.relative_to(ROOT)), path.name, path.read_bytes()))
    for path in sorted((ROOT / 'examples').glob('*.pas')) + sorted((ROOT / 'tests' / 'programs').glob('*.pas')):
        found.append((str(path.relative_to(ROOT)) + ' with errors', path.name, with_errors(path.read_bytes())))
    # Several errors on one line after a tab and a character of two bytes.
    found.append(('several errors on one line', 'several.pas',
                  'program p(output);\nvar a: integer;\nbegin\n\ta := b + c * d; { é } x := 1 y\nend.\n'.encode()))
    return found


def check_squiggles(checks, page, native, site):
    """Every error and warning underlined where --diagnostics=gnu puts it."""
    sources = sources_with_errors(native)
    checks.expect(len([s for s in sources if 'with errors' not in s[0]]) > 0, 'programs with errors found under tests/')
    total = 0
    for label, name, source in sources:
        made = native.compile(name, source)
        expected = native_diagnostics(made['diagnostics'])
        got = page.compile(name, source)
        checks.same(page_diagnostics(got['diagnostics']), expected, label + ': diagnostics as --diagnostics=gnu')
        try:
            text = source.decode('utf-8')
        except UnicodeDecodeError:
            continue  # the editor holds only text; such a file reaches the compiler through the script interface
        if '\r' in text:
            continue  # the editor ends lines with line feeds alone
        page.set_field('name', name)
        page.set_source(text)
        page.element('compile').click()
        squiggles = page.js('return korvalen.editor.squiggles();')
        want = sorted((utf16_offset(text, d[1], d[2]), {'error': 'error', 'warning': 'warning', 'note': 'info'}[d[0]])
                      for d in expected)
        checks.same(sorted((q['from'], q['severity']) for q in squiggles), want, label + ': squiggles at the columns')
        total += len(squiggles)
    print('squiggles: %d programs with errors, %d underlines' % (len(sources), total), flush=True)

    # On the screen: every underline of the line with several errors starts
    # at its column, and a pointer on one shows its message.
    label, name, source = sources[-1]
    text = source.decode()
    made = native.compile(name, source)
    expected = native_diagnostics(made['diagnostics'])
    page.set_field('name', name)
    page.set_source(text)
    page.element('compile').click()
    starts = page.js("var v = korvalen.editor.view;"
                     "return Array.prototype.map.call(document.querySelectorAll('.cm-lintRange-error'), function (e) {"
                     "  return v.posAtDOM(e, 0); });")
    checks.expect(len(expected) >= 4 and len({d[1] for d in expected}) == 1, 'the line has several errors natively',
                  repr(expected))
    checks.same(sorted(set(starts)), sorted({utf16_offset(text, d[1], d[2]) for d in expected}),
                'the underlines on the screen start at the columns --diagnostics=gnu gives')
    first = page.driver.find_elements(By.CSS_SELECTOR, '.cm-lintRange-error')
    if first:
        ActionChains(page.driver).move_to_element(first[0]).perform()
        try:
            WebDriverWait(page.driver, 5).until(
                lambda d: d.find_elements(By.CSS_SELECTOR, '.cm-tooltip-lint'))
            shown = page.js("return document.querySelector('.cm-tooltip-lint').textContent;")
        except TimeoutException:
            shown = ''
        checks.expect(expected[0][3] in shown, 'a pointer on an underline shows its message', repr(shown))
        page.screenshot(site, 'squiggles.png')
        ActionChains(page.driver).move_by_offset(0, 300).perform()


# The dialect's colours: each piece of a line and the class its scope in the
# editors' grammar gives it (words in any case; a string left open ends with
# its line, so the next line's 'end' is a word again).
HIGHLIGHT_SOURCE = ("program h(output); { braces } (* parens *)\n"
                    "var n: integer;\n"
                    "BEGIN\n"
                    "  n := $1F div 2; WriteLn('it''s', \"dq\", true);\n"
                    "  n := 'open\n"
                    "end.\n"
                    + "{" + "x" * 117 + "} pastcolumn\n")
HIGHLIGHT_EXPECTED = [
    ('program', 'kv-keyword'), ('h', 'kv-name'), ('output', 'kv-constant'), ('{ braces }', 'kv-comment'),
    ('(* parens *)', 'kv-comment'), ('var', 'kv-keyword'), ('integer', 'kv-standard kv-type'), ('$1F', 'kv-number'),
    ('BEGIN', 'kv-keyword'), ('div', 'kv-keyword kv-wordop'), ('2', 'kv-number'),
    ('WriteLn', 'kv-standard kv-function'), ("'open", 'kv-string'), ('end', 'kv-keyword'),
    ("''", 'kv-escape'), ('"dq"', 'kv-string'), ('true', 'kv-constant'), (':=', 'kv-operator'),
    ('pastcolumn', 'kv-notcompiled'),
]


def check_highlighting(checks, page):
    page.set_source(HIGHLIGHT_SOURCE)
    time.sleep(0.2)
    pieces = page.js("return Array.prototype.map.call(document.querySelectorAll('.cm-content span[class^=\"kv-\"]'),"
                     " function (s) { return [s.textContent, s.className]; });")
    for text, klass in HIGHLIGHT_EXPECTED:
        checks.expect([text, klass] in pieces, 'the editor colours %r as %s' % (text, klass),
                      repr([p for p in pieces if text in p[0]]))
    # The string with a doubled quote is one string: its pieces are 'it, '' and s'.
    checks.expect(["'it", 'kv-string'] in pieces and ["s'", 'kv-string'] in pieces, 'a doubled quote stays inside its string',
                  repr(pieces))


def check_error_compile(checks, page, native, site):
    """An example given one error, compiled with the button."""
    example = ROOT / 'examples' / 'hello.pas'
    if not example.exists():
        example = sorted((ROOT / 'examples').glob('*.pas'))[0]
    Select(page.element('examples')).select_by_value(example.name)
    original = example.read_text()
    WebDriverWait(page.driver, 10).until(lambda d: page.source() == original)
    lines = original.split('\n')
    body = max(i for i, l in enumerate(lines) if l.strip() == 'begin')
    lines.insert(body + 1, '\tnosuchname := 1;')
    broken = '\n'.join(lines)
    made = native.compile(example.name, broken.encode())
    errors = [d for d in native_diagnostics(made['diagnostics']) if d[0] == 'error']
    if not checks.expect(len(errors) == 1, 'the broken example has one error natively', repr(errors)):
        return
    _, line, column, text, number = errors[0]
    page.set_source(broken)
    page.element('compile').click()
    shown = page.js(
        "return {problems: Array.prototype.map.call(document.querySelectorAll('#problems .diagnostic'), function (b) { return b.textContent; }),"
        " errlines: Array.prototype.map.call(document.querySelectorAll('#listing .errline'), function (s) { return s.textContent; }),"
        " markers: document.querySelectorAll('#listing .marker').length,"
        " listing: document.getElementById('listing').textContent};")
    checks.expect(len(shown['problems']) == 1 and ('line %d, column %d' % (line, column)) in shown['problems'][0]
                  and (' %s = ' % number) in shown['problems'][0],
                  'the problem list shows the error at its line and column', repr(shown['problems']))
    source_line = next(l for l in made['listing'].decode('latin-1').split('\n')
                       if l.split(':', 1)[0].strip() == str(line) and ': ' in l)
    checks.expect(shown['errlines'] == [source_line + '\n'], 'the listing highlights the line with the error',
                  repr(shown['errlines']))
    checks.expect(shown['markers'] == 1, 'the listing shows the marker line')
    checks.expect(''.join(shown['listing'].split()) == ''.join(made['listing'].decode('latin-1').split()),
                  'the listing tab shows the listing')
    gutter = page.js("return document.querySelectorAll('.cm-lint-marker-error').length;")
    checks.expect(gutter == 1, 'the editor\'s gutter marks the line', repr(gutter))
    for what, selector in [('problem list', '#problems .diagnostic'), ('listing marker', '#listing .marker'),
                           ('listing message', '#listing .message')]:
        page.js("korvalen.editor.view.dispatch({selection: {anchor: 0}}); korvalen.editor.view.contentDOM.blur();")
        if what != 'problem list':
            page.driver.find_element(By.CSS_SELECTOR, '.tabs button[data-view="listing"]').click()
        page.driver.find_element(By.CSS_SELECTOR, selector).click()
        place = page.js("var v = korvalen.editor.view; return {focus: v.hasFocus, at: v.state.selection.main.head};")
        checks.expect(place['focus'] and place['at'] == utf16_offset(broken, line, column),
                      'a click on the %s moves the cursor to line %d, column %d' % (what, line, column),
                      'cursor %r, expected offset %d' % (place, utf16_offset(broken, line, column)))
    page.driver.find_element(By.CSS_SELECTOR, '.tabs button[data-view="listing"]').click()
    page.js("document.querySelector('#listing .errline').scrollIntoView({block: 'center'});")
    page.screenshot(site, 'error.png')


def check_warning_compile(checks, page, native):
    """A program with a warning the compiler gives by default, compiled with
    the button: the warning in the problem list and underlined, at the
    native compiler's line and column, and a click on it moves the cursor."""
    source = 'program w(output);\nvar counter10: integer;\nbegin\n  counter11 := 5;\n  writeln(counter10:3)\nend.\n'
    made = native.compile('w.pas', source.encode())
    warnings = [d for d in native_diagnostics(made['diagnostics']) if d[0] == 'warning']
    if not checks.expect(len(warnings) == 1 and warnings[0][4] == '-Wname-length',
                         'the program has one -Wname-length warning natively', repr(warnings)):
        return
    _, line, column, _, _ = warnings[0]
    page.set_field('name', 'w.pas')
    page.set_source(source)
    page.element('compile').click()
    shown = page.js(
        "return {warnings: Array.prototype.map.call(document.querySelectorAll('#problems .warning'), function (b) { return b.textContent; }),"
        " underlined: Array.prototype.map.call(document.querySelectorAll('.cm-lintRange-warning'), function (e) { return e.textContent; })};")
    checks.expect(len(shown['warnings']) == 1 and ('line %d, column %d' % (line, column)) in shown['warnings'][0]
                  and '[-Wname-length]' in shown['warnings'][0],
                  'the problem list shows the warning at its line and column', repr(shown['warnings']))
    checks.expect(shown['underlined'] == ['counter11'], 'the editor underlines the warning\'s name', repr(shown))
    page.js("korvalen.editor.view.dispatch({selection: {anchor: 0}});")
    page.driver.find_element(By.CSS_SELECTOR, '#problems .warning').click()
    checks.expect(page.place() == [line, column], 'a click on the warning moves the cursor to it', repr(page.place()))


def check_as_you_type(checks, page, native):
    """An edit is compiled when typing pauses: its problems are underlined
    with no button pressed."""
    source = 'program t(output);\nbegin\n  writeln(undeclared)\nend.\n'
    made = native.compile('t.pas', source.encode())
    expected = [(utf16_offset(source, d[1], d[2]), d[0]) for d in native_diagnostics(made['diagnostics'])]
    page.set_field('name', 't.pas')
    page.set_source('program t(output);\nbegin\nend.\n')
    page.element('compile').click()
    page.js("var v = korvalen.editor.view; v.dispatch({changes: {from: v.state.doc.line(2).to,"
            " insert: '\\n  writeln(undeclared)'}, userEvent: 'input.type'});")
    checks.expect(page.source() == source, 'the typed text is the program')
    try:
        WebDriverWait(page.driver, 5).until(lambda d: page.js('return korvalen.editor.squiggles().length;') > 0)
    except TimeoutException:
        pass
    got = [(q['from'], q['severity']) for q in page.js('return korvalen.editor.squiggles();')]
    checks.expect(len(expected) > 0 and got == expected, 'a pause in typing underlines the new error',
                  'page %r, native %r' % (got, expected))


def check_runs(checks, page, native, site):
    """Runs through the buttons: one reading the input box, one ended by the
    step limit, one stopped by Stop, one ended by a run-time error (its line
    marked) with the profile."""
    reading = ROOT / 'tests' / 'programs' / 'readints.pas'
    if not reading.exists():
        reading = sorted(p for p in (ROOT / 'tests' / 'programs').glob('*.pas') if p.with_suffix('.in').exists())[0]
    given = reading.with_suffix('.in').read_bytes()
    made = native.compile(reading.name, reading.read_bytes())
    ran = native.run(made, given, 0)
    page.set_field('name', reading.name)
    page.set_source(reading.read_text())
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
    page.set_source(spin.decode())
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
    page.js("korvalen.editor.view.dispatch({selection: {anchor: 0}});")
    page.element('runerror').click()
    checks.expect(page.place() == [named, 1], 'a click on the run-time error moves to its line', repr(page.place()))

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

    # A run-time error in a routine, with the profile: the error's line
    # marked with its words, and every line's count as korvalen-run
    # --profile gives it.
    failing = ('program fail(output);\nvar i, s: integer;\n\nfunction inv(k: integer): integer;\nbegin\n'
               '  inv := 100 div k\nend;\n\nbegin\n  s := 0;\n  for i := 3 downto 0 do\n    s := s + inv(i);\n'
               '  writeln(s)\nend.\n')
    made = native.compile('fail.pas', failing.encode())
    ran = native.run(made, b'', 0, profile=True)
    error_text = ran['error'].decode()
    error_line = error_text[:error_text.index('profile: ')].rstrip('\n')
    named = int(error_line.split(' at line ')[1].split()[0])
    counts = {}
    by_line = error_text[error_text.index('by line of '):].split('\n')[1:]
    for entry in by_line:
        if entry.strip():
            count, line = entry.split()
            counts[int(line)] = int(count)
    checks.expect(named == 6 and len(counts) > 3, 'the failing program stops natively at line 6 with a profile',
                  repr((named, counts)))
    page.set_field('name', 'fail.pas')
    page.set_source(failing)
    if not page.js("return document.getElementById('profile').checked;"):
        page.element('profile').click()
    page.element('run').click()
    page.wait_run_finished()
    shown = page.js(
        "var v = korvalen.editor.view, marked = document.querySelector('.cm-line.kv-runerror');"
        "return {error: document.getElementById('runerror').textContent,"
        " line: marked ? v.state.doc.lineAt(v.posAtDOM(marked, 0)).number : 0,"
        " words: marked ? marked.querySelector('.kv-runerror-text').textContent : '',"
        " counts: Array.prototype.map.call(document.querySelectorAll('.kv-profile .cm-gutterElement span'), function (s) {"
        "  return [v.state.doc.lineAt(v.lineBlockAtHeight(s.parentNode.getBoundingClientRect().top"
        "   - v.documentTop + 2).from).number, Number(s.textContent)]; })};")
    checks.same(shown['error'], error_line, 'the run-time error as korvalen-run writes it')
    checks.expect(shown['line'] == named and 'division by zero' in shown['words'],
                  'the editor marks the run-time error\'s line with its words', repr(shown))
    shown_counts = dict((int(l), c) for l, c in shown['counts'])
    checks.expect(shown_counts == counts, 'the profile\'s count on each line', 'page %r, native %r' % (shown_counts, counts))
    page.screenshot(site, 'runerror-profile.png')
    page.element('profile').click()


DEBUGGED = '''program tb(output);
var total: integer;
    r: record a: integer; b: char end;
    v: array [1..3] of integer;

function f(n: integer): integer;
var k: integer;
begin
  k := n * 2;
  if n = 0 then f := 0
  else f := f(n - 1) + k
end;

begin
  r.a := 7; r.b := 'x';
  v[1] := 1; v[2] := 4; v[3] := 9;
  total := f(2);
  writeln(total);
  total := 10 div (total - 6)
end.
'''


class Debugger:
    """The page's debugger as a user drives it: the gutter, the buttons and
    keys, and what the panel and the editor show at a stop."""

    def __init__(self, page):
        self.page = page

    def click_gutter(self, line):
        """A click in the breakpoints' gutter beside LINE (brought into view),
        at its place on the screen."""
        self.page.js("var v = korvalen.editor.view, at = v.state.doc.line(arguments[0]).from;"
                     "v.scrollDOM.scrollTop = Math.max(0, v.lineBlockAt(at).top - 100);", line)
        time.sleep(0.1)
        x, y = self.page.js(
            "var v = korvalen.editor.view, c = v.coordsAtPos(v.state.doc.line(arguments[0]).from);"
            "var r = document.querySelector('.kv-breakpoints').getBoundingClientRect();"
            "return [Math.round(r.left + r.width / 2), Math.round((c.top + c.bottom) / 2)];", line)
        action = ActionBuilder(self.page.driver)
        action.pointer_action.move_to_location(x, y)
        action.pointer_action.click()
        action.perform()

    def wait_stop(self, seconds=20):
        """Waits for the session to stand still (stopped, or over)."""
        WebDriverWait(self.page.driver, seconds).until(lambda d: d.execute_script(
            "return document.getElementById('runstate').textContent.indexOf('running') < 0;"))
        time.sleep(0.1)
        return self.state()

    def state(self):
        return self.page.js(
            "var v = korvalen.editor.view;"
            "function lineOf(selector) { var m = document.querySelector(selector);"
            " return m ? v.state.doc.lineAt(v.posAtDOM(m, 0)).number : 0; }"
            "function vars(holder) { return Array.prototype.map.call(holder.querySelectorAll(':scope > .kv-value > .kv-var'),"
            " function (e) { return e.querySelector('.kv-name').textContent + ' = ' + e.querySelector('.kv-val').textContent; }); }"
            "return {state: document.getElementById('debugstate').textContent,"
            " run: document.getElementById('runstate').textContent,"
            " line: lineOf('.cm-line.kv-debugline'), frameLine: lineOf('.cm-line.kv-debugframe'),"
            " frames: Array.prototype.map.call(document.querySelectorAll('#callstack .kv-frame'), function (b) {"
            "  return b.textContent; }),"
            " scopes: Array.prototype.map.call(document.querySelectorAll('#variables .kv-scope'), function (s) {"
            "  return [s.querySelector('.kv-scopename').textContent, vars(s)]; }),"
            " breakpoints: korvalen.editor.breakpoints(),"
            " output: document.getElementById('output').textContent,"
            " error: document.getElementById('runerror').textContent,"
            " bar: !document.getElementById('debugbar').hidden,"
            " enabled: ['run', 'debug', 'stop', 'dcontinue', 'dpause', 'dover', 'dinto', 'dout'].filter(function (i) {"
            "  return !document.getElementById(i).disabled; })};")

    def expand(self, name):
        """Opens a record or array of the variables by its name: its parts."""
        row = self.page.js("var name = arguments[0];"
                           "return Array.prototype.filter.call(document.querySelectorAll('#variables .kv-var[data-place]'),"
                           " function (e) { return e.querySelector('.kv-name').textContent === name; })[0] || null;", name)
        if row is None:
            return None
        row.click()
        WebDriverWait(self.page.driver, 10).until(lambda d: d.execute_script(
            "return !!arguments[0].parentNode.querySelector('.kv-parts');", row))
        return self.page.js("return Array.prototype.map.call(arguments[0].parentNode.querySelectorAll('.kv-parts .kv-var'),"
                            " function (e) { return e.querySelector('.kv-name').textContent + ' = '"
                            " + e.querySelector('.kv-val').textContent; });", row)

    def key(self, key, shift=False):
        chain = ActionChains(self.page.driver)
        if shift:
            chain.key_down(Keys.SHIFT).send_keys(key).key_up(Keys.SHIFT)
        else:
            chain.send_keys(key)
        chain.perform()


def native_debug(native, made, commands):
    """korvalen-run --debug -x on the object file natively: its answers."""
    script = made['folder'] / 'commands.x'
    script.write_text(''.join(c + '\n' for c in commands) + 'quit\n')
    done = subprocess.run([native.run_tool, '--debug', '-x', script.name, made['objname']], cwd=made['folder'],
                          input=b'', capture_output=True, timeout=60)
    return done.stdout.decode('latin-1').split('\n')


def check_debugger(checks, page, native, site):
    """The debugger in the page: a breakpoint set in the gutter stops with the
    right line, calls and variables (worked out by hand from the program);
    continue, step over, into and out land where the program says; a
    run-time error stops with its words and the variables readable; Stop
    ends the session; a looping program is paused; and an end-to-end
    program's stop shows what the native korvalen-run --debug prints."""
    d = Debugger(page)
    steps_before = page.js("return document.getElementById('steps').value;")
    page.set_field('name', 'tb.pas')
    page.set_source(DEBUGGED)
    page.set_field('input', '')
    page.set_field('steps', '0')
    page.js("korvalen.editor.setBreakpoints([]);")
    d.click_gutter(10)
    checks.expect(page.js("return korvalen.editor.breakpoints();") == [10], 'a click in the gutter sets a breakpoint')
    page.element('debug').click()
    s = d.wait_stop()
    # f(2): k = 2 * 2 at the first stop on line 10, called from line 17.
    checks.expect(s['state'] == 'breakpoint, f at line 10' and s['line'] == 10, 'Debug stops at the breakpoint', repr(s))
    checks.expect(s['frames'] == ['f line 10', 'tb line 17'], 'the call stack at the breakpoint', repr(s['frames']))
    own = dict(s['scopes']).get('f', [])
    checks.expect('n = 2' in own and 'k = 4' in own and len(own) == 3,
                  'the routine\'s parameter, result and local at the breakpoint', repr(s['scopes']))
    globals_ = dict(s['scopes']).get('Globals', [])
    checks.expect("r = (a = 7, b = 'x')" in globals_ and 'v = (1, 4, 9)' in globals_,
                  'the globals at the breakpoint, as the desktop debugger writes them', repr(globals_))
    checks.expect(d.expand('r') == ['a = 7', "b = 'x'"], 'a record opens into its fields')
    checks.expect(d.expand('v') == ['[1] = 1', '[2] = 4', '[3] = 9'], 'an array opens into its elements')
    checks.expect(s['bar'] and 'run' not in s['enabled'] and {'stop', 'dcontinue', 'dover', 'dinto', 'dout'} <= set(s['enabled'])
                  and 'dpause' not in s['enabled'], 'the controls while stopped', repr(s['enabled']))
    page.screenshot(site, 'debugger.png')

    page.element('dcontinue').click()
    s = d.wait_stop()
    checks.expect(s['line'] == 10 and s['frames'] == ['f line 10', 'f line 11', 'tb line 17'] and
                  'n = 1' in dict(s['scopes'])['f'] and 'k = 2' in dict(s['scopes'])['f'],
                  'Continue stops at the breakpoint again, one call deeper', repr(s))
    page.driver.find_elements(By.CSS_SELECTOR, '#callstack .kv-frame')[1].click()
    WebDriverWait(page.driver, 10).until(lambda dr: 'n = 2' in dict(d.state()['scopes']).get('f', []))
    s = d.state()
    checks.expect(s['frameLine'] == 11 and s['line'] == 10 and 'k = 4' in dict(s['scopes'])['f'],
                  'a caller picked in the call stack shows its line and its variables', repr(s))
    # The breakpoint cleared during the session: the steps below, and the
    # run to the end, pass line 10 again.
    d.click_gutter(10)
    checks.expect(page.js("return korvalen.editor.breakpoints();") == [], 'a second click clears the breakpoint')

    d.key(Keys.F10)
    s = d.wait_stop()
    checks.expect(s['line'] == 11 and s['frames'][0] == 'f line 11' and 'n = 1' in dict(s['scopes'])['f'],
                  'step over (F10) goes to the else branch\'s line', repr(s))
    d.key(Keys.F11)
    s = d.wait_stop()
    checks.expect(s['line'] == 9 and s['frames'] == ['f line 9', 'f line 11', 'f line 11', 'tb line 17'] and
                  'n = 0' in dict(s['scopes'])['f'], 'step into (F11) enters f(0) at its first statement', repr(s))
    d.key(Keys.F11, shift=True)
    s = d.wait_stop()
    checks.expect(s['line'] == 11 and s['frames'] == ['f line 11', 'f line 11', 'tb line 17'] and
                  'n = 1' in dict(s['scopes'])['f'], 'step out (Shift+F11) returns to the caller\'s line', repr(s))
    page.element('dout').click()
    s = d.wait_stop()
    checks.expect(s['line'] == 11 and s['frames'] == ['f line 11', 'tb line 17'] and 'n = 2' in dict(s['scopes'])['f'],
                  'step out again (the button) returns one more call', repr(s))

    # The run goes on to the division by zero on line 19, after writing
    # f(2) = 2 + 4 = 6.
    page.element('dcontinue').click()
    s = d.wait_stop()
    checks.expect(s['state'] == 'run-time error: division by zero at line 19' and s['line'] == 19 and
                  s['frames'] == ['tb line 19'], 'a run-time error stops the session with its words and line', repr(s))
    ran = native.run(native.compile('tb.pas', DEBUGGED.encode()), b'', 0)
    checks.expect(dict(s['scopes']).get('Globals', [])[:1] == ['total = 6'] and s['output'].encode() == ran['output'],
                  'at the error the variables are readable and the output is korvalen-run\'s', repr((s, ran['output'])))
    marked = page.js("var m = document.querySelector('.cm-line.kv-runerror');"
                     "return m ? m.querySelector('.kv-runerror-text').textContent : '';")
    checks.expect(marked == 'run-time error: division by zero' and s['error'] == 'run-time error: division by zero at line 19',
                  'the error\'s line is marked in the editor and named under the output', repr((marked, s['error'])))
    checks.expect(set(s['enabled']) == {'stop'}, 'after an error only Stop goes on', repr(s['enabled']))
    page.element('stop').click()
    s = d.wait_stop()
    checks.expect(s['state'] == 'not debugging' and not s['bar'] and s['line'] == 0 and s['frames'] == [] and
                  {'run', 'debug'} <= set(s['enabled']) and 'stop' not in s['enabled'],
                  'Stop ends the session and Run and Debug are offered again', repr(s))

    # A program with errors is not debugged.
    page.set_source(DEBUGGED.replace('k := n * 2;', 'k := n * ;'))
    page.element('debug').click()
    time.sleep(0.2)
    s = d.state()
    checks.expect(s['run'] == 'not compiled: nothing to debug' and not s['bar'] and 'debug' in s['enabled'],
                  'Debug refuses a program with errors', repr(s))

    # With no breakpoint Debug stops at the first statement; a step over a
    # call that loops is paused where it runs (the page answering
    # meanwhile), and the next step goes on from there.
    spin = ('program spin(output);\nvar i, j: integer;\n\nprocedure long;\nbegin\n  while true do\n    i := i + 1\nend;\n\n'
            'begin\n  i := 0;\n  long;\n  j := 1\nend.\n')
    page.set_field('name', 'spin.pas')
    page.set_source(spin)
    page.element('debug').click()
    s = d.wait_stop()
    checks.expect(s['line'] == 11 and s['frames'] == ['spin line 11'], 'with no breakpoint Debug stops at the first statement',
                  repr(s))
    d.key(Keys.F10)
    s = d.wait_stop()
    checks.expect(s['line'] == 12, 'step over to the call', repr(s))
    before = int(s['run'].split('after ')[1].split()[0])
    d.key(Keys.F10)
    time.sleep(1.0)
    began = time.monotonic()
    busy = page.js("korvalen.compile('x.pas', 'program x; begin end.');"
                   "return document.getElementById('runstate').textContent;")
    checks.expect('running' in busy and time.monotonic() - began < 1.0, 'the page answers while the debugged program runs',
                  busy)
    page.element('dpause').click()
    s = d.wait_stop()
    steps = int(s['run'].split('after ')[1].split()[0]) if 'after ' in s['run'] else 0
    globals_ = dict(s['scopes']).get('Globals', [])
    checks.expect(s['state'].startswith('paused, long at line ') and s['line'] in (6, 7) and
                  s['frames'] == ['long line %d' % s['line'], 'spin line 12'] and steps > before + 100000 and
                  sorted(v.split(' = ')[0] for v in globals_) == ['i', 'j'], 'Pause stops the loop where it runs, its variables readable',
                  repr(s))
    print('debugger: a step over ran %.1f million instructions in about a second' % ((steps - before) / 1e6), flush=True)
    d.key(Keys.F10)
    s = d.wait_stop()
    checks.expect(s['line'] in (6, 7) and s['frames'][0].startswith('long line') and s['run'].startswith('debugging: stopped'),
                  'after a pause, step over goes on from where the program stands', repr(s))
    d.key(Keys.F5, shift=True)
    s = d.wait_stop()
    checks.expect(s['state'] == 'not debugging' and 'run' in s['enabled'], 'Shift+F5 ends the session', repr(s))

    # An end-to-end program, stopped twice at a breakpoint in a recursive
    # function: the calls as backtrace gives them, the routine's variables
    # as info locals, every global as print, from korvalen-run --debug.
    program = ROOT / 'tests' / 'programs' / 'bintree.pas'
    text = program.read_bytes()
    line = [i + 1 for i, l in enumerate(text.decode().split('\n')) if 'if l > r then height' in l][0]
    made = native.compile(program.name, text)
    page.set_field('name', program.name)
    page.set_source(text.decode())
    d.click_gutter(line)
    page.element('debug').click()
    d.wait_stop()
    page.element('dcontinue').click()
    s = d.wait_stop()
    scopes = dict(s['scopes'])
    names = [v.split(' = ')[0] for v in scopes.get('Globals', [])]
    answers = native_debug(native, made, ['break %d' % line, 'run', 'continue', 'backtrace', 'info locals']
                           + ['print ' + n for n in names])
    frames = [a.split('  ', 1)[1].replace(' at line ', ' line ') for a in answers if a.startswith('#')]
    locals_ = [a for a in answers if ' = ' in a and a.split(' = ')[0] not in names]
    printed = [a for a in answers if ' = ' in a and a.split(' = ')[0] in names]
    checks.expect(s['line'] == line and len(frames) > 2, 'the end-to-end program stops at line %d, calls deep' % line,
                  repr((s['line'], frames)))
    checks.expect(s['frames'] == frames, 'the call stack as korvalen-run --debug\'s backtrace',
                  'page %r, native %r' % (s['frames'], frames))
    checks.expect(scopes.get('height') == locals_, 'the routine\'s variables as its info locals',
                  'page %r, native %r' % (scopes.get('height'), locals_))
    checks.expect(len(names) >= 3 and scopes.get('Globals') == printed, 'each global as its print',
                  'page %r, native %r' % (scopes.get('Globals'), printed))
    # Its breakpoint cleared, the program runs to its end: the output as
    # korvalen-run writes it, and the session over.
    d.click_gutter(line)
    page.element('dcontinue').click()
    s = d.wait_stop()
    ran = native.run(made, b'', 0)
    checks.expect(s['run'].startswith('ended (status 0)') and s['state'] == 'the program ended (status 0)' and not s['bar'],
                  'the debugged program runs to its end and the session is over', repr(s))
    checks.same(s['output'].encode(), ran['output'], 'the output of the debugged end-to-end program')

    # An edit ends a session: its lines are no longer the program's.
    page.element('debug').click()
    d.wait_stop()
    page.js("var v = korvalen.editor.view;"
            "v.dispatch({changes: {from: 0, insert: '{ edited }'}, userEvent: 'input.type'});")
    time.sleep(0.2)
    s = d.state()
    checks.expect(s['state'] == 'not debugging' and 'edited' in s['run'] and s['line'] == 0,
                  'an edit ends the debugging session', repr(s))
    page.set_field('steps', steps_before)


def disassembly_lines_of(made):
    """Source line -> the disassembly's instruction addresses from it, by the
    native map and korvalen-dump."""
    ranges = []
    for record in made['map'].decode().split('\n'):
        parts = record.split()
        if len(parts) == 4 and parts[0] == 'line':
            ranges.append((int(parts[1], 16), int(parts[2], 16), int(parts[3])))
    lines = {}
    for text in made['dump'].decode('latin-1').split('\n'):
        if len(text) > 8 and text.startswith('  ') and text[6:8] == '  ':
            try:
                address = int(text[2:6], 16)
            except ValueError:
                continue
            line = next((n for a, b, n in ranges if a <= address < b), 0)
            lines.setdefault(line, []).append(text[2:6])
    return lines


def check_links(checks, page, native, site):
    """The source and the disassembly, linked through the map: the pointer on
    a source line lights its instructions, on an instruction its line."""
    example = ROOT / 'examples' / 'nested.pas'
    if not example.exists():
        example = sorted((ROOT / 'examples').glob('*.pas'))[0]
    made = native.compile(example.name, example.read_bytes())
    expected = disassembly_lines_of(made)
    page.set_field('name', example.name)
    page.set_source(example.read_text())
    page.element('run').click()
    page.wait_run_finished()
    page.driver.find_element(By.CSS_SELECTOR, '.tabs button[data-view="disassembly"]').click()
    tried = 0
    for line in sorted(n for n in expected if n)[:: max(1, len(expected) // 6)]:
        target = page.js("var v = korvalen.editor.view, at = v.state.doc.line(arguments[0]).from;"
                         "v.dispatch({selection: {anchor: at}, scrollIntoView: true});"
                         "var d = v.domAtPos(at), n = d.node.nodeType === 1 ? d.node : d.node.parentNode;"
                         "return n.closest('.cm-line');", line)
        time.sleep(0.05)
        ActionChains(page.driver).move_to_element(target).perform()
        time.sleep(0.05)
        lit = page.js("return Array.prototype.map.call(document.querySelectorAll('#disassembly > span.hover'),"
                      " function (s) { return s.textContent.slice(2, 6); }).filter(function (a) { return /^[0-9A-F]{4}$/.test(a); });")
        checks.same(lit, expected[line], 'the pointer on source line %d lights its instructions' % line)
        selected = page.js("return Array.prototype.map.call(document.querySelectorAll('#disassembly > span.select'),"
                           " function (s) { return s.textContent.slice(2, 6); }).filter(function (a) { return /^[0-9A-F]{4}$/.test(a); });")
        checks.same(selected, expected[line], 'the cursor on source line %d lights its instructions' % line)
        tried += 1
    checks.expect(tried >= 3, 'lines with code tried', str(tried))
    busiest = max((n for n in expected if n), key=lambda n: len(expected[n]))
    target = page.js("var v = korvalen.editor.view, at = v.state.doc.line(arguments[0]).from;"
                     "var d = v.domAtPos(at), n = d.node.nodeType === 1 ? d.node : d.node.parentNode;"
                     "return n.closest('.cm-line');", busiest)
    ActionChains(page.driver).move_to_element(target).perform()
    time.sleep(0.1)
    page.screenshot(site, 'linked.png')
    # And back: the pointer on an instruction lights its source line.
    line = sorted(n for n in expected if n)[-1]
    instruction = page.driver.find_element(By.CSS_SELECTOR, '#disassembly > span[data-line="%d"]' % line)
    page.js("arguments[0].scrollIntoView({block: 'center'});", instruction)
    ActionChains(page.driver).move_to_element(instruction).perform()
    time.sleep(0.05)
    lit = page.js("var v = korvalen.editor.view;"
                  "return Array.prototype.map.call(document.querySelectorAll('.cm-line.kv-linked-hover'), function (l) {"
                  "  return v.state.doc.lineAt(v.posAtDOM(l, 0)).number; });")
    checks.same(lit, [line], 'the pointer on an instruction lights its source line')


def check_examples(checks, page, native):
    """Every example with its input; the menu and the name follow edits."""
    with_input = [p for p in sorted((ROOT / 'examples').glob('*.pas')) if p.with_suffix('.in').exists()]
    checks.expect(len(with_input) > 0, 'an example has an input')
    for path in with_input:
        Select(page.element('examples')).select_by_value(path.name)
        WebDriverWait(page.driver, 10).until(lambda d: page.source() == path.read_text())
        given = path.with_suffix('.in').read_text()
        checks.same(page.js("return document.getElementById('input').value;"), given,
                    'example %s brings its input' % path.name)
        made = native.compile(path.name, path.read_bytes())
        ran = native.run(made, given.encode(), 0)
        page.set_field('steps', '0')
        # Ctrl+Enter in the editor runs, and types nothing.
        page.js("document.getElementById('output').textContent = '';")
        page.driver.find_element(By.CSS_SELECTOR, '.cm-content').click()
        ActionChains(page.driver).key_down(Keys.CONTROL).send_keys(Keys.ENTER).key_up(Keys.CONTROL).perform()
        page.wait_run_finished()
        checks.same(page.js("return document.getElementById('output').textContent;").encode(), ran['output'],
                    'example %s runs on its input with Ctrl+Enter' % path.name)
        checks.expect(page.source() == path.read_text(), 'Ctrl+Enter leaves the text as it was')
    path = with_input[0]
    page.set_source(path.read_text().replace('program %s' % path.stem, 'program other', 1) + '\n')
    time.sleep(0.1)
    state = page.js("var m = document.getElementById('examples');"
                    "return [m.value, m.options[m.selectedIndex].textContent, document.getElementById('name').value];")
    checks.expect(state == ['', '(edited)', 'other.pas'],
                  'an edited example is no longer that example, and the name follows its heading', repr(state))
    page.set_source(path.read_text())
    time.sleep(0.1)
    state = page.js("return document.getElementById('examples').value;")
    checks.expect(state == path.name, 'the example\'s own text is that example again', repr(state))
    page.set_field('name', 'mine.pas')
    page.set_source(path.read_text().replace('program %s' % path.stem, 'program third', 1))
    time.sleep(0.1)
    checks.expect(page.js("return document.getElementById('name').value;") == 'mine.pas',
                  'a name typed stays through edits')


def check_downloads(checks, page, native):
    """The .obp, .lst and .map as korvalen -g writes them."""
    example = ROOT / 'examples' / 'primes.pas'
    if not example.exists():
        example = sorted((ROOT / 'examples').glob('*.pas'))[0]
    made = native.compile(example.name, example.read_bytes())
    page.set_field('name', example.name)
    page.set_source(example.read_text())
    page.element('compile').click()
    base = example.name.split('.')[0]
    for what, key in [('obp', 'object'), ('lst', 'listing'), ('map', 'map')]:
        target = page.downloads / ('%s.%s' % (base, what))
        if target.exists():
            target.unlink()
        page.driver.find_element(By.CSS_SELECTOR, 'button[data-file="%s"]' % what).click()
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not (target.exists() and target.stat().st_size > 0):
            time.sleep(0.1)
        got = target.read_bytes() if target.exists() else b''
        checks.same(got, made[key], 'the downloaded %s.%s' % (base, what))


def check_share(checks, page, native, server, scratch, site):
    """A share link opened in a fresh browser gives the same page: source,
    name, input, step limit, tab, and so the same output."""
    source = ('{ shared %d }\nprogram echo(input, output);\nvar c: char;\nbegin\n'
              '  while not eof(input) do begin read(c); write(c) end;\n  writeln(\'é ok\')\nend.\n') % os.getpid()
    given = 'a line, é\nand another\n'
    page.set_field('name', 'echo.pas')
    page.set_source(source)
    page.set_field('input', given)
    page.set_field('steps', '54321')
    page.driver.find_element(By.CSS_SELECTOR, '.tabs button[data-view="console"]').click()
    page.element('share').click()
    WebDriverWait(page.driver, 10).until(lambda d: '#s=' in d.current_url or '#j=' in d.current_url)
    link = page.driver.current_url
    checks.expect(link.startswith(server.url) and '#s=' in link, 'Share puts a compressed link in the address bar',
                  link[:80])
    print('share link: %d characters for %d of source and input' % (len(link), len(source) + len(given)), flush=True)
    made = native.compile('echo.pas', source.encode())
    ran = native.run(made, given.encode(), 54321)
    fresh = Playground(server, scratch / 'fresh')
    try:
        fresh.open(link)
        state = fresh.js("return {source: korvalen.editor.text(), input: document.getElementById('input').value,"
                         " name: document.getElementById('name').value, steps: document.getElementById('steps').value,"
                         " tab: document.querySelector('.tabs button[aria-selected=\"true\"]').getAttribute('data-view')};")
        checks.same(state, {'source': source, 'input': given, 'name': 'echo.pas', 'steps': '54321', 'tab': 'console'},
                    'the share link reproduces source, input and settings in a fresh browser')
        fresh.element('run').click()
        fresh.wait_run_finished()
        checks.same(fresh.js("return document.getElementById('output').textContent;").encode(), ran['output'],
                    'the shared program\'s output in the fresh browser')
        checks.expect(fresh.driver.current_url == link, 'the link stays in the address bar until an edit')
        fresh.set_source(source + ' ')
        checks.expect('#' not in fresh.driver.current_url, 'an edit takes the link out of the address bar',
                      fresh.driver.current_url[:80])
        # The uncompressed form, for a browser without CompressionStream.
        plain = base64.urlsafe_b64encode(json.dumps({'v': 1, 'name': 'plain.pas', 'source': 'program plain;\nbegin end.\n',
                                                     'input': 'in\n', 'steps': '7'}).encode()).decode().rstrip('=')
        fresh.driver.get(server.url + 'index.html#j=' + plain)
        fresh.driver.refresh()
        fresh.wait_ready()
        state = fresh.js("return [korvalen.editor.text(), document.getElementById('input').value,"
                         " document.getElementById('name').value, document.getElementById('steps').value];")
        checks.same(state, ['program plain;\nbegin end.\n', 'in\n', 'plain.pas', '7'], 'an uncompressed link gives its page')
    finally:
        fresh.close()


def check_phone(checks, server, native, scratch, site):
    """At 390 x 844 the editor and Run are reachable, and after Run the
    output is on the screen."""
    phone = Playground(server, scratch / 'phone', size=(390, 844))
    try:
        phone.open()
        Select(phone.element('examples')).select_by_value('hello.pas')
        WebDriverWait(phone.driver, 10).until(lambda d: phone.source() == (ROOT / 'examples' / 'hello.pas').read_text())
        width = phone.js('return [window.innerWidth, document.documentElement.scrollWidth];')
        checks.expect(width[0] == 390 and width[1] <= 390, 'the page fits the phone\'s width', repr(width))
        editor = phone.js("var r = document.querySelector('.cm-editor').getBoundingClientRect();"
                          "return [r.top, r.bottom, r.width];")
        checks.expect(editor[0] < 844 and editor[1] > 200 and editor[2] > 300, 'the editor is on the phone\'s screen',
                      repr(editor))
        phone.js("window.scrollTo(0, document.body.scrollHeight / 2);")
        run = phone.element('run')
        checks.expect(run.is_displayed() and phone.js(
            "var r = arguments[0].getBoundingClientRect(); return r.top >= 0 && r.bottom <= window.innerHeight;", run),
            'Run stays on the screen as the page scrolls')
        phone.js("window.scrollTo(0, 0);")
        run.click()
        phone.wait_run_finished()
        time.sleep(0.5)
        place = phone.js("var r = document.getElementById('output').getBoundingClientRect();"
                         "return {top: r.top, bottom: r.bottom, height: window.innerHeight,"
                         " text: document.getElementById('output').textContent};")
        made = native.compile('hello.pas', (ROOT / 'examples' / 'hello.pas').read_bytes())
        ran = native.run(made, b'', 0)
        checks.same(place['text'].encode(), ran['output'], 'the phone\'s run writes the output')
        checks.expect(place['top'] >= 0 and place['top'] < place['height'] - 40 and place['bottom'] > 0,
                      'after Run the output is on the phone\'s screen', repr(place))
        phone.screenshot(site, 'phone.png')
        # Debug on the phone: the controls stay on the screen and the
        # current line is shown in the editor.
        phone.element('debug').click()
        Debugger(phone).wait_stop()
        shown = phone.js("var m = document.querySelector('.cm-line.kv-debugline'), h = window.innerHeight;"
                         "function on(e) { var r = e.getBoundingClientRect(); return r.width > 0 && r.top >= 0 && r.bottom <= h; }"
                         "return {line: m ? on(m) : false, controls: ['dcontinue', 'dover', 'dinto', 'stop'].map(function (i) {"
                         " return on(document.getElementById(i)); }), width: document.documentElement.scrollWidth};")
        checks.expect(shown == {'line': True, 'controls': [True] * 4, 'width': 390},
                      'on the phone the debugger\'s controls and current line are on the screen', repr(shown))
        phone.screenshot(site, 'phone-debugger.png')
        phone.element('stop').click()
    finally:
        phone.close()


def check_reload(checks, page):
    text = '{ kept across reloads: %d }\nprogram kept(output);\nbegin\n  writeln(\'still here\')\nend.\n' % os.getpid()
    page.js("history.replaceState(null, '', location.href.replace(/#.*$/, ''));")
    page.set_source(text)
    page.set_field('input', 'a line of input\n')
    page.driver.refresh()
    page.wait_ready()
    kept = page.js("return [korvalen.editor.text(), document.getElementById('input').value];")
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
    page.set_source(full.decode('latin-1'))
    page.element('compile').click()
    shown = page.js('return korvalen.timings.lastShown;')
    print('full-size program with the Compile button, problems, listing and disassembly shown: %.1f ms' % shown,
          flush=True)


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


def check_transfer(checks, page, site):
    """The bytes a first visit transfers, each file gzipped as a server
    would send it."""
    loaded = page.js("var here = arguments[0];"
                     "return [location.pathname].concat(performance.getEntriesByType('resource').map(function (e) {"
                     "  return new URL(e.name).pathname; }));", page.url)
    total = 0
    parts = []
    for path in sorted(set(loaded)):
        local = site / urllib.parse.unquote(path.lstrip('/'))
        if not local.is_file():
            continue
        packed = len(gzip.compress(local.read_bytes(), 9))
        total += packed
        parts.append('%s %d' % (local.name, packed))
    print('first visit: %d bytes gzipped (%s)' % (total, ', '.join(parts)), flush=True)
    checks.expect(any('korvalen.wasm' in p for p in parts) and any('editor.js' in p for p in parts),
                  'the transfer counts the module and the editor', repr(parts))
    checks.expect(total <= TRANSFER_LIMIT, 'a first visit transfers at most %d KB gzipped' % (TRANSFER_LIMIT // 1024),
                  '%d bytes' % total)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--site', default=str(ROOT / 'build-web'))
    parser.add_argument('--native', default=str(ROOT / 'build'))
    parser.add_argument('--sample', type=int, default=0, help='end-to-end programs to check (0: all)')
    parser.add_argument('--limit', type=int, default=600, help='seconds the whole test may take')
    args = parser.parse_args()
    site = pathlib.Path(args.site).resolve()
    build = pathlib.Path(args.native).resolve()
    for needed in [site / 'index.html', site / 'korvalen.js', site / 'korvalen.wasm', site / 'editor.js',
                   build / 'korvalen', build / 'korvalen-run', build / 'korvalen-dump', build / 'korvalen-gensrc']:
        if not needed.exists():
            print('missing %s (make build web)' % needed, file=sys.stderr)
            return 2

    checks = Checks()
    scratch = pathlib.Path(tempfile.mkdtemp(prefix='korvalen-web-'))
    (scratch / 'native').mkdir()
    native = Native(build, scratch / 'native')
    server = Server(site)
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
        page = Playground(server, scratch / 'main')
        page.open()
        check_ready(checks, page, 'first load')
        check_transfer(checks, page, site)
        page.screenshot(site, 'start.png')
        check_identical(checks, page, native, args.sample)
        check_highlighting(checks, page)
        check_squiggles(checks, page, native, site)
        check_error_compile(checks, page, native, site)
        check_warning_compile(checks, page, native)
        check_as_you_type(checks, page, native)
        check_runs(checks, page, native, site)
        check_debugger(checks, page, native, site)
        check_links(checks, page, native, site)
        check_examples(checks, page, native)
        check_downloads(checks, page, native)
        check_share(checks, page, native, server, scratch, site)
        check_phone(checks, server, native, scratch, site)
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
        server.close()
        shutil.rmtree(scratch, ignore_errors=True)
    print('%d checks passed, %d failed, %.1f s' % (checks.passed, len(checks.failures), time.monotonic() - started))
    return 1 if checks.failures else 0


if __name__ == '__main__':
    sys.exit(main())
