#!/usr/bin/python3
"""The page in a real browser: Debian's chromium, headless, driven over the DevTools
protocol; the canvas read back from screenshots and compared pixel for pixel with the
headless render of the same keys (web_compare).

    web_test.py MODE SITE WEB_COMPARE PATEDIT_PNG

MODE  keys             moves, colour keys, z and Enter; Esc ends the editor, the page
                       says so, and its button starts a fresh one; so does the end of
                       input at the file-name line
      layout           crisp whole-number scales at other window sizes and device pixel
                       ratios, following resizes
      files            a save, a reload, a browser restart, an all-clear and a load back;
                       the .pat and PNG downloads; NO FILE; SAVE ERROR when IndexedDB
                       refuses and for a name outside the storage; a kana name
      upload           the file picker and drag-and-drop copy files in, a load of one;
                       a stored name is replaced only when the user says yes; names the
                       editor cannot store and files over 1 MB are refused
      random           1000 seeded random keys against the headless replay, and the
                       stored files against the replay's, byte for byte
      idle             nothing drawn and no timer fired in 5 s without keys
      browser-keys     keys the editor does not use go on to the browser; its own do not
      tiles-panel      clicks, a drag across a seam, a pick-up, a tap and a line on the
                       tiles panel paint the cells it shows, against the headless render;
                       its colours after a palette is copied in, as patedit-png draws them
      keypad           the page's tool buttons (aria-pressed; drags and taps with the tool
                       chosen, modifiers winning), the drawing keys' buttons, the row of
                       styles (each drawn as the editor paints it, none taking at a
                       question) and the colour buttons' names
      additions        undo and redo, the moves, the mouse and a tap against the headless
                       render; the tiles panel against patedit-png --tile 3 at two device
                       pixel ratios, F2; the title's '*', the question before leaving
                       with unsaved changes, and starting again with the pattern
      startup-failure  without WebAssembly or canvas the page says so in a sentence
      formats          PNG pictures copied in become patterns as patedit-png --import
                       makes them, with its refusals; a palette colours the screen and
                       the PNGs as --palette does, until the editor's colours come back;
                       the C source download; links that carry a pattern, and damaged ones
      offline          installable; after one visit a load with the server stopped starts
                       the editor with the stored files; a new build is taken whole on
                       the next visit, the stored files kept

Exit status 77 (skipped) when chromium is missing or the page was not built. On a
failure the screenshot is kept in the current directory.
"""
import base64
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

MODE, SITE, COMPARE, PATEDIT_PNG = sys.argv[1:5]
ICON = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'data', 'icon.pat')


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def within(get, good, timeout=10):
    """Calls get() until good() holds of what it gives, for at most `timeout` seconds;
    what it gave last (or its Failure, raised again) for the caller to check."""
    return cdp.poll(get, good, timeout, Failure)


# The presses the tests make, as (key, code, text, ctrl, virtual key code), and the key
# the desktop window gives for each on the same layout: code and character.
def press(key, code, text=None, ctrl=False, vk=0, shift=False):
    return {'key': key, 'code': code, 'text': text, 'ctrl': ctrl, 'vk': vk, 'shift': shift}


# The editor's additions by number (platform/display.h), for the keys that name one.
UNDO, REDO, TILES, SHIFT_UP, SHIFT_DOWN, SHIFT_LEFT, SHIFT_RIGHT = 1, 2, 3, 4, 5, 6, 7
FLIP_LEFT_RIGHT, FLIP_TOP_BOTTOM, ROTATE_CLOCKWISE, ROTATE_ANTICLOCKWISE = 8, 9, 10, 11
HALF_SHIFT_UP, HALF_SHIFT_DOWN, HALF_SHIFT_LEFT, HALF_SHIFT_RIGHT = 12, 13, 14, 15
WRAP_MODE, MIRROR_MODE = 16, 17


PRESSES = {
    'Up': (press('ArrowUp', 'ArrowUp', vk=38), (11, 0)),
    'Down': (press('ArrowDown', 'ArrowDown', vk=40), (10, 0)),
    'Left': (press('ArrowLeft', 'ArrowLeft', vk=37), (8, 0)),
    'Right': (press('ArrowRight', 'ArrowRight', vk=39), (12, 0)),
    'Enter': (press('Enter', 'Enter', '\r', vk=13), (13, 0)),
    'Escape': (press('Escape', 'Escape', vk=27), (27, 0)),
    'Backspace': (press('Backspace', 'Backspace', vk=8), (8, 0)),
    'ctrl+h': (press('h', 'KeyH', ctrl=True, vk=72), (8, 0)),
    'ctrl+j': (press('j', 'KeyJ', ctrl=True, vk=74), (10, 0)),
    'ctrl+k': (press('k', 'KeyK', ctrl=True, vk=75), (11, 0)),
    'ctrl+l': (press('l', 'KeyL', ctrl=True, vk=76), (12, 0)),
    'ctrl+z': (press('z', 'KeyZ', ctrl=True, vk=90), (26, 0, UNDO)),
    'ctrl+y': (press('y', 'KeyY', ctrl=True, vk=89), (25, 0, REDO)),
    'ctrl+shift+z': (press('Z', 'KeyZ', ctrl=True, shift=True, vk=90), (26, 0, REDO)),
    'ctrl+Up': (press('ArrowUp', 'ArrowUp', ctrl=True, vk=38), (11, 0, SHIFT_UP)),
    'ctrl+Down': (press('ArrowDown', 'ArrowDown', ctrl=True, vk=40), (10, 0, SHIFT_DOWN)),
    'ctrl+Left': (press('ArrowLeft', 'ArrowLeft', ctrl=True, vk=37), (8, 0, SHIFT_LEFT)),
    'ctrl+Right': (press('ArrowRight', 'ArrowRight', ctrl=True, vk=39), (12, 0, SHIFT_RIGHT)),
    'F2': (press('F2', 'F2', vk=113), (0, 0, TILES)),
    'F3': (press('F3', 'F3', vk=114), (0, 0, FLIP_LEFT_RIGHT)),
    'F4': (press('F4', 'F4', vk=115), (0, 0, FLIP_TOP_BOTTOM)),
    'F5': (press('F5', 'F5', vk=116), (0, 0, ROTATE_CLOCKWISE)),
    'shift+F5': (press('F5', 'F5', shift=True, vk=116), (0, 0, ROTATE_ANTICLOCKWISE)),
    'F6': (press('F6', 'F6', vk=117), (0, 0, MIRROR_MODE)),
    'F7': (press('F7', 'F7', vk=118), (0, 0, WRAP_MODE)),
    'ctrl+shift+Right': (press('ArrowRight', 'ArrowRight', ctrl=True, shift=True, vk=39),
                         (12, 0, HALF_SHIFT_RIGHT)),
    'ctrl+shift+Down': (press('ArrowDown', 'ArrowDown', ctrl=True, shift=True, vk=40),
                        (10, 0, HALF_SHIFT_DOWN)),
    'ctrl+c': (press('c', 'KeyC', ctrl=True, vk=67), (3, 0)),
    'ctrl+v': (press('v', 'KeyV', ctrl=True, vk=86), (22, 0)),
    'ctrl+x': (press('x', 'KeyX', ctrl=True, vk=88), (24, 0)),
    'ctrl+d': (press('d', 'KeyD', ctrl=True, vk=68), (4, 0)),
    # US layout: = and \ are the ^ and yen keys.
    '=': (press('=', 'Equal', '=', vk=187), (94, ord('='))),
    '\\': (press('\\', 'Backslash', '\\', vk=220), (92, ord('\\'))),
    # JIS layout: ^ on the same key, and the yen key.
    'jis^': (press('^', 'Equal', '^', vk=222), (94, ord('^'))),
    'jis¥': (press('¥', 'IntlYen', '¥', vk=220), (92, 0xA5)),
    '-': (press('-', 'Minus', '-', vk=189), (45, 45)),
    '.': (press('.', 'Period', '.', vk=190), (46, 46)),
    '/': (press('/', 'Slash', '/', vk=191), (47, 47)),
    # JIS kana input: a character with no code of its own, which the file-name line takes.
    'か': (press('か', 'KeyT', 'か', vk=84), (0, ord('か'))),
    'な': (press('な', 'KeyU', 'な', vk=85), (0, ord('な'))),
}
for c in 'abcdefghijklmnopqrstuvwxyz':
    PRESSES[c] = (press(c, 'Key' + c.upper(), c, vk=ord(c.upper())), (ord(c), ord(c)))
for c in 'HKPMU':
    PRESSES[c] = (press(c, 'Key' + c, c, vk=ord(c)), (ord(c), ord(c)))
for c in '0123456789':
    PRESSES[c] = (press(c, 'Digit' + c, c, vk=ord(c)), (ord(c), ord(c)))


def page_input(key):
    """A key (code, ch[, addition]) as the page queues it (web/page_input.h)."""
    code, ch, addition = (tuple(key) + (0,))[:3]
    return code | addition << 8 | 1 << 29 if addition else code | ch << 8


def typed(text):
    """The presses that type `text`, one name a character."""
    return [c for c in text]


# Ctrl+C, Ctrl+V and Ctrl+X: the drawing tools' keys, but the name field's own while the
# name line waits.
CLIPBOARD_CODES = (3, 22, 24)


class Session:
    """One browser on the page, with the keys given to the editor running now."""

    def __init__(self, work, server, chromium, width=1400, height=900, browser=None):
        """`browser`: a tab of another session's browser, instead of a browser of its own."""
        self.work = work
        self.server = server
        self.chromium = chromium
        self.size = (width, height)
        self.browser = browser or cdp.Browser(chromium, work, width, height)
        self.keys = []          # keys the running editor has had, as (code, ch)
        self.files = {}         # the stored files when the running editor started
        self.shots = 0

    def open(self, path='index.html'):
        self.browser.navigate(self.server.url(path))
        self.browser.wait_for('window.Module && Module.page && Module.page.idle()')
        self.started()

    def started(self):
        self.keys = []
        self.files = self.stored()

    def stored(self):
        names = self.browser.evaluate(
            "FS.readdir('/patterns').filter(n => n !== '.' && n !== '..')") or []
        return {n: bytes(self.browser.evaluate(
            f"Array.from(FS.readFile('/patterns/' + {n!r}))")) for n in names}

    def type(self, names):
        taken = self.browser.evaluate('Module.page.keysTaken')
        given = 0
        for name in names:
            p, key = PRESSES[name]
            if key[0] in CLIPBOARD_CODES:
                # At the name line the field keeps them (its copy, cut and paste): once
                # the keys before have been taken, whether it waits is settled.
                self.browser.wait_for(f'Module.page.keysTaken === {taken + given} && '
                                      '(Module.page.idle() || !Module.page.running())')
                if self.browser.evaluate("!document.getElementById('name-form').hidden"):
                    self.browser.key(p)
                    continue
            self.browser.key(p)
            self.keys.append(key)
            given += 1
        self.browser.wait_for(f'Module.page.keysTaken === {taken + given} && '
                              '(Module.page.idle() || !Module.page.running())')

    def geometry(self):
        g = self.browser.evaluate('''(() => {
            const r = document.getElementById('screen').getBoundingClientRect();
            const s = document.getElementById('stage').getBoundingClientRect();
            const d = window.devicePixelRatio;
            return [r.left * d, r.top * d, r.width * d / 640, r.height * d / 400,
                    s.width * d, s.height * d];
        })()''')
        # The canvas is scaled by a transform, which leaves the odd float digit.
        left, top, sx, sy, sw, sh = [round(v, 3) for v in g]
        check(sx == sy and sx == int(sx), f'the canvas is not at a whole scale: {g}')
        check(left == int(left) and top == int(top), f'the canvas is not on whole pixels: {g}')
        return int(left), int(top), int(sx), int(sw), int(sh)

    def compare(self, failing_saves=False, what=''):
        """The page's stage against the headless editor after the same keys, replayed in
        a directory holding the files stored when this editor started."""
        self.shots += 1
        shot = os.path.join(self.work, f'shot{self.shots}.png')
        data = self.browser.call('Page.captureScreenshot', format='png')['data']
        with open(shot, 'wb') as f:
            f.write(base64.b64decode(data))
        keys = os.path.join(self.work, 'keys')
        with open(keys, 'w') as f:
            f.writelines(' '.join(str(v) for v in k) + '\n' for k in self.keys)
        replay = os.path.join(self.work, 'replay')
        shutil.rmtree(replay, ignore_errors=True)
        os.mkdir(replay)
        for name, content in self.files.items():
            with open(os.path.join(replay, name), 'wb') as f:
                f.write(content)
        left, top, scale, sw, sh = self.geometry()
        args = [COMPARE] + (['--failing-saves'] if failing_saves else []) + [
            shot, keys, str(left), str(top), str(scale), str(sw), str(sh)]
        result = subprocess.run(args, cwd=replay, capture_output=True, text=True)
        if result.returncode != 0:
            kept = f'web_test-{MODE}-{self.shots}.png'
            shutil.copy(shot, kept)
            raise Failure(f'{what}: the page differs from the headless render '
                          f'(screenshot {kept}):\n{result.stdout}{result.stderr}')
        return replay

    def text(self, element_id):
        return self.browser.evaluate(f"document.getElementById({element_id!r}).textContent")

    def visible(self, element_id):
        return self.browser.evaluate(f"!document.getElementById({element_id!r}).hidden")

    def listed(self):
        return self.browser.evaluate(
            "Array.from(document.querySelectorAll('#files li span')).map(s => s.textContent)")

    def tab(self):
        """A session in a new tab of this session's browser."""
        return Session(self.work, self.server, self.chromium, *self.size,
                       browser=self.browser.new_tab(*self.size))

    def restart_browser(self):
        """Ends the browser and starts it again on the same profile."""
        profile = self.browser.profile
        self.browser.close()
        self.browser = cdp.Browser(self.chromium, self.work, *self.size, profile=profile)

    def close(self):
        self.browser.close()


def decode_indexed(data):
    """A 4-bit indexed PNG as (width, height, palette bytes, pixel values)."""
    check(data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG')
    pos, idat, palette = 8, b'', b''
    width = height = 0
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], 'big')
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        check(zlib.crc32(data[pos + 4:pos + 8 + length]) ==
              int.from_bytes(data[pos + 8 + length:pos + 12 + length], 'big'), 'a bad CRC')
        pos += 12 + length
        if kind == b'IHDR':
            width, height = int.from_bytes(body[0:4], 'big'), int.from_bytes(body[4:8], 'big')
            check(body[8:13] == bytes([4, 3, 0, 0, 0]), 'not 4-bit indexed colour')
        elif kind == b'PLTE':
            palette = body
        elif kind == b'IDAT':
            idat += body
    raw = zlib.decompress(idat)
    stride = (width + 1) // 2
    pixels, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        f, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - 1] if i else 0
            b, c = prev[i], prev[i - 1] if i else 0
            p = a + b - c
            pred = [0, a, b, (a + b) >> 1,
                    a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c)
                    else b if abs(p - b) <= abs(p - c) else c][f]
            line[i] = (line[i] + pred) & 255
        pixels += [v for byte in line for v in (byte >> 4, byte & 15)][:width]
        prev = line
    return width, height, palette, pixels


def square_png(side, depth, colour_type, rows):
    """A `side` x `side` PNG of the rows given (each with its filter byte)."""
    def chunk(kind, body):
        return (len(body).to_bytes(4, 'big') + kind + body +
                zlib.crc32(kind + body).to_bytes(4, 'big'))
    return (b'\x89PNG\r\n\x1a\n' +
            chunk(b'IHDR', side.to_bytes(4, 'big') * 2 + bytes([depth, colour_type, 0, 0, 0])) +
            chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))


def download(session, name, which):
    """Clicks the stored file's .pat or PNG link and returns the bytes downloaded, and
    the name the browser saved them under."""
    folder = tempfile.mkdtemp(prefix='downloads-', dir=session.work)
    session.browser.call('Browser.setDownloadBehavior', behavior='allow', downloadPath=folder,
                         eventsEnabled=True)
    index = {'pat': 0, 'png': 1, 'c': 2}[which]
    session.browser.evaluate(f'''(() => {{
        const item = Array.from(document.querySelectorAll('#files li'))
            .find(li => li.querySelector('span').textContent === {name!r});
        item.querySelectorAll('a')[{index}].click();
    }})()''')
    deadline = time.time() + 20
    try:
        while session.browser.wait_event('Browser.downloadProgress',
                                         max(0, deadline - time.time()))['params']['state'] \
                not in ('completed', 'canceled'):
            pass
    except cdp.CdpError:
        raise Failure(f'no download of {name} ({which})')
    done = [f for f in os.listdir(folder) if not f.endswith('.crdownload')]
    check(len(done) == 1, f'the download of {name} ({which}) left {os.listdir(folder)}')
    with open(os.path.join(folder, done[0]), 'rb') as f:
        return done[0], f.read()


# --- The modes ---------------------------------------------------------------------

def test_keys(s):
    s.open()
    s.compare(what='the first frame')
    s.type(['Right', 'Right', 'Down', 'Enter', '5', 'z', 'z', 'Enter', 'Down', 'ctrl+l',
            'q', 'Enter', 'jis^', 'Enter', 'Right', 'jis¥', 'z', 'Enter', 'H', 'M', 'Enter',
            '=', 'ctrl+j', 'Enter', '\\', 'P', 'Enter', 'ctrl+k', 'ctrl+h', 'd', 'Down', 'Enter'])
    s.compare(what='after moves, colours, styles and paints')
    s.type(['Escape'])
    check(s.visible('ended'), 'no end message after Esc')
    check('The editor has ended.' in s.text('ended'), 'the end message: ' + s.text('ended'))
    # The message stands over the canvas; the canvas under it is black.
    s.browser.evaluate("document.getElementById('ended').style.visibility = 'hidden'")
    s.compare(what='after Esc (both layers cleared)')
    s.browser.evaluate("document.getElementById('ended').style.visibility = ''")
    # Keys after the end are the browser's again, and the editor does not see them.
    prevented = s.browser.evaluate('''(() => {
        const e = new KeyboardEvent('keydown', {key: 'ArrowDown', code: 'ArrowDown', cancelable: true});
        window.dispatchEvent(e); return e.defaultPrevented; })()''')
    check(not prevented, 'a key after the end was kept from the browser')
    s.browser.evaluate("document.getElementById('restart').click()")
    s.browser.wait_for('Module.page.running() && Module.page.idle()')
    check(not s.visible('ended'), 'the end message stays after the restart')
    s.started()
    s.compare(what='a restarted editor')
    s.type(['Down', 'Enter'])
    s.compare(what='keys in the restarted editor')
    # The end of input while a file name is typed: InputEnded thrown through the
    # suspended wait ends the editor as Esc does, and nothing is saved.
    s.type(save_keys('x')[:-1])
    s.browser.evaluate('Module.page.endInput()')
    s.browser.wait_for('!Module.page.running()')
    check(s.visible('ended'), 'no end message at the end of input')
    check(s.stored() == {}, f'a file was saved at the end of input: {list(s.stored())}')
    s.browser.evaluate("document.getElementById('ended').style.visibility = 'hidden'")
    s.keys = [(27, 0)]  # both layers cleared, as a headless editor leaves them at Esc
    s.compare(what='after the end of input')


PUTS_PROBE = """window.pateditPuts = [];
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (...a) {
  if (this.canvas.id === 'screen') pateditPuts.push(a.slice(1));
  return put.apply(this, a);
};"""


def test_start(s):
    s.open()
    # index.html drew the starting screen before the program arrived, and the editor,
    # finding it the same as its own, drew nothing; nor did the tiles of the empty pattern
    # need more than the black their canvas starts with.
    drawn = s.browser.evaluate('[pateditStart.drawn, Module.page.framesDrawn, Module.pageTiles.tilesDrawn]')
    check(drawn == [True, 0, 0], f'the editor drew over the starting screen: {drawn}')
    s.compare(what='the starting screen')
    check(tiles_match(s, 'empty.pat'), 'the tiles of the empty pattern differ from patedit-png\'s')
    start_picture_differs(s)
    # A link's pattern (here a damaged one) or colours of the user's: the editor's first
    # screen is its own, with no picture before it.
    s.browser.navigate(s.server.url('index.html#p1damaged'))
    s.browser.wait_for('window.Module && Module.page && Module.page.idle()')
    check(s.browser.evaluate('[pateditStart.drawn, Module.page.framesDrawn]') == [False, 1],
          'a start picture under a link')
    s.started()
    s.compare(what='the start under a damaged link')


def start_picture_differs(s):
    """A picture of the starting screen that is not the editor's (another build's, a
    damaged one): the editor draws where its own screen differs, and only there."""
    folder = os.path.join(s.work, 'other-start')
    shutil.copytree(SITE, folder)
    page = os.path.join(folder, 'index.html')
    with open(page) as f:
        text = f.read()
    # Rows 100-109 cleared (grid lines, the status's text), and one pixel lit in the
    # last row, where the editor draws nothing.
    # A row of base64 a row of pixels, a '.' between them, one as the row above empty.
    rows = re.search(r"rows: ?['\"]([^'\"]*)['\"]", text).group(1)
    lines = rows.split('.')
    check(len(lines) == 400, f'the start picture has {len(lines)} rows')
    bits = []
    for line in lines:
        bits.append(bytearray(base64.b64decode(line)) if line else bytearray(bits[-1]))
    for y in range(100, 110):
        bits[y] = bytearray(len(bits[y]))
    bits[399][79] |= 1  # x 639
    changed = '.'.join('' if y and b == bits[y - 1] else base64.b64encode(bytes(b)).decode()
                       for y, b in enumerate(bits))
    check(changed != rows, 'the start picture was not changed')
    with open(page, 'w') as f:
        f.write(text.replace(rows, changed))
    other = cdp.Server(folder)
    ident = s.browser.call('Page.addScriptToEvaluateOnNewDocument', source=PUTS_PROBE)['identifier']
    try:
        s.browser.navigate(other.url('index.html'))
        s.browser.wait_for('window.Module && Module.page && Module.page.idle()')
        s.started()
        puts = s.browser.evaluate('pateditPuts')
        check(puts[0] == [0, 0] and len(puts) > 2, f'the canvas\'s updates: {puts}')
        rects = [p[2:] for p in puts[1:]]  # x, y, w, h of each put after the picture's
        outside = [r for r in rects if not (100 <= r[1] and r[1] + r[3] <= 110 or
                                            r[1] == 399 and r[0] + r[2] == 640)]
        check(not outside, f'drawn where the picture was right: {outside}')
        s.compare(what='over a start picture that differs')
    finally:
        s.browser.call('Page.removeScriptToEvaluateOnNewDocument', identifier=ident)
        other.close()


def test_layout(s):
    s.open()
    s.type(['Right', 'Enter', 'Down', 'z', 'Enter'])
    for width, height, dpr, scale in [(1400, 900, 1, 1), (2000, 1000, 1, 2), (1100, 800, 2, 2),
                                      (1701, 1000, 1.5, 3), (2601, 1401, 1, 3), (901, 500, 1, 1),
                                      (1500, 900, 1.25, 2)]:
        s.browser.resize(width, height, dpr)
        s.browser.wait_for(f'window.devicePixelRatio === {dpr} && window.innerWidth === {width}'
                           f' && window.innerHeight === {height}')
        # The resize event runs the layout.
        left, top, got, sw, sh = within(s.geometry, lambda g: g[2] == scale)
        check(got == scale, f'{width}x{height} at {dpr}: scale {got}, not {scale}')
        check(abs(left - max(0, (sw - 640 * got) / 2)) <= 8 * dpr, f'not centred across: {left} in {sw}')
        check(abs(top - max(0, (sh - 400 * got) / 2)) <= 8 * dpr, f'not centred down: {top}')
        s.compare(what=f'{width}x{height} at device pixel ratio {dpr}')
    s.type(['Down', 'Enter'])
    s.compare(what='drawing after the resizes')
    # F11 and the button put the screen's stage into full screen and take it out.
    f11 = {'key': 'F11', 'code': 'F11', 'vk': 122}
    s.browser.key(f11)
    s.browser.wait_for("document.fullscreenElement === document.getElementById('stage')", 10)
    s.compare(what='in full screen')
    s.browser.key(f11)
    s.browser.wait_for('document.fullscreenElement === null', 10)
    s.browser.evaluate("document.getElementById('fullscreen').click()")
    s.browser.wait_for("document.fullscreenElement === document.getElementById('stage')", 10)
    s.browser.evaluate("document.getElementById('fullscreen').click()")
    s.browser.wait_for('document.fullscreenElement === null', 10)
    check(s.browser.evaluate('Module.page.keysTaken') == len(s.keys), 'F11 reached the editor')


def save_keys(name):
    return ['s', 'y'] + typed(name) + ['Enter']


def load_keys(name):
    return ['l', 'y'] + typed(name) + ['Enter']


def test_files(s):
    s.open()
    check(s.listed() == [], f'a fresh profile lists files: {s.listed()}')
    check(s.visible('no-files') and s.text('no-files') == 'None yet: s in the editor saves one.',
          'the empty list says ' + s.text('no-files'))
    s.type(['Right', '3', 'z', 'Enter', 'Down', 'q', 'Enter', 'f', 'n'] + save_keys('tile.pat'))
    replay = s.compare(what='after a save')
    check(s.listed() == ['tile.pat'], f'the list after the save: {s.listed()}')
    with open(os.path.join(replay, 'tile.pat'), 'rb') as f:
        written = f.read()
    check(s.stored().get('tile.pat') == written, 'the stored file is not the writer\'s bytes')
    # Readable and writable: emscripten's processes start with umask 0777, which code
    # that applies the umask itself would turn into a file of mode 0.
    mode = s.browser.evaluate("FS.stat('/patterns/tile.pat').mode & 0o777")
    check(mode & 0o600 == 0o600, f'the saved file has mode {mode:o}')
    name, got = download(s, 'tile.pat', 'pat')
    check(name == 'tile.pat', 'the .pat download is named ' + name)
    check(got == written, 'the downloaded .pat differs from the writer\'s bytes')
    name, png = download(s, 'tile.pat', 'png')
    check(name == 'tile.png', 'the PNG download is named ' + name)
    # The same picture and palette as patedit-png makes of the writer's file.
    subprocess.run([PATEDIT_PNG, 'tile.pat', 'desktop.png'], cwd=replay, check=True)
    with open(os.path.join(replay, 'desktop.png'), 'rb') as f:
        desktop = decode_indexed(f.read())
    page = decode_indexed(png)
    check(page[0:2] == (128, 128), f'the PNG is {page[0]}x{page[1]}')
    check(page == desktop, 'the PNG differs from patedit-png\'s in its pixels or palette')

    # The file outlives the page: reload, clear, load back.
    s.browser.reload()
    s.browser.wait_for('window.Module && Module.page && Module.page.idle()')
    s.started()
    check(s.listed() == ['tile.pat'], f'the list after a reload: {s.listed()}')
    check(s.files.get('tile.pat') == written, 'the file changed over the reload')
    s.restart_browser()
    s.open()
    check(s.files.get('tile.pat') == written, 'the file changed over a browser restart')
    s.type(['c', 'y'])
    s.compare(what='after the all-clear')
    s.type(load_keys('tile.pat'))
    s.compare(what='after loading the file back')
    s.type(load_keys('none.pat'))
    s.compare(what='NO FILE')

    # IndexedDB refuses: SAVE ERROR, and the stored file stays as it was, also in
    # IndexedDB (after a reload).
    s.type(['Enter', 'Down', 'e', 'Enter'])
    s.browser.evaluate('''IDBObjectStore.prototype.put = function () {
        throw new DOMException('refused by the test', 'QuotaExceededError'); }''')
    s.type(save_keys('tile.pat'))
    s.compare(failing_saves=True, what='SAVE ERROR')
    check(s.stored().get('tile.pat') == written, 'a refused save changed the stored file')
    check('tile.pat was not saved' in s.text('files-message'), 'no message: ' + s.text('files-message'))
    s.browser.reload()
    s.browser.wait_for('window.Module && Module.page && Module.page.idle()')
    s.started()
    check(s.files == {'tile.pat': written}, f'IndexedDB after a refused save: {list(s.files)}')
    # A kana name, typed with the kana layout, saves and lists under its own name.
    s.type(save_keys('かな'))
    s.compare(what='a save under a kana name')
    check(s.listed() == ['tile.pat', 'かな'], f'the list after a kana save: {s.listed()}')
    # A name without .pat downloads with it, for the desktop to know the file's type.
    name, got = download(s, 'かな', 'pat')
    check(name == 'かな.pat', 'the download of かな is named ' + name)
    check(got == s.stored().get('かな'), 'the download of かな differs from the stored file')
    s.files = s.stored()
    s.keys = []
    s.type(['Escape'])
    s.browser.evaluate("document.getElementById('restart').click()")
    s.browser.wait_for('Module.page.running() && Module.page.idle()')
    s.started()
    # A name outside the storage is no save either.
    s.type(save_keys('../out.pat'))
    s.compare(failing_saves=True, what='a name outside the storage')
    check(sorted(s.stored()) == ['tile.pat', 'かな'], 'a save outside the storage left a file')


def drop(s, paths):
    """Drops files onto the page as a user drags them there."""
    s.browser.call('Input.dispatchDragEvent', type='dragEnter', x=500, y=300,
                   data={'items': [], 'files': paths, 'dragOperationsMask': 1})
    s.browser.call('Input.dispatchDragEvent', type='dragOver', x=500, y=300,
                   data={'items': [], 'files': paths, 'dragOperationsMask': 1})
    s.browser.call('Input.dispatchDragEvent', type='drop', x=500, y=300,
                   data={'items': [], 'files': paths, 'dragOperationsMask': 1})


def pick(s, paths):
    document = s.browser.call('DOM.getDocument')
    node = s.browser.call('DOM.querySelector', nodeId=document['root']['nodeId'],
                          selector='#picker')
    s.browser.call('DOM.setFileInputFiles', files=paths, nodeId=node['nodeId'])


def test_upload(s):
    s.open()
    folder = os.path.join(s.work, 'computer')
    os.mkdir(folder)
    pattern = b'16 ' + b''.join(b'%d %d ' % (i % 16, i % 12) for i in range(256))

    def write(name, content):
        path = os.path.join(folder, name)
        with open(path, 'wb') as f:
            f.write(content)
        return path

    pick(s, [write('picked.pat', pattern)])
    # The list follows the file system at once; the message only once IndexedDB has it.
    s.browser.wait_for("Module.page.listChanged && document.querySelectorAll('#files li').length === 1"
                       " && document.getElementById('files-message').textContent.includes('picked.pat')")
    check(s.listed() == ['picked.pat'], f'after the picker: {s.listed()}')
    check('picked.pat was copied in' in s.text('files-message'), s.text('files-message'))
    s.files = s.stored()
    check(s.files['picked.pat'] == pattern, 'the copied file differs')
    s.type(load_keys('picked.pat'))
    s.compare(what='after loading the picked file')

    header32 = write('bad.pat', b'32 1 1 ')
    kana = write('かな.pat', pattern[::-1])
    drop(s, [header32, kana])
    s.browser.wait_for("document.querySelectorAll('#files li').length === 3"
                       " && document.getElementById('files-message').textContent.includes('かな.pat')")
    check(s.listed() == ['bad.pat', 'picked.pat', 'かな.pat'], f'after the drop: {s.listed()}')
    s.files = s.stored()
    s.keys = []
    s.browser.evaluate('0')
    # The running editor's replay needs the files as they are now; start it afresh.
    s.type(['Escape'])
    s.browser.evaluate("document.getElementById('restart').click()")
    s.browser.wait_for('Module.page.running() && Module.page.idle()')
    s.started()
    s.type(load_keys('bad.pat'))
    s.compare(what='FILE missmach for a header of 32')

    # A name stored already: replaced only when the user says so.
    s.browser.call('Page.enable')
    again = write('picked.pat', b'16 ')
    for accept, want in [(False, pattern), (True, b'16 ')]:
        s.browser.dialogs.clear()
        s.browser.on_dialog = lambda params, answer=accept: answer
        # The message of the copy before names the same file: wait for a new one.
        s.browser.evaluate("document.getElementById('files-message').textContent = ''")
        pick(s, [again])
        s.browser.wait_for("document.getElementById('files-message').textContent.includes('picked.pat')")
        check(s.stored()['picked.pat'] == want, f'after answering {accept}: the stored file')
        check(('stays' in s.text('files-message')) != accept, s.text('files-message'))
        check(len(s.browser.dialogs) == 1 and 'picked.pat is stored already' in
              s.browser.dialogs[0]['message'], f'the question: {s.browser.dialogs}')
    s.browser.on_dialog = None

    refused = [write('emoji\U0001F600.pat', pattern), write('big.pat', b'16 ' + b' ' * (1 << 20)),
               write('ctrl\x01.pat', pattern)]
    s.browser.evaluate("document.getElementById('files-message').textContent = ''")
    pick(s, refused)
    s.browser.wait_for("document.getElementById('files-message').textContent.includes('big.pat')")
    message = s.text('files-message')
    check('cannot store in a name: \U0001F600 (U+1F600)' in message and 'U+0001' in message and
          'larger than 1 MB' in message, 'the refusals: ' + message)
    check(message.count('was not copied') == 3, 'the refusals: ' + message)
    check(len(s.listed()) == 3, f'a refused file was stored: {s.listed()}')


# --- The stored files: one record a file in IndexedDB, tabs, faults ---------------------

class Skip(Exception):
    pass


# Every record of the page's database as {name: bytes}; none there makes none.
IDB_FILES = '''new Promise((resolve, reject) => {
  const req = indexedDB.open('patedit');
  req.onupgradeneeded = () => req.transaction.abort();
  req.onerror = (e) => { e.preventDefault(); resolve({}); };
  req.onsuccess = () => {
    const db = req.result;
    const tx = db.transaction('files', 'readonly');
    const store = tx.objectStore('files');
    const out = {};
    store.openCursor().onsuccess = (e) => {
      const c = e.target.result;
      if (!c) return;
      out[c.key] = Array.from(c.value);
      c.continue();
    };
    tx.oncomplete = () => { db.close(); resolve(out); };
    tx.onabort = () => { db.close(); reject(tx.error); };
  };
})'''


def idb_files(s):
    return {k: bytes(v) for k, v in s.browser.evaluate(IDB_FILES, True).items()}


def memfs_names(s):
    return s.browser.evaluate("FS.readdir('/patterns').filter(n => n !== '.' && n !== '..')")


def wait_open(s):
    s.browser.wait_for('window.Module && Module.page && Module.page.idle()')


def wait_file(s, name, content):
    """Waits until the tab's file system and list hold `name` with `content`."""
    s.browser.wait_for(f"Module.storage.names().includes({name!r}) && "
                       f"FS.analyzePath('/patterns/' + {name!r}).exists && "
                       f"FS.readFile('/patterns/' + {name!r}).join() === {','.join(map(str, content))!r}")


def message(s):
    return s.text('files-message')


def restart_editor(s):
    """Ends the editor and starts a fresh one, whose replay begins with the files now."""
    s.type(['Escape'])
    s.browser.evaluate("document.getElementById('restart').click()")
    s.browser.wait_for('Module.page.running() && Module.page.idle()')
    s.started()


def enter_together(sessions):
    """Ends the name line in every tab at once: each tab's Enter is sent before any
    answer is awaited. The time between the first and the last tab's keydown is returned."""
    press, key = PRESSES['Enter']
    taken = [t.browser.evaluate('Module.page.keysTaken') for t in sessions]
    down = {'type': 'keyDown', 'key': press['key'], 'code': press['code'], 'text': press['text'],
            'unmodifiedText': press['text'], 'windowsVirtualKeyCode': press['vk']}
    for t in sessions:
        t.browser.evaluate("window.pateditEnterAt = 0; window.addEventListener('keydown', "
                           "() => { window.pateditEnterAt = Date.now(); }, { once: true, capture: true })")
    sent = [t.browser.send('Input.dispatchKeyEvent', **down) for t in sessions]
    for t, my_id in zip(sessions, sent):
        t.browser.result(my_id)
        t.browser.call('Input.dispatchKeyEvent', **{**down, 'type': 'keyUp'})
        t.keys.append(key)
    times = [t.browser.evaluate('window.pateditEnterAt') for t in sessions]
    apart = (max(times) - min(times)) / 1000
    for t, n in zip(sessions, taken):
        t.browser.wait_for(f'Module.page.keysTaken === {n + 1} && Module.page.idle()')
    return apart


def save_over(s, name):
    """Saves over a file that may have changed since this tab's editor saved it: the
    editor refuses such a save once (when it sees the change), the second replaces it."""
    s.browser.evaluate("document.getElementById('files-message').textContent = ''")
    s.type(save_keys(name))
    if 'changed since' in message(s):
        check(title(s).startswith('patedit \u2014 *'), f'a refused save left the title {title(s)}')
        s.type(save_keys(name))
        check('changed since' not in message(s), f'the save that replaced it still says {message(s)!r}')


def test_tabs(s):
    s.open()
    s.type(['3', 'Enter'] + save_keys('x.pat'))
    first_x = idb_files(s)['x.pat']
    t = s.tab()
    third = None
    try:
        t.open()
        check(t.listed() == ['x.pat'], f'the second tab lists {t.listed()}')
        # The second tab saves a new name and one the first tab read at its start; a
        # save in the first tab afterwards removes and reverts neither.
        t.type(['Down', '5', 'Enter'] + save_keys('b.pat') + save_keys('x.pat'))
        files = idb_files(t)
        check(files['x.pat'] != first_x, 'the second tab\'s x.pat was not saved anew')
        wait_file(s, 'b.pat', files['b.pat'])
        wait_file(s, 'x.pat', files['x.pat'])
        check(s.listed() == ['b.pat', 'x.pat'], f'the first tab lists {s.listed()}')
        s.type(save_keys('a.pat'))
        after = idb_files(s)
        check(after['b.pat'] == files['b.pat'], 'a save in the first tab changed b.pat')
        check(after['x.pat'] == files['x.pat'], 'a save in the first tab reverted x.pat')
        wait_file(t, 'a.pat', after['a.pat'])
        # `l` in the first tab reads the second tab's file: loaded and saved under
        # another name, it is the same bytes.
        s.type(load_keys('b.pat') + save_keys('c.pat'))
        check(idb_files(s)['c.pat'] == files['b.pat'], 'l did not load the other tab\'s b.pat')

        # A save in each within the same 100 ms, under names of their own, then both
        # under one name: the later save wins whole, in IndexedDB and in both tabs.
        s.type(['Right', '7', 'Enter'] + save_keys('one.pat')[:-1])
        t.type(['Left', '9', 'Enter'] + save_keys('two.pat')[:-1])
        apart = enter_together([s, t])
        check(apart < 0.1, f'the two saves were {apart * 1000:.0f} ms apart')
        s.type(save_keys('same.pat')[:-1])
        t.type(save_keys('same.pat')[:-1])
        apart2 = enter_together([t, s])
        check(apart2 < 0.1, f'the two saves were {apart2 * 1000:.0f} ms apart')
        print(f'the saves in both tabs were {apart * 1000:.0f} and {apart2 * 1000:.0f} ms apart')
        final = idb_files(s)
        check(final['one.pat'] != final['two.pat'], 'the two tabs\' patterns are the same')
        check(final['same.pat'] in (final['one.pat'], final['two.pat']),
              'same.pat is neither tab\'s pattern whole')
        for tab in (s, t):
            for name, content in final.items():
                wait_file(tab, name, content)
            check(tab.listed() == sorted(final), f'a tab lists {tab.listed()}, not {sorted(final)}')
        # A tab opened afterwards lists every file with its newest bytes.
        third = s.tab()
        third.open()
        check(third.listed() == sorted(final), f'a new tab lists {third.listed()}')
        check(third.stored() == final, 'a new tab reads other bytes than IndexedDB holds')

        # The other tab's save over this tab's own file, or its copy-in: this tab's
        # pattern is stored nowhere now, and the page marks it unsaved and says so,
        # until it saves or loads the name again.
        s.type(['Up', '2', 'Enter'] + save_keys('mine.pat'))
        check(title(s) == 'patedit \u2014 mine.pat', f'the title after the save: {title(s)}')
        t.type(['Up', '3', 'Enter'] + save_keys('mine.pat'))
        s.browser.wait_for("document.title === 'patedit \u2014 *mine.pat'")
        check('mine.pat was replaced' in s.text('file-note'), 'the words: ' + s.text('file-note'))
        s.type(['Down'])
        check(title(s) == 'patedit \u2014 *mine.pat', f'the title after a move: {title(s)}')
        save_over(s, 'mine.pat')
        check(title(s) == 'patedit \u2014 mine.pat' and not s.text('file-note'),
              f'after saving again: {title(s)}, {s.text("file-note")!r}')
        folder = os.path.join(s.work, 'computer')
        os.makedirs(folder, exist_ok=True)
        copy = os.path.join(folder, 'mine.pat')
        with open(copy, 'wb') as f:
            f.write(b'16 ' + b'11 2 ' * 256)
        t.browser.call('Page.enable')
        t.browser.on_dialog = lambda params: True
        pick(t, [copy])
        t.browser.wait_for("document.getElementById('files-message').textContent.includes('mine.pat')")
        t.browser.on_dialog = None
        s.browser.wait_for("document.title === 'patedit \u2014 *mine.pat'")
        s.type(load_keys('mine.pat'))
        check(title(s) == 'patedit \u2014 mine.pat' and not s.text('file-note'),
              f'after loading it: {title(s)}, {s.text("file-note")!r}')
        # Replaced again: leaving the tab asks first.
        save_over(t, 'mine.pat')
        s.browser.wait_for("document.title === 'patedit \u2014 *mine.pat'")
        s.browser.dialogs.clear()
        s.browser.reload()
        check([d['type'] for d in s.browser.dialogs] == ['beforeunload'],
              f'leaving the replaced file\'s tab: {s.browser.dialogs}')
    finally:
        t.close()
        if third:
            third.close()


# Fills the origin's storage from the page with random bytes (which compress to
# nothing less), in ever smaller records, until not even 256 bytes more fit.
FILL = '''(async () => {
  const db = await new Promise((resolve, reject) => {
    const r = indexedDB.open('filler', 1);
    r.onupgradeneeded = () => r.result.createObjectStore('f');
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
  let total = 0, n = 0;
  for (let size = 4 << 20; size >= 256;) {
    const bytes = new Uint8Array(size);
    for (let at = 0; at < size; at += 65536) crypto.getRandomValues(bytes.subarray(at, at + 65536));
    const ok = await new Promise((resolve) => {
      const tx = db.transaction('f', 'readwrite');
      tx.objectStore('f').put(bytes, n++);
      tx.oncomplete = () => resolve(true);
      tx.onabort = () => resolve(false);
    });
    if (ok) total += size; else size >>= 1;
  }
  db.close();
  return total;
})()'''

FREE = '''new Promise((resolve, reject) => {
  const r = indexedDB.deleteDatabase('filler');
  r.onsuccess = () => resolve(true);
  r.onerror = () => reject(r.error);
})'''


def test_storage_full(s):
    if os.geteuid() != 0:
        raise Skip('a small disk for the browser\'s profile needs root (mount -t tmpfs)')
    disk = os.path.join(s.work, 'small-disk')
    os.mkdir(disk)
    mounted = subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=48m,mode=0700', 'tmpfs', disk],
                             capture_output=True, text=True)
    if mounted.returncode != 0:
        raise Skip('no small disk for the browser\'s profile: mount -t tmpfs says '
                   + mounted.stderr.strip())
    try:
        s.browser.close()
        s.browser = cdp.Browser(s.chromium, s.work, *s.size, profile=disk)
        s.open()
        s.type(['3', 'Enter'] + save_keys('tile.pat'))
        old = idb_files(s)['tile.pat']
        # The disk filled by something else than the browser: the first save that fails
        # says the storage is full.
        ballast = os.path.join(disk, 'ballast')
        subprocess.run(['dd', 'if=/dev/zero', 'of=' + ballast, 'bs=1M'], capture_output=True)
        s.type(['Down', '7', 'Enter'] + save_keys('tile.pat'))
        s.compare(failing_saves=True, what='SAVE ERROR with the disk full')
        check('tile.pat was not saved' in message(s) and 'full' in message(s),
              'the message of the first save on a full disk: ' + message(s))
        print('the page said at the first save on a full disk:', message(s))
        check(s.stored() == {'tile.pat': old}, 'a save onto a full disk changed the file')
        os.remove(ballast)
        check(idb_files(s) == {'tile.pat': old}, 'a save onto a full disk changed IndexedDB')
        filled = s.browser.evaluate(FILL, True)
        check(filled > 0, 'nothing could be stored to fill the storage')
        print(f'the storage was full after {filled / 1e6:.1f} MB')
        s.browser.reload()
        wait_open(s)
        s.started()
        s.type(['Down', '5', 'Enter'] + save_keys('tile.pat'))
        s.compare(failing_saves=True, what='SAVE ERROR with the storage full')
        check('tile.pat was not saved' in message(s) and 'full' in message(s),
              'the message of the save: ' + message(s))
        print('the page said:', message(s))
        check(idb_files(s) == {'tile.pat': old}, 'a save into full storage changed IndexedDB')
        check(s.stored() == {'tile.pat': old}, 'a save into full storage changed the file')
        # The editor goes on: keys after the failure are taken.
        s.type(['Up', 'Enter'])
        s.compare(failing_saves=True, what='keys after SAVE ERROR')
        folder = os.path.join(s.work, 'computer')
        os.mkdir(folder)
        big = os.path.join(folder, 'big.pat')
        with open(big, 'wb') as f:
            f.write(b'16 ' + b'1 1 ' * 200000)
        pick(s, [big])
        s.browser.wait_for("document.getElementById('files-message').textContent.includes('big.pat')")
        check('big.pat was not copied' in message(s) and 'full' in message(s),
              'the message of the copy-in: ' + message(s))
        check(s.listed() == ['tile.pat'], f'after a refused copy-in: {s.listed()}')
        # With room again the next save and copy-in work.
        s.browser.evaluate(FREE, True)
        s.type(save_keys('tile.pat'))
        now = idb_files(s)
        check(now['tile.pat'] != old and s.stored()['tile.pat'] == now['tile.pat'],
              'the save after freeing space did not store the file: ' + message(s))
        s.browser.evaluate("document.getElementById('files-message').textContent = ''")
        pick(s, [big])
        s.browser.wait_for("document.getElementById('files-message').textContent.includes('big.pat')")
        check('big.pat was copied in' in message(s), 'the copy-in after freeing: ' + message(s))
        check(s.listed() == ['big.pat', 'tile.pat'], f'after freeing: {s.listed()}')
    finally:
        s.browser.close()
        unmount(disk)


def unmount(folder):
    """Unmounts `folder` once the browser's last process has let go of it."""
    if not within(lambda: subprocess.run(['umount', folder], capture_output=True).returncode == 0,
                  bool, 20):
        subprocess.run(['umount', '--lazy', folder], check=False)


# Keeps each write's transaction open for 100 ms after its put, as a slow disk does, so
# that reloads come before, during and after the commit.
HOLD = '''(() => {
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...a) {
    const request = put.apply(this, a);
    const store = this;
    const until = performance.now() + 100;
    const spin = () => { if (performance.now() < until) store.get('').onsuccess = spin; };
    spin();
    return request;
  };
})();'''


def test_save_reload(s):
    s.browser.call('Page.addScriptToEvaluateOnNewDocument', source=HOLD)
    s.open()
    s.type(['3', 'Enter'] + save_keys('r.pat'))
    current = idb_files(s)['r.pat']
    kinds = []
    for i, delay in enumerate([0, 0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.08, 0.1, 0.12]):
        # The pattern saved under a name of its own first: the bytes a whole save gives.
        s.type(['Right'] * (i + 1) + ['Enter'] + save_keys(f'n{i}.pat') + save_keys('r.pat')[:-1])
        new = idb_files(s)[f'n{i}.pat']
        s.browser.key(PRESSES['Enter'][0])
        if delay:
            time.sleep(delay)  # the moment of the reload is what is tried
        s.browser.reload()
        wait_open(s)
        s.started()
        files = idb_files(s)
        for where, names in [('IndexedDB', list(files)), ('the list', s.listed()),
                             ('the file system', memfs_names(s))]:
            check(not any(n.startswith('.patedit-') for n in names),
                  f'a temporary file in {where} after a reload {delay * 1000:.0f} ms into a save: {names}')
        check(files['r.pat'] in (current, new),
              f'r.pat is neither the old nor the new file after a reload at {delay * 1000:.0f} ms')
        check(s.files['r.pat'] == files['r.pat'], 'the page reads other bytes than IndexedDB holds')
        kinds.append('new' if files['r.pat'] == new else 'old')
        current = files['r.pat']
    print('r.pat after each reload:', ' '.join(kinds))


# A transaction whose events never come, as a browser that never answers gives.
STALL = '''window.realTransaction = IDBDatabase.prototype.transaction;
IDBDatabase.prototype.transaction = function () {
  const request = {};
  const store = { put: () => request, get: () => request, getAll: () => request, getAllKeys: () => request };
  return { objectStore: () => store, abort() {} };
};'''


# The page's connection closed under it before its next transaction.
CLOSE_ONCE = '''(() => {
  const real = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (...a) {
    IDBDatabase.prototype.transaction = real;
    this.close();
    return real.apply(this, a);
  };
})()'''

# The page's main thread kept busy for 4.5 s (past the write's limit) right after its
# next put, while the browser commits it.
BUSY_ONCE = '''(() => {
  const real = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...a) {
    IDBObjectStore.prototype.put = real;
    const request = real.apply(this, a);
    setTimeout(() => { const until = performance.now() + 4500; while (performance.now() < until); });
    return request;
  };
})()'''

# Holds the page's next connection to its database open but unseen (its success not
# given to the page) until pateditHeldOpen.release(), if ever. Its close then lets a
# transaction made before it in the same task write, as the standard has it (chromium
# aborts that one).
HOLD_OPEN = '''(() => {
  const open = IDBFactory.prototype.open;
  window.pateditHeldOpen = null;
  IDBFactory.prototype.open = function (name, ...rest) {
    const req = open.call(this, name, ...rest);
    if (name !== 'patedit' || window.pateditHeldOpen) return req;
    let release = null;
    const gate = new Promise((r) => { release = r; });
    const held = window.pateditHeldOpen = { release: () => release(), opened: false };
    Object.defineProperty(req, 'onsuccess', {
      set(f) {
        req.addEventListener('success', (e) => gate.then(() => {
          const db = req.result;
          const close = db.close.bind(db);
          db.close = () => { setTimeout(close); };
          f.call(req, e);
          held.opened = true;
        }));
      } });
    return req;
  };
})()'''


def test_storage_faults(s):
    s.open()
    s.type(['3', 'Enter'] + save_keys('tile.pat'))
    old = idb_files(s)['tile.pat']
    folder = os.path.join(s.work, 'computer')
    os.mkdir(folder)
    copy = os.path.join(folder, 'copy.pat')
    with open(copy, 'wb') as f:
        f.write(b'16 ' + b'2 3 ' * 256)

    # A write that never settles, one that aborts, one refused outright: SAVE ERROR
    # within seconds, the old file kept, and keys taken again.
    for what, fault, undo, why in [
            ('a transaction that never settles', STALL,
             'IDBDatabase.prototype.transaction = window.realTransaction',
             'did not answer within 4 seconds'),
            ('an aborted transaction', '''window.realPut = IDBObjectStore.prototype.put;
                IDBObjectStore.prototype.put = function (...a) {
                  const r = window.realPut.apply(this, a); this.transaction.abort(); return r; };''',
             'IDBObjectStore.prototype.put = window.realPut', 'the browser gave it up'),
            ('a put that throws', '''window.realPut = IDBObjectStore.prototype.put;
                IDBObjectStore.prototype.put = function () {
                  throw new DOMException('refused by the test', 'UnknownError'); };''',
             'IDBObjectStore.prototype.put = window.realPut', 'UnknownError')]:
        restart_editor(s)
        s.browser.evaluate(fault)
        s.type(['Down', '6', 'Enter'] + save_keys('tile.pat'))
        s.compare(failing_saves=True, what='SAVE ERROR for ' + what)
        check('tile.pat was not saved' in message(s) and why in message(s),
              f'the message for {what}: {message(s)}')
        s.type(['Right', 'Enter'])
        s.compare(failing_saves=True, what='keys after ' + what)
        s.browser.evaluate("document.getElementById('files-message').textContent = ''")
        pick(s, [copy])
        s.browser.wait_for("document.getElementById('files-message').textContent.includes('copy.pat')")
        check('copy.pat was not copied' in message(s) and why in message(s),
              f'the copy-in message for {what}: {message(s)}')
        s.browser.evaluate(undo)
        check(idb_files(s) == {'tile.pat': old}, f'IndexedDB after {what}: {list(idb_files(s))}')
        check(s.stored() == {'tile.pat': old} and s.listed() == ['tile.pat'],
              f'the files after {what}: {s.listed()}')
    # Then the next save works, on a connection opened again where it was given up.
    s.type(save_keys('next.pat'))
    check('next.pat' in idb_files(s) and s.listed() == ['next.pat', 'tile.pat'],
          'the save after the faults: ' + message(s))

    # The connection's own faults. Closed under the page (the browser's InvalidStateError
    # at the next transaction): opened again, and the save is stored. Opened again only
    # after the write's time limit: the write is given up and that late connection
    # writes nothing. The page too busy to hear of its write's commit before the write's
    # limit: stored, and not called failed. The page's first connection stalled: the
    # start gives it up, and the first save opens one that works.
    known = idb_files(s)
    for what, faults, stored, colour in [
            ('a connection closed under the page', [CLOSE_ONCE], True, '9'),
            ('a connection opened again after the time limit', [CLOSE_ONCE, HOLD_OPEN], False, 'q'),
            ('the page busy past the limit while its write commits', [BUSY_ONCE], True, 'e')]:
        restart_editor(s)
        for fault in faults:
            s.browser.evaluate(fault)
        s.browser.evaluate("document.getElementById('files-message').textContent = ''")
        s.type(['Down', colour, 'Enter'] + save_keys('next.pat'))
        if not stored:
            check('next.pat was not saved' in message(s) and 'within 4 seconds' in message(s),
                  f'the message for {what}: {message(s)}')
            s.browser.evaluate('pateditHeldOpen.release()')
            s.browser.wait_for('pateditHeldOpen.opened')
        now = idb_files(s)  # a transaction after any that the late connection made
        check((now['next.pat'] != known['next.pat']) == stored and
              ('was not saved' in message(s)) != stored and
              s.stored()['next.pat'] == now['next.pat'],
              f'after a save with {what}: {message(s)!r}, IndexedDB {"changed" if stored else "kept"}?')
        known = now
    ident = s.browser.call('Page.addScriptToEvaluateOnNewDocument', source=HOLD_OPEN)['identifier']
    try:
        s.browser.reload()
        wait_open(s)
        s.started()
        check(re.search('could not be read.*within 4 seconds|have been read', message(s)),
              'the start with its connection stalled: ' + message(s))
        s.type(['Up', '1', 'Enter'] + save_keys('first.pat'))
        check('was not saved' not in message(s) and 'first.pat' in idb_files(s),
              'the first save after a stalled first connection: ' + message(s))
        s.browser.wait_for("document.querySelectorAll('#files li').length === 3")
        check(s.listed() == ['first.pat', 'next.pat', 'tile.pat'],
              f'the files after a stalled first connection: {s.listed()}')
    finally:
        s.browser.call('Page.removeScriptToEvaluateOnNewDocument', identifier=ident)
    s.browser.reload()
    wait_open(s)
    s.started()

    # Site data cleared mid-session, during a save: SAVE ERROR, every tab sees the files
    # go, and saves go on.
    t = s.tab()
    try:
        t.open()
        check(t.listed() == ['first.pat', 'next.pat', 'tile.pat'], f'the second tab lists {t.listed()}')
        t.type(load_keys('first.pat'))
        check(title(t) == 'patedit \u2014 first.pat', f'the second tab\'s title: {title(t)}')
        restart_editor(s)
        s.type(['Down', '8', 'Enter'] + save_keys('tile.pat')[:-1])
        # The save's transaction is kept open until the clearing ends it.
        s.browser.evaluate('''window.realPut = IDBObjectStore.prototype.put;
            IDBObjectStore.prototype.put = function (...a) {
              const request = window.realPut.apply(this, a);
              const spin = () => { this.get('').onsuccess = spin; };
              spin();
              window.pateditHeld = true;
              return request;
            };''')
        s.browser.key(PRESSES['Enter'][0])
        s.keys.append(PRESSES['Enter'][1])
        s.browser.wait_for('window.pateditHeld === true')
        origin = s.server.url('').rstrip('/')
        s.browser.call('Storage.clearDataForOrigin', origin=origin, storageTypes='indexeddb')
        s.browser.wait_for('Module.page.idle()', 10)
        s.compare(failing_saves=True, what='SAVE ERROR for a save while the site\'s data was cleared')
        check('tile.pat was not saved' in message(s), 'the message of the save: ' + message(s))
        print('a save while the data was cleared:', message(s))
        s.browser.evaluate('IDBObjectStore.prototype.put = window.realPut')
        for tab in (s, t):
            tab.browser.wait_for("document.querySelectorAll('#files li').length === 0")
            tab.browser.wait_for("!FS.analyzePath('/patterns/tile.pat').exists")
        # The second tab's own file went with the data: its pattern is stored nowhere now.
        t.browser.wait_for("document.title === 'patedit \u2014 *first.pat'")
        check('first.pat is no longer stored' in t.text('file-note'),
              'the words for a file gone: ' + t.text('file-note'))
        s.type(['Left', '4', 'Enter'] + save_keys('after.pat'))
        files = idb_files(s)
        check(list(files) == ['after.pat'], f'IndexedDB after the clearing and a save: {list(files)}')
        wait_file(t, 'after.pat', files['after.pat'])
        t.type(save_keys('second.pat'))
        wait_file(s, 'second.pat', idb_files(t)['second.pat'])
        check(s.listed() == ['after.pat', 'second.pat'], f'the first tab lists {s.listed()}')
    finally:
        t.close()


# The database of the page's earlier versions (emscripten's IDBFS): one record a path,
# the save's and the upload's temporary files among them.
OLD_LAYOUT = '''new Promise((resolve, reject) => {
  const r = indexedDB.open('/patterns', 21);
  r.onupgradeneeded = () => r.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
  r.onerror = () => reject(r.error);
  r.onsuccess = () => {
    const db = r.result;
    const tx = db.transaction('FILE_DATA', 'readwrite');
    const store = tx.objectStore('FILE_DATA');
    const file = (text) => ({ timestamp: new Date(), mode: 33188, contents: new TextEncoder().encode(text) });
    store.put(file(OLD_PAT), '/patterns/old.pat');
    store.put(file('16 9 9 '), '/patterns/かな.pat');
    store.put(file('16 1 '), '/patterns/.patedit-k3j5x9a2');
    store.put(file('16 2 '), '/patterns/.patedit-upload');
    tx.oncomplete = () => { db.close(); resolve(true); };
    tx.onabort = () => reject(tx.error);
  };
})'''

# Holds the WebAssembly's start and the reading of the stored files until the test
# lets each go, so that keys can be pressed before and while.
GATES = '''(() => {
  let openWasm, openStorage;
  const wasm = new Promise((r) => { openWasm = r; });
  const storage = new Promise((r) => { openStorage = r; });
  window.pateditGates = { wasm: () => openWasm(), storage: () => openStorage() };
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = (...a) => wasm.then(() => instantiate.apply(WebAssembly, a));
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function (name, ...rest) {
    const req = open.call(this, name, ...rest);
    if (name !== 'patedit') return req;
    Object.defineProperty(req, 'onsuccess', {
      set(f) { req.addEventListener('success', (e) => storage.then(() => f.call(req, e))); } });
    return req;
  };
})();'''


def test_storage_start(s):
    # The files an earlier version stored are there after the change, without its
    # temporary files, and its database is gone.
    pattern = '16 ' + ''.join(f'{i % 16} {i % 12} ' for i in range(256))
    # Where there is none, looking for it makes none.
    s.open()
    dbs = s.browser.evaluate('indexedDB.databases().then(d => d.map(x => x.name))', True)
    check(dbs == ['patedit'], f'the databases of a fresh profile after a start: {dbs}')
    s.browser.navigate(s.server.url('no-such-page'))
    s.browser.evaluate(OLD_LAYOUT.replace('OLD_PAT', repr(pattern)), True)
    s.open()
    check(s.listed() == ['old.pat', 'かな.pat'], f'the files taken over: {s.listed()}')
    check(s.files == {'old.pat': pattern.encode(), 'かな.pat': b'16 9 9 '},
          f'the files taken over: {s.files}')
    check(idb_files(s) == s.files, 'IndexedDB does not hold the files taken over')
    s.browser.wait_for("indexedDB.databases().then(d => { window.pateditDbs = d.map(x => x.name); })"
                       " && window.pateditDbs && !window.pateditDbs.includes('/patterns')")
    s.type(load_keys('old.pat'))
    s.compare(what='the file taken over, loaded')
    idb_files_known = dict(s.files)

    # Keys pressed before the editor runs and while the stored files are read are kept.
    ident = s.browser.call('Page.addScriptToEvaluateOnNewDocument', source=GATES)['identifier']
    s.browser.reload()
    s.browser.wait_for('window.Module && Module.page && !Module.page.running()')
    s.keys, s.files = [], idb_files_known
    before = ['Right', 'Right', '4', 'Enter']
    for name in before:
        s.browser.key(PRESSES[name][0])
        s.keys.append(PRESSES[name][1])
    s.browser.evaluate('pateditGates.wasm()')
    s.browser.wait_for('Module.page.running()')
    check(not s.browser.evaluate('Module.page.idle()'), 'the editor ran before the files were read')
    during = ['Down', 'Enter'] + load_keys('old.pat')
    for name in during:
        s.browser.key(PRESSES[name][0])
        s.keys.append(PRESSES[name][1])
    s.browser.evaluate('pateditGates.storage()')
    s.browser.wait_for(f'Module.page.keysTaken === {len(before) + len(during)} && Module.page.idle()')
    s.browser.call('Page.removeScriptToEvaluateOnNewDocument', identifier=ident)
    s.compare(what='keys pressed before the start and while the files were read')


def test_start_race(s):
    # Keys typed over index.html's picture of the starting screen while the server
    # holds the page's scripts back (index.html's own listener takes them), then while
    # it holds patedit.js back (page.js's): all of them, in order, once the editor is there.
    s.server.hold('scripts.js')
    s.server.hold('patedit.js')
    s.browser.events.clear()
    s.browser.call('Page.navigate', url=s.server.url('index.html'))
    s.browser.wait_for("window.pateditStart && pateditStart.drawn && !Module.page && "
                       "document.activeElement === document.getElementById('screen')")
    s.keys, s.files = [], {}
    over = ['Right', 'Right', 'Down', '5', 'Enter', 'z', 'Right', 'Enter', 'Down', 'q', 'Enter',
            'Left', 'Left', 'Left', 'jis^', 'Enter', 'z', 'z', 'Down', 'Enter']
    for i, name in enumerate(over):
        if i == len(over) // 2:
            check(s.browser.evaluate("!Module.page && pateditStart.presses.length") == i,
                  'the keys were not all typed before the page\'s scripts came')
            s.server.let_go('scripts.js')
            s.browser.wait_for("Module.page && typeof FS === 'undefined'")
        s.browser.key(PRESSES[name][0])
        s.keys.append(PRESSES[name][1])
    check(s.browser.evaluate("typeof FS === 'undefined' && pateditStart.presses.length") == len(over),
          'the keys were not all typed before patedit.js came')
    s.server.let_go('patedit.js')
    s.browser.wait_for(f'Module.page && Module.page.keysTaken === {len(over)} && Module.page.idle()')
    s.compare(what='keys typed over the starting screen before patedit.js came')
    s.type(save_keys('mine.pat'))
    mine = idb_files(s)['mine.pat']
    folder = os.path.join(s.work, 'computer')
    os.mkdir(folder)
    other = b'16 ' + b'9 1 ' * 256
    copy = os.path.join(folder, 'mine.pat')
    with open(copy, 'wb') as f:
        f.write(other)

    # A copy-in of a stored name while the stored files are still being read: the page
    # waits for them, then asks.
    s.browser.call('Page.enable')
    ident = s.browser.call('Page.addScriptToEvaluateOnNewDocument', source=GATES)['identifier']
    try:
        s.browser.reload()
        s.browser.wait_for('window.Module && Module.page && !Module.page.running()')
        s.browser.dialogs.clear()
        s.browser.on_dialog = lambda params: False
        pick(s, [copy])
        s.browser.evaluate('pateditGates.wasm()')
        s.browser.wait_for('Module.page.running()')
        check(not s.browser.dialogs and not message(s),
              f'the copy-in was decided before the stored files were read: {message(s)!r}')
        s.browser.evaluate('pateditGates.storage()')
        s.browser.wait_for("document.getElementById('files-message').textContent.includes('mine.pat')")
        check('mine.pat was not copied: the stored file stays' in message(s), message(s))
        check(len(s.browser.dialogs) == 1 and 'mine.pat is stored already' in s.browser.dialogs[0]['message'],
              f'the question: {s.browser.dialogs}')
    finally:
        s.browser.call('Page.removeScriptToEvaluateOnNewDocument', identifier=ident)
    check(idb_files(s)['mine.pat'] == mine, 'the stored mine.pat was replaced without a yes')

    # 3,000 stored files, and a copy-in of one of them as soon as the page has loaded.
    s.browser.evaluate(cdp.stored_patterns(3000, {'mine.pat': mine.decode()}), True)
    s.browser.dialogs.clear()
    s.browser.on_dialog = lambda params: True
    s.browser.reload()
    pick(s, [copy])
    s.browser.wait_for("document.getElementById('files-message').textContent.includes('mine.pat')")
    check('mine.pat was copied in' in message(s), message(s))
    check(len(s.browser.dialogs) == 1 and 'mine.pat is stored already' in s.browser.dialogs[0]['message'],
          f'with 3,000 stored files, the question: {s.browser.dialogs}')
    s.browser.on_dialog = None
    check(idb_files(s)['mine.pat'] == other, 'the yes did not replace mine.pat')
    s.browser.wait_for("document.querySelectorAll('#files li').length === 3001")
    check(s.listed() == sorted([f'f{i:05}.pat' for i in range(3000)] + ['mine.pat']),
          'the list of 3,000 stored files and mine.pat')


# Each text the files' message showed, with the keys taken by then.
MESSAGES = '''(() => {
  window.pateditSaid = [];
  const m = document.getElementById('files-message');
  new MutationObserver(() => pateditSaid.push([m.textContent, Module.page.keysTaken]))
    .observe(m, { childList: true, subtree: true, characterData: true });
})()'''


def test_many_files(s):
    s.open()
    s.browser.evaluate(cdp.stored_patterns(2000, {'mine.pat': '16 1 1 '}), True)
    s.browser.reload()
    wait_open(s)
    s.started()
    names = sorted([f'f{i:05}.pat' for i in range(2000)] + ['mine.pat'])
    s.browser.wait_for(f"document.querySelectorAll('#files li').length === {len(names)}")
    check(s.listed() == names, 'the list of 2,001 stored files')
    # A save adds its one row: every other row stays the element it was.
    s.browser.evaluate("document.querySelectorAll('#files li').forEach(li => { li.pateditKept = true; })")
    s.type(['3', 'Enter'] + save_keys('g.pat'))
    names = sorted(names + ['g.pat'])
    check(s.listed() == names, 'the list after a save')
    fresh = s.browser.evaluate("Array.from(document.querySelectorAll('#files li'))"
                               ".filter(li => !li.pateditKept).map(li => li.querySelector('span').textContent)")
    check(fresh == ['g.pat'], f'rows made anew by a save: {fresh[:5]} ({len(fresh)})')

    # A copy-in of 300 files goes in batches, saying how far it is, and the editor takes
    # keys meanwhile.
    folder = os.path.join(s.work, 'computer')
    os.mkdir(folder)
    paths = []
    for i in range(300):
        paths.append(os.path.join(folder, f'c{i:03}.pat'))
        with open(paths[-1], 'wb') as f:
            f.write(b'16 ' + b'%d 2 ' % (i % 16) * 256)
    s.browser.evaluate(MESSAGES)
    pick(s, paths)
    s.browser.evaluate("document.getElementById('screen').focus()")
    moves = ['Right', 'Down', 'Left', 'Up']
    pressed = 0
    while not s.browser.evaluate("document.getElementById('files-message').textContent"
                                 ".includes('300 files were copied in')"):
        check(pressed < 20000, 'the copy-in of 300 files did not end')
        s.browser.key(PRESSES[moves[pressed % 4]][0])
        s.keys.append(PRESSES[moves[pressed % 4]][1])
        pressed += 1
    said = s.browser.evaluate('pateditSaid')
    progress = [(text, keys) for text, keys in said if re.fullmatch(r'copied \d+ of 300', text)]
    check(progress and progress[0][0] != 'copied 300 of 300',
          f'no progress line before the end: {[t for t, _ in said]}')
    check(said[-1][1] > progress[0][1],
          f'no key taken between the first progress line and the end: {said}')
    print(f'{pressed} keys pressed during the copy-in of 300 files; its messages: '
          f'{[t for t, _ in said]}')
    s.browser.wait_for(f'Module.page.keysTaken === {len(s.keys)} && Module.page.idle()')
    names = sorted(names + [os.path.basename(p) for p in paths])
    check(s.listed() == names, 'the list after the copy-in')
    check(len(idb_files(s)) == len(names), 'IndexedDB after the copy-in')
    s.compare(what='keys taken during a copy-in of 300 files')


def test_random(s):
    s.open()
    rng = random.Random(20261220)
    # Every key but Esc (which ends the editor) and '/' (names stay in the storage).
    pool = [k for k in PRESSES if k not in ('Escape', '/')]
    names = []
    for i in range(1000):
        names.append(rng.choice(pool))
    for start in range(0, 1000, 250):
        s.type(names[start:start + 250])
        replay = s.compare(what=f'after {start + 250} random keys')
    stored = s.stored()
    replayed = {n: open(os.path.join(replay, n), 'rb').read() for n in os.listdir(replay)}
    check(stored == replayed, f'stored files {sorted(stored)} differ from the replay\'s '
                              f'{sorted(replayed)}')


IDLE_PROBE = '''
window.pateditIdle = {timers: 0, frames: 0};
for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame', 'requestIdleCallback']) {
  const f = window[name];
  if (f) window[name] = function (...a) { ++window.pateditIdle.timers; return f.apply(this, a); };
}
'''


def test_idle(s):
    s.browser.call('Page.addScriptToEvaluateOnNewDocument', source=IDLE_PROBE)
    s.open()
    s.type(['Right', 'Enter'])
    before = s.browser.evaluate('[pateditIdle.timers, Module.page.framesDrawn]')
    s.browser.call('Performance.enable')
    time.sleep(5)  # five seconds of nothing is what is tried: no timer, no frame in them
    after = s.browser.evaluate('[pateditIdle.timers, Module.page.framesDrawn]')
    check(after == before, f'timers and frames over 5 s idle: {before} then {after}')
    # The start is index.html's picture, which the editor finds the same: no frame.
    check(before[1] == 2, f'frames for two keys: {before[1]}')
    s.compare(what='after the idle time')


def test_browser_keys(s):
    s.open()
    # A call the browser refuses is named in the failure it makes.
    try:
        s.browser.call('Input.noSuchCall')
        raise Failure('the browser answered a call it does not have')
    except cdp.CdpError as e:
        check('Input.noSuchCall' in str(e), f'the refused call is not named: {e}')
    # Dispatched on the canvas, which has the focus, as the browser would; whether the
    # page kept each from the browser.
    cases = [
        ('ArrowUp', 'ArrowUp', False, True), ('Enter', 'Enter', False, True),
        ('Backspace', 'Backspace', False, True), ('a', 'KeyA', False, True),
        ('h', 'KeyH', True, True), ('z', 'KeyZ', True, True), (' ', 'Space', False, True),
        ('F11', 'F11', False, True),
        ('r', 'KeyR', True, False), ('t', 'KeyT', True, False), ('=', 'Equal', True, False),
        ('-', 'Minus', True, False), ('0', 'Digit0', True, False), ('F5', 'F5', False, True),
        ('y', 'KeyY', True, True), ('F5', 'F5', True, False),
        ('Tab', 'Tab', False, False), ('PageDown', 'PageDown', False, False),
        ('Shift', 'ShiftLeft', False, False), ('F1', 'F1', False, False),
        # F12 and Shift+F12 write picture files on the desktop; the page has downloads.
        ('F12', 'F12', False, False), ('F12', 'F12', False, False, True),
        ('F5', 'F5', False, True, True),
    ]
    for key, code, ctrl, kept, *shifted in cases:
        shift = bool(shifted and shifted[0])
        got = s.browser.evaluate(f'''(() => {{
            const e = new KeyboardEvent('keydown', {{key: {key!r}, code: {code!r},
                ctrlKey: {str(ctrl).lower()}, shiftKey: {str(shift).lower()},
                cancelable: true, bubbles: true}});
            document.getElementById('screen').dispatchEvent(e); return e.defaultPrevented; }})()''')
        check(got == kept, f'{"Ctrl+" if ctrl else ""}{"Shift+" if shift else ""}{key}: kept from '
                           f'the browser {got}, should be {kept}')
    # F11 toggled full screen rather than reaching the editor; leave it.
    s.browser.evaluate('document.fullscreenElement && document.exitFullscreen()', True)
    # The keys dispatched went to the editor as the desktop gives them.
    for name, (p, key) in PRESSES.items():
        got = s.browser.evaluate(f'''(() => {{
            const sp = stackSave();
            const str = (t) => {{ const n = lengthBytesUTF8(t) + 1, a = stackAlloc(n);
                                 stringToUTF8(t, a, n); return a; }};
            const k = Module._patedit_key(str({p["code"]!r}), {1 if p["ctrl"] else 0}, 0,
                                          {1 if p["shift"] else 0}, str({p["key"]!r}));
            stackRestore(sp); return k; }})()''')
        check(got == page_input(key), f'{name}: the page gives {got}, the desktop {key}')
    # At the name line Ctrl+C, Ctrl+X and Ctrl+V are the field's copy, cut and paste (a
    # paste's text goes to the name as typed), not the drawing tools' keys.
    s.type(['s', 'y'])
    s.browser.wait_for("!document.getElementById('name-form').hidden")
    for key, code, kept in (('v', 'KeyV', False), ('c', 'KeyC', False), ('x', 'KeyX', False),
                            ('z', 'KeyZ', True)):
        got = s.browser.evaluate(f'''(() => {{
            const e = new KeyboardEvent('keydown', {{key: {key!r}, code: {code!r}, ctrlKey: true,
                cancelable: true, bubbles: true}});
            document.getElementById('name-field').dispatchEvent(e); return e.defaultPrevented; }})()''')
        check(got == kept, f'Ctrl+{key} at the name line: kept from the browser {got}, should be {kept}')


POINTER_PRESS, POINTER_DRAG, POINTER_RELEASE = 1, 2, 3


def cell_middle(col, row):
    """The screen pixel in the middle of a cell of the grid."""
    return 140 + 24 * col, 19 + 24 * row


def canvas_point(s, x, y):
    """The CSS pixel of the page over screen pixel (x, y) of the canvas."""
    left, top, width, height = s.browser.evaluate('''(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        return [r.left, r.top, r.width, r.height]; })()''')
    return left + (x + 0.5) * width / 640, top + (y + 0.5) * height / 400


def pointer(s, events):
    """Mouse events at screen pixels: (what, x, y), what press, drag, release (the left
    button), right (a right click), middle (the middle button) or wheel."""
    taken = s.browser.evaluate('Module.page.pointersTaken')
    given = 0
    for what, x, y in events:
        cx, cy = canvas_point(s, x, y)
        if what == 'press':
            s.browser.mouse('mousePressed', cx, cy, 'left', 1)
            s.keys.append(('p', POINTER_PRESS, 'pencil', x, y))
        elif what == 'drag':
            s.browser.mouse('mouseMoved', cx, cy, 'left', 1)
            s.keys.append(('p', POINTER_DRAG, 'pencil', x, y))
        elif what == 'release':
            s.browser.mouse('mouseReleased', cx, cy, 'left', 0)
            s.keys.append(('p', POINTER_RELEASE, 'pencil', x, y))
        elif what == 'right':
            s.browser.mouse('mousePressed', cx, cy, 'right', 2)
            s.browser.mouse('mouseReleased', cx, cy, 'right', 0)
            s.keys.append(('p', POINTER_PRESS, 'pick', x, y))
        elif what == 'middle':
            s.browser.mouse('mousePressed', cx, cy, 'middle', 4)
            s.browser.mouse('mouseReleased', cx, cy, 'middle', 0)
            s.keys.append(('p', POINTER_PRESS, 'bucket', x, y))
        elif what == 'wheel':
            s.browser.wheel(cx, cy, 120)
            given -= 1
        given += 1
    s.browser.wait_for(f'Module.page.pointersTaken === {taken + given} && Module.page.idle()')


def tiles_match(s, name, palette=None):
    """Whether the tiles panel shows what patedit-png --tile 3 makes of the pattern,
    saved for that as `name`, every pixel of it one device pixel; in the colours of the
    palette file `palette` when given."""
    s.type(save_keys(name))
    path = os.path.join(s.work, 'tiles.pat')
    with open(path, 'wb') as f:
        f.write(s.stored()[name])
    png = os.path.join(s.work, 'tiles.png')
    colours = ['--palette', palette] if palette else []
    subprocess.run([PATEDIT_PNG, '--tile', '3'] + colours + [path, png], check=True)
    with open(png, 'rb') as f:
        width, height, palette, pixels = decode_indexed(f.read())
    check((width, height) == (384, 384), f'patedit-png made {width}x{height}')
    left, top, side = s.browser.evaluate('''(() => {
        const r = document.getElementById('tiles').getBoundingClientRect(), d = devicePixelRatio;
        return [r.left * d, r.top * d, r.width * d]; })()''')
    check(side == 384 and left == int(left) and top == int(top),
          f'the tiles are not at one device pixel a pixel: {left},{top} {side}')
    data = base64.b64decode(s.browser.call('Page.captureScreenshot', format='png')['data'])
    _, _, rows = cdp.decode_png(data)
    wrong = 0
    for y in range(384):
        row = rows[int(top) + y]
        for x in range(384):
            v = pixels[y * 384 + x]
            want = palette[3 * v] << 16 | palette[3 * v + 1] << 8 | palette[3 * v + 2]
            wrong += row[int(left) + x] != want
    return wrong == 0


def title(s):
    return s.browser.evaluate('document.title')


def tiles_point(s, x, y):
    """The CSS pixel of the page over pixel (x, y) of the tiles panel (128 a tile)."""
    left, top, side = s.browser.evaluate('''(() => {
        const r = document.getElementById('tiles').getBoundingClientRect();
        return [r.left, r.top, r.width]; })()''')
    return left + (x + 0.5) * side / 384, top + (y + 0.5) * side / 384


def tiles_pointer(s, events, tool='pencil'):
    """Mouse events at pixels of the tiles panel, as pointer() gives them on the screen:
    (what, x, y), what press, drag, release or right."""
    taken = s.browser.evaluate('Module.page.pointersTaken')
    kinds = {'press': ('mousePressed', 1, POINTER_PRESS), 'drag': ('mouseMoved', 1, POINTER_DRAG),
             'release': ('mouseReleased', 0, POINTER_RELEASE)}
    for what, x, y in events:
        cx, cy = tiles_point(s, x, y)
        if what == 'right':
            s.browser.mouse('mousePressed', cx, cy, 'right', 2)
            s.browser.mouse('mouseReleased', cx, cy, 'right', 0)
            s.keys.append(('t', POINTER_PRESS, 'pick', x, y))
            continue
        event, buttons, kind = kinds[what]
        s.browser.mouse(event, cx, cy, 'left', buttons)
        s.keys.append(('t', kind, tool, x, y))
    s.browser.wait_for(f'Module.page.pointersTaken === {taken + len(events)} && Module.page.idle()')


def test_tiles_panel(s):
    s.open()
    s.type(['5', 'Enter'])
    # A click on cell (3,2) of the middle tile; in colour 8 a drag along row 5 from cell
    # 14 of the first tile across the seam into cells 0 and 1 of the next: the cells
    # they show are painted, the arrow ending on (1,5). The right button picks (3,2) up
    # from the bottom-right tile, and its colour paints (3,3).
    tiles_pointer(s, [('press', 156, 148), ('release', 156, 148)])
    s.type(['9'])
    tiles_pointer(s, [('press', 116, 44), ('drag', 124, 44), ('drag', 132, 44),
                      ('release', 140, 44)])
    s.compare(what='after clicks and a drag on the tiles')
    tiles_pointer(s, [('right', 284, 276)])
    s.type(['Down', 'Enter'])
    s.compare(what='after a pick-up on the tiles')
    # A tap on the tiles is the primary button too.
    taken = s.browser.evaluate('Module.page.pointersTaken')
    x, y = tiles_point(s, 300, 100)
    s.browser.touch('touchStart', [(x, y)])
    s.browser.touch('touchEnd', [])
    s.browser.wait_for(f'Module.page.pointersTaken === {taken + 2} && Module.page.idle()')
    s.keys += [('t', POINTER_PRESS, 'pencil', 300, 100), ('t', POINTER_RELEASE, 'pencil', 300, 100)]
    # The line tool chosen: a drag from (12,10) of the first tile to (2,12) of the next
    # draws the line across the seam; undone and done again, one step.
    s.browser.evaluate("Module.page.pointerTool = 'line'")
    tiles_pointer(s, [('press', 100, 84), ('drag', 130, 90), ('release', 148, 100)], 'line')
    s.browser.evaluate("Module.page.pointerTool = 'pencil'")
    s.type(['ctrl+z', 'ctrl+y'])
    s.compare(what='after a tap and a line on the tiles')
    check(tiles_match(s, 't.pat'), 'the tiles panel differs from patedit-png after the clicks')
    # A palette copied in: every cell of the tiles in its colours, those painted since
    # and those not alike, as patedit-png --palette draws them.
    folder = os.path.join(s.work, 'computer')
    os.mkdir(folder)
    other = os.path.join(folder, 'other.gpl')
    with open(other, 'w') as f:
        f.write('GIMP Palette\nName: other\n' + ''.join(
            f'{(i * 53 + 11) % 256} {(i * 97 + 5) % 256} {(i * 31 + 7) % 256}\n' for i in range(16)))
    message = copy_in(s, [other], 'other.gpl')
    check('in the colours of other.gpl' in message, message)
    s.browser.wait_for('Module.page.idle()')
    check(tiles_match(s, 't.pat', other), 'the tiles differ from patedit-png --palette after '
          'a palette was copied in')


def test_additions(s):
    s.open()
    s.type(['5', 'Enter'])
    check(title(s) == 'patedit \u2014 *', 'the title after a change: ' + title(s))
    # A press on (3,2), a drag to (6,2) and down to (6,5): one stroke. A right click
    # picks up, the middle button fills; the wheel and a press beside the grid do nothing.
    pointer(s, [('press',) + cell_middle(3, 2), ('drag',) + cell_middle(6, 2),
                ('drag',) + cell_middle(6, 5), ('release',) + cell_middle(6, 5),
                ('right',) + cell_middle(0, 0), ('middle',) + cell_middle(8, 8),
                ('wheel',) + cell_middle(8, 8), ('press', 40, 250), ('release', 40, 250)])
    s.compare(what='after clicks and a drag')
    s.type(['ctrl+z'])
    s.compare(what='after undoing the stroke')
    s.type(['ctrl+shift+z', 'F3', 'ctrl+Right', 'ctrl+Down', 'F5', 'shift+F5', 'F4',
            'ctrl+z', 'ctrl+y', 'ctrl+Left', 'ctrl+Up', 'Left', 'ctrl+h'])
    s.compare(what='after the moves, undos and redos')
    # A tap is the primary button.
    taken = s.browser.evaluate('Module.page.pointersTaken')
    x, y = canvas_point(s, *cell_middle(9, 9))
    s.browser.touch('touchStart', [(x, y)])
    s.browser.touch('touchEnd', [])
    s.browser.wait_for(f'Module.page.pointersTaken === {taken + 2} && Module.page.idle()')
    s.keys += [('p', POINTER_PRESS, 'pencil') + cell_middle(9, 9),
               ('p', POINTER_RELEASE, 'pencil') + cell_middle(9, 9)]
    s.compare(what='after a tap')
    # The tiles panel, shown from the start, as patedit-png draws the pattern, at two
    # device pixel ratios; F2 hides it and shows it again.
    check(s.visible('tiles-panel'), 'the tiles panel is not shown from the start')
    check(tiles_match(s, 't.pat'), 'the tiles panel differs from patedit-png --tile 3')
    s.browser.resize(1500, 900, 2)
    s.browser.wait_for('window.devicePixelRatio === 2 && window.innerWidth === 1500')
    s.type(['Right', 'e', 'z', 'Enter'])
    check(tiles_match(s, 't.pat'), 'the tiles panel differs from patedit-png at ratio 2')
    drawn = s.browser.evaluate('Module.pageTiles.tilesDrawn')
    s.type(['Right', 'Down', '3', 'z'])
    check(s.browser.evaluate('Module.pageTiles.tilesDrawn') == drawn,
          'the tiles were drawn for keys that changed no cell')
    s.type(['F2'])
    check(not s.visible('tiles-panel'), 'F2 did not hide the tiles')
    s.type(['Enter', 'F2'])
    check(s.visible('tiles-panel'), 'F2 did not show the tiles again')
    check(tiles_match(s, 't.pat'), 'the tiles shown again differ from patedit-png')
    s.browser.resize(1400, 900, 1)
    s.browser.wait_for('window.devicePixelRatio === 1 && window.innerWidth === 1400')
    s.compare(what='after the tiles')
    # Saved: no mark. Changed: the mark, and the browser's question before leaving,
    # which, answered "stay", keeps the page and its editor.
    check(title(s) == 'patedit \u2014 t.pat', 'the title after a save: ' + title(s))
    s.type(['Down', 'Enter'])
    check(title(s) == 'patedit \u2014 *t.pat', 'the title after a change: ' + title(s))
    s.browser.dialogs.clear()
    s.browser.on_dialog = lambda params: False
    s.browser.send('Page.reload')
    # Each call takes in the events that came meanwhile, the dialog's among them.
    within(lambda: s.browser.evaluate('1') and s.browser.dialogs, bool)
    s.browser.on_dialog = None
    check([d['type'] for d in s.browser.dialogs] == ['beforeunload'],
          f'the question before leaving: {s.browser.dialogs}')
    check(s.browser.evaluate('Module.page.running()'), 'the editor is gone after "stay"')
    s.compare(what='after staying on the page')
    # Esc, then "Start again with the pattern": the same pattern, file and mark; the
    # headless editor goes on as if there had been no Esc.
    s.type(['Escape'])
    check(s.visible('ended') and s.visible('restart-kept'), 'no second button at the end')
    pattern, saved, name = s.browser.evaluate('Module.pageFile.kept()')
    check(name == 't.pat' and saved.encode() == s.stored()['t.pat'],
          f'the last save kept at the end: {name}, {saved[:40]}')
    s.browser.evaluate("document.getElementById('restart-kept').click()")
    s.browser.wait_for('Module.page.running() && Module.page.idle()')
    check(title(s) == 'patedit \u2014 *t.pat', 'the title after starting again: ' + title(s))
    s.started()
    s.files['.kept.pat'] = pattern.encode()
    s.keys = [('from', '.kept.pat', 't.pat', 't.pat')]
    s.compare(what='started again with the pattern')
    s.type(['Right', 'Enter', 'ctrl+z', 'Down', 'Enter'])
    s.compare(what='keys after starting again with the pattern')
    # "Start it again" starts afresh, its title too.
    s.type(['Escape'])
    s.browser.evaluate("document.getElementById('restart').click()")
    s.browser.wait_for('Module.page.running() && Module.page.idle()')
    check(title(s) == 'patedit', 'the title of a fresh editor: ' + title(s))


def drag(s, tool, modifiers, cells):
    """A drag of the left button through the middles of `cells` with the modifiers
    (2 Ctrl, 8 Shift) held, the press on the first, the release on the last; `tool`
    the name of the tool they make, for the headless replay."""
    taken = s.browser.evaluate('Module.page.pointersTaken')
    for i, cell in enumerate(cells):
        x, y = cell_middle(*cell)
        cx, cy = canvas_point(s, x, y)
        kind = 'mousePressed' if i == 0 else 'mouseMoved'
        s.browser.mouse(kind, cx, cy, 'left', 1, modifiers)
        s.keys.append(('p', POINTER_PRESS if i == 0 else POINTER_DRAG, tool, x, y))
    s.browser.mouse('mouseReleased', cx, cy, 'left', 0, modifiers)
    s.keys.append(('p', POINTER_RELEASE, tool, x, y))
    s.browser.wait_for(f'Module.page.pointersTaken === {taken + len(cells) + 1} '
                       '&& Module.page.idle()')


def test_drawing(s):
    s.open()
    # Colour 5 in style 2: a Shift drag draws a line, Ctrl a rectangle, Ctrl+Shift a
    # filled one; in colour 2 a middle click fills round them.
    s.type(['6', 'z', 'z'])
    drag(s, 'line', 8, [(0, 0), (5, 8), (9, 3)])
    drag(s, 'rectangle', 2, [(1, 5), (5, 8)])
    drag(s, 'filled-rectangle', 10, [(7, 6), (9, 9)])
    s.type(['3'])
    pointer(s, [('middle',) + cell_middle(11, 12)])
    s.compare(what='after the shapes')
    # The tool chosen on the page, without modifiers: a tap with the bucket and one
    # with the pick tool.
    s.browser.evaluate("Module.page.pointerTool = 'bucket'")
    s.type(['8'])
    pointer(s, [('press',) + cell_middle(2, 6), ('release',) + cell_middle(2, 6)])
    s.keys[-2:] = [(k[0], k[1], 'bucket') + k[3:] for k in s.keys[-2:]]
    s.browser.evaluate("Module.page.pointerTool = 'pick'")
    pointer(s, [('press',) + cell_middle(8, 7), ('release',) + cell_middle(8, 7)])
    s.keys[-2:] = [(k[0], k[1], 'pick') + k[3:] for k in s.keys[-2:]]
    s.browser.evaluate("Module.page.pointerTool = 'pencil'")
    s.compare(what='after the chosen tools')
    # The modes, named in the title after the name, from the same rule as the window's.
    s.type(['F7'])
    check(title(s) == 'patedit \u2014 * (wrap)', 'the title with wrap: ' + title(s))
    s.type(['F6', 'm', 'Right', 'Right', 'Down', 'Down'])
    check(title(s) == 'patedit \u2014 * (mark, wrap, mirror left-right)',
          'the title with the mark and mirror: ' + title(s))
    s.compare(what='with the mark shown')
    s.type(['9', 'U', 'm', 'Left', 'Left', 'ctrl+c'] + ['Right'] * 12 +
           ['ctrl+v', 'a', 'a', 'Enter', 'b', 'ctrl+shift+Right', 'ctrl+shift+Down',
            'F6', 'F6', 'F6', 'F7', 'm', 'Down', 'Down', 'ctrl+x', 'Up', 'o'])
    check(title(s) == 'patedit \u2014 *', 'the title with every mode off: ' + title(s))
    s.compare(what='after the tools\' keys')


CHOOSE_STYLE = 20  # the page's choice of a style (platform/display.h's ChooseStyle)
TOOLS = ['pencil', 'line', 'rectangle', 'filled-rectangle', 'bucket', 'pick']
# The keys the page's buttons give for the drawing tools, by their data-key.
TOOL_KEYS = {'b': 'KeyB', 'm': 'KeyM', 'o': 'KeyO', 'u': 'KeyU', 'U': 'Shift+KeyU',
             'a': 'KeyA', 'ctrl+c': 'Control+KeyC', 'ctrl+x': 'Control+KeyX',
             'ctrl+v': 'Control+KeyV', 'F6': 'F6', 'F7': 'F7', 'Enter': 'Enter',
             'Right': 'ArrowRight', 'Down': 'ArrowDown', 'Left': 'ArrowLeft', 'Up': 'ArrowUp',
             'ctrl+shift+Right': 'Control+Shift+ArrowRight',
             'ctrl+shift+Down': 'Control+Shift+ArrowDown',
             'ctrl+shift+Left': 'Control+Shift+ArrowLeft',
             'ctrl+shift+Up': 'Control+Shift+ArrowUp', '9': 'Digit9', 'e': 'KeyE', 'z': 'KeyZ'}
PRESSES['ctrl+shift+Left'] = (press('ArrowLeft', 'ArrowLeft', ctrl=True, shift=True, vk=37),
                              (8, 0, HALF_SHIFT_LEFT))
PRESSES['ctrl+shift+Up'] = (press('ArrowUp', 'ArrowUp', ctrl=True, shift=True, vk=38),
                            (11, 0, HALF_SHIFT_UP))


def click(s, selector):
    """A click of the mouse in the middle of the element, scrolled into view."""
    left, top, width, height = s.browser.evaluate(f'''(() => {{
        const e = document.querySelector({selector!r});
        e.scrollIntoView({{block: 'nearest'}});
        const r = e.getBoundingClientRect();
        return [r.left, r.top, r.width, r.height]; }})()''')
    x, y = left + width / 2, top + height / 2
    s.browser.mouse('mousePressed', x, y, 'left', 1)
    s.browser.mouse('mouseReleased', x, y, 'left', 0)


def click_keys(s, names):
    """Clicks the page's button of each key, by the names PRESSES has."""
    taken = s.browser.evaluate('Module.page.keysTaken')
    for name in names:
        click(s, f'#keypad button[data-key="{TOOL_KEYS[name]}"]')
        s.keys.append(PRESSES[name][1])
    s.browser.wait_for(f'Module.page.keysTaken === {taken + len(names)} && Module.page.idle()')


def choose_style(s, style):
    taken = s.browser.evaluate('Module.page.keysTaken')
    click(s, f'#keypad button[data-style="{style}"]')
    s.keys.append((0, 0, CHOOSE_STYLE, style))
    s.browser.wait_for(f'Module.page.keysTaken === {taken + 1} && Module.page.idle()')


def choose_tool(s, tool):
    click(s, f'#keypad button[data-tool="{tool}"]')
    pressed = s.browser.evaluate("Array.from(document.querySelectorAll('#keypad [data-tool]'))"
                                 ".map(b => b.dataset.tool + '=' + b.getAttribute('aria-pressed'))")
    check(pressed == [t + '=' + str(t == tool).lower() for t in TOOLS],
          f'after a click on {tool} the tool buttons are {pressed}')
    check(s.browser.evaluate('Module.page.pointerTool') == tool, f'{tool} is not the tool chosen')


def style_pictures(s):
    """Each style button's picture as 8 rows of 8 bits (the top-left of the tile it
    shows), none for a button without one."""
    return s.browser.evaluate('''Promise.all(Array.from(
        document.querySelectorAll('#keypad button[data-style]')).map((b) => {
          const url = /url\\("?([^")]*)"?\\)/.exec(b.style.backgroundImage);
          if (!url) return null;
          const image = new Image();
          image.src = url[1];
          return image.decode().then(() => {
            const c = document.createElement('canvas');
            c.width = image.width;
            c.height = image.height;
            const ctx = c.getContext('2d');
            ctx.drawImage(image, 0, 0);
            const d = ctx.getImageData(0, 0, 16, 16).data;
            const rows = [];
            for (let y = 0; y < 8; ++y) {
              let bits = 0;
              for (let x = 0; x < 8; ++x) bits = bits << 1 | (d[(y * 16 + x) * 4] > 127 ? 1 : 0);
              rows.push(bits);
            }
            return rows;
          });
        }))''', await_promise=True)


def cell_bits(s, col, row):
    """The 8 x 8 bits of the fill in cell (col, row) of the page's canvas, by the place
    of each pixel in the screen's 8-pixel repeat: set where the pixel is not black."""
    return s.browser.evaluate(f'''(() => {{
        const left = 128 + 24 * {col} + 1, top = 7 + 24 * {row} + 1;
        const d = document.getElementById('screen').getContext('2d')
            .getImageData(left, top, 16, 16).data;
        const rows = new Array(8).fill(0);
        for (let y = 0; y < 16; ++y) for (let x = 0; x < 16; ++x) {{
          const on = d[(y * 16 + x) * 4] | d[(y * 16 + x) * 4 + 1] | d[(y * 16 + x) * 4 + 2];
          if (on) rows[(top + y) & 7] |= 1 << (7 - ((left + x) & 7));
        }}
        return rows; }})()''')


def test_keypad(s):
    s.open()
    s.browser.evaluate("document.getElementById('keypad-box').open = true")
    # The tool row: one button a tool, the pencil chosen at first.
    tools = s.browser.evaluate("Array.from(document.querySelectorAll('#keypad [data-tool]'))"
                               ".map(b => [b.dataset.tool, b.getAttribute('aria-pressed'), "
                               "b.getAttribute('aria-label').startsWith(b.textContent)])")
    check(tools == [[t, str(t == 'pencil').lower(), True] for t in TOOLS],
          f'the tool buttons: {tools}')
    # In colour 5, solid: with the line tool chosen a drag of the mouse draws a line;
    # with the rectangle chosen, Shift still makes it a line and Ctrl+Shift a filled
    # rectangle.
    s.type(['6', 'z'])
    choose_tool(s, 'line')
    drag(s, 'line', 0, [(1, 1), (6, 3), (12, 9)])
    choose_tool(s, 'rectangle')
    drag(s, 'rectangle', 0, [(2, 11), (8, 14)])
    drag(s, 'line', 8, [(14, 0), (9, 6)])
    drag(s, 'filled-rectangle', 10, [(13, 12), (15, 15)])
    s.compare(what='after drags with the tools chosen on the page')
    # Taps: the bucket fills where it taps, the pick tool picks up.
    for tool, cell in (('bucket', (4, 7)), ('pick', (1, 1))):
        choose_tool(s, tool)
        taken = s.browser.evaluate('Module.page.pointersTaken')
        x, y = canvas_point(s, *cell_middle(*cell))
        s.browser.touch('touchStart', [(x, y)])
        s.browser.touch('touchEnd', [])
        s.browser.wait_for(f'Module.page.pointersTaken === {taken + 2} && Module.page.idle()')
        s.keys += [('p', POINTER_PRESS, tool) + cell_middle(*cell),
                   ('p', POINTER_RELEASE, tool) + cell_middle(*cell)]
    choose_tool(s, 'pencil')
    s.compare(what='after taps with the bucket and the pick tool')
    # Every key of the drawing tools from its button, in colour 8, solid.
    click_keys(s, ['9', 'z', 'm', 'Right', 'Right', 'Down', 'Down', 'U', 'm', 'Down', 'o', 'b', 'a',
                   'a', 'Enter', 'm', 'Left', 'Left', 'ctrl+c', 'Right', 'Right', 'Right',
                   'ctrl+v', 'm', 'Up', 'ctrl+x', 'F7', 'F6', 'e', 'u', 'ctrl+shift+Right',
                   'ctrl+shift+Down', 'ctrl+shift+Left', 'ctrl+shift+Up', 'ctrl+shift+Up',
                   'F6', 'F6', 'F6', 'F7'])
    check(title(s) == 'patedit \u2014 *', 'the title with every mode off again: ' + title(s))
    s.compare(what='after the drawing keys from their buttons')
    # The row of styles: 13, each picture its style's fill as the editor paints it.
    # Chosen, a style paints the next cell; at a question it does nothing.
    count = s.browser.evaluate("document.querySelectorAll('#keypad [data-style]').length")
    check(count == 13, f'{count} style buttons')
    pointer(s, [('right',) + cell_middle(0, 3)])
    click_keys(s, ['e'])
    for style in range(13):
        choose_style(s, style)
        click_keys(s, ['Enter', 'Right'] if style != 12 else ['Enter'])
    s.compare(what='after a cell painted in each style')
    pictures = style_pictures(s)
    for style in range(12):
        want = cell_bits(s, style, 3)
        check(pictures[style] == want,
              f'style {style}\'s button shows {pictures[style]}, the editor paints {want}')
    check(pictures[12] is None, 'style 12, which has no bitmap, has a picture')
    choose_style(s, 5)
    s.type(['c'])
    choose_style(s, 9)
    s.type(['n', 'Left', 'Enter'])
    # The live region says it once its words settle, the arrow moved left.
    said = within(lambda: s.text('spoken'), lambda t: t.startswith('X 11,'))
    check(', style 5,' in said, 'a style chosen at the question took: ' + said)
    s.compare(what='after a style chosen at a question')
    # The colour buttons: each name begins with what it shows, and names the colour and
    # its key.
    names = s.browser.evaluate("Array.from(document.querySelectorAll('#keypad .swatch'))"
                               ".map(b => [b.textContent, b.getAttribute('aria-label')])")
    keys = '1234567890-^¥qwe'
    check(names == [[k, f'{k}: colour {i}, key {k}'] for i, k in enumerate(keys)],
          f'the colour buttons\' names: {names}')


def test_startup_failure(s):
    for probe, sentence in [
            ('delete window.WebAssembly;', 'it has no WebAssembly'),
            ('WebAssembly.validate = function () { return false; };',
             'its WebAssembly is too old'),
            ('HTMLCanvasElement.prototype.getContext = function () { return null; };',
             'it cannot draw on a canvas')]:
        ident = s.browser.call('Page.addScriptToEvaluateOnNewDocument', source=probe)['identifier']
        s.browser.navigate(s.server.url('index.html'))
        check(within(lambda: s.visible('failure'), bool), 'no failure sentence for: ' + probe)
        text = s.text('failure')
        check(sentence in text and text.endswith('.'), 'the failure sentence: ' + text)
        check(not s.visible('screen'), 'the canvas is shown after a failure')
        s.browser.call('Page.removeScriptToEvaluateOnNewDocument', identifier=ident)
    # A server without the program: the page says so too.
    folder = os.path.join(s.work, 'partial')
    os.mkdir(folder)
    shutil.copy(os.path.join(SITE, 'index.html'), folder)
    partial = cdp.Server(folder)
    try:
        s.browser.navigate(partial.url('index.html'))
        s.browser.wait_for("!document.getElementById('failure').hidden", 10)
        check('could not be loaded' in s.text('failure') and 'scripts.js' in s.text('failure'),
              s.text('failure'))
        # The page's scripts without patedit.js.
        for name in os.listdir(SITE):
            if name.endswith('.js') and name not in ('patedit.js', 'sw.js'):
                shutil.copy(os.path.join(SITE, name), folder)
        s.browser.navigate(partial.url('index.html'))
        s.browser.wait_for("!document.getElementById('failure').hidden", 10)
        check('could not be loaded' in s.text('failure') and 'patedit.js' in s.text('failure'),
              s.text('failure'))
        # The script without its WebAssembly.
        shutil.copy(os.path.join(SITE, 'patedit.js'), folder)
        s.browser.navigate(partial.url('index.html'))
        s.browser.wait_for("!document.getElementById('failure').hidden", 10)
        check('could not be loaded' in s.text('failure') and 'patedit.wasm' in s.text('failure'),
              s.text('failure'))
    finally:
        partial.close()


def desktop(args, cwd):
    """patedit-png's exit status and its messages, without its name before each."""
    result = subprocess.run([PATEDIT_PNG] + args, cwd=cwd, capture_output=True, text=True)
    return result.returncode, [line[len('patedit-png: '):] for line in result.stderr.splitlines()]


def copy_in(s, paths, until):
    s.browser.evaluate("document.getElementById('files-message').textContent = ''")
    pick(s, paths)
    s.browser.wait_for("document.getElementById('files-message').textContent.includes("
                       f"{until!r})")
    return s.text('files-message')


def canvas_colours(s):
    """The set of 0xRRGGBB on the page's canvas."""
    return set(s.browser.evaluate('''(() => {
        const d = document.getElementById('screen').getContext('2d')
            .getImageData(0, 0, 640, 400).data;
        const seen = new Set();
        for (let i = 0; i < d.length; i += 4) seen.add(d[i] << 16 | d[i + 1] << 8 | d[i + 2]);
        return Array.from(seen); })()'''))


def test_formats(s):
    s.open()
    folder = os.path.join(s.work, 'computer')
    os.mkdir(folder)
    pattern = b'16 ' + b''.join(b'%d %d ' % ((i * 7) % 16, (i * 5) % 12) for i in range(256))
    with open(os.path.join(folder, 'art.pat'), 'wb') as f:
        f.write(pattern)
    # Pictures as patedit-png makes them: 8 pixels a cell, 1 a cell, and in other colours
    # (approximated); a grid view (no pattern's shape) and a file that is no PNG.
    subprocess.run([PATEDIT_PNG, 'art.pat', 'art.png'], cwd=folder, check=True)
    subprocess.run([PATEDIT_PNG, '--cell', '1', 'art.pat', 'small.png'], cwd=folder, check=True)
    other = ('GIMP Palette\nName: other\n' +
             ''.join(f'{(i * 53) % 256} {(i * 97) % 256} {(i * 31 + 7) % 256}\n' for i in range(16)))
    with open(os.path.join(folder, 'other.gpl'), 'w') as f:
        f.write(other)
    subprocess.run([PATEDIT_PNG, '--palette', 'other.gpl', 'art.pat', 'tinted.png'], cwd=folder,
                   check=True)
    subprocess.run([PATEDIT_PNG, '--grid', 'art.pat', 'grid.png'], cwd=folder, check=True)
    with open(os.path.join(folder, 'fake.png'), 'wb') as f:
        f.write(b'16 1 1 ')
    # 1 pixel a cell, every third pixel transparent (RGBA).
    with open(os.path.join(folder, 'clear.png'), 'wb') as f:
        f.write(square_png(16, 8, 6, b''.join(
            b'\0' + b''.join(bytes([255, 255, 85, 0 if (x + y) % 3 else 255]) for x in range(16))
            for y in range(16))))
    # Damaged pictures, refused before the browser decodes them, as patedit-png refuses
    # them: cut short inside the image data, and a CRC wrong.
    with open(os.path.join(folder, 'art.png'), 'rb') as f:
        art = f.read()
    with open(os.path.join(folder, 'cut.png'), 'wb') as f:
        f.write(art[:len(art) // 2])
    with open(os.path.join(folder, 'crc.png'), 'wb') as f:
        at = art.index(b'IDAT') + 14
        f.write(art[:at] + bytes([art[at] ^ 1]) + art[at + 1:])
    names = ['art.png', 'small.png', 'tinted.png', 'grid.png', 'fake.png', 'clear.png',
             'cut.png', 'crc.png']
    message = copy_in(s, [os.path.join(folder, n) for n in names], 'fake.png')
    for name in names:
        status, said = desktop(['--import', name, 'desktop-' + name + '.pat'], folder)
        for line in said:
            check(line + '.' in message, f'{name}: patedit-png says {line!r}; the page: {message}')
        stored = s.stored().get(name[:-4] + '.pat')
        if status == 0:
            with open(os.path.join(folder, 'desktop-' + name + '.pat'), 'rb') as f:
                check(stored == f.read(), f'{name}: the stored pattern is not patedit-png\'s')
        else:
            check(stored is None and said, f'{name}: refused by patedit-png, stored by the page')
    check('cut.png: not a readable PNG file (it ends inside its IDAT chunk).' in message and
          'crc.png: not a readable PNG file (its IDAT chunk is damaged: its CRC is wrong).' in message,
          message)
    check('approximated' in message, 'no approximated cells for tinted.png: ' + message)
    check('transparent pixels' in message, 'no transparent pixels for clear.png: ' + message)
    # The largest picture the import takes is more than the page's memory holds: refused
    # in a sentence, the editor still running.
    with open(os.path.join(folder, 'huge.png'), 'wb') as f:
        f.write(square_png(4096, 1, 0, (b'\0' + bytes(512)) * 4096))
    message = copy_in(s, [os.path.join(folder, 'huge.png')], 'huge.png')
    check('4096 x 4096 pixels, more than the page has memory for.' in message, message)
    check('huge.pat' not in s.stored(), 'a picture refused was stored')
    s.type(['Right', 'Enter'])
    s.compare(what='the editor after a picture too large for its memory')

    # A palette: the screen and the PNG downloads in its colours, as --palette gives them.
    want = {int(a) << 16 | int(b) << 8 | int(c) for a, b, c in
            (line.split()[:3] for line in other.splitlines()[2:])}
    message = copy_in(s, [os.path.join(folder, 'other.gpl')], 'other.gpl')
    check('in the colours of other.gpl' in message, message)
    s.browser.wait_for('Module.page.idle()')
    got = canvas_colours(s)
    check(got <= want and len(got) >= 2, f'the canvas in other colours: {sorted(got)}')
    # The stored art.pat is the one imported from art.png.
    with open(os.path.join(folder, 'art.pat'), 'wb') as f:
        f.write(s.stored()['art.pat'])
    _, png = download(s, 'art.pat', 'png')
    subprocess.run([PATEDIT_PNG, '--palette', 'other.gpl', 'art.pat', 'other.png'], cwd=folder,
                   check=True)
    with open(os.path.join(folder, 'other.png'), 'rb') as f:
        check(decode_indexed(png) == decode_indexed(f.read()),
              'the PNG download differs from patedit-png --palette\'s')
    s.browser.reload()
    s.browser.wait_for('window.Module && Module.page && Module.page.idle()')
    s.started()
    check(canvas_colours(s) <= want, 'the colours were not kept over a reload')
    bad = os.path.join(folder, 'bad.gpl')
    with open(bad, 'w') as f:
        f.write('GIMP Palette\n1 2 3\n')
    message = copy_in(s, [bad], 'bad.gpl')
    _, said = desktop(['--palette', 'bad.gpl', '--write-palette', 'x.gpl'], folder)
    check(said and said[0] + '.' in message, f'patedit-png says {said}; the page: {message}')
    check(canvas_colours(s) <= want, 'a refused palette changed the colours')
    # A longer palette: its first 16 colours, and the page says how many it left out.
    with open(os.path.join(folder, 'long.gpl'), 'w') as f:
        f.write(other + '1 1 1\n2 2 2\n3 3 3\n')
    message = copy_in(s, [os.path.join(folder, 'long.gpl')], 'colours of long.gpl')
    _, said = desktop(['--palette', 'long.gpl', '--write-palette', 'x.gpl'], folder)
    check(said and said[0].endswith('3 colours after them left out') and said[0] + '.' in message,
          f'patedit-png says {said}; the page: {message}')
    s.browser.wait_for('Module.page.idle()')
    check(canvas_colours(s) <= want, 'the longer palette\'s first 16 colours are not on the canvas')
    # A short palette (4 colours): the rest keep the editor's own, and the page says so.
    with open(os.path.join(folder, 'four.gpl'), 'w') as f:
        f.write('GIMP Palette\nName: greens\n15 56 15\n48 98 48\n139 172 15\n155 188 15\n')
    message = copy_in(s, [os.path.join(folder, 'four.gpl')], 'colours of four.gpl')
    _, said = desktop(['--palette', 'four.gpl', '--write-palette', 'x.gpl'], folder)
    check(said and said[0].endswith("colour numbers 4-15 keep the editor's own colours") and
          said[0] + '.' in message, f'patedit-png says {said}; the page: {message}')
    s.browser.wait_for('Module.page.idle()')
    four = {0x0F380F, 0x306230, 0x8BAC0F, 0x9BBC0F}
    own = subprocess.run([PATEDIT_PNG, '--write-palette', '-'], capture_output=True,
                         check=True).stdout.decode().splitlines()[4:]
    editors = [int(a) << 16 | int(b) << 8 | int(c) for a, b, c in (line.split()[:3] for line in own)]
    got = canvas_colours(s)
    check(len(editors) == 16 and got <= four | set(editors[4:]) and got & four,
          f'the canvas in the short palette\'s colours and the editor\'s own: {sorted(got)}')
    s.browser.evaluate("document.getElementById('default-colours').click()")
    s.browser.wait_for("document.getElementById('default-colours').hidden && Module.page.idle()")
    s.compare(what='the editor\'s colours again')

    # The C source, as patedit-png --format c writes it.
    name, source = download(s, 'art.pat', 'c')
    subprocess.run([PATEDIT_PNG, '--format', 'c', 'art.pat'], cwd=folder, check=True)
    with open(os.path.join(folder, 'art.c'), 'rb') as f:
        desktop_source = f.read()
        check(name == 'art.c' and source == desktop_source,
              f'the C source download {name} differs: {source[:300]!r} {desktop_source[:300]!r}')

    # Links: short for the editor's values, whole for any others; opening one loads the
    # pattern and stores nothing until a save.
    wide = b'16 ' + b''.join(b'%d %d ' % (i * 131 - 9000, -(i % 7)) for i in range(256))
    with open(os.path.join(folder, 'wide.pat'), 'wb') as f:
        f.write(wide)
    copy_in(s, [os.path.join(folder, 'wide.pat')], 'wide.pat')
    # The clipboard takes text from a focused page that may write to it.
    s.browser.call('Browser.grantPermissions', permissions=['clipboardReadWrite',
                                                            'clipboardSanitizedWrite'])
    s.browser.call('Emulation.setFocusEmulationEnabled', enabled=True)
    base = s.server.url('index.html')
    for file, longest in [('art.pat', 700), ('wide.pat', 1400)]:
        content = s.stored()[file]
        s.browser.evaluate("document.getElementById('files-message').textContent = ''")
        s.browser.evaluate(f'''Array.from(document.querySelectorAll('#files li'))
            .find(li => li.querySelector('span').textContent === {file!r})
            .querySelector('button').click()''')
        s.browser.wait_for("document.getElementById('files-message').textContent.includes('link')")
        link = s.browser.evaluate("document.getElementById('link').value")
        check(link.startswith(base + '#') and len(link) - len(base) - 1 <= longest,
              f'the link of {file}: {link}')
        check('on the clipboard' in s.text('files-message'), s.text('files-message'))
        check(s.browser.evaluate('navigator.clipboard.readText()', True) == link,
              'the clipboard does not hold the link shown')
        stored = s.stored()
        s.browser.navigate('about:blank')
        s.browser.navigate(link)
        s.browser.wait_for('window.Module && Module.page && Module.page.idle()')
        check(s.stored() == stored, 'opening a link stored something')
        # No file is named, not even the page's own scratch copy of the link's pattern.
        check(title(s) == 'patedit', f'the title after opening a link: {title(s)}')
        s.started()
        s.type(save_keys('again.pat'))
        check(s.stored()['again.pat'] == writer_bytes(content),
              f'{file}: the link\'s pattern saved is not the file\'s')
    damaged = link[:-30] + ('A' if link[-30] != 'A' else 'B') + link[-29:]
    for bad_link, reason in [(damaged, 'damaged'), (link[:-40], 'cut short'),
                             (base + '#hello', 'holds no pattern')]:
        s.browser.navigate('about:blank')
        s.browser.navigate(bad_link)
        s.browser.wait_for('window.Module && Module.page && Module.page.idle()')
        text = s.text('files-message')
        check('was not loaded' in text and reason in text and text.endswith('.'), text)
        s.started()
        s.compare(what='an empty editor after a damaged link')


def writer_bytes(content):
    """The pattern file the editor's writer makes of a file's cells."""
    numbers = content.split()[1:]
    return b'16 ' + b''.join(n + b' ' for n in numbers)


PAGE_SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'web', 'page')


def build_of(s):
    return s.browser.evaluate("document.querySelector('meta[name=patedit-build]').content")


def site_files():
    """The files the worker keeps, as its list names them."""
    with open(os.path.join(SITE, 'sw.js')) as f:
        return re.findall(r"['\"]([^'\"]+)['\"]: ?['\"][0-9a-f]{64}['\"]", f.read())


def wait_offline_copy(s, build):
    """Until the worker of `build` controls the page and its cache is the only one."""
    s.browser.wait_for("navigator.serviceWorker.controller !== null &&"
                       " navigator.serviceWorker.controller.state === 'activated'", 60)
    s.browser.wait_for(f"""(async () => {{
        const names = await caches.keys();
        if (names.length !== 1 || names[0] !== 'patedit-{build}') return false;
        return (await (await caches.open(names[0])).keys()).length === {len(site_files())}; }})()""", 60, True)


def open_offline(s, port):
    """Stops the server and opens the page again, as a visit without a network."""
    s.server.close()
    s.browser.navigate(f'http://127.0.0.1:{port}/index.html')
    s.browser.wait_for('window.Module && Module.page && Module.page.idle()')


def serve_site_copy(s):
    """Serves a copy of the site at one origin throughout, for a worker of its own (and
    so that a new build can be put in its place); returns the copy's folder and port."""
    site = os.path.join(s.work, 'site')
    shutil.copytree(SITE, site)
    s.server.close()
    s.server = cdp.Server(site)
    return site, s.server.port


def test_offline(s):
    site, port = serve_site_copy(s)
    s.open()
    first = build_of(s)
    check(len(first) == 16, 'the build name: ' + first)
    # Installable as an app: the manifest with its icons, and the worker.
    manifest = s.browser.call('Page.getAppManifest')
    check(not manifest.get('errors'), f'the manifest: {manifest.get("errors")}')
    parsed = s.browser.evaluate("fetch('manifest.webmanifest').then(r => r.json())", True)
    check(parsed['display'] == 'standalone' and parsed['theme_color'] and
          sorted(i['sizes'] for i in parsed['icons']) == ['192x192', '512x512'], f'{parsed}')
    for icon in parsed['icons']:
        size = s.browser.evaluate(f"""new Promise((done) => {{ const i = new Image();
            i.onload = () => done(i.naturalWidth + 'x' + i.naturalHeight);
            i.onerror = () => done('unreadable'); i.src = {icon['src']!r}; }})""", True)
        check(size == icon['sizes'], f"{icon['src']} is {size}")
        # The pixels of patedit-png's picture of the icon pattern, its data compressed (the
        # page's own encoder stores it): a few KB as served, not a hundred.
        side = int(icon['sizes'].split('x')[0])
        with open(os.path.join(site, icon['src']), 'rb') as f:
            served = f.read()
        made = os.path.join(s.work, 'icon.png')
        subprocess.run([PATEDIT_PNG, '--cell', str(side // 16), ICON, made], check=True)
        with open(made, 'rb') as f:
            check(decode_indexed(served) == decode_indexed(f.read()),
                  f"{icon['src']}: not patedit-png's picture of the icon")
        check(len(served) < 4096, f"{icon['src']}: {len(served)} bytes, its data not compressed")
    wait_offline_copy(s, first)
    errors = s.browser.call('Page.getInstallabilityErrors')['installabilityErrors']
    check(errors == [], f'not installable: {errors}')
    s.type(['Right', '4', 'z', 'Enter'] + save_keys('kept.pat'))
    check(s.listed() == ['kept.pat'], f'the list after the save: {s.listed()}')
    kept = s.stored()['kept.pat']

    open_offline(s, port)
    check(build_of(s) == first, 'offline, another build: ' + build_of(s))
    s.started()
    check(s.files == {'kept.pat': kept}, f'offline, the stored files: {list(s.files)}')
    s.type(load_keys('kept.pat') + ['Down', 'Enter'])
    s.compare(what='offline: a load and a paint')

    # A new build on the server: its script marks itself, and it is named anew.
    with open(os.path.join(site, 'patedit.js'), 'a') as f:
        f.write('\nwindow.pateditSecondBuild = true;\n')
    cdp.stamp_site(site, PAGE_SOURCES, SITE)
    s.server = cdp.Server(site, port)
    s.open()
    second = build_of(s)
    check(second != first, 'the new build has the old name')
    check(s.browser.evaluate('window.pateditSecondBuild === true'), 'the new page ran the old script')
    asked = s.browser.evaluate("performance.getEntriesByType('resource').map(e => e.name)")
    check(all(second in a for a in asked if '/patedit.' in a), f'files of another build: {asked}')
    check(s.files == {'kept.pat': kept}, f'after the update, the stored files: {list(s.files)}')
    wait_offline_copy(s, second)
    open_offline(s, port)
    check(build_of(s) == second and s.browser.evaluate('window.pateditSecondBuild === true'),
          'offline after the update: not the new build whole')
    s.started()
    check(s.files == {'kept.pat': kept}, f'offline after the update: {list(s.files)}')


def test_minified(s):
    """The site as served, minified, against the same site as written (its page, scripts
    and worker stamped without minifying, patedit.js as linked): each file shorter, and
    the page the same to the pixel and in its words, wide and stacked, every part of the
    side panel open, after the same keys."""
    written = os.path.join(s.work, 'as-written')
    shutil.copytree(SITE, written)
    shutil.copy(os.path.join(SITE + '-obj', 'cmake', 'linked', 'patedit.js'), written)
    cdp.stamp_site(written, PAGE_SOURCES, SITE, minified=False)
    for name in ('index.html', 'scripts.js', 'sw.js', 'patedit.js'):
        served, plain = (os.path.getsize(os.path.join(d, name)) for d in (SITE, written))
        check(served < plain, f'{name}: {served} bytes served, {plain} as written')
    served = s.server
    plain = cdp.Server(written)
    seen = {}
    try:
        for what, server in (('served', served), ('as written', plain)):
            s.server = server
            s.open()
            s.type(['Right', 'Down', '4', 'z', 'Enter', 'F2', 'F2'])
            s.browser.evaluate("document.querySelectorAll('details').forEach((d) => { d.open = true; })")
            views = []
            for width, height in ((1400, 2600), (700, 2800)):
                s.browser.resize(width, height)
                s.browser.wait_for(f"document.documentElement.dataset.laidOut === '{width}x{height}@1' && "
                                   "!document.documentElement.classList.contains('starting')")
                s.browser.evaluate('new Promise((done) => requestAnimationFrame(() => '
                                   'requestAnimationFrame(done)))', True)
                views.append((s.browser.screenshot(), s.browser.evaluate('document.body.innerText')))
            seen[what] = views
    finally:
        s.server = served
        plain.close()
    for (shot, words), (plain_shot, plain_words) in zip(seen['served'], seen['as written']):
        size = f'{shot[0]} x {shot[1]}'
        check(words == plain_words, f'{size}: the words differ from the page as written')
        # Chromium's raster leaves the odd edge pixel a few levels apart from one load of a
        # page to the next (seen: 7 of 3.6 M, at most 9 levels); a space or a style lost
        # moves whole rows of text.
        rows = [y for y, (a, b) in enumerate(zip(shot[2], plain_shot[2]))
                if any(max(abs((p >> k & 255) - (q >> k & 255)) for k in (0, 8, 16)) > 16
                       for p, q in zip(a, b))]
        check(shot[:2] == plain_shot[:2] and not rows,
              f'{size}: {len(rows)} rows differ from the page as written, the first {rows[:5]}')


def main():
    chromium = cdp.find_chromium()
    skipped = cdp.unrunnable(chromium, 'chromium', SITE)
    if skipped:
        print(skipped)
        return 77
    work = cdp.work_folder('web-test-')
    server = cdp.Server(SITE)
    session = None
    try:
        session = Session(work, server, chromium)
        globals()['test_' + MODE.replace('-', '_')](session)
        print(f'web.{MODE}: passed')
        return 0
    except Skip as e:
        print(f'web.{MODE}: skipped, {e}')
        return 77
    except (Failure, cdp.CdpError) as e:
        print(f'FAIL ({MODE}): {e}')
        if session:
            print('--- chromium\'s log, last lines')
            print(cdp.chromium_log(work))
        return 1
    finally:
        if session:
            session.close()
        (session.server if session else server).close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
