#!/usr/bin/env python3
"""The page's server (web/serve.py) as scripts/web.sh runs it: it serves a folder with
the WebAssembly type, and Ctrl+C (SIGINT) ends it with status 0 and no traceback.

    serve_test.py SERVE_PY

Its scratch folder is under $PATEDIT_SCRATCH (set by CTest) or the system's temporary one.
"""
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import urllib.request

import cdp


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def main():
    serve = sys.argv[1]
    scratch = os.environ.get('PATEDIT_SCRATCH')
    if scratch:
        os.makedirs(scratch, exist_ok=True)
    work = tempfile.mkdtemp(prefix='serve-', dir=scratch)
    server = None
    try:
        site = os.path.join(work, 'site')
        os.mkdir(site)
        with open(os.path.join(site, 'p.wasm'), 'wb') as f:
            f.write(b'\0asm\1\0\0\0')
        port = free_port()
        server = subprocess.Popen([sys.executable, serve, site, str(port)],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)

        def answer():
            if server.poll() is not None:
                return 'ended'
            try:
                with urllib.request.urlopen(f'http://127.0.0.1:{port}/p.wasm', timeout=5) as r:
                    return r.headers['Content-Type'], r.read()
            except OSError:
                return None
        got = cdp.poll(answer, bool, 20)
        if not isinstance(got, tuple):
            server.kill()
            print('FAIL: the server does not answer:', server.communicate(timeout=10))
            return 1
        kind, body = got
        if kind != 'application/wasm' or body != b'\0asm\1\0\0\0':
            print(f'FAIL: p.wasm came as {kind}: {body!r}')
            return 1
        server.send_signal(signal.SIGINT)
        out, err = server.communicate(timeout=20)
        server = None
        # What remains on stderr is the request's log line, nothing more.
        lines = err.decode(errors='replace').splitlines()
        if len(lines) != 1 or 'GET /p.wasm' not in lines[0] or out:
            print('FAIL: Ctrl+C left output:', out.decode(errors='replace'), '\n'.join(lines))
            return 1
        print('PASS')
        return 0
    finally:
        if server:
            server.kill()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
