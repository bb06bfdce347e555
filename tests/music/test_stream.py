"""What the music module plays, heard at a real sink of the bench's sound
server through the real ALSA library, on each ALSA path to it: the decoded
stream, in order, channels in place; the stop flag cleared by the fill that
meets the end; recovery after the refill was held up past an underrun; a
damaged stream still ends."""
import os
import signal
import subprocess
import tempfile
import time
import unittest

import numpy as np

from audio_bench import (PATHS, PLAY, RECORDER_LEAD, STACK, Recorder, Sink, correlation, find_lag,
                         make_soundtrack, matching_run, parse_times)

BUFFER_TIME = 0.5   # what the module asks of the device
PERIOD_TIME = 0.1


class Playback:
    """One soundtrack played by music_play into a sink of its own, recorded."""

    def __init__(self, tmp, route, rate, channels, seconds, linger=None):
        self.route = route  # the ALSA path: (name, configuration)
        self.rate, self.channels, self.seconds = rate, channels, seconds
        self.path = os.path.join(tmp, "tone-%s-%d-%d.ogg" % (route[0], rate, channels))
        self.reference = make_soundtrack(self.path, rate, channels, seconds)
        self.sink = Sink(rate, channels)
        self.recorder = Recorder(self.sink)
        self.linger = linger

    def start(self):
        args = [PLAY, self.path] + ([str(self.linger)] if self.linger else [])
        self.proc = subprocess.Popen(args, env=self.sink.env(self.route), stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)

    def finish(self, timeout):
        self.out, self.err = self.proc.communicate(timeout=timeout)
        time.sleep(0.3)
        self.recording = self.recorder.stop()
        self.sink.close()
        self.times = parse_times(self.err)


class StreamTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.tmp.cleanup()

    def test_the_sink_plays_the_decoded_stream_in_order(self):
        # Mono and stereo at both common rates, side by side on four sinks,
        # on each ALSA path in turn. Kept open a while after the end, the
        # device also shows what the refill writes past the end: only the
        # final period's buffer again.
        cases = [(44100, 1), (44100, 2), (48000, 1), (48000, 2)]
        plays = []
        for route in PATHS:
            batch = [Playback(self.tmp.name, route, r, c, 2.3, linger=0.9) for r, c in cases]
            time.sleep(RECORDER_LEAD)
            for p in batch:
                p.start()
            for p in batch:
                p.finish(timeout=15)
            plays += batch
        for p in plays:
            with self.subTest(path=p.route[0], rate=p.rate, channels=p.channels):
                self.assertEqual(p.out, "")
                ref, rec = p.reference, p.recording
                lag = find_lag(rec, ref, at=int(0.3 * p.rate))
                self.assertIsNotNone(lag, "the stream does not appear in the recording")
                # The sink drops the first few milliseconds of a new stream.
                start = int(0.05 * p.rate)
                self.assertGreater(np.abs(rec[lag + start]).max(), 0)
                run = matching_run(rec, ref, lag, start)
                self.assertEqual(run, len(ref) - start,
                                 "the recording leaves the stream at frame %d" % (start + run))
                for c in range(p.channels):
                    self.assertGreater(correlation(rec[lag + start:lag + len(ref), c],
                                                   ref[start:, c]), 0.9999)
                # Past the end: the rest of the last period is the earlier
                # period's tail, then that buffer repeats until FreeMusic.
                period = int(p.times["period"])
                self.assertAlmostEqual(period, PERIOD_TIME * p.rate, delta=0.02 * p.rate)
                r = len(ref) % period
                last_buffer = np.concatenate([ref[len(ref) - r:], ref[len(ref) - period:len(ref) - r]])
                tail = rec[lag + len(ref):]
                self.assertGreaterEqual(len(tail), period - r + 2 * period)
                np.testing.assert_array_equal(tail[:period - r], last_buffer[r:])
                np.testing.assert_array_equal(tail[period - r:2 * period - r], last_buffer)
                np.testing.assert_array_equal(tail[2 * period - r:3 * period - r], last_buffer)
                # The fill that met the end cleared the flag, about a buffer
                # of sound ahead of what the sink had played.
                t = p.times
                self.assertLess(t["stopped"] - t["asyncplay"], p.seconds)
                self.assertGreater(t["stopped"] - t["asyncplay"], p.seconds - BUFFER_TIME - 0.4)

    def test_left_and_right_stay_in_place(self):
        ref = make_soundtrack(os.path.join(self.tmp.name, "lr.ogg"), 44100, 2, 1.0)
        # The fixture's two channels differ enough that a swap could not pass
        # the exact match above.
        self.assertLess(abs(correlation(ref[:, 0], ref[:, 1])), 0.2)

    def test_the_stream_goes_on_after_the_refill_was_held_up(self):
        for route in PATHS:
            with self.subTest(path=route[0]):
                self.check_held_up(route)

    def check_held_up(self, route):
        # The whole process stopped for a second, longer than the device's
        # buffer: the device runs dry, the refill reports it, recovers, and the
        # music resumes where it stopped and still ends the run by itself.
        p = Playback(self.tmp.name, route, 44100, 2, 4.0)
        time.sleep(RECORDER_LEAD)
        p.start()
        time.sleep(1.5)
        p.proc.send_signal(signal.SIGSTOP)
        time.sleep(1.0)
        p.proc.send_signal(signal.SIGCONT)
        p.finish(timeout=15)
        self.assertIsNotNone(p.times, "music_play did not end by itself")
        lines = p.out.splitlines()
        # PulseAudio tells the plugins of the underrun; PipeWire plays
        # silence through the gap and tells neither of them.
        if STACK == "pulseaudio":
            self.assertTrue(lines, "no underrun was reported")
        self.assertTrue(all(l in ("underrun Broken pipe", "update error: Broken pipe")
                            for l in lines), lines)
        ref, rec = p.reference, p.recording
        lag = find_lag(rec, ref, at=int(0.3 * p.rate))
        self.assertIsNotNone(lag)
        start = int(0.05 * p.rate)
        before = matching_run(rec, ref, lag, start)
        stall_at = start + before
        self.assertLess(stall_at, len(ref) - p.rate)
        # After the gap the stream picks up where it broke off, bar the few
        # milliseconds a sink drops from the start of every new stream.
        resume = None
        for at in range(stall_at, stall_at + int(0.1 * p.rate), 32):
            lag2 = find_lag(rec[lag + stall_at:], ref, at=at)
            if lag2 is not None:
                resume = (at, lag2 + lag + stall_at)
                break
        self.assertIsNotNone(resume, "the stream does not resume where it broke off")
        self.assertLess(resume[0] - stall_at, int(0.05 * p.rate))
        at, lag2 = resume
        # The stall outlasted the buffer by about half a second: a silent gap.
        self.assertGreater(lag2, lag + int(0.25 * p.rate), "no gap where the process stood still")
        after = matching_run(rec, ref, lag2, at)
        self.assertGreater(at + after, len(ref) - int((BUFFER_TIME + 2 * PERIOD_TIME) * p.rate),
                           "the resumed stream breaks off at frame %d" % (at + after))

    def test_a_damaged_stream_still_ends(self):
        path = os.path.join(self.tmp.name, "damaged.ogg")
        make_soundtrack(path, 44100, 2, 2.0)
        with open(path, "rb") as f:
            data = bytearray(f.read())
        middle = len(data) // 2
        data[middle:middle + 400] = bytes(400)  # a page lost in the middle
        with open(path, "wb") as f:
            f.write(bytes(data))
        for route in PATHS:
            with self.subTest(path=route[0]):
                sink = Sink(44100, 2)
                try:
                    proc = subprocess.run([PLAY, path], env=sink.env(route), capture_output=True,
                                          text=True, timeout=10)
                finally:
                    sink.close()
                self.assertEqual(proc.returncode, 0)
                t = parse_times(proc.stderr)
                self.assertLess(t["stopped"] - t["asyncplay"], 2.0 + 2.0)
                self.assertEqual(proc.stdout, "")


if __name__ == "__main__":
    unittest.main()
