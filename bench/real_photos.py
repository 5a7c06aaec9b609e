#!/usr/bin/python3
"""Reads the real photographs (../shared/realphotos, when present) with libvornik's fast and
thorough modes, ZXingReader and zbarimg, one process per picture each, and writes a table per
category into bench/README.md: pictures read, wrong texts, total seconds.

A picture counts as read when a reader's output holds one of the texts listed for it in
expected.tsv (any of them where it holds several codes), or any text where the list is empty
(nobody has read it yet: such texts are printed for a look by eye). bench/realphotos_texts.tsv
adds texts of frames with several codes that expected.tsv leaves out, each checked apart. A wrong
text is one outside a non-empty list. ZXingReader and zbarimg print every code they find; vornik-read prints one."""

import argparse
import collections
import datetime
import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from run_bench import (ROOT, build, cpu_model, package_version, parse_vornik, real_photo_texts,
                       source_revision, timed_run, write_readme)

BEGIN = "<!-- real-photos:begin -->"
END = "<!-- real-photos:end -->"


def readers(vornik_read):
    return [
        ("libvornik fast", [str(vornik_read)], parse_vornik),
        ("libvornik thorough", [str(vornik_read), "--thorough"], parse_vornik),
        ("ZXingReader", ["ZXingReader", "-format", "QRCode", "-bytes"], lambda out: out),
        ("zbarimg", ["zbarimg", "-q", "--raw", "--nodbus", "-Sdisable", "-Sqrcode.enable",
                     "-Sqrcode.binary"], lambda out: out),
    ]


def judge(output, texts):
    """'read', 'wrong', 'unchecked' or '' for one reader's output on one picture."""
    if not output:
        return ""
    if not texts:
        return "unchecked"
    return "read" if any(t.encode("utf-8") in output for t in texts) else "wrong"


def measure(root, entries, vornik_read, timeout):
    tally = collections.defaultdict(lambda: collections.defaultdict(lambda: [0, 0, 0, 0.0]))
    unchecked = []
    for n, (path, texts) in enumerate(entries, 1):
        print(f"{n}/{len(entries)} {path}", file=sys.stderr, flush=True)
        (root / path).read_bytes()  # no reader pays the disk for the others
        category = path.split("/", 1)[0]
        for name, argv, parse in readers(vornik_read):
            stdout, seconds, _, _, _ = timed_run([*argv, str(root / path)], timeout)
            verdict = judge(parse(stdout), texts)
            cell = tally[name][category]
            cell[0] += verdict in ("read", "unchecked")
            cell[1] += verdict == "wrong"
            cell[2] += 1
            cell[3] += seconds
            if verdict == "unchecked":
                unchecked.append(f"{name}: {path}: {parse(stdout)!r}")
    return tally, unchecked


def table(tally, categories):
    names = list(tally)
    head = "| category | pictures | " + " | ".join(f"{n} read (wrong)" for n in names) + " |"
    lines = [head, "|---|---|" + "---|" * len(names)]
    for c in categories + ["all"]:
        cells = []
        for n in names:
            rows = tally[n].values() if c == "all" else [tally[n][c]]
            read, wrong = sum(r[0] for r in rows), sum(r[1] for r in rows)
            cells.append(f"{read} ({wrong})" if wrong else str(read))
        pictures = sum(r[2] for r in (tally[names[0]].values() if c == "all"
                                      else [tally[names[0]][c]]))
        lines.append(f"| {c} | {pictures} | " + " | ".join(cells) + " |")
    totals = [sum(r[3] for r in tally[n].values()) for n in names]
    lines.append("| total seconds | | " + " | ".join(f"{t:.1f}" for t in totals) + " |")
    fast, zxing = totals[0], totals[names.index("ZXingReader")]
    return lines, f"libvornik fast is {zxing / fast:.1f}x faster than ZXingReader in total."


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--photos", type=Path, default=ROOT.parent / "shared" / "realphotos",
                        help="folder with expected.tsv (default ../shared/realphotos)")
    parser.add_argument("--build-dir", type=Path, default=ROOT / "build-bench",
                        help="build tree (default build-bench/, configured Release if new)")
    parser.add_argument("--jobs", type=int, default=2, help="parallel build jobs (default 2)")
    parser.add_argument("--timeout", type=float, default=300, help="seconds per read")
    parser.add_argument("--no-readme", action="store_true", help="print the table only")
    args = parser.parse_args()
    listing = args.photos / "expected.tsv"
    if not listing.exists():
        raise SystemExit(f"no real photographs at {args.photos}; nothing to measure")
    vornik_read, _ = build(args.build_dir, args.jobs)
    entries = real_photo_texts(args.photos)
    load = os.getloadavg()[0]
    tally, unchecked = measure(args.photos, entries, vornik_read, args.timeout)
    categories = sorted({p.split("/", 1)[0] for p, _ in entries})
    lines, speed = table(tally, categories)
    command = "bench/real_photos.py" + ("" if len(sys.argv) < 2 else " " + " ".join(sys.argv[1:]))
    block = "\n".join([
        f"Command: `{command}`", "",
        f"Date: {datetime.date.today().isoformat()}. Machine: {os.cpu_count()} processors, "
        f"{cpu_model()}, load average {load:.1f} at the start. vornik-read from commit "
        f"{source_revision()}; ZXingReader {package_version('zxing-cpp-tools')}, zbarimg "
        f"{package_version('zbar-tools')}. One process per picture and reader.", "",
        *lines, "", speed, *([""] + [f"- unchecked: {u}" for u in unchecked] if unchecked else [])])
    print(block)
    if not args.no_readme:
        write_readme(block, BEGIN, END)


if __name__ == "__main__":
    main()
