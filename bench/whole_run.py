#!/usr/bin/python3
"""Times a whole run against its floor: `brindle-cli --dry-run` over a generated shoot, against
`vornik-read` over the same files in one process per core (the same reads with nothing of the
run around them), and writes the figures into bench/README.md."""

import argparse
import datetime
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from run_bench import ROOT, build, cpu_model, run, source_revision, write_readme

BEGIN = "<!-- whole-run:begin -->"
END = "<!-- whole-run:end -->"


def wall(argvs):
    """Seconds until every one of the processes, started together, has ended."""
    start = time.perf_counter()
    procs = [subprocess.Popen(a, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
             for a in argvs]
    for p in procs:
        if p.wait() != 0:
            raise SystemExit(f"{p.args[0]} failed with exit status {p.returncode}")
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--count", type=int, default=24, help="files in the shoot (default 24)")
    parser.add_argument("--megapixels", choices=["mix", "12", "24"], default="mix")
    parser.add_argument("--repeat", type=int, default=3, help="runs of each (default 3)")
    parser.add_argument("--build-dir", type=Path, default=ROOT / "build-bench",
                        help="build tree (default build-bench/, configured Release if new)")
    parser.add_argument("--jobs", type=int, default=2, help="parallel build jobs (default 2)")
    parser.add_argument("--no-readme", action="store_true", help="print the figures only")
    args = parser.parse_args()

    build_dir = args.build_dir
    vornik_read, make_corpus = build(build_dir, args.jobs)
    run(["cmake", "--build", build_dir, "-j", str(args.jobs), "--target", "brindle-cli"],
        stdout=subprocess.DEVNULL)
    cli = build_dir / "cli" / "brindle-cli"
    shoot = build_dir / f"shoot-{args.count}-{args.megapixels}"
    if not (shoot / "manifest.tsv").exists():
        sizes = [] if args.megapixels == "mix" else ["--megapixels", args.megapixels]
        run([make_corpus, shoot, "--count", str(args.count), *sizes, "--jobs", str(args.jobs)],
            stdout=subprocess.DEVNULL)
    files = sorted(str(p) for p in shoot.iterdir() if p.suffix not in (".tsv", ".txt"))
    cores = os.cpu_count() or 1
    chunks = [files[i::cores] for i in range(cores)]

    for f in files:  # the disk is paid once, before either is timed
        Path(f).read_bytes()
    load = os.getloadavg()[0]
    cli_times, floor_times = [], []
    for _ in range(args.repeat):
        cli_times.append(wall([[str(cli), "--dry-run", str(shoot)]]))
        floor_times.append(wall([[str(vornik_read), *c] for c in chunks if c]))
    cli_s, floor_s = statistics.median(cli_times), statistics.median(floor_times)
    block = "\n".join([
        f"Command: `bench/whole_run.py{' ' + ' '.join(sys.argv[1:]) if len(sys.argv) > 1 else ''}`",
        "",
        f"Date: {datetime.date.today().isoformat()}. Machine: {cores} processors, {cpu_model()}, "
        f"load average {load:.1f} at the start. Built from commit {source_revision()}. Shoot: "
        f"{len(files)} files drawn by `make-corpus --count {args.count} --megapixels "
        f"{args.megapixels}`; median of {args.repeat} runs each.", "",
        "| run | seconds |", "|---|---|",
        f"| `brindle-cli --dry-run` | {cli_s:.2f} |",
        f"| `vornik-read`, {cores} processes | {floor_s:.2f} |", "",
        f"The whole run takes {cli_s / floor_s:.2f}x the time of the bare reads."])
    print(block)
    if not args.no_readme:
        write_readme(block, BEGIN, END)


if __name__ == "__main__":
    main()
