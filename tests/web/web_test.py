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
                       editor cannot type and files over 1 MB are refused
      random           1000 seeded random keys against the headless replay, and the
                       stored files against the replay's, byte for byte
      idle             nothing drawn and no timer fired in 5 s without keys
      browser-keys     keys the editor does not use go on to the browser; its own do not
      startup-failure  without WebAssembly or canvas the page says so in a sentence
      offline          installable; after one visit a load with the server stopped starts
                       the editor with the stored files; a new build is taken whole on
                       the next visit, the stored files kept

Exit status 77 (skipped) when chromium is missing or the page was not built. On a
failure the screenshot is kept in the current directory.
"""
import base64
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

MODE, SITE, COMPARE, PATEDIT_PNG = sys.argv[1:5]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# The presses the tests make, as (key, code, text, ctrl, virtual key code), and the key
# the desktop window gives for each on the same layout: code and character.
def press(key, code, text=None, ctrl=False, vk=0):
    return {'key': key, 'code': code, 'text': text, 'ctrl': ctrl, 'vk': vk}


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
    'ctrl+z': (press('z', 'KeyZ', ctrl=True, vk=90), (26, 0)),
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
for c in 'HKPM':
    PRESSES[c] = (press(c, 'Key' + c, c, vk=ord(c)), (ord(c), ord(c)))
for c in '0123456789':
    PRESSES[c] = (press(c, 'Digit' + c, c, vk=ord(c)), (ord(c), ord(c)))


def typed(text):
    """The presses that type `text`, one name a character."""
    return [c for c in text]


class Session:
    """One browser on the page, with the keys given to the editor running now."""

    def __init__(self, work, server, chromium, width=1400, height=900):
        self.work = work
        self.server = server
        self.chromium = chromium
        self.size = (width, height)
        self.browser = cdp.Browser(chromium, work, width, height)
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
        for name in names:
            p, key = PRESSES[name]
            self.browser.key(p)
            self.keys.append(key)
        self.browser.wait_for(f'Module.page.keysTaken === {taken + len(names)} && '
                              '(Module.page.idle() || !Module.page.running())')

    def geometry(self):
        g = self.browser.evaluate('''(() => {
            const r = document.getElementById('screen').getBoundingClientRect();
            const s = document.getElementById('stage').getBoundingClientRect();
            const d = window.devicePixelRatio;
            return [r.left * d, r.top * d, r.width * d / 640, r.height * d / 400,
                    s.width * d, s.height * d];
        })()''')
        left, top, sx, sy, sw, sh = g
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
            f.writelines(f'{c} {ch}\n' for c, ch in self.keys)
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


def download(session, name, which):
    """Clicks the stored file's .pat or PNG link and returns the bytes downloaded, and
    the name the browser saved them under."""
    folder = tempfile.mkdtemp(prefix='downloads-', dir=session.work)
    session.browser.call('Browser.setDownloadBehavior', behavior='allow', downloadPath=folder)
    index = 0 if which == 'pat' else 1
    session.browser.evaluate(f'''(() => {{
        const item = Array.from(document.querySelectorAll('#files li'))
            .find(li => li.querySelector('span').textContent === {name!r});
        item.querySelectorAll('a')[{index}].click();
    }})()''')
    deadline = time.time() + 20
    while time.time() < deadline:
        done = [f for f in os.listdir(folder) if not f.endswith('.crdownload')]
        if done:
            time.sleep(0.2)
            with open(os.path.join(folder, done[0]), 'rb') as f:
                return done[0], f.read()
        time.sleep(0.05)
    raise Failure(f'no download of {name} ({which})')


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


def test_layout(s):
    s.open()
    s.type(['Right', 'Enter', 'Down', 'z', 'Enter'])
    for width, height, dpr, scale in [(1400, 900, 1, 1), (2000, 1000, 1, 2), (1100, 800, 2, 2),
                                      (1701, 1000, 1.5, 3), (2601, 1401, 1, 3), (901, 500, 1, 1),
                                      (1500, 900, 1.25, 2)]:
        s.browser.resize(width, height, dpr)
        s.browser.wait_for(f'window.devicePixelRatio === {dpr} && window.innerWidth === {width}'
                           f' && window.innerHeight === {height}')
        time.sleep(0.2)  # the resize event runs the layout
        left, top, got, sw, sh = s.geometry()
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
    check('did not store' in s.text('files-message'), 'no message: ' + s.text('files-message'))
    s.browser.reload()
    s.browser.wait_for('window.Module && Module.page && Module.page.idle()')
    s.started()
    check(s.files == {'tile.pat': written}, f'IndexedDB after a refused save: {list(s.files)}')
    # A kana name, typed with the kana layout, saves and lists under its own name.
    s.type(save_keys('かな'))
    s.compare(what='a save under a kana name')
    check(s.listed() == ['tile.pat', 'かな'], f'the list after a kana save: {s.listed()}')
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
    s.browser.wait_for("Module.page.listFiles && document.querySelectorAll('#files li').length === 1"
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
    check('cannot type' in message and 'larger than 1 MB' in message, 'the refusals: ' + message)
    check(message.count('was not copied') == 3, 'the refusals: ' + message)
    check(len(s.listed()) == 3, f'a refused file was stored: {s.listed()}')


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
    time.sleep(5)
    after = s.browser.evaluate('[pateditIdle.timers, Module.page.framesDrawn]')
    check(after == before, f'timers and frames over 5 s idle: {before} then {after}')
    check(before[1] == 3, f'frames for the start and two keys: {before[1]}')
    s.compare(what='after the idle time')


def test_browser_keys(s):
    s.open()
    # Dispatched as the browser would; whether the page kept each from the browser.
    cases = [
        ('ArrowUp', 'ArrowUp', False, True), ('Enter', 'Enter', False, True),
        ('Backspace', 'Backspace', False, True), ('a', 'KeyA', False, True),
        ('h', 'KeyH', True, True), ('z', 'KeyZ', True, True), (' ', 'Space', False, True),
        ('F11', 'F11', False, True),
        ('r', 'KeyR', True, False), ('t', 'KeyT', True, False), ('=', 'Equal', True, False),
        ('-', 'Minus', True, False), ('0', 'Digit0', True, False), ('F5', 'F5', False, False),
        ('Tab', 'Tab', False, False), ('PageDown', 'PageDown', False, False),
        ('Shift', 'ShiftLeft', False, False), ('F1', 'F1', False, False),
    ]
    for key, code, ctrl, kept in cases:
        got = s.browser.evaluate(f'''(() => {{
            const e = new KeyboardEvent('keydown', {{key: {key!r}, code: {code!r},
                ctrlKey: {str(ctrl).lower()}, cancelable: true, bubbles: true}});
            document.body.dispatchEvent(e); return e.defaultPrevented; }})()''')
        check(got == kept, f'{"Ctrl+" if ctrl else ""}{key}: kept from the browser {got}, '
                           f'should be {kept}')
    # F11 toggled full screen rather than reaching the editor; leave it.
    s.browser.evaluate('document.fullscreenElement && document.exitFullscreen()', True)
    # The keys dispatched went to the editor as the desktop gives them.
    for name, (p, (code, ch)) in PRESSES.items():
        got = s.browser.evaluate(f'''(() => {{
            const sp = stackSave();
            const str = (t) => {{ const n = lengthBytesUTF8(t) + 1, a = stackAlloc(n);
                                 stringToUTF8(t, a, n); return a; }};
            const k = Module._patedit_key(str({p["code"]!r}), {1 if p["ctrl"] else 0}, 0,
                                          str({p["key"]!r}));
            stackRestore(sp); return k; }})()''')
        check(got == (code | ch << 8), f'{name}: the page gives {got & 255}/{got >> 8}, '
                                        f'the desktop {code}/{ch}')


def test_startup_failure(s):
    for probe, sentence in [
            ('delete window.WebAssembly;', 'it has no WebAssembly'),
            ('WebAssembly.validate = function () { return false; };',
             'its WebAssembly is too old'),
            ('HTMLCanvasElement.prototype.getContext = function () { return null; };',
             'it cannot draw on a canvas')]:
        ident = s.browser.call('Page.addScriptToEvaluateOnNewDocument', source=probe)['identifier']
        s.browser.navigate(s.server.url('index.html'))
        time.sleep(0.5)
        check(s.visible('failure'), 'no failure sentence for: ' + probe)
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


PAGE_SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'web', 'page')


def build_of(s):
    return s.browser.evaluate("document.querySelector('meta[name=patedit-build]').content")


def wait_offline_copy(s, build):
    """Until the worker of `build` controls the page and its cache is the only one."""
    s.browser.wait_for("navigator.serviceWorker.controller !== null &&"
                       " navigator.serviceWorker.controller.state === 'activated'", 60)
    s.browser.wait_for(f"""(async () => {{
        const names = await caches.keys();
        if (names.length !== 1 || names[0] !== 'patedit-{build}') return false;
        return (await (await caches.open(names[0])).keys()).length === 6; }})()""", 60, True)


def open_offline(s, port):
    """Stops the server and opens the page again, as a visit without a network."""
    s.server.close()
    s.browser.navigate(f'http://127.0.0.1:{port}/index.html')
    s.browser.wait_for('window.Module && Module.page && Module.page.idle()')


def test_offline(s):
    # A copy of the site, served at one origin throughout, so that a new build can be
    # put in its place.
    site = os.path.join(s.work, 'site')
    shutil.copytree(SITE, site)
    s.server.close()
    s.server = cdp.Server(site)
    port = s.server.port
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
    subprocess.run(['cmake', f'-DSITE={site}', f'-DPAGE={PAGE_SOURCES}', '-P',
                    os.path.join(PAGE_SOURCES, '..', 'stamp_site.cmake')], check=True)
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


def main():
    chromium = cdp.find_chromium()
    if not chromium:
        print('chromium is not installed: skipped')
        return 77
    if not os.path.exists(os.path.join(SITE, 'patedit.wasm')):
        print(f'the page is not built in {SITE}: skipped')
        return 77
    # The browser's profile, the screenshots and the replays: under the tests' scratch
    # folder when CTest gives one.
    scratch = os.environ.get('PATEDIT_SCRATCH')
    if scratch:
        os.makedirs(scratch, exist_ok=True)
    work = tempfile.mkdtemp(prefix='web-test-', dir=scratch)
    server = cdp.Server(SITE)
    session = None
    try:
        session = Session(work, server, chromium)
        globals()['test_' + MODE.replace('-', '_')](session)
        print(f'web.{MODE}: passed')
        return 0
    except (Failure, cdp.CdpError) as e:
        print(f'FAIL ({MODE}): {e}')
        return 1
    finally:
        if session:
            session.close()
        (session.server if session else server).close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
