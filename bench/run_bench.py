#!/usr/bin/python3
"""Times libvornik's reader against ZXingReader and zbarimg on one corpus of camera-sized
photographs, with djpeg's 1/8-scale greyscale decode as the floor, and writes the table into
bench/README.md. Builds (Release) and draws the corpus first when they are missing.

Every reader gets one process per image, so each pays its start-up the same way; the wall time
of each process is taken around it here, not reported by the reader itself."""

import argparse
import collections
import datetime
import json
import os
import platform
import shlex
import shutil
import signal
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
README = ROOT / "bench" / "README.md"
BEGIN = "<!-- results:begin -->"
END = "<!-- results:end -->"
RAW_EXTENSIONS = {"nef", "cr2", "arw", "dng", "orf", "rw2", "raf", "srw", "pef", "mrw"}
# Below this many files the medians say little; such a run is labelled as a smoke run.
SMOKE_BELOW = 40


def escape(text):
    """The escapes of the manifest, for the per-file results."""
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def unescape(text):
    """Undoes the escapes of vornik-read's output and of the manifest: \\t \\n \\r \\\\."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            out.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def parse_vornik(stdout):
    line = stdout.split(b"\n", 1)[0].decode("utf-8", "surrogateescape")
    if "\t" not in line:
        return b""
    # Our file names hold no tab, so the first tab ends the path column; a --time column would
    # follow a second one.
    text = line.split("\t", 2)[1]
    return unescape(text).encode("utf-8", "surrogateescape")


def parse_zxing(stdout):
    # -bytes writes the code's bytes and nothing else, no newline, nothing when none is found.
    return stdout


def parse_zbar(stdout):
    # -q --raw writes each symbol's bytes and then one newline; the corpus has one code a file.
    return stdout[:-1] if stdout.endswith(b"\n") else stdout


class Reader:
    def __init__(self, name, argv, parse, only_jpeg=False):
        self.name = name
        self.argv = argv
        self.parse = parse
        self.only_jpeg = only_jpeg


# GNU time reports the reader's own peak memory. Measured from here, the figure would start at
# this interpreter's size: the kernel counts the forking parent's pages into the child's peak.
TIME = "/usr/bin/time"
TIME_MARK = "peak-rss-kib="


def timed_run(argv, timeout):
    """Runs one process and answers (stdout, seconds, peak RSS in MiB, exit status, timed out)."""
    start = time.perf_counter()
    proc = subprocess.Popen([TIME, "-f", TIME_MARK + "%M", *argv], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                            start_new_session=True)
    timed_out = False
    try:
        stdout, stderr = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        # The whole session, or the reader would outlive the time process that started it.
        os.killpg(proc.pid, signal.SIGKILL)
        stdout, stderr = proc.communicate()
        timed_out = True
    seconds = time.perf_counter() - start
    rss = float("nan")
    for line in reversed(stderr.decode("utf-8", "replace").splitlines()):
        if line.startswith(TIME_MARK):
            rss = int(line[len(TIME_MARK):]) / 1024.0
            break
    return stdout, seconds, rss, proc.returncode, timed_out


def run(cmd, **kwargs):
    print("+ " + shlex.join(str(c) for c in cmd), file=sys.stderr, flush=True)
    subprocess.run(cmd, check=True, **kwargs)


def build(build_dir, jobs):
    # The tests are configured because the corpus generator shares their fixture library; only
    # the two programs the benchmark runs are built.
    if not (build_dir / "CMakeCache.txt").exists():
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        run(["cmake", "-S", ROOT, "-B", build_dir, *generator, "-DCMAKE_BUILD_TYPE=Release",
             "-DBRINDLE_TESTS=ON", "-DBRINDLE_BENCH=ON"], stdout=subprocess.DEVNULL)
    run(["cmake", "--build", build_dir, "-j", str(jobs), "--target", "vornik-read",
         "make-corpus"], stdout=subprocess.DEVNULL)
    return build_dir / "native" / "vornik" / "vornik-read", build_dir / "bench" / "make-corpus"


def read_manifest(corpus):
    entries = []
    with open(corpus / "manifest.tsv", encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, _, text = line.partition("\t")
            entries.append((name, unescape(text).encode("utf-8")))
    return entries


def real_photo_texts(photos):
    """The real photographs' listing: (path, texts) in expected.tsv's order, each list with the
    texts of bench/realphotos_texts.tsv added: texts of frames with several codes that the
    listing leaves out, each checked apart from libvornik."""
    more = collections.defaultdict(list)
    for line in (ROOT / "bench" / "realphotos_texts.tsv").read_text(encoding="utf-8").splitlines():
        if line and not line.startswith("#"):
            path, text, _ = line.split("\t", 2)
            more[path].append(text)
    entries = []
    for line in (photos / "expected.tsv").read_text(encoding="utf-8").splitlines():
        path, _, texts = line.split("\t", 2)
        entries.append((path, json.loads(texts) + more[path]))
    return entries


def is_jpeg(name):
    return name.lower().endswith((".jpg", ".jpeg"))


def package_version(package):
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], check=True,
                              capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return "?"


def source_revision():
    try:
        head = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"], check=True,
                              capture_output=True, text=True).stdout.strip()
        dirty = subprocess.run(["git", "-C", ROOT, "status", "--porcelain", "--untracked-files=no"],
                               check=True, capture_output=True, text=True).stdout.strip()
        return head + (" with uncommitted changes" if dirty else "")
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "?"


def median(values):
    return statistics.median(values) if values else float("nan")


def fmt_seconds(value):
    return "—" if value != value else f"{value:.3f}"


def summarise(readers, entries, results):
    """Builds the Markdown table and the coverage lines from per-file results."""
    names = [n for n, _ in entries]
    expected = dict(entries)
    jpegs = [n for n in names if is_jpeg(n)]
    with_code = [n for n in names if expected[n]]
    floor = next(r for r in readers if r.only_jpeg)
    floor_median = median([results[floor.name][n]["seconds"] for n in jpegs])

    lines = [
        "| reader | codes read | false positives | median s, all files | median s, JPEG only "
        "| × floor (JPEG) | median s, no code | median s, with code | median peak RSS MiB |",
        "|---|---|---|---|---|---|---|---|---|",
    ]
    read_sets = {}
    for r in readers:
        res = results[r.name]
        files = jpegs if r.only_jpeg else names
        seconds = lambda subset: median([res[n]["seconds"] for n in subset if n in res])
        rss = median([res[n]["rss"] for n in files])
        if r.only_jpeg:
            read_cell, false_cell = "—", "—"
            all_cell, code_cell, nocode_cell = "—", "—", "—"
        else:
            read = {n for n in names if expected[n] and res[n]["text"] == expected[n]}
            false = [n for n in names if res[n]["text"] and res[n]["text"] != expected[n]]
            read_sets[r.name] = read
            read_cell = f"{len(read)} / {len(with_code)}"
            false_cell = str(len(false))
            all_cell = fmt_seconds(seconds(names))
            nocode_cell = fmt_seconds(seconds([n for n in names if not expected[n]]))
            code_cell = fmt_seconds(seconds(with_code))
        jpeg_median = seconds(jpegs)
        ratio = jpeg_median / floor_median if floor_median > 0 else float("nan")
        lines.append(f"| {r.name} | {read_cell} | {false_cell} | {all_cell} | "
                     f"{fmt_seconds(jpeg_median)} | {ratio:.1f} | {nocode_cell} | {code_cell} | "
                     f"{rss:.0f} |")

    others = set().union(*(s for n, s in read_sets.items() if not n.startswith("vornik")))
    coverage = []
    for name, read in read_sets.items():
        if not name.startswith("vornik"):
            continue
        misses = sorted(others - read)
        if misses:
            def readers_of(m):
                return " and ".join(o for o, s in read_sets.items()
                                    if m in s and not o.startswith("vornik"))
            detail = ", ".join(f"{m} ({readers_of(m)})" for m in misses)
            coverage.append(f"Every code that ZXingReader or zbarimg reads is also read by "
                            f"{name}: **no** — missed {detail}.")
        else:
            coverage.append(f"Every code that ZXingReader or zbarimg reads is also read by "
                            f"{name}: **yes** ({len(others)} such codes).")
    failures = []
    for r in readers:
        bad = [n for n, v in results[r.name].items() if v["timed_out"]]
        if bad:
            failures.append(f"{r.name} timed out on {', '.join(bad)} (counted as not read).")
        # The other readers exit non-zero for "nothing found"; ours answers "" and exits 0, so
        # anything else is a crash worth seeing in the table.
        crashed = [n for n, v in results[r.name].items()
                   if r.name.startswith("vornik") and v["status"] != 0 and not v["timed_out"]]
        if crashed:
            failures.append(f"{r.name} failed (non-zero exit) on {', '.join(crashed)}.")
    return lines, coverage + failures


def corpus_description(corpus, entries):
    counts = {}
    for name, _ in entries:
        ext = name.rsplit(".", 1)[-1].lower()
        counts[ext] = counts.get(ext, 0) + 1
    with_code = sum(1 for _, t in entries if t)
    made_by = ""
    params = corpus / "corpus.txt"
    if params.exists():
        made_by = f" Drawn by `{params.read_text().strip()}`."
    kinds = ", ".join(f"{counts[e]} .{e}" for e in sorted(counts))
    return (f"{len(entries)} files ({kinds}); {with_code} with a QR code, "
            f"{len(entries) - with_code} without.{made_by}")


def write_readme(block, begin=BEGIN, end=END):
    """Puts `block` between the markers `begin` and `end` of bench/README.md."""
    text = README.read_text(encoding="utf-8")
    if begin not in text or end not in text:
        raise SystemExit(f"{README} lacks the {begin} ... {end} markers")
    head, rest = text.split(begin, 1)
    _, tail = rest.split(end, 1)
    README.write_text(f"{head}{begin}\n{block}\n{end}{tail}", encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--count", type=int, default=80, help="files in the corpus (default 80)")
    parser.add_argument("--megapixels", choices=["mix", "12", "24"], default="mix",
                        help="image size: mostly 24 MP with some 12 MP (default), or one size")
    parser.add_argument("--seed", type=int, default=1, help="corpus seed (default 1)")
    parser.add_argument("--corpus", type=Path,
                        help="corpus folder (default: BUILD_DIR/corpus-COUNT-MEGAPIXELS-SEED); "
                             "drawn there unless it holds a manifest.tsv")
    parser.add_argument("--build-dir", type=Path, default=ROOT / "build-bench",
                        help="Release build tree (default build-bench/ at the repository root)")
    parser.add_argument("--jobs", type=int, default=2,
                        help="parallel jobs for building and for drawing the corpus (default 2); "
                             "the timing itself runs one process at a time")
    parser.add_argument("--timeout", type=float, default=300.0,
                        help="seconds after which one read is killed and counted as not read")
    parser.add_argument("--compare", type=Path, metavar="DIR",
                        help="also time the vornik-read in DIR with the libvornik.so.1 beside it "
                             "(an earlier build copied there), file by file with the others")
    parser.add_argument("--thorough", action="store_true",
                        help="also time vornik-read --thorough")
    parser.add_argument("--no-readme", action="store_true",
                        help="print the table only; leave bench/README.md as it is")
    args = parser.parse_args()

    build_dir = args.build_dir.resolve()
    vornik_read, make_corpus = build(build_dir, args.jobs)
    corpus = args.corpus or build_dir / f"corpus-{args.count}-{args.megapixels}-{args.seed}"
    corpus = corpus.resolve()
    manifest = corpus / "manifest.tsv"
    # A generator rebuilt since the corpus was drawn may draw other pixels: a corpus of our own
    # naming is redrawn; one the user named is theirs to keep, with a word of warning.
    stale = manifest.exists() and manifest.stat().st_mtime < make_corpus.stat().st_mtime
    if stale and args.corpus:
        print(f"warning: {corpus} is older than {make_corpus}; delete it to redraw",
              file=sys.stderr)
    if not manifest.exists() or (stale and not args.corpus):
        corpus_args = ["--count", str(args.count), "--seed", str(args.seed)]
        if args.megapixels != "mix":
            corpus_args += ["--megapixels", args.megapixels]
        run([make_corpus, corpus, *corpus_args, "--jobs", str(args.jobs)])
        made_by = shlex.join(["make-corpus", "OUTDIR", *corpus_args])
        (corpus / "corpus.txt").write_text(made_by + "\n")
    entries = read_manifest(corpus)

    tools = {"ZXingReader": "zxing-cpp-tools", "zbarimg": "zbar-tools",
             "djpeg": "libjpeg-turbo-progs"}
    missing = [f"{t} (package {p})" for t, p in {**tools, TIME: "time"}.items()
               if not shutil.which(t)]
    if missing:
        raise SystemExit("missing " + ", ".join(missing) + ": run scripts/install-deps.sh")

    readers = [Reader("vornik-read", [str(vornik_read)], parse_vornik)]
    if args.compare:
        # The library beside it rather than the one its runpath names. Both start through env,
        # so that neither pays for it alone.
        compared = args.compare.resolve()
        readers[0].argv = ["env", str(vornik_read)]
        readers.append(Reader(f"vornik-read ({args.compare})",
                              ["env", f"LD_LIBRARY_PATH={compared}", str(compared / "vornik-read")],
                              parse_vornik))
    if args.thorough:
        readers.append(Reader("vornik-read --thorough", [str(vornik_read), "--thorough"],
                              parse_vornik))
    readers += [
        Reader("ZXingReader", ["ZXingReader", "-format", "QRCode", "-bytes"], parse_zxing),
        # qrcode.binary: without it zbar guesses a character set for the code's bytes and, for
        # UTF-8 without an ECI marker, often guesses wrong ("í" read as Shift-JIS); --raw alone
        # only stops zbarimg's own conversion of the output.
        Reader("zbarimg", ["zbarimg", "-q", "--raw", "--nodbus", "-Sdisable", "-Sqrcode.enable",
                           "-Sqrcode.binary"], parse_zbar),
        Reader("floor: djpeg 1/8 grey", ["djpeg", "-grayscale", "-scale", "1/8", "-outfile",
                                         os.devnull], lambda _: b"", only_jpeg=True),
    ]

    results = {r.name: {} for r in readers}
    for index, (name, _) in enumerate(entries):
        path = corpus / name
        # Into the page cache before any reader, so that none pays the disk for the others.
        path.read_bytes()
        # The first reader after a file changes may meet a colder processor; rotating the order
        # spreads that over all of them.
        turn = readers[index % len(readers):] + readers[:index % len(readers)]
        for r in turn:
            if r.only_jpeg and not is_jpeg(name):
                continue
            stdout, seconds, rss, status, timed_out = timed_run(r.argv + [str(path)], args.timeout)
            results[r.name][name] = {"text": b"" if timed_out else r.parse(stdout),
                                     "seconds": seconds, "rss": rss, "status": status,
                                     "timed_out": timed_out}
        print(f"\r{index + 1}/{len(entries)}", end="", file=sys.stderr, flush=True)
    print(file=sys.stderr)

    details = build_dir / "bench-results.tsv"
    with open(details, "w", encoding="utf-8") as f:
        f.write("file\treader\tseconds\tpeak_rss_mib\texit\tcorrect\ttext\n")
        for r in readers:
            for name, v in results[r.name].items():
                text = v["text"].decode("utf-8", "backslashreplace")
                correct = "" if r.only_jpeg else str(int(v["text"] == dict(entries)[name]))
                f.write(f"{name}\t{r.name}\t{v['seconds']:.4f}\t{v['rss']:.0f}\t{v['status']}\t"
                        f"{correct}\t{escape(text)}\n")

    table, notes = summarise(readers, entries, results)
    command = "bench/run_bench.py" + ("" if len(sys.argv) < 2 else " " + shlex.join(sys.argv[1:]))
    versions = ", ".join(f"{t} {package_version(p)}" for t, p in tools.items())
    smoke = len(entries) < SMOKE_BELOW
    block = "\n".join(
        ([f"**Smoke run on {len(entries)} files: it shows that the pipeline runs; its figures "
          "compare nothing.**", ""] if smoke else []) +
        [f"Command: `{command}`", "",
         f"Date: {datetime.date.today().isoformat()}. Machine: {os.cpu_count()} processors "
         f"(`nproc`), {cpu_model()}, {platform.system()} {platform.release()}. "
         f"vornik-read built from commit {source_revision()}; {versions}.", "",
         f"Corpus: {corpus_description(corpus, entries)}", "",
         *table, "", *notes])
    print(block)
    if not args.no_readme:
        write_readme(block)
        print(f"\nwritten into {README.relative_to(ROOT)}; per-file results in {details}",
              file=sys.stderr)


if __name__ == "__main__":
    main()
