"""What the music module plays, heard at a real sink of the bench's sound
server through the real ALSA library, on each ALSA path to it: the decoded
stream, in order, channels in place; the stop flag cleared by the fill that
meets the end; after a stall, the music back in step with the clock, without
a click; a damaged stream still ends."""
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import numpy as np

from audio_bench import (PATHS, PLAY, RECORDER_LEAD, STACK, Recorder, Sink, correlation, find_lag,
                         largest_steps, locate, make_soundtrack, matching_run, parse_times)

BUFFER_TIME = 0.5   # what the module asks of the device
PERIOD_TIME = 0.1


class Playback:
    """One soundtrack played by music_play into a sink of its own, recorded."""

    def __init__(self, tmp, route, rate, channels, seconds, linger=None, clock=False):
        self.route = route  # the ALSA path: (name, configuration)
        self.rate, self.channels, self.seconds = rate, channels, seconds
        self.path = os.path.join(tmp, "tone-%s-%d-%d.ogg" % (route[0], rate, channels))
        self.reference = make_soundtrack(self.path, rate, channels, seconds)
        self.sink = Sink(rate, channels)
        self.recorder = Recorder(self.sink)
        self.linger = linger
        self.clock = clock  # the demo clock started, and the music keeping to it

    def start(self):
        args = [PLAY] + (["--clock"] if self.clock else []) + [self.path] + \
            ([str(self.linger)] if self.linger else [])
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

    def test_after_a_stall_the_music_is_heard_in_step_with_the_clock_again(self):
        # The whole process stopped, as a loaded machine stops it: for 2 s
        # (longer than the device's buffer, so it runs dry) and for 0.3 s
        # (less). The music keeps to the clock that music_play starts
        # as the demo does: on a sink that runs on in real time, each frame is
        # heard as far from its place in the stream after the stall as before.
        for route in PATHS:
            with self.subTest(path=route[0]):
                self.check_stalls(route, [(1.5, 2.0), (4.8, 0.3)])

    def check_stalls(self, route, stalls):
        p = Playback(self.tmp.name, route, 44100, 2, 7.0, clock=True)
        time.sleep(RECORDER_LEAD)
        p.start()
        began = time.monotonic()
        for at, seconds in stalls:
            time.sleep(max(0.0, began + at - time.monotonic()))
            p.proc.send_signal(signal.SIGSTOP)
            time.sleep(seconds)
            p.proc.send_signal(signal.SIGCONT)
        p.finish(timeout=15)
        self.assertIsNotNone(p.times, "music_play did not end by itself")
        # PulseAudio tells the plugins of the underrun; PipeWire plays
        # silence through the gap and tells neither of them.
        lines = p.out.splitlines()
        if STACK == "pulseaudio":
            self.assertTrue(lines, "no underrun was reported")
        self.assertTrue(all(l in ("underrun Broken pipe", "update error: Broken pipe")
                            for l in lines), lines)
        ref, rec, rate = p.reference, p.recording, p.rate
        # The first refill sets the start right by the latency the device
        # reports once it plays (a few milliseconds, faded); from there on the
        # stream runs unbroken to the stall.
        lag = find_lag(rec, ref, at=int(0.4 * rate))
        self.assertIsNotNone(lag, "the stream does not appear in the recording")
        before = matching_run(rec, ref, lag, int(0.3 * rate))
        self.assertGreater(before, int(1.0 * rate), "the stream breaks off before the stall")
        own = largest_steps(ref)
        np.testing.assert_array_less(largest_steps(rec[:lag + int(0.4 * rate)]), own + 1,
                                     "a click where the start was set right")
        # Where the sink stood when each stall began, and from where the
        # music must be back in step: half a second after the resume.
        step = int(0.01 * rate)
        # The end of the run drops what is still queued: about a buffer.
        bounds = [lag + int(at * rate) for at, _ in stalls] + [lag + len(ref) - int((BUFFER_TIME + 0.2) * rate)]
        for (at, seconds), stop_at, next_at in zip(stalls, bounds, bounds[1:]):
            settled = stop_at + int((seconds + 0.5) * rate)
            offsets = []
            for i in range(settled, next_at - int(0.1 * rate), step):
                heard = locate(rec, ref, i)
                if heard is not None:
                    offsets.append((i - heard - lag) / rate)
            self.assertGreater(len(offsets), 0.8 * (next_at - settled) / step,
                               "after the stall at %g s the recording is not the stream" % at)
            worst = max(offsets, key=abs)
            print("%s: stall %.1f s at %.1f s: heard %+.1f ms from its place before it (worst, from "
                  "0.5 s after the resume)" % (route[0], seconds, at, worst * 1000), file=sys.stderr)
            self.assertLess(abs(worst), 0.050, "after the stall at %g s the music keeps a lag" % at)
            # The move to the clock's place fades: no step larger than the
            # music's own, but where the stall itself broke the sound off.
            around = rec[stop_at - int(0.1 * rate):settled]
            np.testing.assert_array_less(largest_steps(around), own + 1,
                                         "a click where the music moved (after the stall at %g s)" % at)
        # The stream still ends the run, at the clock's end of the music.
        t = p.times
        self.assertLess(t["stopped"] - t["clock"], p.seconds + 0.1)
        self.assertGreater(t["stopped"] - t["clock"], p.seconds - BUFFER_TIME - 0.4)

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
