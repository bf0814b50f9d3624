#!/usr/bin/python3
"""Where the renderer's main thread spends a key: a DevTools trace of the same cursor
moves and Enters (measure_web.py's 544) in the floor page (bench/web/floor.html, the two
changed cells filled), the page and the bare page, in headless chromium. A benchmark,
not a test: it prints figures.

    key_trace.py SITE [ROUNDS]

Each round (default 3) traces each page once, in turns, after a fresh load and the
page's start done with (as measure_web.py's key figure). Printed per
key: the main thread's time in all its tasks (the sum of the trace's top-level events),
its frames, style recalculations, layouts and paints, and the events that take the most
of it, each by its own time (less the events inside it); medians of the rounds with
their spread, and the page's total over the floor's of each round. Tracing makes every
event cost more than it does untraced, alike in all three pages.
"""
import collections
import os
import shutil
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import measure_web  # noqa: E402
from measure_web import cdp  # noqa: E402

CATEGORIES = ('toplevel,devtools.timeline,disabled-by-default-devtools.timeline,blink,cc,'
              'v8.execute,input,renderer.scheduler')
PAGES = ('floor', 'page', 'bare')
# The events counted per key, by their trace names.
COUNTED = (('frames', 'ProxyMain::BeginMainFrame'), ('style recalcs', 'UpdateLayoutTree'),
           ('layouts', 'Layout'), ('paints', 'Paint'))
SHOWN = 14  # the page's costliest events listed


def trace_keys(browser, editor):
    """The trace events of the benchmark's keys, pressed as measure_web.py presses them."""
    browser.events.clear()
    browser.call('Tracing.start', categories=CATEGORIES, transferMode='ReportEvents')
    for k in measure_web.KEYS:
        browser.key(k)
    if editor:
        browser.wait_for('Module.page.idle()')
    browser.evaluate('0')
    browser.call('Tracing.end')
    browser.wait_event('Tracing.tracingComplete', 120)
    events = []
    for message in browser.events:
        if message['method'] == 'Tracing.dataCollected':
            events += message['params']['value']
    browser.events.clear()
    return events


def main_thread_costs(events, keys):
    """{name: own µs per key} of the renderer main thread's complete events, with
    'total' (its top-level events) and the counts of COUNTED per key."""
    names = {(e['pid'], e['tid']): e['args']['name'] for e in events
             if e.get('ph') == 'M' and e['name'] == 'thread_name'}
    own = collections.defaultdict(float)
    counts = collections.Counter()
    total = 0.0
    mains = [t for t, n in names.items() if n == 'CrRendererMain']
    for thread in mains:
        spans = sorted((e for e in events if (e['pid'], e['tid']) == thread and e.get('ph') == 'X'
                        and 'dur' in e), key=lambda e: (e['ts'], -e['dur']))
        stack = []
        for e in spans:
            while stack and stack[-1]['ts'] + stack[-1]['dur'] <= e['ts']:
                stack.pop()
            if stack:
                own[stack[-1]['name']] -= e['dur']
            else:
                total += e['dur']
            own[e['name']] += e['dur']
            counts[e['name']] += 1
            stack.append(e)
    costs = {name: t / keys for name, t in own.items()}
    costs['total'] = total / keys
    for label, name in COUNTED:
        costs[label] = counts[name] / keys
    return costs


def spread(values, digits):
    return (f'{statistics.median(values):.{digits}f} '
            f'({min(values):.{digits}f}-{max(values):.{digits}f})')


def main():
    site = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    work = tempfile.mkdtemp(prefix='web-trace-')
    load_before = os.getloadavg()
    got = {name: [] for name in PAGES}
    try:
        server = cdp.Server(measure_web.prepare_site(site, work))
        browser = cdp.Browser(cdp.find_chromium(), work, 1800, 1000)
        try:
            # As measure_web.py loads them: each page itself, not the service worker's
            # answer for its site (the page's own, once it has run).
            browser.call('Network.enable')
            browser.call('Network.setBypassServiceWorker', bypass=True)
            for r in range(rounds):
                for name in PAGES if r % 2 == 0 else PAGES[::-1]:
                    editor = name == 'page'
                    url = server.url('index.html' if editor else name + '.html')
                    measure_web.chromium_open(browser, url, editor)
                    if not browser.evaluate('location.href').startswith(url):
                        raise cdp.CdpError(f'{url} did not load')
                    # As measure_web.py's key figure: from when the page's start is done with.
                    if editor:
                        browser.wait_for(measure_web.SETTLED)
                    browser.evaluate(measure_web.AFTER_A_FRAME, True)
                    got[name].append(main_thread_costs(trace_keys(browser, editor),
                                                       len(measure_web.KEYS)))
        finally:
            browser.close()
            server.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    load_after = os.getloadavg()
    keys = len(measure_web.KEYS)
    print(f'{rounds} rounds of {keys} keys a page; {measure_web.load_words(load_before, load_after)}')

    def figure(name, what, digits=1):
        return spread([c.get(what, 0.0) for c in got[name]], digits)
    print('main thread per key, µs under tracing: ' +
          '; '.join(f'{name} {figure(name, "total")}' for name in PAGES))
    for over in ('page', 'bare'):
        ratios = [o['total'] / f['total'] for o, f in zip(got[over], got['floor'])]
        print(f'  the {over} over the floor: {spread(ratios, 2)}')
    for label, _ in COUNTED:
        print(f'{label} per key: ' + '; '.join(f'{name} {figure(name, label, 3)}' for name in PAGES))
    print(f'own time per key, µs, of the page\'s {SHOWN} costliest events:')
    mean = collections.Counter()
    for c in got['page']:
        for name, t in c.items():
            if name != 'total' and name not in dict(COUNTED):
                mean[name] += t / rounds
    width = max(len(n) for n, _ in mean.most_common(SHOWN))
    print(f'  {"event":{width}}  ' + '  '.join(f'{name:>18}' for name in PAGES))
    for event, _ in mean.most_common(SHOWN):
        print(f'  {event:{width}}  ' + '  '.join(f'{figure(name, event):>18}' for name in PAGES))


if __name__ == '__main__':
    main()
