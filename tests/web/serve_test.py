#!/usr/bin/env python3
"""The page's server (web/serve.py) as scripts/web.sh runs it: it serves a folder with
the WebAssembly type, the build's FILE.gz for FILE to a browser that takes gzip, and
caching headers (a year for a name with its build, else asked again each time); Ctrl+C
(SIGINT) ends it with status 0 and no traceback.

    serve_test.py SERVE_PY

Its scratch folder is under $PATEDIT_SCRATCH (set by CTest) or the system's temporary one.
"""
import email.utils
import gzip
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import urllib.error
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
        page = b'<!doctype html><title>t</title>' + b'<p>row</p>' * 200
        script = b'console.log(1);\n' * 100
        for name, body in (('index.html', page), ('patedit.js', script), ('stale.js', script)):
            with open(os.path.join(site, name), 'wb') as f:
                f.write(body)
            with open(os.path.join(site, name + '.gz'), 'wb') as f:
                f.write(gzip.compress(body, mtime=0))
        # A .gz older than its file (the file changed after the build) is never sent.
        os.utime(os.path.join(site, 'stale.js.gz'), (1, 1))
        modified = email.utils.formatdate(os.stat(os.path.join(site, 'index.html')).st_mtime,
                                          usegmt=True)
        port = free_port()
        server = subprocess.Popen([sys.executable, serve, site, str(port)],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)

        def answer():
            if server.poll() is not None:
                return 'ended'
            try:
                with urllib.request.urlopen(f'http://127.0.0.1:{port}/p.wasm', timeout=5) as r:
                    return r.headers, r.read()
            except OSError:
                return None
        got = cdp.poll(answer, bool, 20)
        if not isinstance(got, tuple):
            server.kill()
            print('FAIL: the server does not answer:', server.communicate(timeout=10))
            return 1
        kind, body = got[0]['Content-Type'], got[1]
        if kind != 'application/wasm' or body != b'\0asm\1\0\0\0':
            print(f'FAIL: p.wasm came as {kind}: {body!r}')
            return 1
        gz = 'gzip'
        fresh, named = 'no-cache', 'public, max-age=31536000, immutable'
        # path, request headers; status, type, encoding, cache, body as sent (decoded)
        cases = [
            ('p.wasm', {}, 200, 'application/wasm', None, fresh, b'\0asm\1\0\0\0'),
            ('index.html', {'Accept-Encoding': 'gzip, deflate, br'}, 200, 'text/html', gz, fresh, page),
            ('', {'Accept-Encoding': 'gzip'}, 200, 'text/html', gz, fresh, page),
            ('index.html', {}, 200, 'text/html', None, fresh, page),
            ('patedit.js?v=0123456789abcdef', {'Accept-Encoding': 'gzip'}, 200,
             'text/javascript', gz, named, script),
            ('patedit.js?v=0123456789abcdef', {'Accept-Encoding': 'gzip;q=0, br'}, 200,
             'text/javascript', None, named, script),
            ('patedit.js', {'Accept-Encoding': 'gzip'}, 200, 'text/javascript', gz, fresh, script),
            ('stale.js', {'Accept-Encoding': 'gzip'}, 200, 'text/javascript', None, fresh, script),
            ('index.html', {'Accept-Encoding': 'gzip', 'If-Modified-Since': modified}, 304,
             None, None, fresh, b''),
            ('no-such-file', {'Accept-Encoding': 'gzip'}, 404, None, None, None, None),
        ]
        for path, headers, status, kind, encoding, cache, sent in cases:
            request = urllib.request.Request(f'http://127.0.0.1:{port}/{path}', headers=headers)
            try:
                with urllib.request.urlopen(request, timeout=10) as r:
                    got_status, got_headers, raw = r.status, r.headers, r.read()
            except urllib.error.HTTPError as e:
                got_status, got_headers, raw = e.code, e.headers, e.read()
            what = f'/{path} with {headers}'
            if got_status != status:
                print(f'FAIL: {what}: status {got_status}, not {status}')
                return 1
            if status == 404:
                continue
            body = gzip.decompress(raw) if got_headers['Content-Encoding'] == 'gzip' else raw
            got = (got_headers['Content-Type'] if kind else None, got_headers['Content-Encoding'],
                   got_headers['Cache-Control'], body)
            if got != (kind, encoding, cache, sent):
                print(f'FAIL: {what}: {got[:3]}, not {(kind, encoding, cache)}' +
                      ('' if body == sent else f'; its body {body[:40]!r}'))
                return 1
            if encoding and (got_headers['Vary'] != 'Accept-Encoding' or
                             int(got_headers['Content-Length']) != len(raw)):
                print(f'FAIL: {what}: Vary {got_headers["Vary"]}, length '
                      f'{got_headers["Content-Length"]} of {len(raw)}')
                return 1
        server.send_signal(signal.SIGINT)
        out, err = server.communicate(timeout=20)
        server = None
        # What remains on stderr is the requests' log lines (a 404's two), nothing more.
        lines = err.decode(errors='replace').splitlines()
        requests = [line for line in lines if '"GET /' in line]
        if (len(requests) != 1 + len(cases) or 'GET /p.wasm' not in lines[0] or out or
                not all(line.startswith('127.0.0.1 - - [') for line in lines)):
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
