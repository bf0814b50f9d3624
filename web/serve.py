#!/usr/bin/env python3
"""Serves a folder at 127.0.0.1 with the types a browser needs for the page.

    serve.py FOLDER PORT

Python's own server, with .wasm as application/wasm, so that browsers compile the
WebAssembly while it downloads. Ctrl+C ends it quietly, with status 0.
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript'}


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
