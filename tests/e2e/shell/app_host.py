"""The test app host: an https server on 127.0.0.1 with test pages, switchable down or to 502."""

import http.server
import json
import ssl
import threading
import time

REPORT_JS = """
function report(value) {
  return fetch("/report", {method: "POST", body: JSON.stringify(value)});
}
"""


def page(title, body="", script=""):
    return ("<!DOCTYPE html><html><head><meta charset='utf-8'><title>%s</title>"
            "<script>%s</script></head><body>%s<script>%s</script></body></html>"
            % (title, REPORT_JS, body, script))


def pages(other_origin):
    """Home pages by name; the app host answers "/" with the one the test picked."""
    return {
        "home": page("E2E Home", "<h1>E2E Home</h1>"),
        "version": page("E2E Version", "", """
            talvex.invoke("shell_version").then(v => report({version: v}), e => report({error: e}));"""),
        "iframe": page("E2E Iframe",
                       "<iframe src='%sframe'></iframe>" % other_origin, """
            window.addEventListener("message", e => report({iframe: e.data, main: typeof window.talvex}));"""),
        "foreign": page("E2E Foreign", "<a id='l' href='https://foreign.example/path?q=1'>out</a>", """
            setTimeout(() => document.getElementById("l").click(), 300);
            setTimeout(() => report({stayed: location.href, title: document.title}), 2500);"""),
        "popout": page("E2E Opener", "", """
            setTimeout(() => {
              const w = window.open("/popout-page", "", "width=500,height=400");
              report({opened: w !== null});
            }, 300);"""),
        "blank": page("E2E Blank Opener", "", """
            setTimeout(() => {
              const w = window.open("");
              w.talvex.invoke("shell_version").then(v => report({blank: "resolved", value: v}),
                                                    e => report({blank: "rejected", value: e}));
            }, 300);"""),
        "close": page("E2E Close", "", "setTimeout(() => window.close(), 500);"),
        "save": page("E2E Save", "", """
            talvex.invoke("save_file", {name: "notes.txt", text: "hello e2e \u00e9"})
              .then(v => report({saved: v}), e => report({saved: "error: " + e}));"""),
    }


FIXED = {
    "/frame": page("E2E Frame", "frame", 'parent.postMessage(typeof window.talvex, "*");'),
    "/popout-page": page("E2E Popout", "popout", """
        report({popout: location.href});
        setTimeout(() => { location.href = "https://foreign.example/from-popout"; }, 300);
        setTimeout(() => report({popout_stayed: location.href}), 2500);"""),
}


class AppHost:
    def __init__(self, port, cert, key, other_origin):
        self.port = port
        self.home = "home"
        self.status = 200          # 502 answers "/" with a gateway error
        self.reports = []
        self.manifest = None       # the update manifest's text, when there is one
        self.installer = b""
        self.requests = []
        self.lock = threading.Lock()
        self.pages = pages(other_origin)
        self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.context.load_cert_chain(cert, key)
        self.server = None
        self.thread = None

    def _handler(self):
        host = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def answer(self, status, body, content_type="text/html; charset=utf-8"):
                data = body.encode()
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(data)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(data)

            def answer_bytes(self, data):
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def do_GET(self):
                path = self.path.split("?")[0]
                with host.lock:
                    host.requests.append((time.monotonic(), self.path))
                if path == "/":
                    if host.status != 200:
                        return self.answer(host.status, "<title>gateway</title>bad gateway")
                    return self.answer(200, host.pages[host.home])
                if path == "/downloads/latest.json" and host.manifest is not None:
                    return self.answer(200, host.manifest, "application/json")
                if path == "/downloads/setup":
                    return self.answer_bytes(host.installer)
                if path in FIXED:
                    return self.answer(200, FIXED[path])
                self.answer(404, "<title>not found</title>")

            def do_POST(self):
                length = int(self.headers.get("Content-Length", "0"))
                body = self.rfile.read(length)
                if self.path == "/report":
                    with host.lock:
                        host.reports.append(json.loads(body or b"null"))
                self.answer(204, "")

        return Handler

    def up(self):
        if self.server:
            return
        server = http.server.ThreadingHTTPServer(("127.0.0.1", self.port), self._handler())
        server.daemon_threads = True
        server.socket = self.context.wrap_socket(server.socket, server_side=True)
        self.server = server
        self.thread = threading.Thread(target=server.serve_forever, daemon=True)
        self.thread.start()

    def down(self):
        if not self.server:
            return
        self.server.shutdown()
        self.server.server_close()
        self.server = None

    def report_with(self, key):
        with self.lock:
            for report in self.reports:
                if isinstance(report, dict) and key in report:
                    return report
        return None
