#!/usr/bin/env python3
"""Serves a folder at 127.0.0.1 as a real server should serve the page.

    serve.py FOLDER PORT

Python's own server, with:
- .wasm as application/wasm, so that browsers compile the WebAssembly while it
  downloads;
- gzip: FILE.gz, which the build stores beside FILE, is sent for FILE to a browser that
  takes gzip (Content-Encoding), unless it is older than FILE; nothing is compressed
  here;
- caching: a file asked for with its build in the query (patedit.js?v=BUILD) never
  changes under that name and is kept for a year; every other file is asked again each
  time (no-cache, answered 304 when it has not changed), so that a new build is seen
  on the next visit.
Ctrl+C ends it quietly, with status 0.
"""
import email.utils
import functools
import http.server
import os
import sys
import urllib.parse

# How long a browser keeps a file whose name carries its build.
BUILD_NAMED = 'public, max-age=31536000, immutable'


def takes_gzip(accept_encoding):
    """Whether an Accept-Encoding header's value lets gzip through (not gzip;q=0)."""
    for item in (accept_encoding or '').split(','):
        name, _, params = item.strip().partition(';')
        if name.strip().lower() in ('gzip', '*'):
            q = params.strip().lower()
            return not (q.startswith('q=') and float(q[2:] or 0) == 0)
    return False


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript',
                      '.webmanifest': 'application/manifest+json'}

    def send_head(self):
        url = urllib.parse.urlsplit(self.path)
        path = self.translate_path(self.path)
        if os.path.isdir(path) and url.path.endswith('/'):
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            return super().send_head()  # folders' redirects and listings, and 404
        packed = path + '.gz'
        gzipped = (takes_gzip(self.headers.get('Accept-Encoding')) and os.path.isfile(packed)
                   and os.stat(packed).st_mtime >= os.stat(path).st_mtime)
        try:
            f = open(packed if gzipped else path, 'rb')
        except OSError:
            self.send_error(404, 'File not found')
            return None
        try:
            modified = int(os.stat(path).st_mtime)
            since = self.headers.get('If-Modified-Since')
            if since and 'If-None-Match' not in self.headers:
                try:
                    if int(email.utils.parsedate_to_datetime(since).timestamp()) >= modified:
                        f.close()
                        self.send_response(304)
                        self.send_caching(url, os.path.exists(packed))
                        self.end_headers()
                        return None
                except (TypeError, ValueError, IndexError, OverflowError):
                    pass  # an unreadable date: the whole file
            self.send_response(200)
            self.send_header('Content-Type', self.guess_type(path))
            if gzipped:
                self.send_header('Content-Encoding', 'gzip')
            self.send_header('Content-Length', str(os.fstat(f.fileno()).st_size))
            self.send_header('Last-Modified', self.date_time_string(modified))
            self.send_caching(url, os.path.exists(packed))
            self.end_headers()
            return f
        except BaseException:
            f.close()
            raise

    def send_caching(self, url, has_gzip):
        named = 'v' in urllib.parse.parse_qs(url.query)
        self.send_header('Cache-Control', BUILD_NAMED if named else 'no-cache')
        if has_gzip:
            self.send_header('Vary', 'Accept-Encoding')


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(Handler, directory=folder)
    try:
        with http.server.ThreadingHTTPServer(('127.0.0.1', port), handler) as server:
            server.serve_forever()
    except KeyboardInterrupt:
        pass  # Ctrl+C is how the server is stopped: no traceback for it
    return 0


if __name__ == '__main__':
    sys.exit(main())
