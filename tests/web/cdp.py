"""Headless chromium driven over the DevTools protocol, and the page served to it.

Debian's chromium and python3-websocket; nothing is downloaded. Used by the page's
tests and by its benchmark.
"""
import base64
import functools
import http.server
import json
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import urllib.request
import zlib

import websocket

CHROMIUM_FLAGS = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update',
                  '--disable-sync', '--remote-debugging-port=0', '--hide-scrollbars',
                  '--mute-audio', '--disable-extensions', '--no-default-browser-check']


# The variable that marks every process a browser of these tests starts, and all that
# those start in turn, by the browser's profile.
BROWSER_MARK = 'PATEDIT_BROWSER_PROFILE'


# Chromium's singleton socket, in a folder of its own in TMPDIR: a socket's path has
# at most 107 bytes.
SINGLETON_SOCKET = 'org.chromium.Chromium.XXXXXX/SingletonSocket'


def browser_temporary(profile):
    """A folder of the browser's own for its temporary files, as short a path as can be
    had: in the tests' scratch folder when CTest gives one, else beside the profile;
    only when even that is too long for chromium's socket (a very deep checkout), one
    in the system's temporary folder. Stop() removes it."""
    folder = tempfile.mkdtemp(prefix='t',
                              dir=os.environ.get('PATEDIT_SCRATCH') or os.path.dirname(profile))
    if len(os.path.join(folder, SINGLETON_SOCKET).encode()) <= 107:
        return folder
    os.rmdir(folder)
    return tempfile.mkdtemp(prefix='patedit-browser-')


def browser_env(profile, temporary, **extra):
    """The environment a browser runs in, so that it leaves nothing behind: its
    temporary files (chromium's org.chromium.Chromium.* folders, firefox's) in
    `temporary`; no session bus (with DISPLAY set and none running, libdbus starts one,
    dbus-launch --autolaunch and a dbus-daemon, that outlives the browser) and no
    display, which a headless browser needs not; and the mark left_running() finds."""
    env = {k: v for k, v in os.environ.items()
           if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'DBUS_SESSION_BUS_ADDRESS')}
    env.update(TMPDIR=temporary, DBUS_SESSION_BUS_ADDRESS='disabled:', **extra)
    env[BROWSER_MARK] = profile
    return env


def left_running(profile):
    """The processes still running that the browser of `profile` started, or its own
    children did, as `pid command` lines."""
    mark = (BROWSER_MARK + '=' + profile).encode() + b'\0'
    found = []
    for pid in filter(str.isdigit, os.listdir('/proc')):
        try:
            with open(f'/proc/{pid}/environ', 'rb') as f:
                environ = f.read()
            with open(f'/proc/{pid}/cmdline', 'rb') as f:
                command = f.read().replace(b'\0', b' ').decode('utf-8', 'replace').strip()
        except OSError:
            continue  # ended meanwhile, or not ours to read
        if (b'\0' + environ).find(b'\0' + mark) >= 0:
            found.append(f'{pid} {command}')
    return found


def stop(proc, profile, temporary, error):
    """Ends a browser (asked to, then made to after 10 s), waits for all it started to
    end and removes its temporary folder; raises `error` naming what is still running
    after 10 s more, which is then made to end."""
    proc.terminate()
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    left = poll(lambda: left_running(profile), lambda found: not found, 10)
    shutil.rmtree(temporary, ignore_errors=True)
    if left:
        for line in left:
            try:
                os.kill(int(line.split()[0]), signal.SIGKILL)
            except OSError:
                pass
        raise error('the browser left running: ' + '; '.join(left))


def chromium_log(work, lines=200):
    """The last lines of what the browsers started in `work` wrote, for a failure's
    message: `work` is a scratch folder, gone once the test ends."""
    try:
        with open(os.path.join(work, 'chromium.log'), 'rb') as f:
            text = f.read().decode('utf-8', 'replace')
    except OSError as e:
        return f'(no log: {e.strerror})'
    return '\n'.join(text.splitlines()[-lines:]) or '(empty)'


def find_program(*names):
    """The first of `names` found on PATH, or None."""
    return next((path for path in map(shutil.which, names) if path), None)


STAMP_SITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'web',
                          'stamp_site.cmake')


def stamp_site(site, page, built, minified=True):
    """Names the site in `site` by its build again, its index.html and worker written from
    the page's sources in `page` (a copy changed, or another build's), with the picture
    of the starting screen that the build of the site `built` drew (beside it, in
    scripts/web.sh's folder of the build's other files); not `minified`, as they are
    written."""
    start = os.path.join(os.path.abspath(built) + '-obj', 'cmake', 'start_screen.js')
    # Minified as the build minifies it, where emscripten is there.
    terser = os.path.realpath(shutil.which('emcc') or '/nonexistent')
    terser = os.path.join(os.path.dirname(terser), 'third_party', 'terser', 'terser.js')
    node = shutil.which('node') or shutil.which('nodejs')
    minify = [f'-DNODE={node}', f'-DTERSER={terser}'] if node and os.path.exists(terser) else []
    if not minified:
        minify = []
    subprocess.run(['cmake', f'-DSITE={site}', f'-DPAGE={page}', f'-DSTART={start}', *minify, '-P',
                    STAMP_SITE], check=True)


def find_chromium():
    return find_program('chromium', 'chromium-browser')


def poll(get, good, timeout, passing=()):
    """Calls get() until good() holds of what it gives, for at most `timeout` seconds, and
    returns what it gave last. An exception of a type in `passing` counts as not yet,
    until the deadline, when it is raised again. The one wait of the browser drivers and
    the page's tests: for a condition, never for a fixed time."""
    deadline = time.time() + timeout
    while True:
        try:
            value = get()
            if good(value) or time.time() > deadline:
                return value
        except passing:
            if time.time() > deadline:
                raise
        time.sleep(0.02)  # between two looks


def wait_until(ready, what, timeout, error):
    """Asks `ready` until it gives a true value, and returns it; raises `error` after
    `timeout` seconds."""
    value = poll(ready, bool, timeout)
    if not value:
        raise error('timed out waiting for ' + what)
    return value


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript'}

    def log_message(self, *args):
        pass

    def do_GET(self):
        # A file held back (Server.hold) is answered once it is let go.
        for name, gate in list(self.server.held.items()):
            if self.path.split('?')[0].lstrip('/') == name:
                gate.wait()
        super().do_GET()


class Server:
    """A folder served at 127.0.0.1 on a free port (or `port`: the same origin as a
    server before it), in a thread of this process."""

    def __init__(self, folder, port=0):
        handler = functools.partial(_Handler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
        self.httpd.held = {}
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path=''):
        return f'http://127.0.0.1:{self.port}/{path}'

    def hold(self, name):
        """Keeps the answer for the file `name` (its query aside) until let_go(name)."""
        self.httpd.held[name] = threading.Event()

    def let_go(self, name):
        self.httpd.held.pop(name).set()

    def close(self):
        for name in list(self.httpd.held):
            self.let_go(name)
        self.httpd.shutdown()
        self.httpd.server_close()


class CdpError(Exception):
    pass


class Browser:
    """One headless chromium with a fresh profile, and one page in it."""

    def __init__(self, chromium, work, width=1400, height=900, profile=None):
        """`profile`: a profile folder of an earlier browser, to start it again."""
        self.work = work
        self.profile = profile or tempfile.mkdtemp(prefix='profile-', dir=work)
        port_file = os.path.join(self.profile, 'DevToolsActivePort')
        if os.path.exists(port_file):
            os.remove(port_file)
        flags = CHROMIUM_FLAGS + [f'--user-data-dir={self.profile}',
                                  f'--window-size={width},{height}']
        if os.geteuid() == 0:
            flags.append('--no-sandbox')  # chromium refuses root without it
        # One log for every browser started in `work`, so a restart keeps the lines before.
        self.log = open(os.path.join(work, 'chromium.log'), 'ab')
        self.temporary = browser_temporary(self.profile)
        self.proc = subprocess.Popen([chromium] + flags + ['about:blank'],
                                     stdout=self.log, stderr=self.log,
                                     env=browser_env(self.profile, self.temporary))

        def listening():
            if self.proc.poll() is not None:
                raise CdpError('it ended')
            return os.path.exists(port_file) and open(port_file).read().count('\n') >= 1
        try:
            wait_until(listening, 'chromium to start', 30, CdpError)
        except CdpError as e:
            raise CdpError(f'chromium did not start ({e}); its log:\n' + chromium_log(work))
        self.port = int(open(port_file).read().split('\n')[0])
        # The singleton socket, which chromium puts in a folder of TMPDIR, must be in the
        # browser's own temporary folder, not left in the system's.
        socket_link = os.path.join(self.profile, 'SingletonSocket')
        if os.path.islink(socket_link) and not os.readlink(socket_link).startswith(
                os.path.join(self.temporary, '')):
            stop(self.proc, self.profile, self.temporary, CdpError)
            raise CdpError('chromium made its singleton socket outside its temporary folder: ' +
                           os.readlink(socket_link))
        self._attach(next(t for t in self._targets() if t['type'] == 'page'), width, height)

    def _targets(self):
        return json.load(urllib.request.urlopen(f'http://127.0.0.1:{self.port}/json/list'))

    def _attach(self, target, width, height):
        self.target_id = target['id']
        self.ws = websocket.create_connection(target['webSocketDebuggerUrl'], timeout=60,
                                              suppress_origin=True)
        self.next_id = 0
        self.methods = {}  # the method of each call sent and not yet answered, by its id
        self.events = []
        # Answers a JavaScript dialog (confirm) as it opens: a function of the event's
        # parameters, true to accept. The dialogs are kept in `dialogs`.
        self.on_dialog = None
        self.dialogs = []
        self.call('Page.enable')
        self.call('Runtime.enable')
        self.resize(width, height)

    def new_tab(self, width=1400, height=900):
        """Another page of this browser (a second tab), on about:blank."""
        target_id = self.call('Target.createTarget', url='about:blank')['targetId']
        return Tab(self, next(t for t in self._targets() if t['id'] == target_id), width, height)

    def call(self, method, **params):
        return self.result(self.send(method, **params))

    def send(self, method, **params):
        """Sends a call without waiting for its result; result() waits for it."""
        self.next_id += 1
        self.methods[self.next_id] = method
        self.ws.send(json.dumps({'id': self.next_id, 'method': method, 'params': params}))
        return self.next_id

    def result(self, my_id):
        while True:
            message = json.loads(self.ws.recv())
            if message.get('id') == my_id:
                method = self.methods.pop(my_id, 'a call')
                if 'error' in message:
                    raise CdpError(f'{method}: {message["error"]}')
                return message.get('result', {})
            if 'method' in message:
                self._event(message)

    def _event(self, message):
        # The page's question before it is left with unsaved changes is answered
        # "leave" unless on_dialog answers it: a reload or navigation goes on.
        leaving = message.get('params', {}).get('type') == 'beforeunload'
        if message['method'] == 'Page.javascriptDialogOpening' and (self.on_dialog or leaving):
            self.dialogs.append(message['params'])
            answer = self.on_dialog(message['params']) if self.on_dialog else True
            self.next_id += 1
            self.ws.send(json.dumps({'id': self.next_id, 'method': 'Page.handleJavaScriptDialog',
                                     'params': {'accept': bool(answer)}}))
            return
        self.events.append(message)

    def wait_event(self, method, timeout=30):
        deadline = time.time() + timeout
        while True:
            for i, e in enumerate(self.events):
                if e['method'] == method:
                    return self.events.pop(i)
            if time.time() > deadline:
                raise CdpError('no ' + method)
            self.ws.settimeout(max(0.05, deadline - time.time()))
            try:
                message = json.loads(self.ws.recv())
            except websocket.WebSocketTimeoutException:
                continue
            finally:
                self.ws.settimeout(60)
            if 'method' in message:
                self._event(message)

    def resize(self, width, height, scale=1):
        self.call('Emulation.setDeviceMetricsOverride', width=width, height=height,
                  deviceScaleFactor=scale, mobile=False)

    def evaluate(self, expression, await_promise=False):
        result = self.call('Runtime.evaluate', expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if 'exceptionDetails' in result:
            raise CdpError(f'{expression}: {result["exceptionDetails"]}')
        return result['result'].get('value')

    def wait_for(self, expression, timeout=30, await_promise=False):
        wait_until(lambda: self.evaluate(expression, await_promise), expression, timeout, CdpError)

    def navigate(self, url):
        self.events.clear()
        self.call('Page.navigate', url=url)
        self.wait_event('Page.loadEventFired')

    def reload(self):
        self.events.clear()
        self.call('Page.reload', ignoreCache=True)
        self.wait_event('Page.loadEventFired')

    def key(self, press):
        """Presses and releases one key: a dict of key, code, text, ctrl, shift, vk."""
        modifiers = (2 if press.get('ctrl') else 0) | (8 if press.get('shift') else 0)
        down = {'key': press['key'], 'code': press['code'], 'modifiers': modifiers,
                'windowsVirtualKeyCode': press.get('vk', 0)}
        if press.get('text') and not modifiers:
            self.call('Input.dispatchKeyEvent', type='keyDown', text=press['text'],
                      unmodifiedText=press['text'], **down)
        else:
            self.call('Input.dispatchKeyEvent', type='rawKeyDown', **down)
        self.call('Input.dispatchKeyEvent', type='keyUp', **down)

    def mouse(self, kind, x, y, button='left', buttons=0, modifiers=0):
        """One mouse event at CSS pixel (x, y) of the viewport: kind mousePressed,
        mouseMoved or mouseReleased; `buttons` those held (1 left, 2 right);
        `modifiers` the keys held with it (2 Ctrl, 8 Shift)."""
        self.call('Input.dispatchMouseEvent', type=kind, x=x, y=y, button=button,
                  buttons=buttons, modifiers=modifiers,
                  clickCount=1 if kind != 'mouseMoved' else 0)

    def wheel(self, x, y, dy):
        self.call('Input.dispatchMouseEvent', type='mouseWheel', x=x, y=y, deltaX=0, deltaY=dy)

    def touch(self, kind, points):
        """One touch event: kind touchStart, touchMove or touchEnd, points [(x, y)]."""
        self.call('Input.dispatchTouchEvent', type=kind,
                  touchPoints=[{'x': x, 'y': y} for x, y in points])

    def screenshot(self):
        """The viewport as (width, height, rows of 0xRRGGBB)."""
        data = self.call('Page.captureScreenshot', format='png')['data']
        return decode_png(base64.b64decode(data))

    def close(self):
        try:
            self.ws.close()
        except OSError:
            pass
        try:
            stop(self.proc, self.profile, self.temporary, CdpError)
        finally:
            self.log.close()


def unrunnable(browser, name, site):
    """Why a test of the page cannot run (skipped): no browser `browser` (its path) named
    `name`, or no page built in `site`; None when it can."""
    if not browser:
        return f'{name} is not installed: skipped'
    if not os.path.exists(os.path.join(site, 'patedit.wasm')):
        return f'the page is not built in {site}: skipped'
    return None


def stored_patterns(count, extra=None):
    """A script that puts `count` records f00000.pat, f00001.pat ... (a pattern of one
    colour each), and the files of `extra` (name: text), straight into the page's
    database, as an earlier visit would have stored them."""
    extra = extra or {}
    puts = ''.join(f"    store.put(new TextEncoder().encode({json.dumps(text)}), {json.dumps(name)});\n"
                   for name, text in extra.items())
    return '''new Promise((resolve, reject) => {
  const r = indexedDB.open('patedit', 1);
  r.onupgradeneeded = () => r.result.createObjectStore('files');
  r.onerror = () => reject(r.error);
  r.onsuccess = () => {
    const db = r.result;
    const tx = db.transaction('files', 'readwrite');
    const store = tx.objectStore('files');
    const text = (c) => new TextEncoder().encode('16 ' + (c % 16 + ' 0 ').repeat(256));
    for (let i = 0; i < COUNT; ++i) store.put(text(i), 'f' + String(i).padStart(5, '0') + '.pat');
PUTS    tx.oncomplete = () => { db.close(); resolve(true); };
    tx.onabort = () => reject(tx.error);
  };
})'''.replace('COUNT', str(count)).replace('PUTS', puts)


def work_folder(prefix):
    """A folder for a test's browser profile, screenshots and replays: under the tests'
    scratch folder when CTest gives one."""
    scratch = os.environ.get('PATEDIT_SCRATCH')
    if scratch:
        os.makedirs(scratch, exist_ok=True)
    return tempfile.mkdtemp(prefix=prefix, dir=scratch)


class Tab(Browser):
    """A further page of a Browser, with the same calls; closing it closes only the tab."""

    def __init__(self, browser, target, width, height):
        self.owner = browser
        self.work = browser.work
        self.profile = browser.profile
        self.port = browser.port
        self._attach(target, width, height)

    def close(self):
        try:
            self.owner.call('Target.closeTarget', targetId=self.target_id)
            self.ws.close()
        except (OSError, CdpError, websocket.WebSocketException):
            pass


def decode_png(data):
    """An 8-bit RGB or RGBA PNG, not interlaced (chromium's screenshots), as
    (width, height, list of rows of 0xRRGGBB)."""
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG')
    pos = 8
    idat = b''
    width = height = channels = 0
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], 'big')
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            width = int.from_bytes(body[0:4], 'big')
            height = int.from_bytes(body[4:8], 'big')
            depth, colour, interlace = body[8], body[9], body[12]
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError('unsupported PNG form')
            channels = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    prev = bytearray(stride)
    at = 0
    for _ in range(height):
        f = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif f == 4:
                c = prev[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([line[x] << 16 | line[x + 1] << 8 | line[x + 2]
                     for x in range(0, stride, channels)])
        prev = line
    return width, height, rows
