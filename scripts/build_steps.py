#!/usr/bin/env python3
"""Where a build's time went, from the .ninja_log of each build folder named.

Usage: scripts/build_steps.py BUILD_DIR [BUILD_DIR ...]

Prints one Markdown table per folder: the kinds of step, how many, their summed processor time
and the build's wall time. Ninja appends to its log, so only the latest build of each output is
counted; a step with several outputs (a code generator's) counts once.
"""
import sys
from pathlib import Path


def kind_of(output: str) -> str:
    if output.endswith("mocs_compilation.cpp.o"):
        return "compile: moc output"
    if "_autogen" in output or output.endswith((".qm", ".ts")):
        return "generate: moc, uic, rcc, translations"
    if output.endswith((".gch", ".pch")):
        return "compile: precompiled headers"
    if output.endswith(".o"):
        return "compile: tests" if output.startswith("tests/") else "compile: program, decoder, bench"
    return "link and other"


def steps(build_dir: Path):
    lines = (build_dir / ".ninja_log").read_text().splitlines()
    latest = {}
    for line in lines[1:]:
        start, end, _, output, command_hash = line.split("\t")
        latest[output] = (int(start), int(end), command_hash)
    seen = set()
    for output, (start, end, command_hash) in latest.items():
        if (start, end, command_hash) in seen:
            continue
        seen.add((start, end, command_hash))
        yield output, start, end


def main() -> int:
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for name in sys.argv[1:]:
        kinds = {}
        first, last = None, 0
        for output, start, end in steps(Path(name)):
            count, seconds = kinds.get(kind_of(output), (0, 0.0))
            kinds[kind_of(output)] = (count + 1, seconds + (end - start) / 1000)
            first = start if first is None else min(first, start)
            last = max(last, end)
        total = sum(seconds for _, seconds in kinds.values())
        print(f"\n{name}: {(last - (first or 0)) / 1000:.0f} s wall, {total:.0f} s of processor time")
        print("\n| step | count | processor s |\n|---|---:|---:|")
        for kind, (count, seconds) in sorted(kinds.items(), key=lambda k: -k[1][1]):
            print(f"| {kind} | {count} | {seconds:.0f} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
