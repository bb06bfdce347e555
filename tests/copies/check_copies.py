#!/usr/bin/python3
"""Fails when a fact that has one source is written again elsewhere in the tree.

    check_copies.py [TOP]     (TOP: the sources, by default two folders up)

Each fact is read from its source, so a fact added there is watched at once:

  cue times   every start, end and mark time of base/cue_sheet.h
  file names  every quoted file name of base/manifest.h (meshes, pictures,
              sprite, weights, soundtrack, programs), found by its pattern

(a further category, such as the scenes' camera table, is a line of
categories()). The tree is the project's files (git ls-files, with new files
not ignored; else every file but build trees). Only code is read: C and C++,
shaders, Python, shell, CMake. Comments and Python docstrings are prose for
the reader and may name a time or a file; Markdown likewise. What counts as
a copy:

  - A file name as a whole token ("balloon.obj", not "balloon.obj.tmp").
  - A cue time with a fraction (73.02, 165.5) as a whole numeric token, in
    any spelling (73.020, 165.5f): such numbers are nearly always the cue.
  - A whole-second cue time (33, 99, 245) only where it reads as a time: on
    a line that holds three or more different cue times (a table of
    bounds), or that names a row's scene or a mark ("chase_front(195, t)"),
    or sets a time variable against it ("now - 121", "t < 99"),
    or written as a real number (99.0, 245.0f) beside a word of time
    (time, start, now, when, seconds). A bare 33 or 45.0 is as likely a
    count, a size, an angle or a note, and is not a copy. A line that reads
    the sheet (cue_start, cue_mark, timeline_rows ...) takes its times from
    it, and its other numbers are not looked at.

ALLOWED lists the places where a copy stays because a test ties it (a change
of the source fails that test), each with the reason; TO_GO the copies other
work in hand removes. A new copy anywhere else fails with its file, line and
fact, and so does an entry of either list whose file holds no copy any more.
The cure is to read the fact from its source (C++: base/; the Python and
shell tools: `nimbora-synth --cues`).
"""
import os
import re
import subprocess
import sys

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CUE_SHEET = "base/cue_sheet.h"
MANIFEST = "base/manifest.h"

# Where a copy stays because a test ties it, by file and category, and why.
ALLOWED = {
    ("tests/engine/timeline_test.cpp", "cue time"):
        "the timeline test's own table of bounds and arguments, written apart from the sheet on purpose: "
        "a change of the sheet shows there as a failing case, not only as a timeline that follows it",
    ("tests/engine/player_test.cpp", "cue time"):
        "bounds the frame player is asked about: a row moved on the sheet fails the case",
    ("tests/e2e/trace_test.cpp", "cue time"):
        "the zoom's hand-over frame exactly on the eye's mark: the mark moved fails the case",
    ("tests/scenes_flight/scenes_test.cpp", "cue time"):
        "frames at chosen demo times, labelled with the scene's start and time: a row moved on the sheet "
        "puts a frame in another row and fails the case",
    ("tests/scenes_chase/scenes_test.cpp", "cue time"):
        "scenes called with a start and a time of the test's choosing: the scene takes its start as an "
        "argument, so the numbers are inputs whose expectations follow from them",
    ("tests/engine/probe.cpp", "cue time"):
        "the logo drawn at the flight's start, an input of the trace test that compares its calls",
    ("src/CMakeLists.txt", "file name"):
        "the build reads the sway's amplitude from that shader's own line: the file is that fact's source",
    ("tests/content_meshes/content_meshes_test.cpp", "file name"):
        "each mesh's stated size, by its file: a file renamed in the manifest is not found and fails",
    ("tests/content_pictures/content_pictures_test.cpp", "file name"):
        "each picture's stated size and use, by its file: a file renamed in the manifest fails",
    ("tests/engine/trace_test.cpp", "file name"):
        "the expected GL calls of the setup, which name the programs' files as the setup reports them",
    ("tests/engine/frames_test.cpp", "file name"): "the file a case replaces: renamed, the case fails",
    ("tests/faults/faults_test.cpp", "file name"):
        "the files the cases damage and the messages that name them: renamed, the cases fail",
    ("tests/fuzz/weights_fuzz.cpp", "file name"): "the weights file the fuzzer feeds the reader",
    ("tests/readers/weights_test.cpp", "file name"): "the weights file the cases write and the reader opens",
    ("tests/capture/capture_test.cpp", "file name"): "the soundtrack the case replaces by its own noise",
    ("tests/music/test_demo.py", "file name"): "the soundtrack the cases write, and the messages naming it",
    ("tests/support/demo_run.cpp", "file name"): "the soundtrack the test demo plays in place of the real one",
    ("tests/scenes_chase/scenes_test.cpp", "file name"): "the sway shader the case reads its amplitude from",
    ("tests/copies/test_check_copies.py", "cue time"): "this check's own cases: what it must find and leave",
    ("tests/copies/test_check_copies.py", "file name"): "this check's own cases: what it must find and leave",
}
# Copies that other work in hand takes out: allowed while they stand, and
# to be taken off here once they are gone.
TO_GO = {
    ("frames/main.cpp", "file name"): "the soundtrack's name, to be read from the manifest",
    ("synth/CMakeLists.txt", "file name"): "the soundtrack's name, to be read from the manifest",
    ("tests/synth/CMakeLists.txt", "file name"): "the soundtrack's name, to be read from the manifest",
    ("bench/readers/readers_bench.cpp", "file name"): "its own program list and weights file",
    ("content/view/scene-views", "file name"): "to be generated from the scenes' camera table",
}

C_LIKE = (".c", ".cpp", ".h", ".hpp", ".vs", ".fs", ".glsl")
HASH_COMMENTS = (".py", ".sh", ".cmake")


def tracked_files():
    try:
        out = subprocess.run(["git", "-C", TOP, "ls-files", "-z", "--cached", "--others", "--exclude-standard"], check=True, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL).stdout.decode()
        return [p for p in out.split("\0") if p]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for root, dirs, names in os.walk(TOP):
            dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
            files += [os.path.relpath(os.path.join(root, n), TOP) for n in names]
        return files


def language(path, text):
    """c, hash (Python, shell, CMake) or None for what is not code."""
    if path.endswith(C_LIKE):
        return "c"
    if path.endswith(HASH_COMMENTS) or os.path.basename(path) == "CMakeLists.txt":
        return "hash"
    if text.startswith("#!") and re.match(r"#!\S*(python|bash|sh)\b|#!/usr/bin/env (python3?|bash|sh)\b", text):
        return "hash"
    return None


def blank(m):
    """The match with everything but its line breaks blanked, so lines keep their numbers."""
    return re.sub(r"[^\n]", " ", m.group(0))


# Strings are kept (file names live in them), comments and docstrings blanked.
C_TOKENS = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/', re.S)
HASH_TOKENS = re.compile(r'"""(?:.|\n)*?"""|\'\'\'(?:.|\n)*?\'\'\'|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\''
                         r'|(?:(?<=^)|(?<=[\s;(]))#[^\n]*', re.M)


def code_of(text, lang):
    pattern = C_TOKENS if lang == "c" else HASH_TOKENS
    return pattern.sub(lambda m: blank(m) if m.group(0)[0] in "/#" or m.group(0)[:3] in ('"""', "'''")
                       else m.group(0), text)


def cue_sheet():
    """The sheet's times (the rows' finite starts and ends, the marks' times) and its names (the rows'
    scenes, the marks')."""
    text = open(os.path.join(TOP, CUE_SHEET)).read()
    rows = re.findall(r'\{\s*([-\w:.<>()]+)\s*,\s*([-\w:.<>()]+)\s*,\s*"(\w+)"\s*,\s*CUE_\w+\s*\}', text)
    marks = re.findall(r'\{\s*"(\w+)"\s*,\s*([\d.]+)\s*,\s*CUE_\w+\s*\}', text)
    if len(rows) < 2 or not marks:
        sys.exit("copies: cannot read the rows and marks of %s" % CUE_SHEET)
    times = set()
    for field in [f for start, end, _ in rows for f in (start, end)] + [t for _, t in marks]:
        if re.fullmatch(r"\d+(\.\d+)?", field):
            times.add(float(field))
    return times, {r[2] for r in rows} | {m[0] for m in marks}


def file_names():
    text = open(os.path.join(TOP, MANIFEST)).read()
    names = set(re.findall(r'"([\w-]+\.(?:obj|png|txt|ogg|vs|fs))"', text))
    if not names:
        sys.exit("copies: cannot read the file names of %s" % MANIFEST)
    return names


NUMBER = re.compile(r"(?<![\w.])(\d+)(\.\d*)?(?:[fF])?(?![\w.])")


# Words that make a whole number on their line read as a demo time.
TIME_WORDS = re.compile(r"\b(time|times|start|starts|now|when|seconds|secs)\b")
# A time variable set against a whole number: "now - 121", "t < 99", "33 <= t".
TIME_SUMS = re.compile(r"\b(t|now|time)\s*(-|<=?|>=?|==)\s*\d|\d\s*(-|<=?|>=?|==)\s*(t|now|time)\b")
# A line that reads the sheet takes its times from it: its other numbers are not times.
READS_SHEET = re.compile(r"\b(cue_start|cue_mark|cue_length|cue_row|timeline_rows)\b")


def cue_copies(code, times, names):
    """(line, what) for each copy of a cue time in the code."""
    named = re.compile(r"\b(%s)\b" % "|".join(sorted(names)))
    found = []
    for n, line in enumerate(code.split("\n"), 1):
        if READS_SHEET.search(line):
            continue
        numbers = [(float(m.group(1) + (m.group(2) or "")), m.group(2) is not None, m.group(0))
                   for m in NUMBER.finditer(line)]
        on_line = {v for v, _, _ in numbers if v in times}
        timely = len(on_line) >= 3 or named.search(line) or TIME_SUMS.search(line)
        for value, real, spelt in numbers:
            if value not in times:
                continue
            if value != int(value) or timely or (real and TIME_WORDS.search(line)):
                found.append((n, "cue time %g written as %s" % (value, spelt)))
    return found


def name_copies(code, names):
    found = []
    for n, line in enumerate(code.split("\n"), 1):
        for name in names:
            if re.search(r"(?<![\w.-])%s(?![\w-]|\.\w)" % re.escape(name), line):
                found.append((n, "file name %s" % name))
    return found


# Each category: its name, its source (never scanned for itself) and how its
# copies are found in a file's code, as (line, what).
def categories():
    (times, scenes), files = cue_sheet(), file_names()
    return [
        ("cue time", CUE_SHEET, lambda code: cue_copies(code, times, scenes)),
        ("file name", MANIFEST, lambda code: name_copies(code, files)),
        # The scenes' camera table joins here once it stands in base/ (a
        # reader of its placements, like cue_sheet(), and a finder for them,
        # like cue_copies(): e.g. three or more of one placement's numbers on a
        # line), with its own ALLOWED entries for the tests that tie a copy:
        # ("camera", "base/cameras.h", lambda code: camera_copies(code, cameras)),
    ]


def main():
    global TOP
    if len(sys.argv) > 1:
        TOP = os.path.abspath(sys.argv[1])
    cats = categories()
    failures, allowed_used = [], set()
    for path in sorted(tracked_files()):
        full = os.path.join(TOP, path)
        if not os.path.isfile(full):
            continue
        try:
            text = open(full, encoding="utf-8").read()
        except (UnicodeDecodeError, OSError):
            continue
        lang = language(path, text)
        if not lang:
            continue
        code = code_of(text, lang)
        for name, source, find in cats:
            if path == source:
                continue
            for line, what in find(code):
                if (path, name) in ALLOWED or (path, name) in TO_GO:
                    allowed_used.add((path, name))
                else:
                    failures.append("%s:%d: %s" % (path, line, what))
    for f in failures:
        print("copies: %s outside its source: read it from there" % f)
    stale = sorted((set(ALLOWED) | set(TO_GO)) - allowed_used)
    for key in stale:
        print("copies: %s holds no %s any more: take it off the list in check_copies.py" % key)
    if failures or stale:
        return 1
    print("copies: no cue time or file name is written outside its source but where a test ties it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
