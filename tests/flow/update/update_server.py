"""A local update host for the updater's tests: https on one port, plain http on another.

Usage: update_server.py CERT_DIR DOC_ROOT HTTPS_PORT
Prints "READY <https port> <http port>" once both listen. Routes:
  /files/NAME                   the file DOC_ROOT/NAME
  /redirect/N/PATH              N redirects in a row, then /PATH
  /to-http/PATH                 a redirect to /PATH on the plain http port
  /status/CODE                  that status with a JSON body
  /slow/NAME                    the file in 8 pieces, 0.1 s apart
  /stall/SECONDS/NAME           half the file, a pause, then the rest
  /stall-headers/SECONDS/NAME   a pause before the response
  /short/NAME                   a Content-Length 100 bytes longer than the file
  /unsized/NAME                 the file without a Content-Length, ended by closing
  /pattern/BYTES                BYTES bytes of the repeating test pattern
  /headers                      the request's headers as a JSON object
"""

import http.server
import json
import os
import ssl
import sys
import threading
import time

PATTERN = bytes(i % 251 for i in range(1 << 20))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def head(self, status, length=None, extra=()):
        self.send_response(status)
        if length is not None:
            self.send_header("Content-Length", str(length))
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Connection", "close")
        self.end_headers()

    def file(self, name):
        with open(os.path.join(self.server.root, name), "rb") as f:
            return f.read()

    def redirect(self, location):
        self.head(302, 0, [("Location", location)])

    def do_GET(self):
        parts = self.path.lstrip("/").split("/")
        kind, rest = parts[0], parts[1:]
        try:
            self.route(kind, rest)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass
        self.close_connection = True

    def route(self, kind, rest):
        if kind == "files":
            body = self.file(rest[0])
            self.head(200, len(body))
            self.wfile.write(body)
        elif kind == "redirect":
            count = int(rest[0])
            target = "/" + "/".join(rest[1:]) if count <= 1 else "/redirect/%d/%s" % (count - 1, "/".join(rest[1:]))
            self.redirect(target)
        elif kind == "to-http":
            self.redirect("http://127.0.0.1:%d/%s" % (self.server.http_port, "/".join(rest)))
        elif kind == "status":
            body = b'{"error":"status"}'
            self.head(int(rest[0]), len(body))
            self.wfile.write(body)
        elif kind == "slow":
            body = self.file(rest[0])
            self.head(200, len(body))
            step = max(1, -(-len(body) // 8))
            for i in range(0, len(body), step):
                self.wfile.write(body[i:i + step])
                self.wfile.flush()
                time.sleep(0.1)
        elif kind == "stall":
            body = self.file(rest[1])
            self.head(200, len(body))
            half = len(body) // 2
            self.wfile.write(body[:half])
            self.wfile.flush()
            time.sleep(float(rest[0]))
            self.wfile.write(body[half:])
        elif kind == "stall-headers":
            time.sleep(float(rest[0]))
            body = self.file(rest[1])
            self.head(200, len(body))
            self.wfile.write(body)
        elif kind == "short":
            body = self.file(rest[0])
            self.head(200, len(body) + 100)
            self.wfile.write(body)
        elif kind == "unsized":
            body = self.file(rest[0])
            self.head(200)
            self.wfile.write(body)
        elif kind == "pattern":
            remaining = int(rest[0])
            self.head(200, remaining)
            view = memoryview(PATTERN)
            while remaining > 0:
                piece = view[:min(remaining, len(PATTERN))]
                self.wfile.write(piece)
                remaining -= len(piece)
        elif kind == "headers":
            body = json.dumps({k.lower(): v for k, v in self.headers.items()}).encode()
            self.head(200, len(body))
            self.wfile.write(body)
        else:
            self.head(404, 0)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    cert_dir, root, https_port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    plain = Server(("0.0.0.0", 0), Handler)
    secure = Server(("0.0.0.0", https_port), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(cert_dir, "server.pem"), os.path.join(cert_dir, "server.key"))
    # The handshake runs on the request's own thread, so a stuck client holds up nobody.
    secure.socket = context.wrap_socket(secure.socket, server_side=True, do_handshake_on_connect=False)
    for server in (plain, secure):
        server.root = root
        server.http_port = plain.server_address[1]
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print("READY %d %d" % (secure.server_address[1], plain.server_address[1]), flush=True)
    threading.Event().wait()


if __name__ == "__main__":
    main()
