"""The music module's messages, each in its own case, with devices that fail
in the ways real ones do, chosen by an ALSA configuration for the player
alone. After each the player keeps running, silently and without spinning,
until it is stopped, and exits with status 0."""
import os
import signal
import subprocess
import tempfile
import time
import unittest

from audio_bench import PATHS, PLAY, STACK, make_soundtrack

REFUSING_PLUGIN = os.environ.get("MUSIC_REFUSING_PLUGIN", "libasound_module_pcm_refusing.so")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class MessageTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.soundtrack = os.path.join(self.tmp.name, "tone.ogg")
        make_soundtrack(self.soundtrack, 44100, 2, 3.0)

    def tearDown(self):
        self.tmp.cleanup()

    def run_player(self, config):
        path = os.path.join(self.tmp.name, "asound.conf")
        with open(path, "w") as f:
            f.write(config)
        player = subprocess.Popen([PLAY, self.soundtrack], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True,
                                  env=dict(os.environ, ALSA_CONFIG_PATH=path))
        time.sleep(1.5)
        self.assertIsNone(player.poll(), "the player did not keep running")
        self.assertLess(cpu_seconds(player.pid), 0.5, "the player spins")
        player.send_signal(signal.SIGTERM)
        out, _ = player.communicate(timeout=10)
        self.assertEqual(player.returncode, 0)
        return out.splitlines()

    def test_each_failure_prints_its_message(self):
        refusing = ('pcm_type.refusing { lib "%s" }\npcm.!default { type refusing }\n'
                    % REFUSING_PLUGIN)
        cases = [
            ("the device cannot be opened", "pcm.!default { type hw card 9 device 0 }\n",
             ["snd_pcm_open error No such file or directory",
              'music: cannot open the playback device "default"; the demo runs without sound']),
            # Without a hardware set-up the software one fails too; the writes
            # and the start then fail on the device that is not set up.
            ("the device refuses its set-up", refusing,
             ["software setting error:Input/output error",
              "underrun Input/output error",
              "underrun Input/output error",
              "No music. Reason = Input/output error -5"]),
        ]
        # PulseAudio has no such sink, so the stream cannot be made. (PipeWire's
        # pulse server plays such a stream on its default sink instead.)
        if STACK == "pulseaudio":
            cases.append(
                ("the device cannot start", 'pcm.!default { type pulse device "no_such_sink" }\n',
                 ["underrun File descriptor in bad state",
                  "underrun File descriptor in bad state",
                  "No music. Reason = File descriptor in bad state -77"]))
        for name, config, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.run_player(config), expected)

    def test_a_device_that_keeps_failing_is_given_up(self):
        # Every write to an unwritable file fails: the refill reports it and
        # stops instead of retrying for ever.
        lines = self.run_player('pcm.!default { type file slave.pcm { type null } '
                                'file "/nonexistent-dir/out.wav" format "wav" }\n')
        self.assertEqual(lines[-1],
                         'music: the playback device "default" failed; the demo goes on without sound')
        self.assertTrue(lines[:-1] and all(l == "underrun Input/output error" for l in lines[:-1]),
                        lines)

    @unittest.skipUnless(dict(PATHS).get("pipewire"), "PipeWire's own ALSA plugin is on the PipeWire bench")
    def test_a_lost_pipewire_server_is_given_up_in_one_line(self):
        # A server of the test's own, killed while the player plays to it
        # through PipeWire's plugin, which then fails every query after a
        # recovery that it takes.
        runtime = os.path.join(self.tmp.name, "pipewire")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ, PIPEWIRE_RUNTIME_DIR=runtime)
        server = subprocess.Popen(["pipewire"], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        try:
            for _ in range(100):
                if os.path.exists(os.path.join(runtime, "pipewire-0")):
                    break
                time.sleep(0.05)
            player = subprocess.Popen([PLAY, self.soundtrack], stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True,
                                      env=dict(env, ALSA_CONFIG_PATH=dict(PATHS)["pipewire"]))
            time.sleep(1.0)
            server.kill()
            time.sleep(1.5)
            self.assertIsNone(player.poll(), "the player did not keep running")
            self.assertLess(cpu_seconds(player.pid), 0.5, "the player spins")
            player.send_signal(signal.SIGTERM)
            out, _ = player.communicate(timeout=10)
        finally:
            server.kill()
            server.wait()
        self.assertEqual(player.returncode, 0)
        lines = out.splitlines()
        # Newer PipeWire, with no session manager beside it, can hold the
        # player in its start until the server dies: then the start is what
        # fails, with its own one line. Either way the device is given up once.
        given_up = ('music: the playback device "default" failed; the demo goes on without sound',
                    'No music. Reason = ')
        self.assertTrue(lines and lines[-1].startswith(given_up), lines)
        self.assertLessEqual(len(lines), 3, lines)


if __name__ == "__main__":
    unittest.main()
