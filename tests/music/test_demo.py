"""The real demo with its music, on each ALSA path to the bench's sound
server: it ends by itself at the end of the stream, draws nothing for a
stream shorter than two periods, stops the music at once on Escape; and it
runs silently until Escape without a usable soundtrack or device. Each run has a scratch directory whose data/ holds only the
soundtrack, beside an empty shaders/ (so that it is the demo's folder); the
demo goes on without the rest."""
import os
import re
import signal
import sys
import subprocess
import tempfile
import time
import unittest

import numpy as np

from audio_bench import (DEMO, PATHS, RECORDER_LEAD, SOUNDTRACK, Recorder, Sink, find_lag,
                         make_soundtrack, matching_run)

CLEAR_LINES = ("music:", "snd_pcm_open error", "software setting error:", "underrun",
               "update error:", "No async handler.", "No music.")


def music_lines(output):
    return [l for l in output.splitlines() if l.startswith(CLEAR_LINES)]


class PrivateDisplay:
    """An X server of this test's own: Escape sent here reaches only our demo."""

    def __init__(self):
        read, write = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             "+extension", "GLX", "+extension", "RANDR"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.display = ":" + f.readline().strip()

    def close(self):
        self.proc.terminate()
        self.proc.wait()


class DemoFolderCase(unittest.TestCase):
    """A scratch demo folder, a private display and a sink: what the demo's music tests share."""

    @classmethod
    def setUpClass(cls):
        cls.x = PrivateDisplay()

    @classmethod
    def tearDownClass(cls):
        cls.x.close()

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        os.mkdir(os.path.join(self.dir, "data"))
        os.mkdir(os.path.join(self.dir, "shaders"))
        self.soundtrack = os.path.join(self.dir, SOUNDTRACK)
        self.sink = Sink(44100, 2)

    def tearDown(self):
        self.sink.close()
        self.tmp.cleanup()

    def env(self, route=PATHS[0], **extra):
        # One rasteriser thread: the frame loop runs flat out and the bench is small.
        return self.sink.env(route, DISPLAY=self.x.display, LP_NUM_THREADS="1", **extra)

    def start_demo(self, command=(DEMO,), route=PATHS[0], **extra):
        return subprocess.Popen(list(command), cwd=self.dir, env=self.env(route, **extra),
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def escape(self):
        subprocess.run(["xdotool", "key", "Escape"], env=self.env(), check=True)


class DemoTest(DemoFolderCase):
    def swaps(self, trace):
        dump = subprocess.run(["apitrace", "dump", trace], capture_output=True, text=True).stdout
        return len(re.findall(r"glXSwapBuffers\(", dump))

    def test_the_demo_ends_by_itself_with_the_stream(self):
        make_soundtrack(self.soundtrack, 44100, 2, 1.5)
        for route in PATHS:
            with self.subTest(path=route[0]):
                trace = os.path.join(self.dir, "run-%s.trace" % route[0])
                began = time.monotonic()
                demo = self.start_demo(("apitrace", "trace", "-o", trace, DEMO), route)
                out, _ = demo.communicate(timeout=30)
                took = time.monotonic() - began
                self.assertEqual(demo.returncode, 0)
                self.assertEqual(music_lines(out), [])
                self.assertGreater(self.swaps(trace), 0)
                self.assertLess(took, 1.5 + 10)

    def test_a_stream_shorter_than_two_periods_draws_no_frame(self):
        make_soundtrack(self.soundtrack, 44100, 2, 0.15)
        for route in PATHS:
            with self.subTest(path=route[0]):
                trace = os.path.join(self.dir, "run-%s.trace" % route[0])
                demo = self.start_demo(("apitrace", "trace", "-o", trace, DEMO), route)
                out, _ = demo.communicate(timeout=30)
                self.assertEqual(demo.returncode, 0)
                self.assertEqual(music_lines(out), [])
                self.assertEqual(self.swaps(trace), 0)

    def test_escape_stops_the_music_at_once(self):
        reference = make_soundtrack(self.soundtrack, 44100, 2, 12.0)
        for route in PATHS:
            with self.subTest(path=route[0]):
                self.check_escape(reference, route)

    def check_escape(self, reference, route):
        recorder = Recorder(self.sink)
        time.sleep(RECORDER_LEAD)
        demo = self.start_demo(route=route)
        deadline = time.monotonic() + 15
        while not recorder.sounding() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertTrue(recorder.sounding(), "the music did not start")
        time.sleep(1.0)
        pressed = time.monotonic()
        self.escape()
        out, _ = demo.communicate(timeout=10)
        exited = time.monotonic()
        time.sleep(0.8)
        recording = recorder.stop()
        self.assertEqual(demo.returncode, 0)
        self.assertEqual(music_lines(out), [])
        self.assertLess(exited - pressed, 1.0)
        # The music starts where the clock is, and the first refill sets it
        # right by the latency the device reports once it plays.
        lag = find_lag(recording, reference, at=int(0.5 * 44100))
        self.assertIsNotNone(lag)
        last = int(np.nonzero(np.any(recording != 0, axis=1))[0][-1])
        # From there up to where it stopped the music ran on without a break ...
        played = matching_run(recording, reference, lag, int(0.3 * 44100))
        self.assertGreaterEqual(int(0.3 * 44100) + played + lag, last - 1)
        # ... and it stopped as the demo closed the device, not half a second
        # of queued sound later.
        silent_from = recorder.arrival_of(last + 1)
        print("%s: escape to exit %.3f s, exit to silence %.3f s, %.2f s of music played"
              % (route[0], exited - pressed, silent_from - exited, (last - lag) / 44100.0),
              file=sys.stderr)
        self.assertLess(silent_from - exited, 0.25)

    def test_a_stall_past_the_end_of_the_music_ends_the_demo(self):
        # Stopped until its clock is past the end of the stream, the demo
        # ends as soon as it runs again, as at the end of the music.
        make_soundtrack(self.soundtrack, 44100, 2, 2.0)
        for route in PATHS:
            with self.subTest(path=route[0]):
                recorder = Recorder(self.sink)
                time.sleep(RECORDER_LEAD)
                demo = self.start_demo(route=route)
                deadline = time.monotonic() + 15
                while not recorder.sounding() and time.monotonic() < deadline:
                    time.sleep(0.02)
                self.assertTrue(recorder.sounding(), "the music did not start")
                demo.send_signal(signal.SIGSTOP)
                time.sleep(2.5)
                demo.send_signal(signal.SIGCONT)
                resumed = time.monotonic()
                out, _ = demo.communicate(timeout=10)
                ended = time.monotonic() - resumed
                recorder.stop()
                self.assertEqual(demo.returncode, 0)
                print("%s: ended %.3f s after the resume" % (route[0], ended), file=sys.stderr)
                self.assertLess(ended, 0.6)
                self.assertTrue(all(l in ("underrun Broken pipe", "update error: Broken pipe")
                                    for l in music_lines(out)), out)

    def test_without_music_the_demo_runs_silently_until_escape(self):
        missing_device = os.path.join(self.dir, "no-device.conf")
        with open(missing_device, "w") as f:
            f.write("pcm.!default { type hw card 9 device 0 }\n")
        cases = [
            ("missing soundtrack", None, {},
             ["music: cannot open %s: No such file or directory" % SOUNDTRACK]),
            ("not Ogg Vorbis", b"RIFF\x24\x00\x00\x00WAVEfmt " + bytes(4000), {},
             ["music: cannot play %s: not an Ogg Vorbis stream" % SOUNDTRACK]),
            ("no playback device", "tone", {"ALSA_CONFIG_PATH": missing_device},
             ["snd_pcm_open error No such file or directory",
              'music: cannot open the playback device "default"; the demo runs without sound']),
        ]
        for name, content, extra, expected in cases:
            with self.subTest(name):
                if os.path.exists(self.soundtrack):
                    os.remove(self.soundtrack)
                if content == "tone":
                    make_soundtrack(self.soundtrack, 44100, 2, 3.0)
                elif content is not None:
                    with open(self.soundtrack, "wb") as f:
                        f.write(content)
                demo = self.start_demo(**extra)
                time.sleep(2.0)
                self.assertIsNone(demo.poll(), "the demo did not keep running")
                self.assertEqual(self.sink.inputs(), [], "something plays")
                self.escape()
                out, _ = demo.communicate(timeout=10)
                self.assertEqual(demo.returncode, 0)
                self.assertEqual(music_lines(out), expected)


if __name__ == "__main__":
    unittest.main()
