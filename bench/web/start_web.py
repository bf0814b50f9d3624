#!/usr/bin/python3
"""The page's start beside bench/web/bare.html and bench/web/module.html (bare.html's
frame at once, its keys answered once the site's own patedit.wasm has been fetched,
compiled and instantiated, with imports that do nothing), in headless chromium and in
headless Firefox ESR, HTTP cache and service worker off. A benchmark, not a test.

    start_web.py SITE [ROUNDS [BEFORE]]

Per round, the three pages in turns (reversed every other round), each loaded twice:
once for the first frame (navigation start to the screen's last canvas update before
any key) and the ready time (the editor's first wait for a key; the module page's
instantiation; the bare page's first frame), once with bench/web/measure_web.py's
?first-key, for the first key answered (a cursor key pressed once the first frame has
been shown, navigation start to its answer). Each figure is the median of ROUNDS
(default 9) with the lowest and highest in brackets, a ratio that of each round, then
their median.

With BEFORE, another build's site (as built, the probe put into its index.html), its
page takes turns with the others too, and each figure of the page is given beside it.

Then where the page's time goes: marks put into a copy of the page, each the time from
navigation start (median, lowest-highest over the rounds), in the order they come:
the fetches' ends (Resource Timing), the scripts' runs, the WebAssembly's compile and
instantiation, IndexedDB's opening, the runtime's start, the first wait.
"""
import os
import re
import shutil
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import measure_web  # noqa: E402
from measure_web import cdp, marionette  # noqa: E402

PAGES = ('bare', 'module', 'page')
BEFORE_PAGES = PAGES + ('before',)
BARE_PAGES = ('bare.html', 'module.html')

# Before the probe: a mark is the first time its name is given, from navigation start.
MARKS = '''<script>
window.marks = {};
window.mark = (name) => { if (!(name in marks)) marks[name] = performance.now(); };
for (const name of ['compileStreaming', 'compile', 'instantiate', 'instantiateStreaming']) {
  const f = WebAssembly[name];
  if (f) WebAssembly[name] = function (...a) {
    mark('WebAssembly.' + name + ' asked');
    return f.apply(this, a).then((r) => { mark('WebAssembly.' + name + ' done'); return r; });
  };
}
{
  const open = IDBFactory.prototype.open;
  let n = 0;
  IDBFactory.prototype.open = function (...a) {
    const k = ++n;
    mark('indexedDB.open ' + k + ' (' + a[0] + ') asked');
    const req = open.apply(this, a);
    req.addEventListener('success', () => mark('indexedDB.open ' + k + ' succeeded'));
    req.addEventListener('error', () => mark('indexedDB.open ' + k + ' failed'));
    return req;
  };
  const databases = IDBFactory.prototype.databases;
  if (databases) IDBFactory.prototype.databases = function (...a) {
    mark('indexedDB.databases asked');
    return databases.apply(this, a).then((r) => { mark('indexedDB.databases answered'); return r; });
  };
  const getItem = Storage.prototype.getItem;
  Storage.prototype.getItem = function (...a) {
    mark('localStorage.getItem asked');
    const r = getItem.apply(this, a);
    mark('localStorage.getItem done');
    return r;
  };
}
</script>
'''

# Where marks go into the page's own sources, each where it must be found.
SOURCE_MARKS = [
    ('index.html', '<script>\n  // A browser that cannot', "<script>\n  mark('index.html script runs');\n  // A browser that cannot"),
    ('index.html', '    drawStart();\n', "    drawStart();\n    mark('picture drawn');\n"),
    ('index.html', '    takeKeys();\n', "    mark('layout done');\n    takeKeys();\n"),
    ('index.html', '    document.body.appendChild(script);\n\n',
     "    document.body.appendChild(script);\n    mark('index.html script done');\n\n"),
    ('c_calls.js', '\n', "\nmark('scripts.js runs');\n"),
    ('main.js', "document.body.appendChild(script);\n",
     "document.body.appendChild(script);\nmark('scripts.js done');\n"),
    ('page.js', 'storageReady = storage.start();',
     "mark('preInit: storage start'); storageReady = storage.start().then((r) => { mark('storage read'); return r; });"),
    ('page.js', 'runtimeHooks.onRuntimeInitialized = () => {',
     "runtimeHooks.onRuntimeInitialized = () => {\n    mark('runtime initialized');"),
    ('page.js', '    nextKey(wake) {\n', "    nextKey(wake) {\n      mark('editor asks for its first key');\n"),
    ('page.js', '        .then((module) => WebAssembly.instantiate(module, imports))\n',
     "        .then((module) => { mark('patedit.js asks for the instance'); return WebAssembly.instantiate(module, imports); })\n"),
]


def marked(text, anchor, replacement, name):
    if anchor not in text:
        sys.exit(f'start_web.py: {name} no longer has {anchor!r}; mend SOURCE_MARKS')
    return text.replace(anchor, replacement, 1)


def prepare_site(site, work, marks):
    """A copy of the site with the probe first in each page's head (and, with `marks`,
    the marks in the page's sources and around patedit.js), named again as its build."""
    folder = os.path.join(work, 'marked' if marks else 'site')
    shutil.copytree(site, folder)
    page = os.path.join(work, 'page-marked' if marks else 'page')
    shutil.copytree(os.path.join(HERE, '..', '..', 'web', 'page'), page)
    head = (MARKS if marks else '') + measure_web.PROBE
    edits = {}
    if marks:
        for name, anchor, replacement in SOURCE_MARKS:
            path = os.path.join(page, name)
            with open(path) as f:
                text = f.read()
            with open(path, 'w') as f:
                f.write(marked(text, anchor, replacement, name))
        path = os.path.join(folder, 'patedit.js')
        with open(path) as f:
            text = f.read()
        with open(path, 'w') as f:
            f.write("mark('patedit.js runs');" + text + ";mark('patedit.js done');")
    for name, into in [(os.path.join(page, 'index.html'), None)] + [
            (os.path.join(HERE, bare), os.path.join(folder, bare)) for bare in BARE_PAGES]:
        with open(name) as f:
            text = f.read()
        edits[into or name] = text.replace('<head>\n', '<head>\n' + head, 1)
    for path, text in edits.items():
        with open(path, 'w') as f:
            f.write(text)
    cdp.stamp_site(folder, page, site)
    return folder


# What each page counts as ready: the editor's first wait, the module's instantiation.
READY = {'bare': 'probe.first', 'module': 'window.moduleReadyAt',
         'page': 'Module.page.readyAt'}
LOADED = {'bare': 'probe.first > 0', 'module': 'probe.first > 0 && window.moduleReadyAt > 0',
          'page': 'window.Module && Module.page && Module.page.idle()'}
# Every mark of the page and the end of each of its fetches.
MARKS_NOW = '''(() => {
  const got = Object.assign({}, window.marks);
  const nav = performance.getEntriesByType('navigation')[0];
  got['index.html fetched'] = nav.responseEnd;
  got['DOMContentLoaded'] = nav.domContentLoadedEventStart;
  for (const e of performance.getEntriesByType('resource')) {
    const name = e.name.replace(/^.*\\//, '').replace(/\\?.*/, '');
    if (/^(patedit\\.(js|wasm)|scripts\\.js)$/.test(name)) {
      got[name + ' fetch asked'] = e.startTime;
      got[name + ' fetched'] = e.responseEnd;
    }
  }
  got['first frame (canvas put)'] = probe.first;
  got['ready (first wait)'] = Module.page.readyAt;
  return got;
})()'''


def prepare_before(site, work):
    """A copy of another build's site, the probe first in its index.html's head."""
    folder = os.path.join(work, 'before')
    shutil.copytree(site, folder)
    path = os.path.join(folder, 'index.html')
    with open(path) as f:
        text = f.read()
    head = re.search(r'<head>\s*', text)
    if not head:
        sys.exit(f'start_web.py: {path} has no <head>')
    with open(path, 'w') as f:
        f.write(text[:head.end()] + measure_web.PROBE + text[head.end():])
    return folder


def url_of(servers, name):
    if name in ('page', 'before'):
        return servers[name].url('index.html')
    return servers['page'].url(name + '.html')


def round_of(r, evaluate, navigate, wait_for, servers, figures, marks):
    got = {}
    pages = BEFORE_PAGES if 'before' in servers else PAGES
    for name in pages if r % 2 == 0 else pages[::-1]:
        kind = 'page' if name == 'before' else name
        navigate(url_of(servers, name))
        wait_for(LOADED[kind])
        got['first ' + name] = evaluate('probe.put')
        got['ready ' + name] = evaluate(READY[kind])
        navigate(url_of(servers, name) + measure_web.FIRST_KEY_URL)
        got['answer ' + name], got['answer key ' + name] = measure_web.first_key_answered(
            evaluate, wait_for, kind == 'page')
    for what in ('first', 'ready', 'answer', 'answer key'):
        for name in pages:
            figures[f'{what} {name}'].append(got[f'{what} {name}'])
        for over in ('page', 'module'):
            if got[f'{what} bare']:
                figures[f'{what} {over} ratio'].append(got[f'{what} {over}'] / got[f'{what} bare'])
        if 'before' in servers and got[f'{what} before']:
            figures[f'{what} page before ratio'].append(got[f'{what} page'] / got[f'{what} before'])
    marked_server = servers['marked']
    navigate(marked_server.url('index.html'))
    wait_for(LOADED['page'])
    for k, v in evaluate(MARKS_NOW).items():
        marks.setdefault(k, []).append(v)


def figure_lists():
    return {f'{what} {name}': [] for what in ('first', 'ready', 'answer', 'answer key')
            for name in BEFORE_PAGES + ('page ratio', 'module ratio', 'page before ratio')}


def report(title, figures, marks, digits):
    print(f'== {title}')
    for label, what in (('first frame', 'first'), ('ready', 'ready'),
                        ('first key answered', 'answer'), ('  from the key to its answer', 'answer key')):
        print(f'{label}: page {measure_web.spread(figures[what + " page"], digits)} ms, '
              f'bare {measure_web.spread(figures[what + " bare"], digits)} ms, '
              f'module {measure_web.spread(figures[what + " module"], digits)} ms; '
              f'page ÷ bare {measure_web.spread(figures[what + " page ratio"], 2)}, '
              f'module ÷ bare {measure_web.spread(figures[what + " module ratio"], 2)}')
        if figures[what + ' before']:
            print(f'  the build before {measure_web.spread(figures[what + " before"], digits)} ms; '
                  f'page ÷ before {measure_web.spread(figures[what + " page before ratio"], 2)}')
    print('where the page\'s start goes (ms from navigation start):')
    for name, values in sorted(marks.items(), key=lambda kv: statistics.median(kv[1])):
        print(f'  {measure_web.spread(values, digits):>22}  {name}')


def in_rounds(title, browser, rounds, servers, digits):
    """Every round in one browser, closed after: its title, figures, marks and the digits
    its clock gives."""
    try:
        figures, marks = figure_lists(), {}
        for r in range(rounds):
            round_of(r, browser.evaluate, browser.navigate, browser.wait_for, servers,
                     figures, marks)
        return title, figures, marks, digits
    finally:
        browser.close()


def main():
    site = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    before = sys.argv[3] if len(sys.argv) > 3 else None
    work = tempfile.mkdtemp(prefix='web-start-')
    load_before = os.getloadavg()
    results = []
    try:
        servers = {'page': cdp.Server(prepare_site(site, work, False)),
                   'marked': cdp.Server(prepare_site(site, work, True))}
        if before:
            servers['before'] = cdp.Server(prepare_before(before, work))
        try:
            results.append(in_rounds('chromium', measure_web.timing_browser(work), rounds,
                                     servers, 1))
            path = marionette.find_firefox()
            if path:
                results.append(in_rounds('firefox-esr', marionette.Firefox(path, work, {
                    'browser.cache.disk.enable': False, 'browser.cache.memory.enable': False,
                    'dom.serviceWorkers.enabled': False}), rounds, servers, 0))
        finally:
            for server in servers.values():
                server.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    load_after = os.getloadavg()
    print(f'{rounds} rounds; {measure_web.load_words(load_before, load_after)}')
    for title, figures, marks, digits in results:
        report(title, figures, marks, digits)
    if not any(title == 'firefox-esr' for title, *_ in results):
        print('== firefox-esr: not installed')


if __name__ == '__main__':
    main()
