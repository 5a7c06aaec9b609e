#!/usr/bin/env python3
"""Checks of the tree's shape that no compiler makes.

  check_layout.py layers ROOT LAYER...   the core's folders include only themselves and the folders
                                         before them in LAYER... (lowest first), and nothing of the
                                         screen; ROOT is the repository
  check_layout.py doc-paths ROOT DOC...  every repository path a document names exists

Each fault is printed as FILE:LINE: what is wrong; the exit status is 1 when there is one.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*(?:include|import)\s*([<"])([^">]+)[">]')
# What the core never includes, whatever its folder: the screen's folders and libraries, and the
# programs that sit on the core. Of the decoder, only the C header of the function it opens.
FORBIDDEN = ("ui/", "entry/", "dialogs/", "host/", "cli/", "QtGui", "QtWidgets", "QtSvg")
DECODER_HEADER = "vornik/read_qr.h"


def check_layers(root, layers):
    core = root / "app" / "core"
    rank = {name: i for i, name in enumerate(layers)}
    faults = []
    checked = 0
    for path in sorted(core.rglob("*")):
        if not path.is_file() or path.name == "CMakeLists.txt":
            continue
        checked += 1
        shown = path.relative_to(root)
        own = path.relative_to(core).parts[0] if len(path.relative_to(core).parts) > 1 else None
        if own not in rank:
            faults.append(f"{shown}:1: not in a folder of the core's layers ({' '.join(layers)})")
            continue
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = match.group(2)
            if included.startswith("core/"):
                parts = included.split("/")
                target = parts[1] if len(parts) > 2 else None
                if target not in rank:
                    faults.append(f'{shown}:{number}: includes "{included}", which is in no '
                                  f"folder of the core's layers ({' '.join(layers)})")
                elif rank[target] > rank[own]:
                    faults.append(f'{shown}:{number}: includes "{included}": {own}/ may not '
                                  f"include {target}/, which comes after it in the core's "
                                  f"layers ({' '.join(layers)})")
            elif included.startswith(FORBIDDEN):
                faults.append(f'{shown}:{number}: includes "{included}": the core includes '
                              "nothing of the screen, the host or brindle-cli")
            elif included.startswith("vornik/") and included != DECODER_HEADER:
                faults.append(f'{shown}:{number}: includes "{included}": of the decoder, the '
                              f"core includes only {DECODER_HEADER}")
    if checked == 0:
        faults.append(f"{core}: no source found, so nothing was checked")
    return faults


# A path named in backticks: letters, digits, _ . - and at least one slash, or a file name with
# one of the tree's own extensions. Wildcards, placeholders and includes (`*_decoder.cpp`,
# `tests/fuzz/fuzz_<format>.cpp`, `"core/…"`) name no one file and are left alone.
BACKTICKED = re.compile(r"`([^`\s]+)`")
PATHLIKE = re.compile(r"^[\w.-]+(/[\w.-]+)*/?$")
OWN_EXTENSIONS = (".cpp", ".h", ".mm", ".md", ".txt", ".sh", ".py", ".ts", ".supp", ".in")
# In the pictures (fenced blocks), a source file named with its folder; there it may also be
# written as the code includes it, from app/.
PICTURE_PATH = re.compile(r"(?<![\w./-])((?:[\w.-]+/)+[\w.-]+\.(?:cpp|h|mm))\b")


def check_doc_paths(root, docs):
    faults = []
    for doc in docs:
        path = root / doc
        shown = path.relative_to(root)
        fenced = False
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            if line.lstrip().startswith("```"):
                fenced = not fenced
                continue
            named = []
            if fenced:
                named = PICTURE_PATH.findall(line)
            else:
                for text in BACKTICKED.findall(line):
                    if not PATHLIKE.match(text):
                        continue
                    if "/" in text or text.endswith(OWN_EXTENSIONS):
                        named.append(text)
            bases = (root, root / "app") if fenced else (root,)
            for text in named:
                if not any((base / text).exists() for base in bases):
                    where = "its root or app/" if fenced else "its root"
                    faults.append(f"{shown}:{number}: names `{text}`, which is not in the "
                                  f"repository (paths are written from {where})")
    return faults


def main(argv):
    if len(argv) < 3 or argv[1] not in ("layers", "doc-paths"):
        print(__doc__, file=sys.stderr)
        return 2
    root = pathlib.Path(argv[2]).resolve()
    check = check_layers if argv[1] == "layers" else check_doc_paths
    faults = check(root, argv[3:])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
