"""The set-up's package choice, run for real against stand-ins for dpkg-query
and apt-get: what each command asks apt for on machines with different
things installed, that apt may never remove anything, and that a package
which would need a removal stops the set-up before anything changes."""
import os
import subprocess
import tempfile
import unittest

SETUP = os.environ.get("NIMBORA_SETUP", "../../tools/setup")
FAKES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake")

# What only the test bench needs; a viewer's machine never gets them.
BENCH = {"pulseaudio", "pulseaudio-utils", "pipewire", "pipewire-alsa", "pipewire-pulse",
         "wireplumber", "dbus-daemon", "clang", "valgrind", "apitrace", "openbox", "xdotool",
         "libgtest-dev", "imagemagick", "strace"}
BUILD = {"build-essential", "cmake", "ninja-build", "libasound2-dev", "libvorbis-dev",
         "libgl1-mesa-dri", "fonts-cantarell"}
CAPTURE = {"xvfb", "ffmpeg"}
RELEASE = {"git", "binutils", "xz-utils"}
PIPEWIRE = {"pipewire", "wireplumber", "pipewire-alsa", "pipewire-pulse", "dbus-daemon"}


class Setup:
    """One run of the set-up on a pretend machine."""

    def __init__(self, tmp, role, installed="", display=":0", removes="", apt_fails=""):
        self.log = os.path.join(tmp, "apt.log")
        open(self.log, "w").close()
        env = dict(os.environ, PATH=FAKES + ":" + os.environ["PATH"], FAKE_LOG=self.log,
                   FAKE_INSTALLED=installed, FAKE_REMOVES=removes, FAKE_APT_FAILS=apt_fails)
        env.pop("DISPLAY", None)
        if display:
            env["DISPLAY"] = display
        proc = subprocess.run([SETUP] + role.split(), env=env, capture_output=True, text=True, timeout=30)
        self.status, self.out, self.err = proc.returncode, proc.stdout, proc.stderr
        with open(self.log) as f:
            self.calls = [l.split() for l in f.read().splitlines()]
        self.installs = [c for c in self.calls if "install" in c]
        self.real = [c for c in self.installs if "-s" not in c]

    def asked(self):
        """The packages of the first install call."""
        return {a for a in self.installs[0] if not a.startswith("-") and a != "install"} \
            if self.installs else set()


class SetupTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.tmp.cleanup()

    def test_each_command_asks_for_its_packages_alone(self):
        # (name, role, installed, DISPLAY, must ask for, must not ask for)
        cases = [
            ("play on a desktop", "play", "", ":0", BUILD, BENCH | CAPTURE | RELEASE),
            ("play with no display", "play", "", "", BUILD | CAPTURE, BENCH | RELEASE),
            ("release", "release", "", "", BUILD | RELEASE, BENCH | CAPTURE),
            ("release with its video", "release video", "", ":0", BUILD | RELEASE | CAPTURE, BENCH),
            ("test on PulseAudio", "test", "pulseaudio", ":0",
             BUILD | CAPTURE | RELEASE | {"pulseaudio-utils", "openbox", "xdotool"}, PIPEWIRE | {"pulseaudio"}),
            ("test on a machine with no sound server", "test", "", ":0",
             BUILD | CAPTURE | RELEASE | PIPEWIRE | {"pulseaudio-utils", "openbox"}, {"pulseaudio"}),
            ("test on PipeWire", "test", "pipewire wireplumber pipewire-pulse", "",
             {"pipewire-alsa", "dbus-daemon"}, {"pulseaudio", "pipewire", "pipewire-pulse"}),
            ("the bench's sound server alone, on PipeWire", "sound", "", ":0",
             PIPEWIRE | {"pulseaudio-utils"}, BUILD | CAPTURE | RELEASE | {"openbox", "pulseaudio"}),
            ("the bench's sound server alone, on PulseAudio", "sound", "pulseaudio", ":0",
             {"pulseaudio-utils"}, BUILD | CAPTURE | RELEASE | PIPEWIRE | {"openbox"}),
            ("a root of another Debian", "debian-root", "", ":0",
             {"debootstrap", "git"}, BUILD | CAPTURE | BENCH | {"xz-utils"}),
            ("play where part is there", "play", "cmake ninja-build", ":0",
             BUILD - {"cmake", "ninja-build"}, BENCH | {"cmake", "ninja-build"}),
        ]
        for name, role, installed, display, wanted, unwanted in cases:
            with self.subTest(name):
                s = Setup(self.tmp.name, role, installed, display)
                self.assertEqual(s.status, 0, s.err)
                self.assertEqual(s.calls[0], ["update", "-qq"])
                # The dry run, then the install, of the same packages.
                self.assertEqual(len(s.installs), 2, s.calls)
                self.assertIn("-s", s.installs[0])
                self.assertEqual(len(s.real), 1)
                self.assertEqual(set(s.real[0]) - {"-qq"}, set(s.installs[0]) - {"-s"})
                for call in s.installs:
                    self.assertIn("--no-remove", call)
                    self.assertIn("--no-install-recommends", call)
                asked = s.asked()
                self.assertLessEqual(wanted, asked)
                self.assertEqual(asked & unwanted, set())
                packages = [a for a in s.installs[0] if not a.startswith("-") and a != "install"]
                self.assertEqual(len(packages), len(asked), "a package asked for twice")

    def test_nothing_missing_asks_apt_nothing(self):
        for role in ("play", "release video", "test"):
            with self.subTest(role):
                s = Setup(self.tmp.name, role, installed="*", display="")
                self.assertEqual((s.status, s.out, s.calls), (0, "", []))

    def test_a_package_that_would_remove_another_stops_everything(self):
        s = Setup(self.tmp.name, "test", removes="pulseaudio* pipewire-media-session")
        self.assertNotEqual(s.status, 0)
        self.assertEqual(s.real, [], "apt was asked to install after all")
        self.assertIn("would remove pulseaudio pipewire-media-session; nothing was changed",
                      s.err.splitlines()[-1])
        self.assertTrue(s.err.splitlines()[-1].startswith("setup: installing "))

    def test_a_dry_run_that_fails_otherwise_stops_with_apt_s_words(self):
        s = Setup(self.tmp.name, "play", apt_fails="cmake")
        self.assertNotEqual(s.status, 0)
        self.assertEqual(s.real, [])
        self.assertIn("E: Unable to locate package cmake", s.err)
        self.assertIn("nothing was changed", s.err.splitlines()[-1])


if __name__ == "__main__":
    unittest.main()
