#!/usr/bin/python3
"""The page at its edges: a network that stalls, links opened while it is open, names
it cannot store, damaged pictures, the PNG download's sizes, the accessibility audit.
Headless chromium over the DevTools protocol, as web_test.py drives it (whose
sessions, presses and comparison with the headless render this uses).

    edges_test.py MODE SITE WEB_COMPARE PATEDIT_PNG

MODE  stalled  after one visit, a server that takes the connection and never answers
               still gets the stored build's page (the worker waits 3 s for it); a
               deeper path (/a/b) gets the page with its scripts, online and offline
"""
import os
import shutil
import socket
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import web_test  # noqa: E402
from web_test import check, save_keys, within  # noqa: E402

MODE, SITE = sys.argv[1:3]
MODES = ('stalled',)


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
    # A copy of the site at one origin throughout, for a worker of its own.
    site = os.path.join(s.work, 'site')
    shutil.copytree(SITE, site)
    s.server.close()
    s.server = cdp.Server(site)
    port = s.server.port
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


if __name__ == '__main__':
    web_test.MODE = MODE
    web_test.__dict__.update({'test_' + m.replace('-', '_'): globals()['test_' + m.replace('-', '_')]
                              for m in MODES})
    sys.exit(web_test.main())
