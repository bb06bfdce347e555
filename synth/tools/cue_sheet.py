"""Reads the cue sheet and the tempo map, as `nimbora-synth --cues` prints them.

The synthesizer is looked for at --synth PATH when a tool is given one, else
in the build directory ($NIMBORA_BUILD, or build/ beside the sources).
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def synth_path(args):
    if "--synth" in args:
        return args[args.index("--synth") + 1]
    build = os.environ.get("NIMBORA_BUILD", os.path.join(HERE, "..", "..", "build"))
    return os.path.join(build, "synth", "nimbora-synth")


def read(args):
    """The sheet: {"rows": [(scene, start, end, cue)], "marks": [(name, time, cue)],
    "sections": [(name, start, end)], "bars": {name: (bars, beats, beat)}, "master": (ceiling, knee)},
    cue one of "none", "lesser", "scene", the beat in seconds, the master's levels in dBFS."""
    path = synth_path(args)
    try:
        out = subprocess.run([path, "--cues"], check=True, stdout=subprocess.PIPE, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        sys.exit("cue sheet: cannot run %s --cues: %s" % (path, e))
    sheet = {"rows": [], "marks": [], "sections": [], "bars": {}, "master": None}
    for line in out.splitlines():
        f = line.split()
        if f[0] == "row":
            sheet["rows"].append((f[2], float(f[3]), float(f[4]), f[5]))
        elif f[0] == "mark":
            sheet["marks"].append((f[1], float(f[2]), f[3]))
        elif f[0] == "section":
            sheet["sections"].append((f[1], float(f[2]), float(f[3])))
            sheet["bars"][f[1]] = (int(f[4]), int(f[5]), float(f[6]))
        elif f[0] == "master":
            sheet["master"] = (float(f[1]), float(f[2]))
    if not sheet["rows"] or not sheet["sections"]:
        sys.exit("cue sheet: %s --cues printed no rows or no sections" % path)
    return sheet


def cues(sheet, kind):
    """The times the music marks as `kind`: row starts and marks, in order."""
    times = [r[1] for r in sheet["rows"] if r[3] == kind] + [m[1] for m in sheet["marks"] if m[2] == kind]
    return sorted(times)


def section(sheet, name):
    """The named section's start and end."""
    for n, start, end in sheet["sections"]:
        if n == name:
            return start, end
    sys.exit("cue sheet: the tempo map has no section %s" % name)


def bar_time(sheet, name, bar):
    """When bar `bar` (from 0) of the named section starts, as the score places it."""
    _, beats, beat = sheet["bars"][name]
    return section(sheet, name)[0] + bar * beats * beat
