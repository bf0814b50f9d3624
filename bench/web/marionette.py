"""Debian's firefox-esr, headless, driven over Marionette: its own TCP protocol of
length-prefixed JSON messages, [0, id, command, parameters] answered by
[1, id, error, result]. Nothing is downloaded. Used by the page's benchmark.
"""
import json
import os
import socket
import subprocess
import tempfile


# measure_web.py puts tests/web on the path: the browsers' shared helpers.
import cdp  # noqa: E402
from bidi import find_firefox  # noqa: E402,F401


class MarionetteError(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class Firefox:
    """One headless Firefox with a fresh profile of the given preferences."""

    def __init__(self, firefox, work, prefs=None, width=1800, height=1000):
        self.profile = tempfile.mkdtemp(prefix='firefox-', dir=work)
        port = free_port()
        prefs = {'marionette.port': port, 'browser.shell.checkDefaultBrowser': False,
                 'datareporting.policy.dataSubmissionEnabled': False,
                 'toolkit.telemetry.reportingpolicy.firstRun': False,
                 'browser.startup.homepage_override.mstone': 'ignore',
                 'app.update.enabled': False, **(prefs or {})}
        with open(os.path.join(self.profile, 'user.js'), 'w') as f:
            for name, value in prefs.items():
                f.write(f'user_pref({json.dumps(name)}, {json.dumps(value)});\n')
        self.log = open(os.path.join(work, 'firefox.log'), 'ab')
        self.temporary = cdp.browser_temporary(self.profile)
        env = cdp.browser_env(self.profile, self.temporary, MOZ_HEADLESS='1',
                              MOZ_HEADLESS_WIDTH=str(width), MOZ_HEADLESS_HEIGHT=str(height))
        self.proc = subprocess.Popen([firefox, '--headless', '--marionette', '--no-remote',
                                      '--profile', self.profile, 'about:blank'],
                                     stdout=self.log, stderr=self.log, env=env)

        def connected():
            if self.proc.poll() is not None:
                raise MarionetteError('firefox ended at its start; see ' + self.log.name)
            try:
                return socket.create_connection(('127.0.0.1', port), timeout=120)
            except OSError:
                return None
        self.sock = cdp.wait_until(connected, 'firefox to start; see ' + self.log.name, 60,
                                   MarionetteError)
        self.buffer = b''
        self._receive()  # the greeting
        self.next_id = 0
        self.call('WebDriver:NewSession', capabilities={'pageLoadStrategy': 'normal'})

    def _receive(self):
        while b':' not in self.buffer:
            self.buffer += self._read()
        length, _, rest = self.buffer.partition(b':')
        while len(rest) < int(length):
            rest += self._read()
        self.buffer = rest[int(length):]
        return json.loads(rest[:int(length)])

    def _read(self):
        data = self.sock.recv(65536)
        if not data:
            raise MarionetteError('firefox closed the connection')
        return data

    def call(self, command, **params):
        self.next_id += 1
        body = json.dumps([0, self.next_id, command, params]).encode()
        self.sock.sendall(str(len(body)).encode() + b':' + body)
        while True:
            message = self._receive()
            if message[0] == 1 and message[1] == self.next_id:
                if message[2]:
                    raise MarionetteError(f'{command}: {message[2]}')
                return message[3]

    def navigate(self, url):
        self.call('WebDriver:Navigate', url=url)

    def evaluate(self, expression):
        """The value of a JavaScript expression (awaited when it is a promise)."""
        result = self.call('WebDriver:ExecuteAsyncScript', args=[],
                           script=f'const done = arguments[arguments.length - 1];'
                                  f' Promise.resolve({expression}).then(done,'
                                  f' (e) => done({{error: String(e)}}));')
        return result.get('value') if isinstance(result, dict) else result

    def wait_for(self, expression, timeout=60):
        cdp.wait_until(lambda: self.evaluate(expression), expression, timeout, MarionetteError)

    def close(self):
        try:
            self.call('Marionette:Quit')
        except (MarionetteError, OSError):
            pass
        try:
            self.proc.wait(20)
        except subprocess.TimeoutExpired:
            pass
        self.sock.close()
        cdp.stop(self.proc, self.profile, self.temporary, MarionetteError)
        self.log.close()
