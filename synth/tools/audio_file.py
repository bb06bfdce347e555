"""Reads a rendered soundtrack through ffmpeg: its samples and its loudness (ffmpeg ebur128)."""
import re
import subprocess

import numpy as np

RATE = 44100


def run(cmd):
    return subprocess.run(cmd, check=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout


def _ebur128_run(path, start, end):
    cmd = ["ffmpeg", "-hide_banner", "-nostats"]
    if start is not None:
        cmd += ["-ss", str(start), "-to", str(end)]
    cmd += ["-i", path, "-af", "ebur128=peak=true", "-f", "null", "-"]
    out = run(cmd)
    summary = out[out.rfind("Summary:"):]
    get = lambda key: float(re.search(key + r":\s+(-?[\d.]+|-inf)", summary).group(1))
    return out, (get("I"), get("LRA"), get("Peak"))


def ebur128(path, start=None, end=None):
    """Integrated loudness (LUFS), loudness range (LU) and true peak (dBTP) of the file or of a stretch."""
    return _ebur128_run(path, start, end)[1]


def short_term(path):
    """The whole file's figures as ebur128() gives them, and its short-term loudness every 100 ms:
    (integrated, range, true peak), times (s, the end of each 3 s window), LUFS."""
    out, whole = _ebur128_run(path, None, None)
    frames = re.findall(r"\bt:\s*([\d.]+)\s.*?\bS:\s*(-?[\d.]+|-inf)", out)
    t = np.array([float(a) for a, _ in frames])
    s = np.array([float(b) if b != "-inf" else -120.0 for _, b in frames])
    return whole, t, s


def decode(path, channels):
    """The samples at 44.1 kHz as floats, one column per channel."""
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "f32le", "-ac", str(channels), "-ar",
                          str(RATE), "-"], check=True, stdout=subprocess.PIPE).stdout
    return np.frombuffer(raw, dtype=np.float32).astype(np.float64).reshape(-1, channels)
