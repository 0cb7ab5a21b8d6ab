#!/usr/bin/env python3
"""Serves the browser build on the loopback address, as a host for the game must:

- cross-origin isolated (Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy), so
  that the page gets the shared memory the game's worker thread needs;
- gzip-compressed for a client that accepts it, compressed once per file version;
- nothing outside the folder, and no listing of it.

    serve.py FOLDER [--port 8000] [--bind 127.0.0.1]"""
import argparse
import gzip
import http.server
import os
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
}


class Cache:
    """Compressed bodies by (path, modification time, size)."""

    def __init__(self):
        self.lock = threading.Lock()
        self.bodies = {}

    def gzipped(self, path, stat):
        key = (path, stat.st_mtime_ns, stat.st_size)
        with self.lock:
            body = self.bodies.get(key)
        if body is None:
            with open(path, "rb") as f:
                body = gzip.compress(f.read(), compresslevel=6)
            with self.lock:
                self.bodies = {k: v for k, v in self.bodies.items() if k[0] != path}
                self.bodies[key] = body
        return body


def handler_for(root, cache):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_HEAD(self):
            self.serve(body=False)

        def do_GET(self):
            self.serve(body=True)

        def serve(self, body):
            name = self.path.split("?", 1)[0].split("#", 1)[0]
            if name == "/":
                name = "/spinshot.html"
            path = os.path.realpath(os.path.join(root, name.lstrip("/")))
            if not path.startswith(root + os.sep) or not os.path.isfile(path):
                self.send_error(404)
                return
            stat = os.stat(path)
            kind = TYPES.get(os.path.splitext(path)[1], "application/octet-stream")
            zipped = "gzip" in self.headers.get("Accept-Encoding", "") and not kind.startswith("image/")
            if zipped:
                data = cache.gzipped(path, stat)
            else:
                with open(path, "rb") as f:
                    data = f.read()
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(data)))
            if zipped:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
            self.send_header("Cross-Origin-Resource-Policy", "same-origin")
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            if body:
                self.wfile.write(data)

        def log_message(self, fmt, *args):
            sys.stderr.write("serve: " + (fmt % args) + "\n")

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args()
    root = os.path.realpath(args.folder)
    handler = handler_for(root, Cache())
    if args.quiet:
        handler.log_message = lambda *a: None
    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    print(f"serving {root} on http://{args.bind}:{server.server_port}/spinshot.html", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
