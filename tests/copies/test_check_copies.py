"""The copy check's finders on small pieces of code, against the real cue sheet and manifest:
what they take for a copy, and what they leave."""
import sys
import unittest

sys.dont_write_bytecode = True
import check_copies as cc  # noqa: E402


class Finders(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        (cls.times, cls.scenes), cls.files, cls.places = cc.cue_sheet(), cc.file_names(), cc.camera_table()

    def assert_finds(self, finder, cases, *sources):
        """Each case (code, language, copies found): what finder, given sources, reports there."""
        for code, lang, want in cases:
            with self.subTest(code=code):
                self.assertEqual([what for _, what in finder(cc.code_of(code, lang), *sources)], want)

    def test_the_sources_are_read(self):
        for t in (33.0, 73.02, 165.5, 338.0, 83.02, 281.5, 347.5):
            self.assertIn(t, self.times)
        self.assertIn("explode_balloon", self.scenes)
        self.assertIn("eye", self.scenes)
        for f in ("balloon.obj", "nimbora_logo.png", "monster_attr.txt", "sorrelune.ogg", "default.vs"):
            self.assertIn(f, self.files)
        places = dict(self.places)
        self.assertEqual(places["CAVE"], {0.8, 1, 9})
        self.assertEqual(places["FOREST_CHASE_AHEAD"], {56.6, 16.8, 59.4})
        self.assertEqual(places["facing_balloon"], {0.3, 0.8, 1.4})   # the last made: the viewpoint's
        self.assertIn(("a tree", {1.2, 10, 12.6}), self.places)
        self.assertNotIn("BURST_BALLOON", places)   # (0, 0, -2) tells nothing apart

    def test_cue_times(self):
        cases = [
            # (code, language, copies found)
            ("double wind = 83.02;", "c", ["cue time 83.02 written as 83.02"]),
            ("float eye = 281.50f;", "c", ["cue time 281.5 written as 281.50f"]),
            ("BREAKDOWN = (73.0, 83.0)\nX = 165.5", "hash", ["cue time 165.5 written as 165.5"]),
            ("const double b[] = {0, 33, 41, 45};", "c",
             ["cue time 33 written as 33", "cue time 41 written as 41", "cue time 45 written as 45"]),
            ("chase_front(195, now);", "c", ["cue time 195 written as 195"]),
            ("double start = 245.0;", "c", ["cue time 245 written as 245.0"]),
            ("if (now < 121) z = -1.5f * (now - 121);", "c", ["cue time 121 written as 121"] * 2),
            ("if t > 99:", "hash", ["cue time 99 written as 99"]),
            # Not times: counts, sizes, angles, notes; other numbers; prose.
            ("int bars = 33; float angle = 45.0f;", "c", []),
            ("float pitch = 69.0 + 12.0 * log2(hz);", "c", []),
            ("for (int i = 0; i < 64; i++) x = i - 33;", "c", []),
            ("double x = 73.025, y = 1165.5, z = 83.02e3;", "c", []),
            ("// the burst from 245 s to 272.0 s, the wind at 83.02", "c", []),
            ("/* 73.02\n 165.5 */ int a;", "c", []),
            ('def f():\n    """Breakdown from 73.02 s."""\n    return 1  # 165.5', "hash", []),
            # A line that reads the sheet takes its times from it.
            ('{"flight", cue_start("stage_1"), 33, 4},', "c", []),
        ]
        self.assert_finds(cc.cue_copies, cases, self.times, self.scenes)

    def test_file_names(self):
        cases = [
            ('std::string p = dir + "/data/sorrelune.ogg";', "c", ["file name sorrelune.ogg"]),
            ('set(_ogg ${DATA}/sorrelune.ogg)', "hash", ["file name sorrelune.ogg"]),
            ('path = os.path.join(d, "balloon.obj")', "hash", ["file name balloon.obj"]),
            # Other names that hold one, and prose.
            ('const char *a = "balloon.obj.tmp", *b = "big_balloon.obj";', "c", []),
            ("# reads data/sorrelune.ogg", "hash", []),
            ('echo "$#" # sorrelune.ogg', "hash", []),
        ]
        self.assert_finds(cc.name_copies, cases, self.files)

    def test_camera_placements(self):
        cases = [
            ("glTranslatef(-0.8f, -1, -9);", "c", ["camera placement CAVE (0.8, 1, 9)"]),
            ("{'T', {56.6, 16.8, 59.4}}, {'R', {-191, 1, 0, 0}},", "c",
             ["camera placement FOREST_CHASE_AHEAD (16.8, 56.6, 59.4)"]),
            ("glTranslatef(-35.95f, 16.4f, advance - 62.7f);", "c",
             ["camera placement TELEPORT_MONSTER (16.4, 35.95, 62.7)"]),
            # The viewer's words in a string, as scene-views once wrote them by hand.
            ('trees=("t 1.2 -10 -12.6 r -67 1 0.6 0")', "hash", ["camera placement a tree (1.2, 10, 12.6)"]),
            # Too common to tell, a part of one, prose.
            ("glTranslatef(0, 0, -2); glTranslatef(-20, 0, -40);", "c", []),
            ("float x = 56.6f, y = 16.8f;", "c", []),
            ("// the cave at (-0.8, -1, -9)", "c", []),
        ]
        self.assert_finds(cc.camera_copies, cases, self.places)


if __name__ == "__main__":
    unittest.main()
