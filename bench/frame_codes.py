#!/usr/bin/python3
"""Reads every picture named on stdin (one path a line) with vornik_read_all_codes, fast mode, QR
alone, through the library given as the argument; prints the frames with several codes and how
many frames gave 0, 1, 2, ... codes. A frame whose first answer, or first code, differs from
vornik_read_with_status's answer is a mismatch, named on stderr.

    find ../shared/realphotos -name '*.jpg' | bench/frame_codes.py build/native/vornik/libvornik.so.1
"""
import ctypes
import sys


class Point(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int32), ("y", ctypes.c_int32)]


class Read(ctypes.Structure):
    _fields_ = [("status", ctypes.c_int32), ("text", ctypes.c_char_p),
                ("reason", ctypes.c_char_p), ("width", ctypes.c_int32),
                ("height", ctypes.c_int32), ("corners", Point * 4)]


class CodeStatus(ctypes.Structure):
    _fields_ = [("read", Read), ("symbology", ctypes.c_uint32),
                ("symbology_name", ctypes.c_char_p)]


class Code(ctypes.Structure):
    _fields_ = [("symbology", ctypes.c_uint32), ("symbology_name", ctypes.c_char_p),
                ("text", ctypes.c_char_p), ("corners", Point * 4)]


class Codes(ctypes.Structure):
    _fields_ = [("first", CodeStatus), ("count", ctypes.c_int32),
                ("codes", ctypes.POINTER(Code))]


def main():
    lib = ctypes.CDLL(sys.argv[1])
    lib.vornik_read_all_codes.restype = ctypes.POINTER(Codes)
    lib.vornik_read_with_status.restype = ctypes.POINTER(Read)
    counts = {}
    mismatches = 0
    for path in sys.stdin.read().splitlines():
        if not path:
            continue
        # Copied out at once: the next call of the same function reuses the answer.
        single = lib.vornik_read_with_status(path.encode(), b"0").contents
        status, text = single.status, single.text
        found = lib.vornik_read_all_codes(path.encode(), b"0", 1).contents
        n = found.count
        counts[n] = counts.get(n, 0) + 1
        if (found.first.read.status != status or found.first.read.text != text
                or (n > 0 and found.codes[0].text != text)):
            mismatches += 1
            print("mismatch", path, file=sys.stderr)
        if n > 1:
            print(path, [found.codes[i].text for i in range(n)])
    print("frames by number of codes:", dict(sorted(counts.items())), "mismatches:", mismatches)


if __name__ == "__main__":
    main()
