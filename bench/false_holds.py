#!/usr/bin/python3
"""Counts the frames without a card that libvornik would hold, and what becomes of the cards in
the real photographs: read, held or missed.

A frame answered "undecodable" (a symbol located, no text) holds the photographs after it until a
code is typed for it; on a frame without a card that is a false hold. A text read from such a
frame is a false positive. The frames without a card:

- the sample folders falsepositives-* (../shared/samples);
- the real photographs (../shared/realphotos) with every hand-marked code painted over in a flat
  grey, each whole and cut into halves, quarters and eighths that keep clear of every code and
  are 200 pixels or more on their short side; drawn into a temporary folder and removed
  afterwards, never into the repository (JPEG pictures only: they are cut with djpeg and cjpeg);
- benchmark corpora drawn by make-corpus with seeds 1, 2, ... (80 files each, as the benchmark
  draws them): their frames without a code. They are kept in the build tree where
  run_bench.py keeps its own (BUILD_DIR/corpus-80-mix-SEED, about 450 MB each) and drawn again
  only when make-corpus has changed.

The real photographs themselves, whose every frame holds at least one code, are then read as they
are: a code read (right or wrong text), held (the located symbol on a marked code or elsewhere) or
missed ("no code").

vornik-read runs in the fast mode, many files a process: this counts answers, it times nothing."""

import argparse
import collections
import datetime
import os
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from run_bench import (ROOT, build, cpu_model, read_manifest, real_photo_texts, run,
                       source_revision, unescape, write_readme)

BEGIN = "<!-- false-holds:begin -->"
END = "<!-- false-holds:end -->"
BATCH = 40
# A marked code's box grows by this fraction of its size on every side before it is painted over
# or kept clear of: the quiet zone and the hand's imprecision.
MARGIN = 0.25
CORPUS_FILES = 80
# Crops smaller than this on their short side are left out: too small to hold a card.
MIN_CROP = 200


def read_statuses(vornik_read, paths):
    """{path: (status, text, detail)} from vornik-read's lines, BATCH files a process."""
    answers = {}
    for start in range(0, len(paths), BATCH):
        batch = [str(p) for p in paths[start:start + BATCH]]
        out = subprocess.run([str(vornik_read), *batch], check=True, capture_output=True).stdout
        lines = out.decode("utf-8", "surrogateescape").splitlines()
        if len(lines) != len(batch):
            raise SystemExit(f"vornik-read answered {len(lines)} lines for {len(batch)} files")
        for path, line in zip(batch, lines):
            fields = line.split("\t")
            answers[path] = (fields[2], unescape(fields[1]), fields[3] if len(fields) > 3 else "")
        print(f"\r{min(start + BATCH, len(paths))}/{len(paths)}", end="", file=sys.stderr,
              flush=True)
    print(file=sys.stderr)
    return answers


def tally(answers):
    counts = collections.Counter(status for status, _, _ in answers.values())
    return {k: counts.get(k, 0) for k in ("undecodable", "code", "no-code", "unreadable")}


# --- the real photographs: their marked codes ---

def marked_codes(marks_file):
    """The corners of every code marked in a picture's NAME.txt, as lists of (x, y)."""
    rows = []
    for line in marks_file.read_text().splitlines():
        line = line.strip()
        if line and not line.startswith("#"):
            rows.append(line)
    if rows and rows[0] == "SETS":
        codes = []
        for row in rows[1:]:
            v = [float(x) for x in row.split()]
            codes.append(list(zip(v[0::2], v[1::2])))
        return codes
    return [[tuple(float(x) for x in row.split()[:2]) for row in rows[:4]]]


def grown_box(code, width, height):
    xs, ys = [p[0] for p in code], [p[1] for p in code]
    w, h = max(xs) - min(xs), max(ys) - min(ys)
    return (max(0, int(min(xs) - MARGIN * w)), max(0, int(min(ys) - MARGIN * h)),
            min(width, int(max(xs) + MARGIN * w) + 1), min(height, int(max(ys) + MARGIN * h) + 1))


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def read_pgm(data):
    fields, i = [], 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    if fields[0] != b"P5" or fields[3] != b"255":
        raise ValueError("not an 8-bit PGM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, bytearray(data[i + 1:i + 1 + width * height])


def write_jpeg(path, width, height, pixels):
    header = f"P5\n{width} {height}\n255\n".encode()
    subprocess.run(["cjpeg", "-quality", "92", "-outfile", str(path)], input=header + pixels,
                   check=True)


def painted_frames(photos, listing, out_dir):
    """Writes the real photographs with their codes painted over, whole and in crops clear of
    every code, into out_dir; answers the paths written and the PNG pictures skipped."""
    written, skipped = [], []
    for picture, _ in listing:
        source = photos / picture
        if source.suffix.lower() != ".jpg":
            skipped.append(picture)
            continue
        grey = subprocess.run(["djpeg", "-grayscale", "-pnm", str(source)], check=True,
                              capture_output=True).stdout
        width, height, pixels = read_pgm(grey)
        boxes = [grown_box(code, width, height)
                 for code in marked_codes(source.with_suffix(".txt"))]
        for x0, y0, x1, y1 in boxes:
            # The grey of the box's rim, so that the patch is no sharper an edge than it must be.
            rim = [pixels[y * width + x] for x in range(x0, x1) for y in (y0, y1 - 1)]
            rim += [pixels[y * width + x] for y in range(y0, y1) for x in (x0, x1 - 1)]
            fill = bytes([sum(rim) // len(rim)]) * (x1 - x0)
            for y in range(y0, y1):
                pixels[y * width + x0:y * width + x1] = fill
        stem = picture.replace("/", "_").rsplit(".", 1)[0]
        whole = out_dir / f"{stem}.jpg"
        write_jpeg(whole, width, height, pixels)
        written.append(whole)
        # Halves overlapping by a quarter, quarters and eighths side by side: each a frame of its
        # own size, which the reader scans at other scales than the whole (and the small ones
        # with every pass, as it does any small image).
        for parts, step in ((2, 4), (4, 4), (8, 8)):
            cw, ch = width // parts, height // parts
            if min(cw, ch) < MIN_CROP:
                continue
            positions = step - step // parts + 1
            for i in range(positions):
                for j in range(positions):
                    x0, y0 = i * width // step, j * height // step
                    crop = (x0, y0, x0 + cw, y0 + ch)
                    if any(overlaps(crop, box) for box in boxes):
                        continue
                    rows = b"".join(pixels[y * width + x0:y * width + x0 + cw]
                                    for y in range(y0, y0 + ch))
                    path = out_dir / f"{stem}_{parts}_{i}{j}.jpg"
                    write_jpeg(path, cw, ch, rows)
                    written.append(path)
    return written, skipped


def located_centre(detail):
    """The centre of the corners vornik-read gives after the image size, or None."""
    points = [tuple(int(v) for v in p.split(",")) for p in detail.split()[1:5]]
    if len(points) != 4:
        return None
    return sum(p[0] for p in points) / 4, sum(p[1] for p in points) / 4


def on_a_marked_code(detail, codes):
    centre = located_centre(detail)
    if centre is None:
        return False
    size = detail.split()[0].split("x")
    width, height = int(size[0]), int(size[1])
    return any(b[0] <= centre[0] < b[2] and b[1] <= centre[1] < b[3]
               for b in (grown_box(c, width, height) for c in codes))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--vornik-read", type=Path,
                        help="the vornik-read to measure (default: built in BUILD_DIR)")
    parser.add_argument("--build-dir", type=Path, default=ROOT / "build-bench",
                        help="Release build tree (default build-bench/, configured if new)")
    parser.add_argument("--jobs", type=int, default=2, help="build and drawing jobs (default 2)")
    parser.add_argument("--samples", type=Path, default=ROOT.parent / "shared" / "samples")
    parser.add_argument("--photos", type=Path, default=ROOT.parent / "shared" / "realphotos")
    parser.add_argument("--corpora", type=int, default=17,
                        help=f"benchmark corpora of {CORPUS_FILES} files to draw and read, "
                             "seeds 1 to N (default 17: 1,020 frames without a code)")
    parser.add_argument("--no-readme", action="store_true", help="print the tables only")
    args = parser.parse_args()

    build_dir = args.build_dir.resolve()
    vornik_read, make_corpus = build(build_dir, args.jobs)
    if args.vornik_read:
        vornik_read = args.vornik_read.resolve()
    load = os.getloadavg()[0]

    rows, held, false_texts = [], [], []

    def count(label, paths, name_of=str):
        answers = read_statuses(vornik_read, paths)
        rows.append((label, len(paths), tally(answers)))
        for path, (status, text, detail) in answers.items():
            if status == "undecodable":
                held.append(f"{label}: {name_of(path)} ({detail})")
            elif status == "code":
                false_texts.append(f"{label}: {name_of(path)}: {text!r}")

    folders = sorted(args.samples.glob("falsepositives-*"))
    if folders:
        files = [f for d in folders for f in sorted(d.iterdir())
                 if f.is_file() and f.suffix.lower() != ".txt"]
        count("sample folders falsepositives-*", files,
              lambda p: str(Path(p).relative_to(args.samples)))

    listing = []
    if (args.photos / "expected.tsv").exists():
        listing = real_photo_texts(args.photos)
        with tempfile.TemporaryDirectory(prefix="false-holds-") as scratch:
            print("painting over the real photographs' codes", file=sys.stderr)
            frames, skipped = painted_frames(args.photos, listing, Path(scratch))
            count(f"real photographs, codes painted over: {len(frames)} frames of "
                  f"{len(listing) - len(skipped)} JPEG pictures", frames, lambda p: Path(p).name)

    if args.corpora > 0:
        frames = 0
        totals = collections.Counter()
        for seed in range(1, args.corpora + 1):
            corpus = build_dir / f"corpus-{CORPUS_FILES}-mix-{seed}"
            manifest = corpus / "manifest.tsv"
            if not manifest.exists() or manifest.stat().st_mtime < make_corpus.stat().st_mtime:
                run([make_corpus, corpus, "--count", str(CORPUS_FILES), "--seed", str(seed),
                     "--jobs", str(args.jobs)], stderr=subprocess.DEVNULL)
                (corpus / "corpus.txt").write_text(
                    f"make-corpus OUTDIR --count {CORPUS_FILES} --seed {seed}\n")
            without = [corpus / name for name, text in read_manifest(corpus) if not text]
            answers = read_statuses(vornik_read, without)
            frames += len(without)
            totals.update(tally(answers))
            for path, (status, text, detail) in answers.items():
                if status == "undecodable":
                    held.append(f"corpus seed {seed}: {Path(path).name} ({detail})")
                elif status == "code":
                    false_texts.append(f"corpus seed {seed}: {Path(path).name}: {text!r}")
        rows.append((f"benchmark corpora, seeds 1 to {args.corpora} "
                     f"(`make-corpus OUTDIR --count {CORPUS_FILES} --seed S`), frames without a "
                     f"code", frames, dict(totals)))

    lines = ["| frames without a card | frames | held (false holds) | text read (false positives) "
             "| no code | unreadable |", "|---|---|---|---|---|---|"]
    total = collections.Counter()
    frames = 0
    for label, n, t in rows:
        lines.append(f"| {label} | {n} | {t['undecodable']} | {t['code']} | {t['no-code']} | "
                     f"{t['unreadable']} |")
        total.update(t)
        frames += n
    lines.append(f"| all | {frames} | {total['undecodable']} | {total['code']} | "
                 f"{total['no-code']} | {total['unreadable']} |")

    cards = []
    if listing:
        answers = read_statuses(vornik_read, [args.photos / p for p, _ in listing])
        per = collections.defaultdict(collections.Counter)
        for picture, texts in listing:
            status, text, detail = answers[str(args.photos / picture)]
            c = per[picture.split("/", 1)[0]]
            c["pictures"] += 1
            if status == "code":
                c["read" if not texts or text in texts else "wrong"] += 1
            elif status == "undecodable":
                codes = marked_codes((args.photos / picture).with_suffix(".txt"))
                c["held" if on_a_marked_code(detail, codes) else "held elsewhere"] += 1
            else:
                c[status] += 1
        cards = ["| category | pictures | read (wrong) | held, on a marked code | held elsewhere "
                 "| missed (no code) | unreadable |", "|---|---|---|---|---|---|---|"]
        for category in sorted(per) + ["all"]:
            c = sum(per.values(), collections.Counter()) if category == "all" else per[category]
            read = f"{c['read']} ({c['wrong']})" if c["wrong"] else str(c["read"])
            cards.append(f"| {category} | {c['pictures']} | {read} | {c['held']} | "
                         f"{c['held elsewhere']} | {c['no-code']} | {c['unreadable']} |")

    command = "bench/false_holds.py" + ("" if len(sys.argv) < 2 else " " + " ".join(sys.argv[1:]))
    block = "\n".join([
        f"Command: `{command}`", "",
        f"Date: {datetime.date.today().isoformat()}. Machine: {os.cpu_count()} processors, "
        f"{cpu_model()}, load average {load:.1f} at the start. vornik-read "
        f"{'from commit ' + source_revision() if not args.vornik_read else str(vornik_read)}, "
        "fast mode.", "", *lines, "",
        *([f"- held: {h}" for h in held] + [f"- text read: {t}" for t in false_texts]),
        *(["", "The real photographs' cards:", "", *cards] if cards else [])])
    print(block)
    if not args.no_readme:
        write_readme(block, BEGIN, END)


if __name__ == "__main__":
    main()
