"""Start-up benchmark of the shell against the bare baseline, both under the same Xvfb, window
manager, test app host and mount namespace (the e2e harness's)."""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e", "shell"))

from harness import Environment, wait_for  # noqa: E402

RUNS = 10
LOADED_PAGE = "<!DOCTYPE html><title>Bench</title><p>bench</p><script>addEventListener('load', () => " \
              "fetch('/report', {method: 'POST', body: JSON.stringify({loaded: performance.now()})}))</script>"


def visible_windows(env):
    return set(env.x(["xdotool", "search", "--onlyvisible", "--class", "."]).split())


def clock_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def wakeups(pid):
    """Context switches of the UI process's main thread: each is a wake-up of the event loop."""
    with open("/proc/%d/task/%d/status" % (pid, pid)) as f:
        counts = {k: int(v) for k, v in (l.split(":") for l in f if "ctxt_switches" in l)}
    return counts["voluntary_ctxt_switches"] + counts["nonvoluntary_ctxt_switches"]


def ui_pid(shell):
    # unshare and sh exec the program, so the process started is the UI process.
    return shell.process.pid


def one_run(env, program, args, idle):
    before = visible_windows(env)
    with env.app_host.lock:
        env.app_host.reports.clear()
    start = time.monotonic()
    env.shell_path = program
    shell = env.start_shell(*args)
    wait_for("a window", lambda: visible_windows(env) - before, timeout=60, interval=0.005)
    mapped = time.monotonic() - start
    wait_for("the page", lambda: env.app_host.report_with("loaded"), timeout=60, interval=0.005)
    loaded = time.monotonic() - start
    result = {"mapped": mapped, "loaded": loaded}
    if idle:
        time.sleep(1)
        pid = ui_pid(shell)
        result["rss"] = rss_kib(pid)
        ticks, woken = clock_ticks(pid), wakeups(pid)
        time.sleep(10)
        result["cpu"] = (clock_ticks(pid) - ticks) / os.sysconf("SC_CLK_TCK")
        result["wakeups"] = wakeups(pid) - woken
    shell.stop()
    env.shells.remove(shell)
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--shell", required=True)
    parser.add_argument("--baseline", required=True)
    parser.add_argument("--port", type=int, required=True)
    options = parser.parse_args()
    env = Environment(options.shell, options.port, "/tmp/talvex-bench-artefacts")
    url = "https://127.0.0.1:%d/" % options.port
    try:
        env.app_host.pages["home"] = LOADED_PAGE
        env.app_host.up()
        programs = {"shell": (options.shell, []), "baseline": (options.baseline, [url])}
        results = {name: [] for name in programs}
        for run in range(RUNS):
            for name, (program, args) in programs.items():
                results[name].append(one_run(env, program, args, idle=(run == 0)))
    finally:
        env.close()

    def median(name, key):
        return statistics.median(r[key] for r in results[name])

    print("%-10s %12s %12s %10s %9s %9s" % ("", "mapped (ms)", "loaded (ms)", "RSS (MiB)", "idle CPU", "wake-ups"))
    for name in programs:
        first = results[name][0]
        print("%-10s %12.0f %12.0f %10.1f %8.2fs %9d" % (name, median(name, "mapped") * 1000,
              median(name, "loaded") * 1000, first["rss"] / 1024, first["cpu"], first["wakeups"]))
    ratio_mapped = median("shell", "mapped") / median("baseline", "mapped")
    ratio_rss = results["shell"][0]["rss"] / results["baseline"][0]["rss"]
    print("mapped: %.2f x the baseline (target 1.1), UI RSS: %.2f x (target 1.15)" % (ratio_mapped, ratio_rss))


if __name__ == "__main__":
    main()
