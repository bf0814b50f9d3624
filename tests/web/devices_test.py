#!/usr/bin/python3
"""The page on phones, with touch, with input methods, for keyboard users and screen
readers: headless chromium over the DevTools protocol, as web_test.py drives it (whose
sessions, presses and comparison with the headless render this uses).

    devices_test.py MODE SITE WEB_COMPARE PATEDIT_PNG

MODE  phone   390 x 844 with touch: the canvas first across the whole width, no sideways
              scrolling down to 320 px, the whole screen on a landscape phone; taps on
              the keys on the page do what the keys do and keep the focus; the name
              field comes up for the name, takes a soft keyboard's text and goes at Enter
      ratio   every screen pixel a uniform block at ratios 1.75 to 3, after a change of
              the ratio without a resize too; at 900 px the canvas is clear of the panel
      focus   the editor has the keys only while the canvas has the focus: Enter on a
              download link downloads and paints nothing, a click on the canvas gives
              the keys back; Tab goes round every control, each outlined, to the canvas
      access  the canvas's role and name and the live region's words in the
              accessibility tree, the download links' names, the help's keys
      ime     text an input method composes and commits goes to the name line:
              a file saved as 日本.pat
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_test  # noqa: E402
from web_test import PRESSES, Failure, check, save_keys, load_keys  # noqa: E402

MODE, SITE = sys.argv[1:3]


def frame(s):
    """Waits for the browser to draw a frame: media queries are looked at only then."""
    s.browser.evaluate('new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))', True)


def laid_out(s):
    """Waits until the page's layout has run for the window as it now is and holds over
    a frame: a resize and a change of ratio can each run it, the first before the other."""
    state = ("[document.documentElement.dataset.laidOut === "
             "innerWidth + 'x' + innerHeight + '@' + devicePixelRatio, "
             "document.getElementById('screen').style.transform, "
             "document.getElementById('screen').style.left, "
             "document.getElementById('screen').style.top]")
    deadline = time.time() + 20
    before = s.browser.evaluate(state)
    while True:
        frame(s)
        now = s.browser.evaluate(state)
        if now[0] and now == before:
            return
        check(time.time() < deadline, f'the layout does not settle: {before} then {now}')
        before = now


def rect(s, selector):
    return s.browser.evaluate(f'''(() => {{
        const r = document.querySelector({selector!r}).getBoundingClientRect();
        return [r.left, r.top, r.right, r.bottom]; }})()''')


def emulate(s, width, height, dpr, mobile):
    s.browser.call('Emulation.setDeviceMetricsOverride', width=width, height=height,
                   deviceScaleFactor=dpr, mobile=mobile)
    s.browser.wait_for(f'window.devicePixelRatio === {dpr} && window.innerWidth === {width}')
    frame(s)


def tap(s, selector):
    """A finger's tap in the middle of the element, scrolled into view as a finger
    would scroll to it."""
    s.browser.evaluate(f"document.querySelector({selector!r}).scrollIntoView({{block: 'nearest'}})")
    left, top, right, bottom = rect(s, selector)
    x, y = (left + right) / 2, (top + bottom) / 2
    s.browser.call('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': x, 'y': y}])
    s.browser.call('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])


def tap_keys(s, names):
    """Taps the on-page key of each press name (as web_test's PRESSES names them)."""
    taken = s.browser.evaluate('Module.page.keysTaken')
    for name in names:
        p, key = PRESSES[name]
        chord = ('Control+' if p['ctrl'] else '') + ('Shift+' if p.get('shift') else '') + p['code']
        tap(s, f'#keypad button[data-key="{chord}"]')
        s.keys.append(key)
    s.browser.wait_for(f'Module.page.keysTaken === {taken + len(names)} && Module.page.idle()')


def active(s):
    return s.browser.evaluate('document.activeElement && (document.activeElement.id || '
                              'document.activeElement.dataset.key || document.activeElement.tagName)')


def compare_whole(s, what):
    """The stage against the headless render, at a window size where the scale is whole."""
    emulate(s, 1400, 900, 1, False)
    laid_out(s)
    s.compare(what=what)


def no_sideways_scroll(s, what):
    wide = s.browser.evaluate('[document.documentElement.scrollWidth, window.innerWidth]')
    check(wide[0] <= wide[1], f'{what}: the page scrolls sideways ({wide[0]} in {wide[1]})')


def test_phone(s):
    s.open()
    s.browser.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
    emulate(s, 390, 844, 3, True)
    s.browser.reload()  # with the pointer of a finger from the start
    s.browser.wait_for('window.Module && Module.page && Module.page.idle()')
    s.started()
    # The canvas first, across the whole width; the keys below it, open for a finger.
    left, top, right, bottom = rect(s, '#screen')
    check((left, top, right) == (0, 0, 390), f'the canvas is at {left, top, right, bottom}')
    check(abs((bottom - top) - 390 * 400 / 640) < 0.01, f'the canvas is {bottom - top} high')
    check(s.browser.evaluate("getComputedStyle(document.getElementById('screen')).imageRendering")
          in ('pixelated', 'crisp-edges'), 'the canvas is smoothed')
    check(rect(s, '#keypad')[1] >= bottom, 'the keys are not under the canvas')
    # Straight under it, before the tiles; beside the canvas the tiles are atop the panel.
    keys_top, tiles_top = rect(s, '#keypad-box')[1], rect(s, '#tiles-panel')[1]
    check(bottom <= keys_top <= bottom + 20 and keys_top < tiles_top,
          f'under the canvas (to {bottom}) the keys are at {keys_top}, the tiles at {tiles_top}')
    check(s.browser.evaluate("document.getElementById('keypad-box').open"), 'the keys are closed')
    no_sideways_scroll(s, '390 x 844')
    sizes = s.browser.evaluate('''Array.from(document.querySelectorAll('#keypad button'))
        .map(b => { const r = b.getBoundingClientRect(); return [b.dataset.key, r.width, r.height]; })''')
    small = [k for k in sizes if k[1] < 44 or k[2] < 44]
    check(not small, f'keys smaller than 44 x 44: {small}')
    chords = {k[0] for k in sizes}
    wanted = {'Digit1', 'Digit2', 'Digit3', 'Digit4', 'Digit5', 'Digit6', 'Digit7', 'Digit8',
              'Digit9', 'Digit0', 'Minus', 'Equal', 'IntlYen', 'KeyQ', 'KeyW', 'KeyE',
              'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Enter', 'KeyZ', 'KeyR',
              'KeyD', 'KeyC', 'KeyF', 'KeyS', 'KeyL', 'KeyY', 'KeyN', 'Escape',
              'Control+KeyZ', 'Control+KeyY', 'Control+ArrowUp', 'Control+ArrowDown',
              'Control+ArrowLeft', 'Control+ArrowRight', 'F3', 'F4', 'F5', 'Shift+F5', 'F2'}
    check(wanted <= chords, f'keys missing from the page: {sorted(wanted - chords)}')
    colours = s.browser.evaluate('''Array.from(document.querySelectorAll('#keypad .swatch'))
        .map(b => getComputedStyle(b).backgroundColor)''')
    check(len(colours) == 16 and colours[9] == 'rgb(85, 85, 255)' and colours[15] ==
          'rgb(255, 255, 255)', f'the swatches are not in the colours: {colours}')

    # Taps on the keys do what the keys do, and the editor keeps the keyboard.
    tap_keys(s, ['Right', 'Right', 'Down', '5', 'z', 'Enter', 'Down', 'jis¥', 'Enter', 'd'])
    # The additions: shifts, flips, turns, undo and redo.
    tap_keys(s, ['ctrl+Right', 'F3', 'F5', 'shift+F5', 'F4', 'ctrl+Down', 'ctrl+z', 'ctrl+y',
                 'ctrl+Left', 'ctrl+Up', 'ctrl+z'])
    for shown in (False, True):
        tap_keys(s, ['F2'])
        check(s.visible('tiles-panel') == shown, f'the tiles key: shown {not shown}')
    check(active(s) == 'screen', f'a tap on a key took the focus: {active(s)}')
    # The name line: the field comes up and has the focus (the soft keyboard), takes
    # what the soft keyboard types and goes at Enter.
    tap_keys(s, ['s', 'y'])
    s.browser.wait_for("!document.getElementById('name-form').hidden")
    check(active(s) == 'name-field', f'the name field has no focus: {active(s)}')
    fl, ft, fr, fb = rect(s, '#name-field')
    below = rect(s, '#screen')[3]  # where the canvas ends now, the page scrolled to the keys
    check(ft >= below and fr <= 390, f'the name field is at {fl, ft, fr, fb}')
    no_sideways_scroll(s, 'with the name field')
    taken = s.browser.evaluate('Module.page.keysTaken')
    s.browser.call('Input.insertText', text='tile.pat')
    s.keys += [PRESSES[c][1] for c in 'tile.pat']
    s.browser.wait_for(f'Module.page.keysTaken === {taken + 8} && Module.page.idle()')
    check(s.browser.evaluate("document.getElementById('name-field').value") == '',
          'the field keeps what it gave the name line')
    tap_keys(s, ['Enter'])
    s.browser.wait_for("document.getElementById('name-form').hidden && "
                       "document.querySelectorAll('#files li').length === 1")
    check(s.listed() == ['tile.pat'], f'after the save: {s.listed()}')
    check(active(s) == 'screen', f'the canvas has not the keys back: {active(s)}')

    # 320 px: nothing wider than the window.
    emulate(s, 320, 640, 2, True)
    no_sideways_scroll(s, '320 x 640')
    check(rect(s, '#screen')[2] <= 320, f'the canvas is wider than 320 px: {rect(s, "#screen")}')
    # A landscape phone shows all of the screen at a whole scale.
    emulate(s, 844, 390, 3, True)
    laid_out(s)
    left, top, right, bottom = rect(s, '#screen')
    check(left >= 0 and top >= 0 and right <= 844 and bottom <= 390,
          f'the screen is not all in view on a landscape phone: {left, top, right, bottom}')
    s.compare(what='a landscape phone')
    compare_whole(s, 'after the taps and the save')
    keys_top, tiles_top = rect(s, '#keypad-box')[1], rect(s, '#tiles-panel')[1]
    check(tiles_top < keys_top, f'beside the canvas the tiles ({tiles_top}) are under the keys ({keys_top})')


def test_ratio(s):
    s.open()
    s.type(['Right', 'Enter', 'Down', 'z', 'Enter', 'e', 'Right', 'Enter'])
    # Each case at another size than the one before, so that a resize comes with it
    # (a change of ratio alone is the case after these).
    for width, height, dpr, scale in [(1600, 1000, 3, 6), (1400, 900, 3, 5), (1300, 1000, 2.25, 3),
                                      (1400, 900, 1.75, 3), (1000, 700, 2.5, 2)]:
        s.browser.resize(width, height, dpr)
        s.browser.wait_for(f'window.devicePixelRatio === {dpr} && window.innerWidth === {width}')
        laid_out(s)
        got = s.geometry()[2]
        check(got == scale, f'{width}x{height} at {dpr}: scale {got}, not {scale}')
        s.compare(what=f'{width}x{height} at device pixel ratio {dpr}')
    # The ratio changes and the window does not: no resize event, and the layout
    # follows all the same.
    scale = ("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
             " return Math.round(r.width * devicePixelRatio / 640 * 1000) / 1000; })()")
    s.browser.resize(1400, 900, 1.5)
    s.browser.wait_for('window.devicePixelRatio === 1.5 && window.innerWidth === 1400')
    s.browser.wait_for(scale + ' === 2')
    s.browser.evaluate("window.resized = 0; addEventListener('resize', () => ++window.resized)")
    s.browser.resize(1400, 900, 2)
    s.browser.wait_for('window.devicePixelRatio === 2')
    deadline = time.time() + 10
    while s.browser.evaluate(scale) != 3:
        check(time.time() < deadline, 'no layout after the ratio changed')
        # Headless chromium looks at the media queries only when it draws a frame.
        s.browser.screenshot()
    check(s.browser.evaluate('window.resized') == 0, 'the ratio change came with a resize')
    s.compare(what='after the ratio changed from 1.5 to 2 without a resize')
    # At 900 px the canvas is clear of the panel (above it, as on a phone).
    for width, height in [(900, 700), (1000, 700), (1100, 700)]:
        s.browser.resize(width, height, 1)
        s.browser.wait_for(f'window.innerWidth === {width}')
        web_test.within(lambda: (rect(s, '#screen'), rect(s, '#side')),
                        lambda r: r[0][2] <= r[1][0] or r[0][3] <= r[1][1])
        laid_out(s)
        canvas, side = rect(s, '#screen'), rect(s, '#side')
        check(canvas[2] <= side[0] or canvas[3] <= side[1],
              f'at {width} px the canvas {canvas} runs under the panel {side}')
        no_sideways_scroll(s, f'{width} px')
        s.compare(what=f'{width} x {height}')


def download_link(s, name, which):
    return (f"Array.from(document.querySelectorAll('#files li')).find(li => "
            f"li.querySelector('span').textContent === {name!r}).querySelectorAll('a')[{which}]")


def test_focus(s):
    s.open()
    check(active(s) == 'screen', f'the canvas has no focus at the start: {active(s)}')
    s.type(['Right', 'Enter'] + save_keys('tile.pat'))
    s.browser.wait_for("document.querySelectorAll('#files li').length === 1 && Module.page.idle()")
    # Enter on a focused download link downloads, and the editor sees no key.
    folder = tempfile.mkdtemp(prefix='downloads-', dir=s.work)
    s.browser.call('Browser.setDownloadBehavior', behavior='allow', downloadPath=folder)
    before = s.browser.evaluate('[Module.page.keysTaken, Module.page.framesDrawn]')
    s.browser.evaluate(download_link(s, 'tile.pat', 0) + '.focus()')
    s.browser.key(PRESSES['Enter'][0])
    done = web_test.within(lambda: [f for f in os.listdir(folder) if not f.endswith('.crdownload')],
                           bool, 20)
    check(done, 'Enter on the download link downloaded nothing')
    check(done == ['tile.pat'], f'the download: {done}')
    s.browser.key(PRESSES['Down'][0])
    s.browser.key(PRESSES['e'][0])
    after = s.browser.evaluate('[Module.page.keysTaken, Module.page.framesDrawn]')
    check(after == before, f'keys with a link focused reached the editor: {before} then {after}')
    # Space on a key of the page sends its key, and the focus stays on the button.
    s.browser.evaluate("document.getElementById('keypad-box').open = true;"
                       "document.querySelector('#keypad [data-key=ArrowDown]').focus()")
    s.browser.key({'key': ' ', 'code': 'Space', 'text': ' ', 'vk': 32})
    s.keys.append(PRESSES['Down'][1])
    s.browser.wait_for(f'Module.page.keysTaken === {before[0] + 1} && Module.page.idle()')
    check(active(s) == 'ArrowDown', f'the button lost the focus: {active(s)}')
    # A click on the canvas (left of the grid) gives the editor the keys back.
    left, top, right, bottom = rect(s, '#screen')
    for kind in ('mousePressed', 'mouseReleased'):
        s.browser.call('Input.dispatchMouseEvent', type=kind, x=left + 40, y=top + 40,
                       button='left', clickCount=1)
    check(active(s) == 'screen', f'a click on the canvas did not focus it: {active(s)}')
    s.type(['Down', 'Enter'])
    s.compare(what='keys after the click on the canvas')

    # Tab goes round every control and back to the canvas, each outlined.
    seen = []
    for _ in range(200):
        s.browser.key({'key': 'Tab', 'code': 'Tab', 'vk': 9})
        now = s.browser.evaluate('''(() => {
            const e = document.activeElement;
            if (!e || e === document.body) return null;
            const st = getComputedStyle(e);
            return [e.id || e.dataset.key || e.getAttribute('aria-label') || e.tagName,
                    st.outlineStyle !== 'none' && parseFloat(st.outlineWidth) >= 2]; })()''')
        if now is None:
            continue
        if now[0] == 'screen':
            break
        seen.append(now)
    else:
        raise Failure(f'Tab never came back to the canvas: {seen[:20]}')
    names = [n for n, _ in seen]
    check(not [n for n, outlined in seen if not outlined], f'controls without an outline: {seen}')
    for want in ['fullscreen', '.pat, download tile.pat', 'PNG, download tile.png', 'png-cell', 'png-tile', 'picker', 'ArrowDown',
                 'Control+KeyZ']:
        check(want in names, f'Tab does not reach {want}: {names}')
    check(names.index('ArrowDown') < names.index('fullscreen') < names.index('.pat, download tile.pat')
          < names.index('picker'), f'the Tab order: {names}')
    check(s.browser.evaluate("getComputedStyle(document.getElementById('screen')).outlineStyle")
          != 'none', 'the canvas reached by Tab has no outline')


def ax_nodes(s):
    s.browser.call('Accessibility.enable')
    return s.browser.call('Accessibility.getFullAXTree')['nodes']


def ax_value(node, key):
    return (node.get(key) or {}).get('value')


def live_text(s):
    """The live region's text as the accessibility tree has it."""
    nodes = ax_nodes(s)
    by_id = {n['nodeId']: n for n in nodes}
    region = [n for n in nodes if ax_value(n, 'role') == 'status' and any(
        p['name'] == 'live' and p['value']['value'] == 'polite' for p in n.get('properties', []))]
    region = [n for n in region if ax_value(n, 'name') != '' or n.get('childIds')]
    texts = []

    def walk(n):
        if ax_value(n, 'role') in ('StaticText', 'InlineTextBox'):
            if ax_value(n, 'role') == 'StaticText':
                texts.append(ax_value(n, 'name'))
            return
        for c in n.get('childIds', []):
            if c in by_id:
                walk(by_id[c])
    for n in region:
        walk(n)
    return ' '.join(t for t in texts if t)


def test_access(s):
    s.open()
    nodes = ax_nodes(s)
    canvas = [n for n in nodes if ax_value(n, 'name') == 'patedit: 16 × 16 pattern editor']
    check(canvas and ax_value(canvas[0], 'role') == 'application',
          f'no canvas named as the editor: {[ax_value(n, "role") for n in canvas]}')
    cases = [
        (['Right', 'Right', 'Down', '5', 'z'],
         'X 2, Y 1, style 1, colour 4, cell colour 0, cell style 0.'),
        (['Enter'], 'X 2, Y 1, style 1, colour 4, cell colour 4, cell style 1.'),
        (['s'], 'SAVE?? y or n. X 2, Y 1, style 1, colour 4, cell colour 4, cell style 1.'),
        (['y', 'a'], 'SAVE?? y or n. filename?? a X 2, Y 1, style 1, colour 4, cell colour 4, '
                     'cell style 1.'),
        (['Enter'], 'X 2, Y 1, style 1, colour 4, cell colour 4, cell style 1.'),
        (['f'], 'Fill all with the current colour and style? y or n. X 2, Y 1, style 1, '
                'colour 4, cell colour 4, cell style 1.'),
        (['n', 'c'], 'Clear all? y or n. X 2, Y 1, style 1, colour 4, cell colour 4, cell style 1.'),
        (['n'] + load_keys('none.pat'),
         'NO FILE. X 2, Y 1, style 1, colour 4, cell colour 4, cell style 1.'),
    ]
    for keys, words in cases:
        s.type(keys)
        s.browser.wait_for(f"document.getElementById('spoken').textContent === {words!r}", 10)
        got = live_text(s)
        check(got == words, f'after {keys}: the live region says {got!r}, not {words!r}')
    s.compare(what='after NO FILE')
    # Every download link is named by what it shows and the file it downloads.
    links = sorted(ax_value(n, 'name') for n in ax_nodes(s) if ax_value(n, 'role') == 'link')
    files = sorted(s.browser.evaluate(
        "Array.from(document.querySelectorAll('#files a'))"
        ".map(a => a.textContent + ', download ' + a.download)"))
    check(links == files and {'.pat, download a.pat', 'PNG, download a.png'} <= set(links),
          f'the download links are named {links}, their files {files}')
    # The help names every key the page has a button for, in English.
    help_text = s.browser.evaluate("document.getElementById('help').textContent")
    for label in ['Enter', 'Esc', 'Ctrl+Z', 'Ctrl+Y', 'Ctrl+arrow', 'F2', 'F3', 'F4', 'F5',
                  'Shift+F5', 'F11', 'Backspace', '1 2 3 4 5 6 7 8 9 0 - ^ ¥, q w e']:
        check(label in help_text, f'the help does not name {label}')
    terms = s.browser.evaluate(
        "Array.from(document.querySelectorAll('#help dt')).map(d => d.textContent)")
    for letter in 'zrdcfsl':
        check(letter in terms, f'the help does not name {letter}: {terms}')


def test_ime(s):
    s.open()
    s.type(['Right', 'Enter', 's', 'y'])
    s.browser.wait_for("!document.getElementById('name-form').hidden && "
                       "document.activeElement === document.getElementById('name-field')")
    taken = s.browser.evaluate('Module.page.keysTaken')
    # Composing gives the editor nothing; only the committed text reaches the line.
    s.browser.call('Input.imeSetComposition', text='にほん', selectionStart=3, selectionEnd=3)
    s.browser.call('Input.imeSetComposition', text='日本', selectionStart=2, selectionEnd=2)
    check(s.browser.evaluate('Module.page.keysTaken') == taken, 'a composition reached the editor')
    s.browser.call('Input.insertText', text='日本')
    s.keys += [(0, ord('日')), (0, ord('本'))]
    s.browser.wait_for(f'Module.page.keysTaken === {taken + 2} && Module.page.idle()')
    # Keys typed with the input method off go through the key table as on the canvas.
    s.type(['.', 'p', 'a', 'x', 'Backspace', 't'])
    s.compare(what='the name line with 日本.pat')
    s.type(['Enter'])
    s.browser.wait_for("document.getElementById('name-form').hidden && "
                       "document.querySelectorAll('#files li').length === 1")
    check(s.listed() == ['日本.pat'], f'the name saved: {s.listed()}')
    check(active(s) == 'screen', f'the canvas has not the keys back: {active(s)}')
    s.compare(what='after the save as 日本.pat')


if __name__ == '__main__':
    web_test.MODE = MODE
    globals_ = globals()
    web_test.__dict__.update({'test_' + m: globals_['test_' + m]
                              for m in ('phone', 'ratio', 'focus', 'access', 'ime')})
    sys.exit(web_test.main())
