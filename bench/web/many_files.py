#!/usr/bin/python3
"""The page with thousands of stored files, in headless chromium over DevTools, served
from 127.0.0.1. A benchmark, not a test: it prints figures.

    many_files.py SITE [ROUNDS] [FILES] [COPIED]

Each round starts a fresh browser profile holding FILES stored files (default 10,000),
put straight into the page's database as an earlier visit would have stored them, then:

  reload    navigation start to the editor's first wait for a key with the files read
            (Module.page.readyAt), and to the last of their rows listed
  save      a save under a new name: its Enter's keydown to the file stored in IndexedDB
            and its row in the list, and to the editor's next wait for a key
  copy-in   COPIED files (default 1,000) given to the file picker: its change to the
            message that they were copied in, while arrow keys are pressed all along;
            (20 a second); each key's keydown to its canvas update, the median and
            the longest

Each figure is the median of ROUNDS (default 5) rounds with the lowest and highest.
"""
import os
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tests', 'web'))
import cdp  # noqa: E402

# When the Enter of a save came, when the list got a row for NAME, when the picker's
# files came, when the copy-in said it was done, and each key's time to its frame.
PROBE = '''(() => {
  window.probe = { enter: 0, listed: 0, picked: 0, copied: 0, key: 0, frames: [] };
  window.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') probe.enter = performance.now();
    probe.key = performance.now();
  }, true);
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...a) {
    const r = put.apply(this, a);
    if (probe.key && this.canvas.id === 'screen') {
      probe.frames.push(performance.now() - probe.key);
      probe.key = 0;
    }
    return r;
  };
  document.getElementById('picker').addEventListener('change', () => { probe.picked = performance.now(); }, true);
  new MutationObserver(() => {
    if (!probe.copied && / files were copied in/.test(document.getElementById('files-message').textContent)) {
      probe.copied = performance.now();
    }
  }).observe(document.getElementById('files-message'), { childList: true, subtree: true, characterData: true });
  probe.rows = (count) => {
    const list = document.getElementById('files');
    new MutationObserver((records, observer) => {
      if (list.childElementCount >= count) {
        probe.all = performance.now();
        observer.disconnect();
      }
    }).observe(list, { childList: true });
  };
  probe.watch = (name) => {
    probe.listed = 0;
    probe.waiting = 0;
    const next = Module.page.nextKey;
    Module.page.nextKey = function (...a) {
      if (probe.enter && !probe.waiting) probe.waiting = performance.now();
      return next.apply(this, a);
    };
    const list = document.getElementById('files');
    new MutationObserver((records, observer) => {
      for (const r of records) {
        for (const n of r.addedNodes) {
          if (n.querySelector && n.querySelector('span').textContent === name) {
            probe.listed = performance.now();
            observer.disconnect();
          }
        }
      }
    }).observe(list, { childList: true });
  };
})()'''

ARROWS = [('ArrowRight', 39), ('ArrowDown', 40), ('ArrowLeft', 37), ('ArrowUp', 38)]


def key(browser, name, code, text=None, vk=0):
    browser.key({'key': name, 'code': code, 'text': text, 'vk': vk})


def typed(browser, text):
    for c in text:
        if c == '.':
            key(browser, '.', 'Period', '.', 190)
        else:
            key(browser, c, ('Digit' if c.isdigit() else 'Key') + c.upper(), c, ord(c.upper()))


def spread(values, digits=0):
    return (f'{statistics.median(values):.{digits}f} '
            f'({min(values):.{digits}f}-{max(values):.{digits}f})')


def one_round(chromium, work, server, files, copied, r):
    browser = cdp.Browser(chromium, work, 1400, 900)
    got = {}
    try:
        browser.navigate(server.url('index.html'))
        browser.wait_for('window.Module && Module.page && Module.page.idle()')
        browser.evaluate(cdp.stored_patterns(files), True)
        browser.call('Page.addScriptToEvaluateOnNewDocument',
                     source=f'window.addEventListener("DOMContentLoaded", () => {{ {PROBE}; probe.rows({files}); }})')
        browser.reload()
        browser.wait_for('Module.page.readyAt > 0 && Module.page.idle()', 60)
        browser.wait_for(f"document.querySelectorAll('#files li').length === {files}", 60)
        got['ready'] = browser.evaluate('Module.page.readyAt')
        got['listed'] = browser.evaluate('probe.all')
        name = f'save{r}.pat'
        browser.evaluate(f'probe.watch({name!r})')
        key(browser, 's', 'KeyS', 's', 83)
        key(browser, 'y', 'KeyY', 'y', 89)
        typed(browser, name)
        browser.wait_for('Module.page.idle()')
        browser.evaluate('probe.enter = 0')
        key(browser, 'Enter', 'Enter', '\r', 13)
        browser.wait_for('probe.listed > 0 && Module.page.idle()', 30)
        got['save'] = browser.evaluate('probe.listed - probe.enter')
        got['save idle'] = browser.evaluate('probe.waiting - probe.enter')

        folder = os.path.join(work, f'computer{r}')
        os.mkdir(folder)
        paths = []
        for i in range(copied):
            path = os.path.join(folder, f'c{i:04}.pat')
            with open(path, 'wb') as f:
                f.write(b'16 ' + b'%d 1 ' % (i % 16) * 256)
            paths.append(path)
        browser.evaluate('probe.frames = []')
        document = browser.call('DOM.getDocument')
        node = browser.call('DOM.querySelector', nodeId=document['root']['nodeId'], selector='#picker')
        browser.call('DOM.setFileInputFiles', files=paths, nodeId=node['nodeId'])
        browser.call('DOM.focus', nodeId=browser.call('DOM.querySelector', nodeId=document['root']['nodeId'],
                                                      selector='#screen')['nodeId'])
        keys = 0
        deadline = time.time() + 120
        while not browser.evaluate('probe.copied > 0') and time.time() < deadline:
            k = ARROWS[keys % 4]
            key(browser, k[0], k[0], vk=k[1])
            keys += 1
            time.sleep(0.05)  # a fast typist's pace: the keys are what is tried, not a flood
        browser.wait_for('Module.page.idle()')
        got['copy'] = browser.evaluate('probe.copied - probe.picked')
        frames = browser.evaluate('probe.frames')
        got['key median'] = statistics.median(frames) if frames else float('nan')
        got['key longest'] = max(frames) if frames else float('nan')
        got['keys'] = len(frames)
        check = browser.evaluate("document.querySelectorAll('#files li').length")
        if check != files + 1 + copied:
            raise SystemExit(f'round {r}: {check} rows listed, not {files + 1 + copied}')
    finally:
        browser.close()
    return got


def main():
    site = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    files = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
    copied = int(sys.argv[4]) if len(sys.argv) > 4 else 1000
    work = tempfile.mkdtemp(prefix='many-files-')
    load_before = os.getloadavg()
    figures = {}
    try:
        server = cdp.Server(site)
        try:
            for r in range(rounds):
                for k, v in one_round(cdp.find_chromium(), work, server, files, copied, r).items():
                    figures.setdefault(k, []).append(v)
        finally:
            server.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    load_after = os.getloadavg()
    print(f'{rounds} rounds, {files:,} stored files, {copied:,} copied in; load average '
          f'{load_before[0]:.0f} before, {load_after[0]:.0f} after ({os.cpu_count()} cores)')
    print(f'reload: navigation start to keys taken {spread(figures["ready"])} ms '
          f'(every row listed by {spread(figures["listed"])} ms)')
    print(f'save: Enter to stored and listed {spread(figures["save"], 1)} ms '
          f'(to the editor\'s next wait for a key {spread(figures["save idle"], 1)} ms)')
    print(f'copy-in of {copied:,} files: {spread([v / 1000 for v in figures["copy"]], 2)} s; '
          f'{spread(figures["keys"])} keys pressed meanwhile, each to its frame '
          f'{spread(figures["key median"], 1)} ms (median), {spread(figures["key longest"])} ms (longest)')


if __name__ == '__main__':
    main()
