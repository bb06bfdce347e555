"""The demo's options that touch its music, on the bench's sound server: a
late start plays the soundtrack from that time, a loop plays it again from
its start after the end, and a muted run opens no device and ends by the
clock at the soundtrack's length. Each run has a folder of its own whose
data/ holds only the soundtrack, beside an empty shaders/."""
import time
import unittest

import numpy as np

from audio_bench import DEMO, RECORDER_LEAD, Recorder, find_lag, make_soundtrack
from test_demo import DemoFolderCase, music_lines

RATE = 44100


class OptionsTest(DemoFolderCase):
    def start_demo(self, *args):
        return super().start_demo((DEMO,) + args)

    def record(self, args, seconds):
        """What the sink heard while the demo ran `seconds` after its first sound."""
        recorder = Recorder(self.sink)
        time.sleep(RECORDER_LEAD)
        demo = self.start_demo(*args)
        deadline = time.monotonic() + 30
        while not recorder.sounding() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertTrue(recorder.sounding(), "the music did not start")
        time.sleep(seconds)
        self.escape()
        out, _ = demo.communicate(timeout=20)
        self.assertEqual(demo.returncode, 0)
        self.assertEqual(music_lines(out), [])
        return recorder.stop()

    def test_a_late_start_plays_the_music_from_that_time(self):
        reference = make_soundtrack(self.soundtrack, RATE, 2, 310.0)
        for start in (152.5, 245.5, 300.0):
            with self.subTest(start=start):
                recording = self.record(("--start", "%g" % start), 1.0)
                first = int(np.nonzero(np.any(recording != 0, axis=1))[0][0])
                lag = find_lag(recording, reference, at=int((start + 0.3) * RATE))
                self.assertIsNotNone(lag, "the soundtrack after the start is not heard")
                heard_first = (first - lag) / RATE
                print("--start %g: the first sound heard is the soundtrack at %.4f s"
                      % (start, heard_first))
                self.assertLess(abs(heard_first - start), 0.05)

    def test_a_loop_plays_the_start_again_after_the_end(self):
        seconds = 3.0
        reference = make_soundtrack(self.soundtrack, RATE, 2, seconds)
        recording = self.record(("--loop",), 2 * seconds + 1.5)
        at = int(0.5 * RATE)
        lag = find_lag(recording, reference, at=at)
        self.assertIsNotNone(lag, "the first round is not heard")
        later = lag + int(seconds * RATE)
        again = find_lag(recording[later:], reference, at=at)
        self.assertIsNotNone(again, "the start is not heard again after the end")
        gap = (again + later - lag) / RATE - seconds
        print("--loop: the second round starts %.3f s after the first one's end" % gap)
        self.assertGreater(gap, -0.02, "the end of the first round was cut off")
        self.assertLess(gap, 5.0)

    def test_a_muted_run_opens_no_device_and_ends_at_the_musics_length(self):
        seconds = 3.0
        make_soundtrack(self.soundtrack, RATE, 2, seconds)
        began = time.monotonic()
        demo = self.start_demo("--mute")
        time.sleep(1.5)
        self.assertIsNone(demo.poll(), "the demo did not keep running")
        self.assertEqual(self.sink.inputs(), [], "something plays")
        out, _ = demo.communicate(timeout=30)
        took = time.monotonic() - began
        self.assertEqual(demo.returncode, 0)
        self.assertEqual(music_lines(out), [])
        self.assertGreater(took, seconds)
        self.assertLess(took, seconds + 10)


if __name__ == "__main__":
    unittest.main()
