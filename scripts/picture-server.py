#!/usr/bin/env python3
"""picture-server.py PORTFILE: a misbehaving picture server on loopback, for the picture measurements.

Addresses (any file name after the kind):
  /endless/NAME  200 image/png with no length, a body without end as fast as it is taken
  /drip/NAME     200 image/png announcing 1 MB, then one byte a second
  /large/NAME    a 4096 x 4096 PNG of one bit a pixel (a few KB on the wire, 64 MB decoded)
  /flaky/NAME    503 to its first request, the picture after
  /html/NAME     200 text/html: a portal's sign-in page
  /stats         what each address was asked and sent, as JSON
It writes its port to PORTFILE and serves until killed.
"""
import json
import struct
import sys
import threading
import time
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def png(width, height, shade):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    # Palette picture of one bit a pixel: every row one filter byte and zeros, all of one colour.
    rows = (b"\x00" + bytes((width + 7) // 8)) * height
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 3, 0, 0, 0)) +
            chunk(b"PLTE", bytes(shade)) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


SMALL = png(400, 300, (40, 120, 160))
LARGE = {}
STATS = {}
LOCK = threading.Lock()


def large(name):
    with LOCK:
        if name not in LARGE:
            h = zlib.crc32(name.encode())
            LARGE[name] = png(4096, 4096, (h & 0xFF, (h >> 8) & 0xFF, (h >> 16) & 0xFF))
        return LARGE[name]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def count(self, sent=0, request=False):
        with LOCK:
            entry = STATS.setdefault(self.path, {"requests": 0, "sent": 0, "first": None, "last": None,
                                                  "statuses": []})
            if request:
                entry["requests"] += 1
                now = time.time()
                entry["first"] = entry["first"] or now
                entry["last"] = now
            entry["sent"] += sent
            return entry

    def whole(self, status, kind, body):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.count(len(body))
        self.close_connection = True

    def do_GET(self):
        kind = self.path.split("/")[1] if self.path.count("/") >= 2 else self.path.strip("/")
        if kind == "stats":
            with LOCK:
                body = json.dumps(STATS).encode()
            self.whole(200, "application/json", body)
            return
        entry = self.count(request=True)
        try:
            if kind == "endless":
                self.send_response(200)
                self.send_header("Content-Type", "image/png")
                self.send_header("Connection", "close")
                self.end_headers()
                block = b"\0" * 65536
                while True:
                    self.wfile.write(block)
                    self.count(len(block))
            elif kind == "drip":
                self.send_response(200)
                self.send_header("Content-Type", "image/png")
                self.send_header("Content-Length", "1000000")
                self.end_headers()
                while True:
                    self.wfile.write(b"\0")
                    self.wfile.flush()
                    self.count(1)
                    time.sleep(1)
            elif kind == "large":
                self.whole(200, "image/png", large(self.path))
            elif kind == "flaky":
                if entry["requests"] == 1:
                    self.whole(503, "text/plain", b"busy")
                else:
                    self.whole(200, "image/png", SMALL)
            elif kind == "html":
                self.whole(200, "text/html", b"<html><body>Sign in to use the network</body></html>")
            else:
                self.whole(200, "image/png", SMALL)
        except (BrokenPipeError, ConnectionResetError):
            with LOCK:
                entry["closed"] = time.time()


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
with open(sys.argv[1], "w") as f:
    f.write(str(server.server_address[1]))
server.serve_forever()
