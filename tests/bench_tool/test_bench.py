"""tools/bench told to stop (a CI cancel, timeout) while its command runs:
it ends at once, not when the command would have, and nothing it started
is left running: not the command, not what the command started, not its
X server."""
import os
import signal
import subprocess
import tempfile
import time
import unittest

BENCH = os.environ.get("NIMBORA_BENCH", "tools/bench")

# Writes what the test needs to find, then waits far longer than the test.
COMMAND = ('echo "$DISPLAY" >"$0/display"; sleep 300 & echo $! >"$0/child"; '
           'echo $$ >"$0/command"; wait')


def read(folder, name):
    with open(os.path.join(folder, name)) as f:
        return f.read()


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


class BenchStops(unittest.TestCase):
    def test_each_signal_ends_the_bench_and_all_it_started(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name), tempfile.TemporaryDirectory() as tmp:
                bench = subprocess.Popen([BENCH, "run", "--no-audio", "--no-wm", "--",
                                          "sh", "-c", COMMAND, tmp])
                try:
                    path = os.path.join(tmp, "command")
                    for _ in range(400):
                        if os.path.exists(path) and os.path.getsize(path):
                            break
                        time.sleep(0.05)
                    self.assertTrue(os.path.exists(path), "the command did not start")
                    pids = [int(read(tmp, n)) for n in ("command", "child")]
                    display = read(tmp, "display").strip()
                    bench.send_signal(sig)
                    status = bench.wait(timeout=20)
                finally:
                    if bench.poll() is None:
                        bench.kill()
                        bench.wait()
                self.assertEqual(status, 128 + sig)
                for pid in pids:
                    self.assertFalse(alive(pid), "process %d outlived the bench" % pid)
                socket = "/tmp/.X11-unix/X" + display.lstrip(":")
                self.assertFalse(os.path.exists(socket), "the X server outlived the bench")


if __name__ == "__main__":
    unittest.main()
