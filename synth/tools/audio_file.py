"""Reads a rendered soundtrack through ffmpeg: its samples and its loudness (ffmpeg ebur128)."""
import re
import subprocess

import numpy as np

RATE = 44100


def run(cmd):
    return subprocess.run(cmd, check=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout


def ebur128(path, start=None, end=None):
    """Integrated loudness (LUFS), loudness range (LU) and true peak (dBTP) of the file or of a stretch."""
    cmd = ["ffmpeg", "-hide_banner", "-nostats"]
    if start is not None:
        cmd += ["-ss", str(start), "-to", str(end)]
    cmd += ["-i", path, "-af", "ebur128=peak=true", "-f", "null", "-"]
    out = run(cmd)
    summary = out[out.rfind("Summary:"):]
    get = lambda key: float(re.search(key + r":\s+(-?[\d.]+|-inf)", summary).group(1))
    return get("I"), get("LRA"), get("Peak")


def decode(path, channels):
    """The samples at 44.1 kHz as floats, one column per channel."""
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "f32le", "-ac", str(channels), "-ar",
                          str(RATE), "-"], check=True, stdout=subprocess.PIPE).stdout
    return np.frombuffer(raw, dtype=np.float32).astype(np.float64).reshape(-1, channels)
