#!/usr/bin/python3
"""The page in Firefox (Debian's firefox-esr, headless, over WebDriver BiDi): keys
pressed on the canvas, then the stage read back from screenshots and compared pixel
for pixel with the headless render at several window sizes and device pixel ratios,
the ratio changed without a resize among them: every screen pixel a uniform block.

    firefox_test.py SITE WEB_COMPARE

Exit status 77 (skipped) when firefox-esr is missing or the page was not built.
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bidi  # noqa: E402
import cdp  # noqa: E402

SITE, COMPARE = sys.argv[1:3]

# WebDriver's key values, and the editor's key (code, character) for each.
KEYS = [('\uE014', (12, 0)), ('\uE007', (13, 0)), ('\uE015', (10, 0)), ('z', (122, 122)),
        ('\uE007', (13, 0)), ('e', (101, 101)), ('\uE014', (12, 0)), ('\uE007', (13, 0)),
        ('s', (115, 115)), ('y', (121, 121)), ('x', (120, 120))]

# Window, device pixel ratio, the scale expected; the first four keep the window's size.
CASES = [(1400, 900, 1, 1), (1400, 900, 1.5, 2), (1400, 900, 2, 3), (1400, 900, 3, 5),
         (1300, 1000, 2.25, 3), (1400, 900, 1.75, 3), (1000, 700, 2.5, 2), (844, 390, 3, 2),
         (900, 700, 1, 1)]

GEOMETRY = '''(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    const s = document.getElementById('stage').getBoundingClientRect();
    const d = window.devicePixelRatio;
    return [r.left * d, r.top * d, r.width * d / 640, s.width * d, s.height * d];
})()'''


def main():
    firefox = bidi.find_firefox()
    skipped = cdp.unrunnable(firefox, 'firefox-esr', SITE)
    if skipped:
        print(skipped)
        return 77
    work = cdp.work_folder('firefox-test-')
    server = cdp.Server(SITE)
    browser = None
    try:
        browser = bidi.Firefox(firefox, work)
        browser.navigate(server.url('index.html'))
        browser.wait_for('window.Module && Module.page && Module.page.idle()')
        actions = []
        for value, _ in KEYS:
            actions += [{'type': 'keyDown', 'value': value}, {'type': 'keyUp', 'value': value}]
        browser.call('input.performActions', context=browser.context,
                     actions=[{'type': 'key', 'id': 'keyboard', 'actions': actions}])
        browser.wait_for(f'Module.page.keysTaken === {len(KEYS)} && Module.page.idle()')
        keys = os.path.join(work, 'keys')
        with open(keys, 'w') as f:
            f.writelines(f'{code} {ch}\n' for _, (code, ch) in KEYS)
        replay = os.path.join(work, 'replay')
        os.mkdir(replay)
        for width, height, dpr, scale in CASES:
            browser.resize(width, height, dpr)
            browser.wait_for(f'window.devicePixelRatio === {dpr} && window.innerWidth === {width}'
                             f' && Math.abs({GEOMETRY}[2] - {scale}) < 1e-3', 10)
            left, top, got, sw, sh = [round(v, 3) for v in browser.evaluate(GEOMETRY)]
            if left != int(left) or top != int(top):
                raise bidi.BidiError(f'{width}x{height} at {dpr}: the canvas is not on whole '
                                     f'device pixels: {left}, {top}')
            shot = os.path.join(work, 'shot.png')
            with open(shot, 'wb') as f:
                f.write(browser.screenshot_png())
            result = subprocess.run([COMPARE, shot, keys, str(int(left)), str(int(top)),
                                     str(scale), str(int(sw)), str(int(sh))],
                                    cwd=replay, capture_output=True, text=True)
            if result.returncode != 0:
                kept = f'firefox_test-{width}x{height}-{dpr}.png'
                shutil.copy(shot, kept)
                raise bidi.BidiError(f'{width}x{height} at {dpr}: the page differs from the '
                                     f'headless render (screenshot {kept}):\n{result.stdout}')
        print('web.firefox: passed')
        return 0
    except bidi.BidiError as e:
        print(f'FAIL (firefox): {e}')
        return 1
    finally:
        if browser:
            browser.close()
        server.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
