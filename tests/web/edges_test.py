#!/usr/bin/python3
"""The page at its edges: a network that stalls, links opened while it is open, names
it cannot store, damaged pictures, the PNG download's sizes, the accessibility audit.
Headless chromium over the DevTools protocol, as web_test.py drives it (whose
sessions, presses and comparison with the headless render this uses).

    edges_test.py MODE SITE WEB_COMPARE PATEDIT_PNG

MODE  stalled  after one visit, a server that takes the connection and never answers
               still gets the stored build's page (the worker waits 3 s for it); a
               deeper path (/a/b) gets the page with its scripts, online and offline
      links    a link opened while the page is open (hashchange) loads its pattern as
               at the start, after asking when the pattern is unsaved; a damaged one
               says why and changes nothing; after Esc it starts an editor
      names    names with characters the editor cannot store, typed (keys, an input
               method's or a paste's text) or copied in, are refused in a sentence
               naming them and nothing is changed; a picture named x.pat is stored as
               x.pat, asking before it replaces one
      png-sizes  the PNG download at each cell size (1, 4, 8, 16 px) and tiling (1 x 1,
               3 x 3) the page offers: the image patedit-png --cell and --tile make
      axe      axe-core (WCAG 2.2 A and AA, best practice) finds nothing at the start,
               at the name line and with a stored file, on a desktop and on a phone;
               skipped without axe-core in $PATEDIT_NPM_TOOLS (scripts/npm_tools.sh)
"""
import os
import socket
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import web_test  # noqa: E402
from web_test import check, save_keys, within  # noqa: E402

MODE, SITE = sys.argv[1:3]
MODES = ('stalled', 'links', 'names', 'png-sizes', 'axe')


class Silent:
    """A server socket at 127.0.0.1:`port` that takes every connection and never
    answers, as a captive portal or a dead proxy does; the connections are held open
    until close()."""

    def __init__(self, port):
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(('127.0.0.1', port))
        self.sock.listen(64)
        self.held = []
        self.got = []  # the bytes of each connection
        self.thread = threading.Thread(target=self._take, daemon=True)
        self.thread.start()

    def _take(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return  # closed
            self.held.append(conn)
            self.got.append(bytearray())
            threading.Thread(target=self._read, args=(conn, self.got[-1]), daemon=True).start()

    @staticmethod
    def _read(conn, into):
        while True:
            try:
                data = conn.recv(4096)
            except OSError:
                return
            if not data:
                return
            into += data

    def requests(self):
        """The first line of each request the server was sent."""
        return [bytes(b).split(b'\r\n', 1)[0].decode('latin-1') for b in self.got if b]

    def close(self):
        # shutdown() wakes the accept() above; close() alone would leave it blocked.
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.sock.close()
        self.thread.join(10)
        for conn in self.held:
            conn.close()


def page_up(s):
    """Waits until the page's editor waits for keys, and says where the page is."""
    s.browser.wait_for('window.Module && Module.page && Module.page.idle()', 30)
    return s.browser.evaluate('location.pathname + location.hash')


def test_stalled(s):
    site, port = web_test.serve_site_copy(s)
    s.open()
    build = web_test.build_of(s)
    web_test.wait_offline_copy(s, build)
    s.type(['Right', 'Enter'] + save_keys('kept.pat'))
    kept = s.stored()['kept.pat']

    s.server.close()
    silent = Silent(port)
    try:
        s.browser.navigate(f'http://127.0.0.1:{port}/index.html')
        where = page_up(s)
        check(where == '/index.html', f'with the server silent, the page is at {where}')
        check(web_test.build_of(s) == build, 'with the server silent: another build')
        # The server had the page's request, and the page came from the worker's store.
        asked = within(silent.requests, lambda r: any(t.startswith('GET /index.html ') for t in r))
        check(any(t.startswith('GET /index.html ') for t in asked), f'the silent server had {asked}')
        delivered = s.browser.evaluate("performance.getEntriesByType('navigation')[0].deliveryType")
        check(delivered == 'cache-storage', f'the page came as {delivered!r}, not from the store')
        s.started()
        check(s.files == {'kept.pat': kept}, f'with the server silent, the files: {list(s.files)}')
        s.type(['Down', 'Enter'])
        s.compare(what='the stored build, the server silent')
    finally:
        silent.close()
    s.server = cdp.Server(site, port)

    # Online, a deeper path and a link's fragment there: the page at the site's root.
    s.browser.navigate(f'http://127.0.0.1:{port}/a/b#p1nothing')
    where = page_up(s)
    check(where == '/#p1nothing', f'online, /a/b#p1nothing ended at {where}')
    check('link' in s.text('files-message'), f'the link was not read: {s.text("files-message")}')

    s.server.close()
    # No server at all: a deeper path gets the page, whose scripts load from the store.
    s.browser.navigate(f'http://127.0.0.1:{port}/a/b')
    where = page_up(s)
    check(where == '/', f'offline, /a/b ended at {where}')
    check(s.browser.evaluate("typeof Module.pageFormats === 'object'"), 'offline at /a/b: no scripts')
    s.started()
    check(s.files == {'kept.pat': kept}, f'offline at /a/b, the files: {list(s.files)}')
    s.server = cdp.Server(site, port)  # for main() to close


def link_of(s, name):
    """The link fragment (with its '#') of the stored file `name`, as "Copy a link" makes it."""
    return '#' + s.browser.evaluate(
        f"(() => {{ const name = {name!r}; const n = lengthBytesUTF8(name) + 1;"
        " const p = Module._malloc(n); stringToUTF8(name, p, n); const at = Module._patedit_link(p);"
        " Module._free(p); const t = UTF8ToString(at); Module._free(at); return t; })()")


def open_link(s, fragment, said):
    """Opens the link `fragment` in the open page, as a click on a link to it does, and
    waits until the page says `said` (or, for None, an editor waits for keys anew)."""
    s.browser.evaluate("document.getElementById('files-message').textContent = 'waiting'")
    before = s.browser.evaluate('Module.page.keysTaken')
    s.browser.evaluate(f'location.hash = {fragment!r}')
    if said is None:
        s.browser.wait_for("document.getElementById('files-message').textContent === '' && "
                           "Module.page.running() && Module.page.idle()")
        s.started()
    else:
        s.browser.wait_for(f"document.getElementById('files-message').textContent.includes({said!r})")
    check(s.browser.evaluate('Module.page.keysTaken') == before, 'opening a link took a key')


def test_links(s):
    s.open()
    s.type(['Right', '4', 'z', 'Enter'] + save_keys('a.pat') + ['Down', '6', 'Enter'] +
           save_keys('b.pat'))
    a, b = s.stored()['a.pat'], s.stored()['b.pat']
    link_a, link_b = link_of(s, 'a.pat'), link_of(s, 'b.pat')
    asked = []

    def answer(yes):
        def on_dialog(params):
            asked.append(params['type'])
            return yes
        s.browser.on_dialog = on_dialog
    # Unsaved changes: the page asks; "no" keeps the editor and its pattern as they were.
    s.type(['Left', 'Enter'])
    check(web_test.title(s) == 'patedit \u2014 *b.pat', f'unsaved: {web_test.title(s)}')
    answer(False)
    open_link(s, link_a, 'with its changes stays')
    check(asked == ['confirm'], f'the questions asked: {asked}')
    check(web_test.title(s) == 'patedit \u2014 *b.pat', f'after "no": {web_test.title(s)}')
    s.type(['Up', 'Enter'])
    s.compare(what='the editor after "no" to a link')
    # A damaged link says why and asks nothing.
    open_link(s, '#hello', 'holds no pattern')
    check(asked == ['confirm'], f'a damaged link asked: {asked}')
    s.compare(what='the editor after a damaged link')
    # "yes": an editor with the link's pattern, no file named, nothing stored.
    answer(True)
    stored = s.stored()
    open_link(s, link_a, None)
    check(asked == ['confirm'] * 2, f'the questions asked: {asked}')
    check(web_test.title(s) == 'patedit', f'the link opened: {web_test.title(s)}')
    check(s.stored() == stored, 'opening a link stored something')
    s.type(save_keys('again.pat'))
    check(s.stored()['again.pat'] == a, 'the link\'s pattern is not a.pat\'s')
    # Nothing unsaved: no question.
    open_link(s, link_b, None)
    check(asked == ['confirm'] * 2, f'a saved pattern asked: {asked}')
    s.type(['Right'] + save_keys('again.pat') + ['y'])
    check(s.stored()['again.pat'] == b, 'the second link\'s pattern is not b.pat\'s')
    # After Esc the link starts an editor of its own.
    s.type(['Escape'])
    s.browser.wait_for("!document.getElementById('ended').hidden")
    open_link(s, link_a, None)
    check(s.browser.evaluate("document.getElementById('ended').hidden"), 'the end is still shown')
    s.type(save_keys('third.pat'))
    check(s.stored()['third.pat'] == a, 'after Esc, the link\'s pattern is not a.pat\'s')


def message(s):
    return s.text('files-message')


def copy_in(s, name, data):
    """The page's message after `data` is copied in as the file `name`, as a drop gives
    it (a File of any name, a NUL in it too, which no real file system gives)."""
    s.browser.evaluate("document.getElementById('files-message').textContent = ''")
    s.browser.evaluate(f"(Module.page.copyIn([new File([new Uint8Array({list(data)})], "
                       f"{name!r})]), 0)")
    s.browser.wait_for("document.getElementById('files-message').textContent !== ''")
    return message(s)


def shown_at_name(s):
    """The refusal shown under the name field, if it is there and in sight (inside the
    window and the side panel's scrolled view), else None."""
    return s.browser.evaluate('''(() => {
        const line = document.getElementById('name-message');
        if (line.hidden) return null;
        const r = line.getBoundingClientRect(), side = document.getElementById('side').getBoundingClientRect();
        const inside = r.height > 0 && r.top >= Math.max(0, side.top) &&
            r.bottom <= Math.min(innerHeight, side.bottom);
        return inside ? line.textContent : 'out of sight: ' + line.textContent;
    })()''')


def test_names(s):
    s.open()
    pattern = b'16 ' + b'3 1 ' * 256
    # Names copied in: the sentence names what the editor cannot store; nothing stored.
    cut = "its name has characters the editor cannot store in a name: "
    for name, said in [
            ('x\U0001F600y.pat', cut + '\U0001F600 (U+1F600).'),
            ('a\u200fb\u202e.pat', cut + 'U+200F, U+202E.'),
            ('a\0b.pat', cut + 'U+0000.'),
            ('\U0001F600\u00e9\U0001F600.pat', cut + '\U0001F600 (U+1F600), \u00e9 (U+00E9).'),
            ('q' * 10000, 'its name is longer than the editor\'s 199 bytes (it has 10000).'),
    ]:
        got = copy_in(s, name, pattern)
        check(got == name + ' was not copied: ' + said, f'{name[:20]!r}: {got[:300]}')
        check(s.stored() == {}, f'{name[:20]!r} was stored: {list(s.stored())}')

    # Text the name line cannot store, as an input method, a soft keyboard or a paste
    # commits it: refused whole, the line as it was.
    s.type(['Right', 'Enter', 's', 'y', 'a'])
    s.browser.wait_for("document.activeElement === document.getElementById('name-field')")
    for text, said in [
            ('x\U0001F600y', 'the editor cannot store \U0001F600 (U+1F600) in a name.'),
            ('\u200f', 'the editor cannot store U+200F in a name.'),
            ('b\u200eb', 'the editor cannot store U+200E in a name.'),
            ('q' * 10000, 'it is 10000 bytes long, and a name holds 199.'),
    ]:
        s.browser.evaluate("document.getElementById('files-message').textContent = ''")
        taken = s.browser.evaluate('Module.page.keysTaken')
        s.browser.call('Input.insertText', text=text)
        s.browser.wait_for("document.getElementById('files-message').textContent !== ''")
        got = message(s)
        check(got == 'The text typed was not taken: ' + said, f'{text[:20]!r}: {got[:300]}')
        check(s.browser.evaluate('Module.page.keysTaken') == taken, f'{text[:20]!r}: a key was taken')
        check(shown_at_name(s) == got, f'{text[:20]!r}: under the name field: {shown_at_name(s)!r}')
    # A NUL, which no input method gives, through the page's own way in.
    s.browser.evaluate("document.getElementById('files-message').textContent = ''")
    s.browser.evaluate("Module.page.typed('b\\0b')")
    check(message(s) == 'The text typed was not taken: the editor cannot store U+0000 in a name.',
          message(s))
    # Key presses: the key it cannot store is said so; the others go to the line.
    s.browser.evaluate("document.getElementById('files-message').textContent = ''")
    emoji = {'key': '\U0001F600', 'code': '', 'text': '\U0001F600'}
    s.browser.key(emoji)
    s.browser.wait_for("document.getElementById('files-message').textContent !== ''")
    check(message(s) == 'The key typed was not taken: the editor cannot store \U0001F600 (U+1F600) '
          'in a name.', message(s))
    check(shown_at_name(s) == message(s), f'under the name field: {shown_at_name(s)!r}')
    s.type(['.', 'p', 'a', 't'])
    check(shown_at_name(s) is None, 'the refusal stayed under the name field after a key taken')
    s.compare(what='the name line after the refusals')
    s.type(['Enter'])
    check(list(s.stored()) == ['a.pat'], f'stored: {list(s.stored())}')

    # A picture named x.pat: stored as x.pat, replacing one only after a yes.
    with open(web_test.ICON, 'rb') as f:
        icon = f.read()
    folder = os.path.join(s.work, 'pictures')
    os.mkdir(folder)
    with open(os.path.join(folder, 'icon.pat'), 'wb') as f:
        f.write(icon)
    subprocess.run([web_test.PATEDIT_PNG, 'icon.pat', 'icon.png'], cwd=folder, check=True)
    with open(os.path.join(folder, 'icon.png'), 'rb') as f:
        picture = f.read()
    asked = []
    for answer, want in [(None, icon), (False, icon), (True, b'16 ' + b'3 1 ' * 256)]:
        if answer is not None:
            s.browser.on_dialog = lambda params, yes=answer: asked.append(params['message']) or yes
        got = copy_in(s, 'x.pat', picture if answer is None else pattern)
        stored = s.stored()
        check(sorted(stored) == ['a.pat', 'x.pat'], f'after {answer}: {list(stored)}; {got}')
        check(web_test.writer_bytes(stored['x.pat']) == web_test.writer_bytes(want),
              f'after {answer}: x.pat holds {stored["x.pat"][:40]!r}; {got}')
    check(len(asked) == 2 and all('x.pat is stored already' in a for a in asked), f'{asked}')
    # A picture over a stored pattern of its name is asked about too.
    asked.clear()
    s.browser.on_dialog = lambda params: asked.append(params['message']) or True
    got = copy_in(s, 'x.pat', picture)
    check(len(asked) == 1 and web_test.writer_bytes(s.stored()['x.pat']) == web_test.writer_bytes(icon),
          f'the picture over x.pat: {asked}; {got}')


def test_png_sizes(s):
    s.open()
    folder = os.path.join(s.work, 'computer')
    os.mkdir(folder)
    # Every colour and style, so that each cell size draws the styles' bitmaps apart.
    pattern = b'16 ' + b''.join(b'%d %d ' % ((i * 7) % 16, (i * 5) % 13) for i in range(256))
    with open(os.path.join(folder, 'art.pat'), 'wb') as f:
        f.write(pattern)
    copy_in(s, 'art.pat', pattern)
    offered = s.browser.evaluate("[...document.querySelectorAll('#png-cell option, #png-tile option')]"
                                 ".map(o => o.value)")
    check(offered == ['1', '4', '8', '16', '1', '3'], f'the sizes offered: {offered}')
    for cell in (1, 4, 8, 16):
        for tiles in (1, 3):
            s.browser.evaluate(f"document.getElementById('png-cell').value = '{cell}';"
                               f"document.getElementById('png-tile').value = '{tiles}'")
            name, png = web_test.download(s, 'art.pat', 'png')
            made = f'art-{cell}-{tiles}.png'
            subprocess.run([web_test.PATEDIT_PNG, '--cell', str(cell), '--tile', str(tiles),
                            'art.pat', made], cwd=folder, check=True)
            with open(os.path.join(folder, made), 'rb') as f:
                want = web_test.decode_indexed(f.read())
            got = web_test.decode_indexed(png)
            check(name == 'art.png', f'the download is named {name}')
            check(got[:2] == (16 * cell * tiles,) * 2 and got == want,
                  f'--cell {cell} --tile {tiles}: the download is {got[:2]}, not patedit-png\'s '
                  f'{want[:2]}' + ('' if got[:2] != want[:2] else ' (its pixels differ)'))


# The rules axe-core runs: WCAG 2.0 to 2.2, levels A and AA, and its best practice.
AXE_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22a', 'wcag22aa', 'best-practice']


def axe_violations(s, source):
    """What axe-core finds on the page as it is now, in words, one line a rule."""
    s.browser.evaluate(source)
    found = s.browser.evaluate(f"""axe.run(document, {{runOnly: {{type: 'tag', values: {AXE_TAGS}}},
        resultTypes: ['violations']}}).then(r => r.violations.map(v => v.id + ' (' + v.impact +
        '): ' + v.help + ': ' + v.nodes.map(n => n.target.join(' ')).join(', ')))""", True)
    return found


def test_axe(s):
    tools = os.environ.get('PATEDIT_NPM_TOOLS', '')
    path = os.path.join(tools, 'node_modules', 'axe-core', 'axe.min.js')
    if not os.path.exists(path):
        raise web_test.Skip(f'axe-core is not installed in {tools or "$PATEDIT_NPM_TOOLS"} '
                            '(scripts/npm_tools.sh FOLDER axe-core installs it)')
    with open(path, encoding='utf-8') as f:
        source = f.read()
    version = s.browser.evaluate(source + '; axe.version')
    for device, (width, height, dpr, mobile) in [('desktop', (1400, 900, 1, False)),
                                                 ('phone', (390, 844, 3, True))]:
        # A browser of its own each time, nothing stored, with the pointer of a finger
        # from the start on a phone.
        s.browser.close()
        s.browser = cdp.Browser(s.chromium, s.work, width, height)
        s.browser.call('Emulation.setTouchEmulationEnabled', enabled=mobile, maxTouchPoints=5)
        s.browser.call('Emulation.setDeviceMetricsOverride', width=width, height=height,
                       deviceScaleFactor=dpr, mobile=mobile)
        s.open()
        check(s.browser.evaluate(f'innerWidth === {width}'), f'{device}: not {width} wide')
        for state, keys in [('at the start', []), ('at the name line', ['s', 'y', 'a']),
                            ('with a stored file', ['Enter'])]:
            s.type(keys)
            found = axe_violations(s, source)
            check(not found, f'axe-core {version}, {device}, {state}:\n' + '\n'.join(found))
        check(list(s.stored()) == ['a'], f'{device}: the file was not stored: {list(s.stored())}')


if __name__ == '__main__':
    web_test.MODE = MODE
    web_test.__dict__.update({'test_' + m.replace('-', '_'): globals()['test_' + m.replace('-', '_')]
                              for m in MODES})
    sys.exit(web_test.main())
