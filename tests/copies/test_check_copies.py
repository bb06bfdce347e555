"""The copy check's finders on small pieces of code, against the real cue sheet and manifest:
what they take for a copy, and what they leave."""
import sys
import unittest

sys.dont_write_bytecode = True
import check_copies as cc  # noqa: E402


class Finders(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        (cls.times, cls.scenes), cls.files = cc.cue_sheet(), cc.file_names()

    def cues(self, text, lang="c"):
        return [what for _, what in cc.cue_copies(cc.code_of(text, lang), self.times, self.scenes)]

    def names(self, text, lang="c"):
        return [what for _, what in cc.name_copies(cc.code_of(text, lang), self.files)]

    def test_the_sources_are_read(self):
        for t in (33.0, 73.02, 165.5, 338.0, 83.02, 281.5, 347.5):
            self.assertIn(t, self.times)
        self.assertIn("explode_balloon", self.scenes)
        self.assertIn("eye", self.scenes)
        for f in ("balloon.obj", "nimbora_logo.png", "monster_attr.txt", "sorrelune.ogg", "default.vs"):
            self.assertIn(f, self.files)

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
        for code, lang, want in cases:
            with self.subTest(code=code):
                self.assertEqual(self.cues(code, lang), want)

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
        for code, lang, want in cases:
            with self.subTest(code=code):
                self.assertEqual(self.names(code, lang), want)


if __name__ == "__main__":
    unittest.main()
