"""Helpers for the music tests: the ALSA paths to the bench's sound server,
private null sinks on it, recorders of their monitors, test soundtracks, and
matching a recording against the decoded stream."""
import os
import subprocess
import threading
import time
import uuid

import numpy as np

FIXTURE = os.environ.get("MUSIC_FIXTURE", "music_fixture")
PLAY = os.environ.get("MUSIC_PLAY", "music_play")
DEMO = os.environ.get("NIMBORA_DEMO", "nimbora")
# The soundtrack as the demo's folder holds it, named by the asset manifest.
SOUNDTRACK = os.path.join("data", os.environ["NIMBORA_SOUNDTRACK_FILE"])

# A freshly loaded sink hands nothing to a recorder for about two seconds.
RECORDER_LEAD = 2.5


def alsa_paths():
    """The ways ALSA's "default" reaches the bench's server, as (name, ALSA
    configuration): "pulse" through ALSA's pulse plugin, and on PipeWire also
    "pipewire" through PipeWire's own plugin (see tools/bench)."""
    listed = os.environ.get("NIMBORA_BENCH_ALSA", "")
    paths = [tuple(p.split("=", 1)) for p in listed.split()]
    if not paths:
        raise RuntimeError("NIMBORA_BENCH_ALSA is not set: run inside tools/bench")
    return paths


PATHS = alsa_paths()
STACK = os.environ.get("NIMBORA_BENCH_STACK", "pulseaudio")


class Sink:
    """A null sink of its own, so that tests running side by side never hear
    each other. Programs reach it through ALSA's "default" on the path given
    to env(): the pulse plugin reads PULSE_SINK, PipeWire's PIPEWIRE_NODE."""

    def __init__(self, rate, channels):
        self.rate, self.channels = rate, channels
        self.name = "music_test_" + uuid.uuid4().hex[:8]
        self.module = subprocess.check_output(
            ["pactl", "load-module", "module-null-sink", "sink_name=" + self.name,
             "rate=%d" % rate, "channels=%d" % channels, "format=s16le"], text=True).strip()

    def env(self, path=PATHS[0], **extra):
        env = dict(os.environ, ALSA_CONFIG_PATH=path[1], PULSE_SINK=self.name,
                   PIPEWIRE_NODE=self.name)
        env.update(extra)
        return env

    def inputs(self):
        """Streams playing into this sink right now."""
        index = None
        for line in subprocess.check_output(["pactl", "list", "short", "sinks"], text=True).splitlines():
            fields = line.split("\t")
            if fields[1] == self.name:
                index = fields[0]
        return [l for l in subprocess.check_output(["pactl", "list", "short", "sink-inputs"],
                                                   text=True).splitlines()
                if l.split("\t")[1] == index]

    def close(self):
        subprocess.run(["pactl", "unload-module", self.module], check=False)


class Recorder:
    """Records a sink's monitor bit for bit, noting when each chunk arrived
    (time.monotonic, the CLOCK_MONOTONIC of the programs under test)."""

    def __init__(self, sink):
        self.sink = sink
        self.frame_bytes = 2 * sink.channels
        self.chunks = []  # (arrival time, bytes)
        self.proc = subprocess.Popen(
            ["parec", "--device=%s.monitor" % sink.name, "--latency-msec=20", "--format=s16le",
             "--rate=%d" % sink.rate, "--channels=%d" % sink.channels, "--raw"],
            stdout=subprocess.PIPE, bufsize=0)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            data = self.proc.stdout.read(4096)
            if not data:
                return
            self.chunks.append((time.monotonic(), data))

    def samples(self):
        data = b"".join(c[1] for c in list(self.chunks))
        data = data[:len(data) // self.frame_bytes * self.frame_bytes]
        return np.frombuffer(data, dtype="<i2").reshape(-1, self.sink.channels).astype(np.int32)

    def frame_times(self):
        """Arrival time of the last frame of each chunk, and that frame's index."""
        times, ends, total = [], [], 0
        for t, data in list(self.chunks):
            total += len(data)
            times.append(t)
            ends.append(total // self.frame_bytes - 1)
        return np.array(times), np.array(ends)

    def arrival_of(self, frame):
        times, ends = self.frame_times()
        i = int(np.searchsorted(ends, frame))
        return times[min(i, len(times) - 1)]

    def sounding(self):
        s = self.samples()
        return len(s) > 0 and bool(np.any(s != 0))

    def stop(self):
        self.proc.send_signal(2)
        self.proc.wait(timeout=5)
        self.reader.join(timeout=5)
        self.proc.stdout.close()
        return self.samples()


def make_soundtrack(path, rate, channels, seconds):
    """Writes a tone soundtrack and returns its decoded samples (frames x channels)."""
    subprocess.run([FIXTURE, path, str(rate), str(channels), str(seconds)], check=True)
    raw = np.fromfile(path + ".raw", dtype="<i2")
    return raw.reshape(-1, channels).astype(np.int32)


def find_lag(recording, reference, at, width=256):
    """The recording index of reference frame 0, found where a window of the
    reference starting at frame `at` appears exactly in the recording."""
    window = reference[at:at + width]
    first = window[0]
    candidates = np.nonzero(np.all(recording == first, axis=1))[0]
    for c in candidates:
        if c + width <= len(recording) and np.array_equal(recording[c:c + width], window):
            return int(c) - at
    return None


def matching_run(recording, reference, lag, start):
    """How many reference frames from `start` on the recording holds unchanged
    at `lag`."""
    n = min(len(reference), len(recording) - lag) - start
    if n <= 0:
        return 0
    diff = np.any(recording[lag + start:lag + start + n] != reference[start:start + n], axis=1)
    bad = np.nonzero(diff)[0]
    return int(bad[0]) if len(bad) else n


def locate(recording, reference, at, width=256):
    """The reference frame that recording frame `at` plays, where a window of
    the recording from `at` appears exactly in the reference; None when it
    does not (silence, a fade, the recording's end)."""
    window = recording[at:at + width]
    if len(window) < width or not np.any(window):
        return None
    candidates = np.nonzero(np.all(reference == window[0], axis=1))[0]
    for c in candidates:
        if c + width <= len(reference) and np.array_equal(reference[c:c + width], window):
            return int(c)
    return None


def largest_steps(samples, quiet=32):
    """The largest step between neighbouring frames, per channel, leaving out
    the edges of digital silence (runs of at least `quiet` zero frames): a
    stalled process leaves such gaps in a sink, with whatever edge the sound
    had where it broke off."""
    silent = ~np.any(samples != 0, axis=1)
    # Frames inside a silent run of at least `quiet` frames.
    runs = np.convolve(silent.astype(np.int32), np.ones(quiet, dtype=np.int32), "full")
    gap = np.zeros(len(samples), dtype=bool)
    for end in np.nonzero(runs[quiet - 1:len(samples)] == quiet)[0] + quiet - 1:
        gap[end - quiet + 1:end + 1] = True
    keep = ~(gap[:-1] | gap[1:])
    steps = np.abs(np.diff(samples, axis=0))[keep]
    return steps.max(axis=0) if len(steps) else np.zeros(samples.shape[1], dtype=np.int64)


def correlation(a, b):
    a = a.astype(np.float64)
    b = b.astype(np.float64)
    return float(np.dot(a, b) / np.sqrt(np.dot(a, a) * np.dot(b, b)))


def parse_times(stderr):
    """music_play's "asyncplay=T stopped=T freed=T period=FRAMES clock=T" line as a dict."""
    for line in stderr.splitlines():
        if line.startswith("asyncplay="):
            return {k: float(v) for k, v in (f.split("=") for f in line.split())}
    return None
