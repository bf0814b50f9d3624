#!/usr/bin/python3
"""Measures the page beside a bare page that puts one whole 640 x 400 ImageData on a
canvas per key and a floor page that fills only the two cells a key changes (the least
any page that shows a key can cost), all served from 127.0.0.1, in headless chromium
(DevTools) and in headless Firefox ESR (Marionette). A benchmark, not a test: it prints
figures.

    measure_web.py SITE [ROUNDS]
    measure_web.py SITE bytes      the bytes line alone, and that of the same site with
                                   its text files not minified
    measure_web.py SITE keys [ROUNDS]  chromium's key figures and the pages' own work alone
    measure_web.py SITE versus BEFORE BEFORE_PAGE [ROUNDS]  chromium's main-thread time
                                   per key of the page beside that of the build BEFORE
                                   (its page stamped from BEFORE_PAGE, its web/page
                                   folder) and the floor, in turns

Each figure is the median of ROUNDS (default 5) rounds with its spread (lowest-highest);
the three pages take turns within each round, so that the machine's other work falls on
all alike. The ratios (to the bare page, and the page's to the floor) are those of each
round, then their median.

  key       main-thread time per key. Chromium: all of the renderer's tasks
            (TaskDuration) over 544 cursor moves and Enters dispatched over DevTools,
            from a fresh load, 3 samples of each page a round in turns, each ratio of
            two samples side by side; beside it the main thread's CPU time (ThreadTime)
            and its style recalcs and layouts over the same keys. Both browsers: the
            pages' own work, 544 synthetic keydowns given one after another, each to its
            last canvas update (no compositing in it)
  first     navigation start to the first complete frame (the last canvas update before
            any key), HTTP cache and service worker off
  first key navigation start to the draw that answers a cursor key pressed as soon as
            the first canvas draw is shown (the task after its frame), HTTP cache and
            service worker off; "key to answer" is the same from the key
  ready     navigation start to the editor's first wait for a key (the bare page: its
            first frame), when keys are taken; the first frame may come before it
  second    the first frame and the ready time of a second visit that the service
            worker serves, beside the first visit of a fresh profile
  fill/load all-fill and loading a pattern, keydown of the y or the Enter to the last
            canvas update (chromium), 6 of each per round in two patterns in turn
  idle      timers and frames asked for in 5 s without keys
  bytes     the site with gzip -9, every file a first visit fetches
"""
import gzip
import itertools
import os
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tests', 'web'))
import cdp  # noqa: E402
import marionette  # noqa: E402

# First in each page's head: when each key came, when the canvas was first and last
# updated, every timer and animation frame asked for, and a run of synthetic keys.
PROBE = '''<script>
window.probe = {key: 0, put: 0, first: 0, timers: 0, work: 0, keys: 0, firstKey: 0, answered: false};
// With ?first-key, one cursor key is pressed once the first canvas draw has been shown
// (the frame after it), as someone would press it who waits for the picture.
probe.pressAtFirst = location.search === '?first-key';
probe.later = {frame: window.requestAnimationFrame.bind(window), task: window.setTimeout.bind(window)};
probe.pressFirstKey = () => {
  probe.firstKey = performance.now();
  // To the focused element, as a pressed key goes (the editor takes keys on its screen).
  (document.activeElement || document.body || document.documentElement).dispatchEvent(new KeyboardEvent('keydown',
    {key: 'ArrowRight', code: 'ArrowRight', bubbles: true, cancelable: true}));
};
probe.settle = () => {
  if (probe.key && probe.put > probe.key) { probe.work += probe.put - probe.key; ++probe.keys; }
  probe.key = 0;
};
// With ?quiet a key goes no further than here: nothing of the page answers it, and what
// it costs is the browser's for a key in that page's document.
probe.quiet = location.search === '?quiet';
window.addEventListener('keydown', (e) => {
  probe.settle();
  probe.key = performance.now();
  if (probe.quiet) {
    e.preventDefault();
    e.stopImmediatePropagation();
  }
}, true);
for (const name of ['putImageData', 'fillRect']) {
  const f = CanvasRenderingContext2D.prototype[name];
  CanvasRenderingContext2D.prototype[name] = function (...a) {
    const r = f.apply(this, a);
    // The screen only: the colour buttons' swatches are canvases too.
    if (this.canvas.id !== 'screen') return r;
    probe.put = performance.now();
    // Firefox's clock has steps of a millisecond: a draw at the key's own step counts.
    if (probe.firstKey) probe.answered = true;
    if (!probe.first) {
      probe.first = probe.put;
      if (probe.pressAtFirst) probe.later.frame(() => probe.later.task(probe.pressFirstKey, 0));
    }
    return r;
  };
}
for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame', 'requestIdleCallback']) {
  const f = window[name];
  if (f) window[name] = function (...a) { ++probe.timers; return f.apply(this, a); };
}
// ms a key of `keys` ([key, code] pairs), each given when the last one is done with.
probe.run = async (keys) => {
  const idle = () => !window.Module || !Module.page || Module.page.idle();
  const target = document.getElementById('screen');
  const start = performance.now();
  for (const [key, code] of keys) {
    (document.activeElement || document.body).dispatchEvent(new KeyboardEvent('keydown',
      {key, code, bubbles: true, cancelable: true}));
    for (let i = 0; i < 100000 && !idle(); ++i) await null;
  }
  return (performance.now() - start) / keys.length;
};
</script>
'''

ARROWS = [('ArrowRight', 39), ('ArrowDown', 40), ('ArrowLeft', 37), ('ArrowUp', 38)]


def press(key, code, text=None, vk=0):
    return {'key': key, 'code': code, 'text': text, 'vk': vk}


ENTER = press('Enter', 'Enter', '\r', 13)


def moves_and_enters(n):
    """Cursor moves along a snake over the grid, an Enter after each."""
    keys = []
    direction = 0
    while len(keys) < n:
        for _ in range(15):
            key, vk = ARROWS[direction % 2 * 2]  # right, then left
            keys += [press(key, key, vk=vk), ENTER]
        keys += [press('ArrowDown', 'ArrowDown', vk=40), ENTER]
        direction += 1
    return keys[:n]


KEYS = moves_and_enters(544)
# The pages beside the editor's, each measured as it is in the same rounds.
BARE_PAGES = ('bare.html', 'floor.html')
PAGES = ('bare', 'floor', 'page')
SYNTHETIC = [[k['key'], k['code']] for k in KEYS]


def typed(text):
    return [press(c, 'Key' + c.upper() if c.isalpha() else 'Period', c, ord(c.upper()))
            for c in text]


def prepare_site(site, work, sources=os.path.join(HERE, '..', '..', 'web', 'page')):
    """A copy of the site, the bare page and the floor page with the probe first in
    each head, the page stamped from `sources` (its web/page folder); the copy is named
    again as its build, so that its service worker takes it."""
    folder = os.path.join(work, 'site')
    shutil.copytree(site, folder)
    page = os.path.join(work, 'page')
    shutil.copytree(sources, page)
    for name, into in [(os.path.join(page, 'index.html'), None)] + [
            (os.path.join(HERE, bare), os.path.join(folder, bare)) for bare in BARE_PAGES]:
        with open(name) as f:
            text = f.read()
        text = text.replace('<head>\n', '<head>\n' + PROBE, 1)
        with open(into or name, 'w') as f:
            f.write(text)
    cdp.stamp_site(folder, page, site)
    return folder


def in_turns(r):
    """The pages in the order of round `r`: reversed every other round."""
    return PAGES if r % 2 == 0 else PAGES[::-1]


def take(figures, got, what):
    """One round's figures of `what` for each page, and its ratios."""
    for name in PAGES:
        figures[what + ' ' + name].append(got[what + ' ' + name])
    # A time under a step of Firefox's millisecond clock reads 0: that round has no ratio.
    for ratio, over, under in (('ratio', 'page', 'bare'), ('floor ratio', 'floor', 'bare'),
                               ('over floor', 'page', 'floor')):
        if got[what + ' ' + under]:
            figures[what + ' ' + ratio].append(got[what + ' ' + over] / got[what + ' ' + under])


def figure_lists(measures):
    return {f'{what} {name}': [] for what in measures
            for name in PAGES + ('ratio', 'floor ratio', 'over floor')}


def load_words(before, after):
    """The machine's load over a run, which moves every time it prints."""
    return (f'load average {before[0]:.0f} before, {after[0]:.0f} after '
            f'({os.cpu_count()} cores)')


def spread(values, digits=3):
    if not values:
        return 'none'
    return (f'{statistics.median(values):.{digits}f} '
            f'({min(values):.{digits}f}-{max(values):.{digits}f})')


FIRST_KEY_URL = '?first-key'


def first_key_answered(evaluate, wait_for, editor):
    """[navigation start to the answer, key to the answer] of the first key pressed: the
    answer is the last canvas update once the key is done with."""
    done = 'probe.answered'
    wait_for(done + (' && window.Module && Module.page && Module.page.idle()' if editor else ''))
    return evaluate('[probe.put, probe.put - probe.firstKey]')


def take_first_key(got, name, answered):
    got['answer ' + name], got['answer key ' + name] = answered


# --- Chromium ------------------------------------------------------------------------

# The renderer main thread's counters that a key sample reads: the time in its tasks,
# its CPU time, and its style recalculations and layouts.
KEY_METRICS = ('TaskDuration', 'ThreadTime', 'RecalcStyleCount', 'LayoutCount')
# Key samples per page per round, the pages in turns in each (a sample is a fresh load
# and the 544 keys): the machine's load moves one by a third and more.
KEY_SAMPLES = 3


def renderer_metrics(browser):
    metrics = browser.call('Performance.getMetrics')['metrics']
    return {m['name']: m['value'] for m in metrics if m['name'] in KEY_METRICS}


def chromium_open(browser, url, editor):
    browser.navigate(url)
    browser.wait_for('Module.page.idle()' if editor else 'probe.first > 0')


# The page's start done with: the side panel laid out and the styles' pictures drawn
# (they wait for the editor's first wait for a key), then a frame and a task more.
SETTLED = ('window.Module && Module.page && Module.page.idle() && Module.page.whenReady.length === 0'
           " && !document.documentElement.classList.contains('starting')")
AFTER_A_FRAME = 'new Promise((done) => probe.later.frame(() => probe.later.task(done)))'


def chromium_key(browser, editor):
    """Per key of KEYS: [ms in the main thread's tasks, ms of its CPU, style recalcs and
    layouts], from when the page's start is done with: what the start leaves for after
    the editor's first wait (the side panel, the styles' pictures) is not a key's."""
    if editor:
        browser.wait_for(SETTLED)
    browser.evaluate(AFTER_A_FRAME, True)
    before = renderer_metrics(browser)
    for k in KEYS:
        browser.key(k)
    if editor:
        browser.wait_for('Module.page.idle()')
    else:
        browser.evaluate('0')
    after = renderer_metrics(browser)
    per_key = {name: (after[name] - before[name]) / len(KEYS) for name in KEY_METRICS}
    return [per_key['TaskDuration'] * 1000, per_key['ThreadTime'] * 1000,
            per_key['RecalcStyleCount'] + per_key['LayoutCount']]


# The floor and the page loaded with ?quiet, their keys answered by nothing.
QUIET = ('floor', 'page')


def key_samples(browser, server, rounds, figures):
    """KEY_SAMPLES samples a round of each page's keys into `figures`, each from a fresh
    load, the pages in turns sample by sample; the floor and the page also quiet, and
    what that bounds."""
    for r in range(rounds):
        for sample in range(KEY_SAMPLES):
            got = {}
            turns = PAGES + tuple(name + ' quiet' for name in QUIET)
            for name in turns if (r * KEY_SAMPLES + sample) % 2 == 0 else turns[::-1]:
                editor = name.startswith('page')
                url = server.url('index.html' if editor else name.split()[0] + '.html')
                chromium_open(browser, url + ('?quiet' if name.endswith('quiet') else ''), editor)
                got['key ' + name], got['cpu ' + name], got['layout ' + name] = chromium_key(browser, editor)
            for what in ('key', 'cpu', 'layout'):
                take(figures, got, what)
            for what in ('key', 'cpu'):
                least_over_floor(figures, got, what)


def least_over_floor(figures, got, what):
    """The least the page over the floor can be, from one sample of each: its quiet
    document's cost, beside the floor's quiet one, and an answer that costs no more than
    the floor's own (two cells filled and a frame): 1 + (page quiet - floor quiet) / floor."""
    for name in QUIET:
        figures.setdefault(f'{what} {name} quiet', []).append(got[f'{what} {name} quiet'])
    quiet = {name: got[f'{what} {name} quiet'] for name in QUIET}
    figures.setdefault(what + ' quiet over floor', []).append(quiet['page'] / got[what + ' floor'])
    figures.setdefault(what + ' floor quiet over floor', []).append(quiet['floor'] / got[what + ' floor'])
    figures.setdefault(what + ' least over floor', []).append(
        1 + (quiet['page'] - quiet['floor']) / got[what + ' floor'])


def key_to_frame(browser, keys):
    for k in keys:
        browser.key(k)
    browser.wait_for('Module.page.idle()')
    return browser.evaluate('probe.put - probe.key')


# All-fills and loads measured per round of the others: single ones come at the
# timer's 0.1 ms steps and move with the machine's load.
SAMPLES_PER_ROUND = 6
# The two colours that the all-fills take in turn, so that each changes every cell.
FILL_COLOURS = (press('5', 'Digit5', '5', 53), press('3', 'Digit3', '3', 51))


def fills_and_loads(browser, samples):
    """Keydown of the y to the last canvas update, for `samples` all-fills in two
    colours in turn and `samples` loads of two patterns (saved from those fills) in
    turn: every cell drawn anew each time."""
    yes = press('y', 'KeyY', 'y', 89)
    for i, name in enumerate(('bench-a.pat', 'bench-b.pat')):
        key_to_frame(browser, [FILL_COLOURS[i], press('f', 'KeyF', 'f', 70), yes])
        key_to_frame(browser, [press('s', 'KeyS', 's', 83), yes] + typed(name) + [ENTER])
    fills = []
    for i in range(samples):
        key_to_frame(browser, [FILL_COLOURS[i % 2], press('f', 'KeyF', 'f', 70)])
        fills.append(key_to_frame(browser, [yes]))
    loads = []
    for i in range(samples):
        key_to_frame(browser, [press('l', 'KeyL', 'l', 76), yes] + typed(('bench-a.pat', 'bench-b.pat')[i % 2]))
        loads.append(key_to_frame(browser, [ENTER]))
    return fills, loads


def timing_browser(work):
    """Headless chromium as the figures load their pages: each page itself, never the
    HTTP cache's or the service worker's answer for its site, with the renderer's
    metrics on."""
    browser = cdp.Browser(cdp.find_chromium(), work, 1800, 1000)
    try:
        browser.call('Performance.enable')
        browser.call('Network.enable')
        browser.call('Network.setCacheDisabled', cacheDisabled=True)
        browser.call('Network.setBypassServiceWorker', bypass=True)
    except BaseException:
        browser.close()
        raise
    return browser


def chromium_keys(work, rounds, server):
    """The key figures alone (measure_web.py SITE keys [ROUNDS]), the pages' own work
    with them."""
    figures = figure_lists(('key', 'cpu', 'layout', 'work'))
    browser = timing_browser(work)
    try:
        key_samples(browser, server, rounds, figures)
        for r in range(rounds):
            got = {}
            for name in in_turns(r):
                editor = name == 'page'
                chromium_open(browser, server.url('index.html' if editor else name + '.html'), editor)
                browser.evaluate(f'probe.run({SYNTHETIC[:32]!r})', True)  # warm up
                got['work ' + name] = browser.evaluate(f'probe.run({SYNTHETIC!r})', True)
            take(figures, got, 'work')
    finally:
        browser.close()
    return figures


def chromium(site, work, rounds, server):
    chromium_path = cdp.find_chromium()
    figures = figure_lists(('key', 'cpu', 'layout', 'work', 'first', 'ready', 'answer', 'answer key'))
    figures.update({k: [] for k in ('visit 1', 'visit 2', 'visit ratio',
                                    'ready 1', 'ready 2', 'ready visit ratio')})
    browser = timing_browser(work)
    try:
        for r in range(rounds):
            got = {}
            for name in in_turns(r):
                editor = name == 'page'
                url = server.url('index.html' if editor else name + '.html')
                chromium_open(browser, url, editor)
                got['first ' + name] = browser.evaluate('probe.put')
                got['ready ' + name] = browser.evaluate(READY if editor else 'probe.put')
                browser.evaluate(f'probe.run({SYNTHETIC[:32]!r})', True)  # warm up
                got['work ' + name] = browser.evaluate(f'probe.run({SYNTHETIC!r})', True)
                browser.navigate(url + FIRST_KEY_URL)
                take_first_key(got, name, first_key_answered(browser.evaluate, browser.wait_for, editor))
            for what in ('work', 'first', 'ready', 'answer', 'answer key'):
                take(figures, got, what)
        key_samples(browser, server, rounds, figures)
        chromium_open(browser, server.url('index.html'), True)
        fill, load = fills_and_loads(browser, SAMPLES_PER_ROUND * rounds)
        idle = idle_counts(browser)
    finally:
        browser.close()
    # Second visits: a fresh profile each round, its first visit, then one that the
    # service worker serves once it holds the build.
    for _ in range(rounds):
        browser = cdp.Browser(chromium_path, work, 1800, 1000)
        try:
            chromium_open(browser, server.url('index.html'), True)
            first = browser.evaluate(f'[probe.put, {READY}]')
            browser.wait_for('navigator.serviceWorker.controller !== null', 60)
            browser.wait_for("caches.keys().then(k => k.length === 1)", 60, True)
            chromium_open(browser, server.url('index.html'), True)
            second = browser.evaluate(f'[probe.put, {READY}]')
            check_served(browser.evaluate(SERVED))
        finally:
            browser.close()
        visits(figures, first, second)
    return figures, fill, load, idle


def idle_counts(browser):
    """Timers asked for and frames drawn in 5 s without keys (the time is the measure)."""
    before = browser.evaluate('[probe.timers, Module.page.framesDrawn]')
    time.sleep(5)
    after = browser.evaluate('[probe.timers, Module.page.framesDrawn]')
    return after[0] - before[0], after[1] - before[1]


# When the editor first waited for a key.
READY = 'Module.page.readyAt'


def visits(figures, first, second):
    """A first and a second visit's [first frame, ready] into the figures."""
    for at, what in ((0, 'visit'), (1, 'ready')):
        figures[what + ' 1'].append(first[at])
        figures[what + ' 2'].append(second[at])
        figures[what + (' visit' if at else '') + ' ratio'].append(second[at] / first[at])


# Whether the page's own files came from the service worker.
SERVED = '''performance.getEntriesByType('resource').filter(e => /patedit\\.(js|wasm)/.test(e.name))
    .map(e => e.workerStart > 0 && e.transferSize === 0)'''


def check_served(flags):
    if not flags or not all(flags):
        print(f'warning: a second visit was not served by the service worker: {flags}',
              file=sys.stderr)


# --- Firefox -------------------------------------------------------------------------

def firefox(site, work, rounds, server):
    path = marionette.find_firefox()
    if not path:
        return None
    figures = figure_lists(('work', 'first', 'ready', 'answer', 'answer key'))
    figures.update({k: [] for k in ('visit 1', 'visit 2', 'visit ratio',
                                    'ready 1', 'ready 2', 'ready visit ratio')})
    no_cache = {'browser.cache.disk.enable': False, 'browser.cache.memory.enable': False,
                'dom.serviceWorkers.enabled': False}
    browser = marionette.Firefox(path, work, no_cache)
    try:
        for r in range(rounds):
            got = {}
            for name in in_turns(r):
                editor = name == 'page'
                browser.navigate(server.url('index.html' if editor else name + '.html'))
                browser.wait_for('window.Module && Module.page && Module.page.idle()'
                                 if editor else 'probe.first > 0')
                got['first ' + name] = browser.evaluate('probe.put')
                got['ready ' + name] = browser.evaluate(READY if editor else 'probe.put')
                browser.evaluate(f'probe.run({SYNTHETIC[:32]!r})')
                got['work ' + name] = browser.evaluate(f'probe.run({SYNTHETIC!r})')
                browser.navigate(server.url('index.html' if editor else name + '.html') + FIRST_KEY_URL)
                take_first_key(got, name, first_key_answered(browser.evaluate, browser.wait_for, editor))
            for what in ('work', 'first', 'ready', 'answer', 'answer key'):
                take(figures, got, what)
        browser.navigate(server.url('index.html'))
        browser.wait_for('window.Module && Module.page && Module.page.idle()')
        idle = idle_counts(browser)
    finally:
        browser.close()
    for _ in range(rounds):
        browser = marionette.Firefox(path, work)
        try:
            browser.navigate(server.url('index.html'))
            browser.wait_for('window.Module && Module.page && Module.page.idle()')
            first = browser.evaluate(f'[probe.put, {READY}]')
            browser.wait_for('navigator.serviceWorker.controller !== null && '
                             'caches.keys().then(k => k.length === 1)')
            browser.navigate(server.url('index.html'))
            browser.wait_for('window.Module && Module.page && Module.page.idle()')
            second = browser.evaluate(f'[probe.put, {READY}]')
            check_served(browser.evaluate(SERVED.replace('e.workerStart > 0 && ', '')))
        finally:
            browser.close()
        visits(figures, first, second)
    return figures, idle


def report_rows(figures, rows):
    for label, key, digits in rows:
        if key + ' page' in figures:
            print(f'{label}: page {spread(figures[key + " page"], digits)} ms, bare page '
                  f'{spread(figures[key + " bare"], digits)} ms, ratio {spread(figures[key + " ratio"], 2)}')
            print(f'  floor page {spread(figures[key + " floor"], digits)} ms, ratio '
                  f'{spread(figures[key + " floor ratio"], 2)}; the page over the floor '
                  f'{spread(figures[key + " over floor"], 2)}')
        if key + ' least over floor' in figures:
            print(f'  keys answered by nothing (?quiet): page {spread(figures[key + " page quiet"], digits)} ms, '
                  f'{spread(figures[key + " quiet over floor"], 2)} x the floor; floor '
                  f'{spread(figures[key + " floor quiet"], digits)} ms, '
                  f'{spread(figures[key + " floor quiet over floor"], 2)} x; the least the page over '
                  f'the floor can be, with an answer no dearer than the floor\'s: '
                  f'{spread(figures[key + " least over floor"], 2)}')
    if 'layout page' in figures:
        print('style recalcs and layouts per key (the same samples): ' +
              ', '.join(f'{name} {spread(figures["layout " + name], 4)}' for name in PAGES))


def report(name, figures, rows):
    print(f'== {name}')
    report_rows(figures, rows)
    print(f'second visit (service worker), first frame: {spread(figures["visit 2"], 1)} ms, first '
          f'visit {spread(figures["visit 1"], 1)} ms, ratio {spread(figures["visit ratio"], 2)}')
    print(f'second visit (service worker), ready: {spread(figures["ready 2"], 1)} ms, first '
          f'visit {spread(figures["ready 1"], 1)} ms, ratio {spread(figures["ready visit ratio"], 2)}')


def transferred(site):
    """The bytes line: every file a first visit fetches, each with gzip -9."""
    # The page's scripts (scripts.js) are fetched at every first visit too.
    scripts = sorted(n for n in os.listdir(site) if n.endswith('.js') and n not in ('patedit.js', 'sw.js'))
    names = ['index.html', 'patedit.js', 'patedit.wasm', 'manifest.webmanifest', 'sw.js',
             'icon-192.png', 'icon-512.png'] + scripts
    sizes = {n: len(gzip.compress(open(os.path.join(site, n), 'rb').read(), 9)) for n in names}
    total = sum(sizes.values())
    return ('transferred with gzip -9: ' + ', '.join(f'{n} {b / 1024:.1f} KB' for n, b in sizes.items())
            + f'; {total / 1024:.1f} KB in all')


def bytes_only(site):
    """The bytes line, and that of a copy of the site with its text files as written: its
    page, scripts and worker stamped without minifying, patedit.js as linked."""
    print(transferred(site))
    work = tempfile.mkdtemp(prefix='web-bytes-')
    try:
        folder = os.path.join(work, 'site')
        shutil.copytree(site, folder)
        shutil.copy(os.path.join(site + '-obj', 'cmake', 'linked', 'patedit.js'), folder)
        cdp.stamp_site(folder, os.path.join(HERE, '..', '..', 'web', 'page'), site, minified=False)
        print('not minified: ' + transferred(folder))
    finally:
        shutil.rmtree(work, ignore_errors=True)


KEY_ROWS = [(f'main-thread time per key (TaskDuration, {KEY_SAMPLES} samples a round)', 'key', 3),
            ('main-thread CPU per key (ThreadTime, the same samples)', 'cpu', 3)]
OWN_WORK_ROW = ('the page\'s own work per key (synthetic keys)', 'work', 3)


def keys_only(site, rounds):
    """The key figures of chromium alone."""
    work = tempfile.mkdtemp(prefix='web-bench-')
    load_before = os.getloadavg()
    try:
        server = cdp.Server(prepare_site(site, work))
        try:
            figures = chromium_keys(work, rounds, server)
        finally:
            server.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    load_after = os.getloadavg()
    print(f'{rounds} rounds; {load_words(load_before, load_after)}')
    print('== chromium')
    report_rows(figures, KEY_ROWS + [OWN_WORK_ROW])


def versus(site, before, sources, rounds):
    """The page of `site` beside that of the build `before` (its page stamped from
    `sources`, its web/page folder) and the floor: KEY_SAMPLES samples a round of each,
    in turns sample by sample, each ratio of samples side by side. The same build on both
    sides gives how far apart two alike come out."""
    work = tempfile.mkdtemp(prefix='web-versus-')
    load_before = os.getloadavg()
    figures = {}
    servers = {}
    try:
        servers['after'] = cdp.Server(prepare_site(site, os.path.join(work, 'after')))
        servers['before'] = cdp.Server(prepare_site(before, os.path.join(work, 'before'), sources))
        browser = timing_browser(work)
        try:
            # Each page in each place of the turns alike: the place moves a page's figure.
            orders = list(itertools.permutations(('before', 'after', 'floor')))
            for n in range(rounds * KEY_SAMPLES):
                got = {}
                for name in orders[n % len(orders)]:
                    editor = name != 'floor'
                    server = servers['after' if name == 'floor' else name]
                    chromium_open(browser, server.url('index.html' if editor else 'floor.html'), editor)
                    got['key ' + name], got['cpu ' + name], _ = chromium_key(browser, editor)
                for what in ('key', 'cpu'):
                    for name in orders[0]:
                        figures.setdefault(f'{what} {name}', []).append(got[f'{what} {name}'])
                    for over, under in (('after', 'before'), ('after', 'floor'), ('before', 'floor')):
                        figures.setdefault(f'{what} {over}/{under}', []).append(
                            got[f'{what} {over}'] / got[f'{what} {under}'])
        finally:
            browser.close()
    finally:
        for server in servers.values():
            server.close()
        shutil.rmtree(work, ignore_errors=True)
    load_after = os.getloadavg()
    print(f'{rounds} rounds; {load_words(load_before, load_after)}')
    for what, label in (('key', 'TaskDuration'), ('cpu', 'ThreadTime')):
        print(f'{label} per key: after {spread(figures[what + " after"])} ms, before '
              f'{spread(figures[what + " before"])} ms, floor {spread(figures[what + " floor"])} ms; '
              f'after/before {spread(figures[what + " after/before"], 2)}, after/floor '
              f'{spread(figures[what + " after/floor"], 2)}, before/floor {spread(figures[what + " before/floor"], 2)}')


def main():
    site = sys.argv[1]
    if sys.argv[2:3] == ['versus']:
        versus(site, sys.argv[3], sys.argv[4], int(sys.argv[5]) if len(sys.argv) > 5 else 5)
        return
    if sys.argv[2:3] == ['bytes']:
        bytes_only(site)
        return
    if sys.argv[2:3] == ['keys']:
        keys_only(site, int(sys.argv[3]) if len(sys.argv) > 3 else 5)
        return
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    work = tempfile.mkdtemp(prefix='web-bench-')
    load_before = os.getloadavg()
    try:
        folder = prepare_site(site, work)
        server = cdp.Server(folder)
        try:
            chrome, fill, load, idle = chromium(folder, work, rounds, server)
            fox = firefox(folder, work, rounds, server)
        finally:
            server.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    load_after = os.getloadavg()
    rows = KEY_ROWS + [
            OWN_WORK_ROW,
            ('navigation start to the first complete frame', 'first', 1),
            ('navigation start to the editor ready for keys', 'ready', 1),
            ('the first key answered: navigation start to the draw answering a key pressed at the '
             'first frame', 'answer', 1),
            ('  the same from the key to its answer', 'answer key', 1)]
    print(f'{rounds} rounds; {load_words(load_before, load_after)}')
    report('chromium', chrome, rows)
    print(f'all-fill, keydown to frame: {spread(fill, 2)} ms; loading a pattern: {spread(load, 2)} ms '
          f'({len(fill)} of each)')
    print(f'idle 5 s: {idle[0]} timers, {idle[1]} frames')
    if fox:
        report('firefox-esr', fox[0], rows)
        print(f'idle 5 s: {fox[1][0]} timers, {fox[1][1]} frames')
    else:
        print('== firefox-esr: not installed')
    print(transferred(site))


if __name__ == '__main__':
    main()
