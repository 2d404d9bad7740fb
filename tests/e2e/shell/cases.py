"""The end-to-end cases: the real shell, a real engine, a real https app host."""

import argparse
import hashlib
import json
import os
import subprocess
import sys
import time

from harness import Environment, Failure, wait_for

APP_TITLE = "E2E Home"
OFFLINE_TITLE = "Talvex Terminal \u2014 offline"


def check(condition, message):
    if not condition:
        raise Failure(message)


def images_differ(env, a, b):
    result = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], env=env.env, capture_output=True, text=True)
    return result.stderr.strip() not in ("0", "")


def case_main_window(env):
    """The main window on the app host, its title following the page."""
    env.app_host.up()
    env.start_shell()
    main = env.window("main")
    env.wait_title(main, APP_TITLE)
    env.rendered_screenshot("main-window", main)


def case_shell_version(env):
    env.app_host.home = "version"
    env.app_host.up()
    env.start_shell()
    report = env.report("version")
    check(report["version"] == "0.248.2", "shell_version answered %r" % report)


def case_other_origin_refused(env):
    """A page that is not on the app host (a popout's about:blank) gets the ACL refusal."""
    env.app_host.home = "blank"
    env.app_host.up()
    env.start_shell()
    report = env.report("blank")
    check(report == {"blank": "rejected", "value": "Command shell_version not allowed by ACL"},
          "the about:blank page got %r" % report)


def case_cross_origin_iframe(env):
    env.app_host.home = "iframe"
    env.app_host.up()
    env.start_shell()
    report = env.report("iframe")
    check(report == {"iframe": "undefined", "main": "object"}, "invoke objects: %r" % report)


def case_foreign_link(env):
    """A foreign link goes to the default handler; the window stays on its page."""
    env.app_host.home = "foreign"
    env.app_host.up()
    env.start_shell()
    report = env.report("stayed")
    check(report["stayed"] == "https://127.0.0.1:%d/" % env.port, "the page moved: %r" % report)
    wait_for("the default handler", lambda: "https://foreign.example/path?q=1" in env.handled())
    check(env.windows().get("main"), "the main window is gone")


def case_popout(env):
    env.app_host.home = "popout"
    env.app_host.up()
    env.start_shell()
    check(env.report("opened")["opened"], "window.open gave no window")
    popout = env.window("popout-0")
    env.wait_title(popout, "E2E Popout")
    env.report("popout_stayed")
    check(env.app_host.report_with("popout_stayed")["popout_stayed"].endswith("/popout-page"),
          "the popout left the app host")
    wait_for("the default handler", lambda: "https://foreign.example/from-popout" in env.handled())
    geometry = env.geometry(popout)
    check((geometry["WIDTH"], geometry["HEIGHT"]) == (500, 400), "popout size %r" % geometry)


def case_offline_at_start(env):
    """The app host down at start: the offline page, its status line counting, and the way back."""
    env.start_shell()
    main = env.window("main")
    env.wait_title(main, OFFLINE_TITLE)
    first = env.rendered_screenshot("offline-page", main)
    time.sleep(2.5)
    second = env.screenshot("offline-page-later", main)
    check(images_differ(env, first, second), "the offline page's status line did not change")
    env.app_host.up()
    env.wait_title(main, APP_TITLE, timeout=40)


def case_gateway_error(env):
    env.app_host.status = 502
    env.app_host.up()
    env.start_shell()
    main = env.window("main")
    env.wait_title(main, OFFLINE_TITLE)
    env.app_host.status = 200
    env.wait_title(main, APP_TITLE, timeout=40)


def close_by_user(env, window):
    """The window manager's close (Alt+F4 under openbox): a delete request."""
    env.x(["xdotool", "windowactivate", "--sync", window])
    env.x(["xdotool", "key", "alt+F4"])


def case_placement_restored(env):
    env.app_host.up()
    shell = env.start_shell()
    main = env.window("main")
    env.wait_title(main, APP_TITLE)
    env.x(["xdotool", "windowsize", "--sync", main, "1000", "700"])
    env.x(["xdotool", "windowmove", "--sync", main, "120", "80"])
    time.sleep(0.5)
    before = env.geometry(main)
    close_by_user(env, main)
    check(shell.wait() == 0, "the shell ended with %r" % shell.process.returncode)
    saved = env.window_json()
    check(saved is not None, "no window.json after the close")
    check(len(saved["order"]) == 1, "window.json: %r" % saved)

    env.start_shell()
    main = env.window("main")
    after = env.geometry(main)
    check((after["X"], after["Y"], after["WIDTH"], after["HEIGHT"]) ==
          (before["X"], before["Y"], before["WIDTH"], before["HEIGHT"]),
          "restored at %r, closed at %r" % (after, before))


def case_second_start_focuses(env):
    env.app_host.up()
    env.start_shell()
    main = env.window("main")
    env.wait_title(main, APP_TITLE)
    env.x(["xdotool", "windowminimize", "--sync", main])
    second = env.start_shell("an-argument")
    check(second.wait() == 0, "the second start ended with %r" % second.process.returncode)
    wait_for("the main window in front", lambda: env.x(["xdotool", "getactivewindow"]).strip() == main)


def case_second_start_quit(env):
    env.app_host.up()
    first = env.start_shell()
    main = env.window("main")
    env.wait_title(main, APP_TITLE)
    second = env.start_shell("--quit")
    check(second.wait() == 0, "the second start ended with %r" % second.process.returncode)
    check(first.wait() == 0, "the shell ended with %r" % first.process.returncode)
    check(env.window_json() is not None, "no window.json after --quit")


def case_page_close(env):
    """window.close() of the main page ends the shell and saves nothing."""
    env.app_host.home = "close"
    env.app_host.up()
    shell = env.start_shell()
    check(shell.wait() == 0, "the shell ended with %r" % shell.process.returncode)
    check(env.window_json() is None, "window.json was written")


def press_in(env, name, *keys):
    """Keys typed into the dialog window called `name`, once it shows."""
    dialog = wait_for("the window " + name,
                      lambda: (env.x(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % name]).split() or [None])[0])
    env.x(["xdotool", "windowactivate", "--sync", dialog])
    for key in keys:
        env.x(["xdotool"] + key)
    return dialog


def case_save_file(env):
    """save_file through the real save dialog: the suggested name, a chosen folder, the exact text."""
    env.app_host.home = "save"
    env.app_host.up()
    env.start_shell()
    target = env.path("home", "saved-notes.txt")
    press_in(env, "Save As", ["key", "ctrl+a"], ["type", "--delay", "20", target], ["key", "Return"])
    report = env.report("saved")
    check(report["saved"] == "saved-notes.txt", "save_file answered %r" % report)
    with open(target, "rb") as f:
        check(f.read() == "hello e2e \u00e9".encode(), "the file holds something else")


def offer_update(env, installer, digest_of=None):
    """A manifest naming 0.249.0 and the installer; its digest is that of `digest_of` if given."""
    env.app_host.installer = installer
    env.app_host.manifest = json.dumps({
        "version": "0.249.0", "url": "https://127.0.0.1:%d/downloads/setup" % env.port,
        "sha256": hashlib.sha256(installer if digest_of is None else digest_of).hexdigest(),
        "size": len(installer)})


def case_update_installed(env):
    """Yes in the offer box: the installer downloaded, checked, started with its switches; the
    main window closes through a close request, so its place is saved."""
    record = env.path("installer-args")
    installer = ("#!/bin/sh\nprintf '%%s\\n' \"$*\" > '%s'\n" % record).encode()
    offer_update(env, installer)
    env.app_host.up()
    shell = env.start_shell()
    env.wait_title(env.window("main"), APP_TITLE)
    press_in(env, "Talvex Terminal: update", ["key", "Return"])
    check(shell.wait() == 0, "the shell ended with %r" % shell.process.returncode)
    wait_for("the installer", lambda: os.path.exists(record))
    with open(record) as f:
        check(f.read().strip() == "/SILENT /SUPPRESSMSGBOXES /NORESTART /FORCECLOSEAPPLICATIONS", "installer args")
    check(env.window_json() is not None, "the close request saved nothing")


def case_update_not_installed(env):
    """A download whose digest does not match: the error box, and the shell stays."""
    offer_update(env, b"#!/bin/sh\n", digest_of=b"another installer")
    env.app_host.up()
    shell = env.start_shell()
    env.wait_title(env.window("main"), APP_TITLE)
    press_in(env, "Talvex Terminal: update", ["key", "Return"])
    time.sleep(1)
    press_in(env, "Talvex Terminal: update", ["key", "Return"])
    wait_for("the error box to go", lambda: not env.x(["xdotool", "search", "--onlyvisible", "--name",
                                                       "^Talvex Terminal: update$"]).split())
    check(shell.process.poll() is None and env.windows().get("main"), "the shell did not stay")


CASES = {name[len("case_"):]: fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--shell", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--artefacts", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    options = parser.parse_args()
    artefacts = os.path.join(options.artefacts, options.case)
    env = Environment(options.shell, options.port, artefacts)
    failure = None
    try:
        CASES[options.case](env)
    except Failure as e:
        failure = e
        env.screenshot("failure")
    finally:
        try:
            env.close()
        except Failure as e:
            failure = failure or e
    if failure:
        print("FAIL: %s (artefacts in %s)" % (failure, artefacts))
        for shell_log in sorted(os.listdir(artefacts)):
            if shell_log.endswith(".log"):
                with open(os.path.join(artefacts, shell_log), errors="replace") as f:
                    print("--- %s\n%s" % (shell_log, f.read()[-3000:]))
        return 1
    print("ok: " + options.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
