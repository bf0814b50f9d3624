"""Debian's firefox-esr, headless, driven over WebDriver BiDi: the page's tests in a
second browser engine. Nothing is downloaded; python3-websocket as for cdp.py."""
import base64
import json
import os
import socket
import subprocess
import tempfile

import websocket

import cdp


class BidiError(Exception):
    pass


def find_firefox():
    return cdp.find_program('firefox-esr', 'firefox')


class Firefox:
    """One headless firefox with a fresh profile, and its first tab."""

    def __init__(self, firefox, work):
        self.profile = tempfile.mkdtemp(prefix='firefox-profile-', dir=work)
        with open(os.path.join(self.profile, 'user.js'), 'w') as f:
            f.write('user_pref("browser.shell.checkDefaultBrowser", false);\n'
                    'user_pref("datareporting.policy.dataSubmissionEnabled", false);\n'
                    'user_pref("app.update.disabledForTesting", true);\n')
        with socket.socket() as s:
            s.bind(('127.0.0.1', 0))
            port = s.getsockname()[1]
        self.log = open(os.path.join(work, 'firefox.log'), 'wb')
        # The profile's home, so that nothing is written to the caller's.
        self.temporary = cdp.browser_temporary(self.profile)
        self.proc = subprocess.Popen(
            [firefox, '--headless', '--no-remote', '--profile', self.profile,
             '--remote-debugging-port', str(port)], stdout=self.log, stderr=self.log,
            env=cdp.browser_env(self.profile, self.temporary, HOME=self.profile))

        def connected():
            if self.proc.poll() is not None:
                raise BidiError('firefox ended at its start; see ' + self.log.name)
            try:
                return websocket.create_connection(f'ws://127.0.0.1:{port}/session',
                                                   timeout=60, suppress_origin=True)
            except OSError:
                return None
        self.ws = cdp.wait_until(connected, 'firefox to start; see ' + self.log.name, 60,
                                 BidiError)
        self.next_id = 0
        self.call('session.new', capabilities={})
        self.context = self.call('browsingContext.getTree')['contexts'][0]['context']

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({'id': my_id, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get('id') == my_id:
                if message.get('type') == 'error':
                    raise BidiError(f'{method}: {message.get("error")}: {message.get("message")}')
                return message['result']

    def navigate(self, url):
        self.call('browsingContext.navigate', context=self.context, url=url, wait='complete')

    def evaluate(self, expression):
        """The value of `expression`, passed as JSON."""
        result = self.call('script.evaluate', expression=f'JSON.stringify({expression})',
                           target={'context': self.context}, awaitPromise=True)
        if result.get('type') == 'exception':
            raise BidiError(f'{expression}: {result["exceptionDetails"]["text"]}')
        value = result['result'].get('value')
        return json.loads(value) if isinstance(value, str) else None

    def wait_for(self, expression, timeout=30):
        cdp.wait_until(lambda: self.evaluate(expression), expression, timeout, BidiError)

    def resize(self, width, height, scale):
        self.call('browsingContext.setViewport', context=self.context,
                  viewport={'width': width, 'height': height}, devicePixelRatio=scale)

    def screenshot_png(self):
        data = self.call('browsingContext.captureScreenshot', context=self.context)['data']
        return base64.b64decode(data)

    def close(self):
        try:
            self.ws.close()
        except OSError:
            pass
        try:
            cdp.stop(self.proc, self.profile, self.temporary, BidiError)
        finally:
            self.log.close()
