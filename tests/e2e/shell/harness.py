"""What every end-to-end case needs: a test CA, Xvfb with openbox, the app host, and the shell
started in a private mount namespace where the system CA bundle includes the test CA."""

import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time

from app_host import AppHost

FLATPAK_INFO = "/.flatpak-info"


class Failure(Exception):
    pass


def wait_for(what, condition, timeout=30.0, interval=0.1):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


def run(args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kwargs)


def make_ca(folder):
    """A CA and a certificate for 127.0.0.1 and localhost, made now; nothing is kept."""
    ca_key, ca_cert = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.crt")
    key, csr, cert = (os.path.join(folder, n) for n in ("host.key", "host.csr", "host.crt"))
    ext = os.path.join(folder, "host.ext")
    run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca_cert,
         "-days", "2", "-subj", "/CN=Talvex E2E Test CA"])
    run(["openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr, "-subj", "/CN=127.0.0.1"])
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                "extendedKeyUsage=serverAuth\n")
    run(["openssl", "x509", "-req", "-in", csr, "-CA", ca_cert, "-CAkey", ca_key, "-CAcreateserial",
         "-out", cert, "-days", "2", "-extfile", ext])
    bundle = os.path.join(folder, "ca-certificates.crt")
    with open(bundle, "w") as out:
        with open("/etc/ssl/certs/ca-certificates.crt") as system:
            out.write(system.read())
        with open(ca_cert) as test_ca:
            out.write("\n" + test_ca.read())
    return cert, key, bundle


def port_free(port):
    with socket.socket() as s:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            return False
    return True


class Shell:
    """One run of the shell; stopped by its own process id."""

    def __init__(self, process, out_path):
        self.process = process
        self.out_path = out_path

    def wait(self, timeout=30):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the shell did not end within %d s" % timeout) from None

    def output(self):
        with open(self.out_path, errors="replace") as f:
            return f.read()

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(10)


class Environment:
    def __init__(self, shell_path, port, artefacts):
        self.shell_path = shell_path
        self.port = port
        self.artefacts = artefacts
        self.root = tempfile.mkdtemp(prefix="talvex-e2e-")
        self.processes = []
        self.shells = []
        self.flatpak_info_before = os.path.exists(FLATPAK_INFO)
        os.makedirs(artefacts, exist_ok=True)

        for name in ("data", "config", "cache", "runtime", "home", "ca"):
            os.makedirs(self.path(name), mode=0o700)
        self.handler_log = self.path("default-handler.log")
        self._install_default_handler()
        cert, key, self.bundle = make_ca(self.path("ca"))
        if not port_free(port):
            raise Failure("port %d of the test app host is taken" % port)
        self.app_host = AppHost(port, cert, key, "https://localhost:%d/" % port)
        self.display = self._start_xvfb()
        self.env = self._shell_env()
        self._start(["openbox", "--sm-disable"], env=self.env)
        wait_for("the window manager", lambda: "window id" in self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]))

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def data_folder(self):
        return self.path("data", "com.talvex.terminal")

    def _install_default_handler(self):
        """A test browser and mail client that only record what they were asked to open."""
        recorder = self.path("record-handler")
        with open(recorder, "w") as f:
            f.write("#!/bin/sh\nprintf '%%s\\n' \"$1\" >> '%s'\n" % self.handler_log)
        os.chmod(recorder, 0o755)
        apps = self.path("data", "applications")
        os.makedirs(apps)
        schemes = ("x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/mailto")
        with open(os.path.join(apps, "talvex-e2e-handler.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=E2E handler\nExec=%s %%u\nMimeType=%s;\n"
                    % (recorder, ";".join(schemes)))
        with open(self.path("config", "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\n")
            for scheme in schemes:
                f.write("%s=talvex-e2e-handler.desktop\n" % scheme)

    def _start(self, args, **kwargs):
        process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, **kwargs)
        self.processes.append(process)
        return process

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        self._start(["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
                     "-screen", "0", "1920x1080x24"], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        return ":" + number

    def _shell_env(self):
        env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "DBUS_", "WAYLAND"))}
        # No session bus: GLib then starts none, and WebKit's sandbox needs no D-Bus proxy.
        env.update(DISPLAY=self.display, HOME=self.path("home"), XDG_DATA_HOME=self.path("data"),
                   XDG_CONFIG_HOME=self.path("config"), XDG_CACHE_HOME=self.path("cache"),
                   XDG_RUNTIME_DIR=self.path("runtime"), XDG_DATA_DIRS="/usr/local/share:/usr/share",
                   NO_AT_BRIDGE="1", GDK_BACKEND="x11", GSETTINGS_BACKEND="memory")
        return env

    def x(self, args):
        result = subprocess.run(args, env=self.env, capture_output=True, text=True)
        return result.stdout

    def start_shell(self, *args):
        """The shell in a private mount namespace: the test CA bundle over the system's, and no
        dbus-launch to start a session bus."""
        index = len(self.shells)
        out_path = os.path.join(self.artefacts, "shell-%d.log" % index)
        script = ('mount --bind "$1" /etc/ssl/certs/ca-certificates.crt || exit 97; '
                  'if [ -e /usr/bin/dbus-launch ]; then mount --bind /dev/null /usr/bin/dbus-launch; fi; '
                  'shift; exec "$@"')
        namespace = ["unshare", "--mount", "--propagation", "private"]
        if os.geteuid() != 0:
            namespace = ["unshare", "--user", "--map-root-user", "--mount", "--propagation", "private"]
        out = open(out_path, "w")
        process = subprocess.Popen(namespace + ["sh", "-c", script, "sh", self.bundle, self.shell_path, *args],
                                   env=self.env, cwd=self.path("home"), stdin=subprocess.DEVNULL,
                                   stdout=out, stderr=subprocess.STDOUT)
        out.close()
        shell = Shell(process, out_path)
        self.shells.append(shell)
        return shell

    # Windows, found by their role (the window's label).
    def windows(self):
        ids = self.x(["xdotool", "search", "--onlyvisible", "--class", "."]).split()
        return {self.role(w): w for w in ids if self.role(w)}

    def role(self, window):
        text = self.x(["xprop", "-id", window, "WM_WINDOW_ROLE"])
        return text.split('"')[1] if '"' in text else None

    def window(self, label, timeout=30):
        return wait_for("window " + label, lambda: self.windows().get(label), timeout)

    def title(self, window):
        return self.x(["xdotool", "getwindowname", window]).strip()

    def wait_title(self, window, title, timeout=30):
        return wait_for("title %r" % title, lambda: self.title(window) == title, timeout)

    def geometry(self, window):
        values = {}
        for line in self.x(["xdotool", "getwindowgeometry", "--shell", window]).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value) if value.lstrip("-").isdigit() else value
        return values

    def screenshot(self, name, window=None):
        target = os.path.join(self.artefacts, name + ".png")
        subprocess.run(["import", "-window", window or "root", target], env=self.env, capture_output=True)
        return target

    def colours(self, image):
        result = subprocess.run(["convert", image, "-format", "%k", "info:"], env=self.env, capture_output=True,
                                text=True)
        return int(result.stdout.strip() or "0")

    def rendered_screenshot(self, name, window, timeout=30):
        """A screenshot once the page has painted (more than its background)."""
        return wait_for("the page painted", lambda: (lambda shot: shot if self.colours(shot) > 1 else None)(
            self.screenshot(name, window)), timeout, interval=0.3)

    def report(self, key, timeout=30):
        return wait_for("a report with " + key, lambda: self.app_host.report_with(key), timeout)

    def handled(self):
        if not os.path.exists(self.handler_log):
            return []
        with open(self.handler_log) as f:
            return f.read().split()

    def window_json(self):
        path = os.path.join(self.data_folder(), "window.json")
        if not os.path.exists(path):
            return None
        with open(path) as f:
            return json.load(f)

    def close(self):
        for shell in self.shells:
            shell.stop()
        self.app_host.down()
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(10)
        leaked = not self.flatpak_info_before and os.path.exists(FLATPAK_INFO)
        if leaked:
            os.remove(FLATPAK_INFO)
        shutil.rmtree(self.root, ignore_errors=True)
        if leaked:
            raise Failure("a sandboxed run left " + FLATPAK_INFO + " behind (removed)")
