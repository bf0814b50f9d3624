#!/usr/bin/python3
"""Measures the page in headless chromium beside a bare page that puts one whole
640 x 400 ImageData on a canvas per key, both served from 127.0.0.1, in one run.
A benchmark, not a test: it prints figures.

    measure_web.py SITE

Figures: main-thread time per key (cursor moves and Enters, the renderer's TaskDuration
over 544 keys, the median of three rounds), the page's own work per key (keydown to its
last canvas update), all-fill and loading a pattern (keydown to the last canvas update of
that key), navigation start to the first complete frame (median of 7 loads, cache
off), the page's bytes with gzip -9, and timers and frames over 5 s without keys.
"""
import gzip
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..',
                                'tests', 'web'))
import cdp  # noqa: E402

# Before any script of the page: when each key came, when the canvas was last and first
# updated, and every timer and animation frame asked for.
PROBE = '''
window.probe = {key: 0, put: 0, first: 0, timers: 0, work: 0, keys: 0};
// Each key's own work: its keydown to the last canvas update it made, summed.
probe.settle = () => {
  if (probe.key && probe.put > probe.key) { probe.work += probe.put - probe.key; ++probe.keys; }
  probe.key = 0;
};
window.addEventListener('keydown', () => { probe.settle(); probe.key = performance.now(); }, true);
for (const name of ['putImageData', 'fillRect']) {
  const f = CanvasRenderingContext2D.prototype[name];
  CanvasRenderingContext2D.prototype[name] = function (...a) {
    const r = f.apply(this, a);
    probe.put = performance.now();
    if (!probe.first) probe.first = probe.put;
    return r;
  };
}
for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame', 'requestIdleCallback']) {
  const f = window[name];
  if (f) window[name] = function (...a) { ++probe.timers; return f.apply(this, a); };
}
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


def task_seconds(browser):
    metrics = browser.call('Performance.getMetrics')['metrics']
    return next(m['value'] for m in metrics if m['name'] == 'TaskDuration')


def settle(browser, editor):
    if editor:
        browser.wait_for('Module.page.idle()')
    else:
        browser.evaluate('0')


def per_key(browser, editor, keys):
    """ms of main-thread time per key (all of the renderer's tasks), and ms of the
    page's own work per key (keydown to its last canvas update)."""
    browser.evaluate('probe.settle(); probe.work = 0; probe.keys = 0')
    before = task_seconds(browser)
    for k in keys:
        browser.key(k)
    settle(browser, editor)
    task = (task_seconds(browser) - before) / len(keys) * 1000
    work = browser.evaluate('probe.settle(), probe.work / probe.keys')
    return task, work


def key_to_frame(browser, keys):
    """ms from the keydown of the last of `keys` to the last canvas update it caused."""
    for k in keys:
        browser.key(k)
    browser.wait_for('Module.page.idle()')
    return browser.evaluate('probe.put - probe.key')


def typed(text):
    return [press(c, 'Key' + c.upper() if c.isalpha() else 'Period', c, ord(c.upper()))
            for c in text]


def first_frame(browser, url, editor):
    times = []
    for _ in range(7):
        browser.navigate(url)
        browser.wait_for('Module.page.idle()' if editor else 'probe.first > 0')
        times.append(browser.evaluate('probe.first'))
    return statistics.median(times)


def main():
    site = sys.argv[1]
    chromium = cdp.find_chromium()
    here = os.path.dirname(os.path.abspath(__file__))
    work = tempfile.mkdtemp(prefix='web-bench-')
    folder = os.path.join(work, 'site')
    shutil.copytree(site, folder)
    shutil.copy(os.path.join(here, 'bare.html'), folder)
    server = cdp.Server(folder)
    browser = cdp.Browser(chromium, work, 1800, 1000)
    try:
        browser.call('Page.addScriptToEvaluateOnNewDocument', source=PROBE)
        browser.call('Performance.enable')
        browser.call('Network.enable')
        browser.call('Network.setCacheDisabled', cacheDisabled=True)
        keys = moves_and_enters(544)

        # Both pages in turn, three rounds, the median of each: the machine's other work
        # varies from one minute to the next.
        bare_rounds, page_rounds = [], []
        for _ in range(3):
            browser.navigate(server.url('bare.html'))
            browser.wait_for('probe.first > 0')
            per_key(browser, False, keys[:32])  # warm up
            bare_rounds.append(per_key(browser, False, keys))
            browser.navigate(server.url('index.html'))
            browser.wait_for('Module.page.idle()')
            per_key(browser, True, keys[:32])
            page_rounds.append(per_key(browser, True, keys))
        bare_key = [statistics.median(r[i] for r in bare_rounds) for i in (0, 1)]
        page_key = [statistics.median(r[i] for r in page_rounds) for i in (0, 1)]
        browser.navigate(server.url('index.html'))
        browser.wait_for('Module.page.idle()')

        fill = key_to_frame(browser, [press('f', 'KeyF', 'f', 70), press('y', 'KeyY', 'y', 89)])
        key_to_frame(browser, [press('s', 'KeyS', 's', 83), press('y', 'KeyY', 'y', 89)] +
                     typed('bench.pat') + [ENTER])
        key_to_frame(browser, [press('c', 'KeyC', 'c', 67), press('y', 'KeyY', 'y', 89)])
        load = key_to_frame(browser, [press('l', 'KeyL', 'l', 76), press('y', 'KeyY', 'y', 89)] +
                            typed('bench.pat') + [ENTER])

        before = browser.evaluate('[probe.timers, Module.page.framesDrawn]')
        time.sleep(5)
        after = browser.evaluate('[probe.timers, Module.page.framesDrawn]')

        bare_first = first_frame(browser, server.url('bare.html'), False)
        page_first = first_frame(browser, server.url('index.html'), True)
    finally:
        browser.close()
        server.close()

    sizes = {name: len(gzip.compress(open(os.path.join(site, name), 'rb').read(), 9))
             for name in ('index.html', 'patedit.js', 'patedit.wasm')}
    shutil.rmtree(work, ignore_errors=True)
    print(f'main-thread time per key: page {page_key[0]:.3f} ms, bare page {bare_key[0]:.3f} ms '
          f'({page_key[0] / bare_key[0]:.2f} x)')
    print(f'the page\'s own work per key, keydown to its last canvas update: page '
          f'{page_key[1]:.3f} ms, bare page {bare_key[1]:.3f} ms ({page_key[1] / bare_key[1]:.2f} x)')
    print(f'all-fill, keydown to frame: {fill:.2f} ms')
    print(f'loading a pattern, keydown to frame: {load:.2f} ms')
    print(f'navigation start to the first complete frame: page {page_first:.1f} ms, '
          f'bare page {bare_first:.1f} ms ({page_first / bare_first:.2f} x)')
    total = sum(sizes.values())
    print('transferred with gzip -9: ' + ', '.join(f'{n} {b / 1024:.1f} KB' for n, b in sizes.items())
          + f'; {total / 1024:.1f} KB in all')
    print(f'idle 5 s: {after[0] - before[0]} timers, {after[1] - before[1]} frames')


if __name__ == '__main__':
    main()
