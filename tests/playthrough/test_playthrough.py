"""The play-through benchmark's tools, run for real: the swap shim preloaded
into a tiny GL program on the bench's display (one timestamp a swap, in
order, flushed at exit), and a short play-through of the real demo on a
bench of its own, whose table must add up to the swaps it timed. Nothing
here judges a speed."""
import os
import re
import subprocess
import tempfile
import unittest

SHIM = os.environ["NIMBORA_SWAP_SHIM"]
SWAP_N = os.environ["NIMBORA_SWAP_N"]
PLAYTHROUGH = os.environ["NIMBORA_PLAYTHROUGH"]
BUILD = os.environ["NIMBORA_BUILD"]


def swap_n(n, times_file, cache=None):
    env = dict(os.environ, LD_PRELOAD=SHIM)
    if cache:
        env["MESA_SHADER_CACHE_DIR"] = cache  # a fresh one: the driver builds its code anew
    env.pop("NIMBORA_SWAP_TIMES", None)
    if times_file is not None:
        env["NIMBORA_SWAP_TIMES"] = times_file
    return subprocess.run([SWAP_N, str(n)], env=env, capture_output=True, text=True, timeout=60)


class Shim(unittest.TestCase):
    def test_one_increasing_timestamp_a_swap(self):
        with tempfile.TemporaryDirectory() as tmp:
            for n in (1, 2, 137):
                path = os.path.join(tmp, "swaps-%d" % n)
                proc = swap_n(n, path, os.path.join(tmp, "cache-%d" % n))
                self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
                with open(path) as f:
                    lines = f.read().splitlines()
                # No music is opened, so there is no "start" line: one line a swap.
                self.assertEqual(len(lines), n)
                self.assertTrue(all(re.fullmatch(r"[0-9]+ -1 [0-9]+ [0-9]+ -1", l) for l in lines),
                                lines[:3])
                fields = [[int(x) for x in l.split()] for l in lines]
                stamps = [f[0] for f in fields]
                self.assertEqual(stamps, sorted(stamps))
                # The program never reads the clock. The driver builds its
                # code for the first triangle and uses it again after, so only
                # the first swap counts passes, with time in them.
                self.assertGreater(fields[0][2], 0)
                self.assertGreater(fields[0][3], 0)
                self.assertTrue(all(f[2] == 0 and f[3] == 0 for f in fields[1:]), fields[:3])

    def test_without_the_variable_nothing_is_written(self):
        with tempfile.TemporaryDirectory() as tmp:
            env = dict(os.environ, LD_PRELOAD=SHIM)
            env.pop("NIMBORA_SWAP_TIMES", None)
            proc = subprocess.run([SWAP_N, "3"], env=env, cwd=tmp, capture_output=True, text=True,
                                  timeout=60)
            self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
            self.assertEqual(os.listdir(tmp), [])

    def test_an_unwritable_file_is_named_and_the_program_runs_on(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "no-such-folder", "swaps")
            proc = swap_n(5, path)
            self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
            self.assertEqual(proc.stderr.strip(), "swap_times: cannot write %s" % path)


class ShortPlay(unittest.TestCase):
    """Four seconds of the real demo, with its music, in 1 s stretches."""

    def test_the_table_adds_up_to_the_swaps_timed(self):
        with tempfile.TemporaryDirectory() as tmp:
            kept = os.path.join(tmp, "swaps")
            proc = subprocess.run([PLAYTHROUGH, "--build", BUILD, "--seconds", "4", "--stretch", "1",
                                   "--keep", kept], capture_output=True, text=True, timeout=120)
            self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
            out = proc.stdout
            swaps = int(re.search(r"played for 4 s \(.*\), ([0-9]+) swaps timed", out).group(1))
            with open(kept) as f:
                lines = f.read().splitlines()
            # The demo opens its music right after its clock starts: the start is known.
            self.assertRegex(lines[0], r"^start [0-9]+$")
            # A demo stopped before its exit handlers ran leaves its last line cut
            # short, which the tool does not count; every other line is whole.
            if len(lines[-1].split()) != 5:
                lines.pop()
            self.assertTrue(all(len(l.split()) == 5 for l in lines[1:]), lines[-3:])
            self.assertEqual(len(lines) - 1, swaps)
            start = int(lines[0].split()[1])
            fields = [[int(x) for x in l.split()] for l in lines[1:]]
            clocks = [f[1] for f in fields]
            # Each frame's clock reading comes after the start and after the one
            # before, and each frame's swap after its reading.
            self.assertEqual(clocks, sorted(clocks))
            self.assertGreater(clocks[0], start)
            self.assertLess(clocks[-1] - start, 6e6)
            self.assertTrue(all(0 < f[0] - f[4] < 1e9 for f in fields), fields[:3])
            rows = re.findall(r"^\| ([0-9]+)-([0-9]+) \| ([0-9]+) \| ([0-9.]+) \| ([0-9.]+) \| ([0-9]+) \| ([0-9]+) \|$",
                              out, re.M)
            self.assertGreaterEqual(len(rows), 2, out)
            # Demo time is the clock each frame was drawn at; the stretches follow each other to the last.
            self.assertEqual([(int(a), int(b)) for a, b, *_ in rows],
                             [(i, i + 1) for i in range(len(rows))])
            frames = [int(r[2]) for r in rows]
            self.assertEqual(sum(frames), swaps)  # the first frame timed from its clock reading
            for _, _, n, fps, longest, over, over2 in rows:
                self.assertGreater(float(fps), 0)
                # The longest frame is at least the mean one (each figure rounded to 0.1).
                self.assertGreaterEqual((float(longest) + 0.05) * (float(fps) + 0.05), 1000)
                self.assertLessEqual(int(over2), int(over))
                self.assertLessEqual(int(over), int(n))
            total = re.search(r"^\| all \| ([0-9]+) \| ([0-9.]+) \| ([0-9.]+) \| ([0-9]+) \| ([0-9]+) \|$", out, re.M)
            self.assertIsNotNone(total, out)
            self.assertEqual(int(total.group(1)), swaps)
            self.assertEqual(float(total.group(3)), max(float(r[4]) for r in rows))
            self.assertEqual(int(total.group(4)), sum(int(r[5]) for r in rows))
            self.assertEqual(int(total.group(5)), sum(int(r[6]) for r in rows))
            # The ten longest frames: ten rows, longest first, the first of them the longest of all.
            longest = re.findall(r"^\| ([0-9]+\.[0-9]{3}) \| ([0-9.]+) \| ([0-9]+) \| ([0-9.]+) \|$", out, re.M)
            self.assertEqual(len(longest), 10, out)
            self.assertEqual([float(r[1]) for r in longest], sorted((float(r[1]) for r in longest), reverse=True))
            self.assertEqual(float(longest[0][1]), float(total.group(3)))
            self.assertTrue(all(0 <= float(r[0]) < 6 for r in longest), longest)
            self.assertRegex(out, r"Under 60 frames a second: (none|[0-9]+-[0-9]+(, [0-9]+-[0-9]+)* s)\.")


if __name__ == "__main__":
    unittest.main()
