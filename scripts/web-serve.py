#!/usr/bin/python3
"""Serves the browser build on 127.0.0.1 as a web host should: gzip for whoever accepts it, a year's
cache for the content-hashed files (a new build has new names), and "no-cache" for the page, the
manifest and the offline worker, so that a new build is seen at once.

  web-serve.py FOLDER PORT
"""
import functools
import gzip
import http.server
import os
import re
import sys

HASHED = re.compile(r"\.[0-9a-f]{16}\.")


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json", ".js": "text/javascript"}
    packed = {}

    def send_head(self):
        path = self.translate_path(self.path)
        if not os.path.isfile(path):
            return super().send_head()
        name = os.path.basename(path)
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        with open(path, "rb") as f:
            body = f.read()
        encoded = accepts and not name.endswith(".png")
        if encoded:
            key = (path, os.path.getmtime(path))
            if key not in self.packed:
                self.packed[key] = gzip.compress(body, 6)
            body = self.packed[key]
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(len(body)))
        if encoded:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if HASHED.search(name) else "no-cache")
        self.end_headers()
        return _Body(body)


class _Body:
    def __init__(self, data):
        self.data = data

    def read(self, *_):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(Handler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
