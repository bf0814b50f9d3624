#!/usr/bin/python3
"""The page in Firefox (Debian's firefox-esr, headless, over WebDriver BiDi): keys
pressed on the canvas, then the stage read back from screenshots and compared pixel
for pixel with the headless render at several window sizes and device pixel ratios,
the ratio changed without a resize among them: every screen pixel a uniform block.
The page's line tool, chosen with its button, draws a line with a drag of the mouse.
A PNG picture cut short is refused before Firefox's decoder sees it, in the words
patedit-png and chromium use; the whole picture is imported.

    firefox_test.py SITE WEB_COMPARE

Exit status 77 (skipped) when firefox-esr is missing or the page was not built.
"""
import os
import base64
import shutil
import subprocess
import sys
import zlib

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

def picture():
    """A 128 x 128 RGB PNG of a pattern's picture, 8 pixels a cell, its data compressed
    as a program would write it."""
    def chunk(kind, data):
        return (len(data).to_bytes(4, 'big') + kind + data +
                zlib.crc32(kind + data).to_bytes(4, 'big'))
    rows = b''.join(b'\0' + b''.join(bytes([255 * ((x // 8 + y // 8) % 2), 85, 0])
                                     for x in range(128)) for y in range(128))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', (128).to_bytes(4, 'big') * 2 + bytes([8, 2, 0, 0, 0]))
            + chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))


def copy_in(browser, name, data):
    """The page's message after `data` was copied in as the file `name`, as a drop gives it."""
    browser.evaluate("document.getElementById('files-message').textContent = ''")
    encoded = base64.b64encode(data).decode()
    browser.evaluate(f"(Module.page.copyIn([new File([Uint8Array.from(atob({encoded!r}), "
                     f"(c) => c.charCodeAt(0))], {name!r})]), 0)")
    browser.wait_for(f"document.getElementById('files-message').textContent.includes({name!r})")
    return browser.evaluate("document.getElementById('files-message').textContent")


def stored(browser):
    return browser.evaluate("FS.readdir('/patterns').filter(n => n[0] !== '.')")


GEOMETRY = '''(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    const s = document.getElementById('stage').getBoundingClientRect();
    const d = window.devicePixelRatio;
    return [r.left * d, r.top * d, r.width * d / 640, s.width * d, s.height * d];
})()'''


def centre(browser, selector):
    return browser.evaluate(f'''(() => {{
        const r = document.querySelector({selector!r}).getBoundingClientRect();
        return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; }})()''')


def line_tool_drag(browser):
    """The page's line tool chosen with its button, then a drag of the mouse on the
    screen from cell (1,1) through (6,3) to (12,9): the lines of the keys file for it."""
    browser.evaluate("document.getElementById('keypad-box').open = true")
    x, y = centre(browser, '#keypad button[data-tool="line"]')
    actions = [{'type': 'pointerMove', 'x': x, 'y': y}, {'type': 'pointerDown', 'button': 0},
               {'type': 'pointerUp', 'button': 0}]
    left, top, width = browser.evaluate('''(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        return [r.left, r.top, r.width]; })()''')
    scale = width / 640
    cells = [(1, 1), (6, 3), (12, 9)]
    lines = []
    for i, (col, row) in enumerate(cells):
        sx, sy = 140 + 24 * col, 19 + 24 * row
        actions.append({'type': 'pointerMove', 'x': int(left + (sx + 0.5) * scale),
                        'y': int(top + (sy + 0.5) * scale)})
        if i == 0:
            actions.append({'type': 'pointerDown', 'button': 0})
        lines.append(f'p {1 if i == 0 else 2} line {sx} {sy}\n')
    actions.append({'type': 'pointerUp', 'button': 0})
    lines.append(f'p 3 line {sx} {sy}\n')
    taken = browser.evaluate('Module.page.pointersTaken')
    browser.call('input.performActions', context=browser.context,
                 actions=[{'type': 'pointer', 'id': 'mouse', 'parameters': {'pointerType': 'mouse'},
                           'actions': actions}])
    browser.wait_for(f'Module.page.pointersTaken === {taken + len(cells) + 1} && Module.page.idle()')
    pressed = browser.evaluate("Array.from(document.querySelectorAll('#keypad [data-tool]'))"
                               ".filter(b => b.getAttribute('aria-pressed') === 'true')"
                               ".map(b => b.dataset.tool)")
    if pressed != ['line'] or browser.evaluate('Module.page.pointerTool') != 'line':
        raise bidi.BidiError(f'the line tool\'s button did not choose it: {pressed}')
    return lines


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
        lines = [f'{code} {ch}\n' for _, (code, ch) in KEYS]
        lines += line_tool_drag(browser)
        keys = os.path.join(work, 'keys')
        with open(keys, 'w') as f:
            f.writelines(lines)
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
        # A picture cut short inside its image data: Firefox's decoder would show what it
        # has; the page refuses it before, as patedit-png does. The whole one comes in.
        whole = picture()
        said = copy_in(browser, 'cut.png', whole[:len(whole) // 2])
        if said != 'cut.png: not a readable PNG file (it ends inside its IDAT chunk).':
            raise bidi.BidiError(f'cut.png: {said}')
        if stored(browser):
            raise bidi.BidiError(f'a picture cut short was stored: {stored(browser)}')
        said = copy_in(browser, 'whole.png', whole)
        if stored(browser) != ['whole.pat']:
            raise bidi.BidiError(f'the whole picture: {said}; stored {stored(browser)}')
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
