#!/usr/bin/env python3
"""Writes the batch files of five lines as operators have them, one file per
encoding and line end, beside this script. The files are committed; this
script says how they were made, and makes them again byte for byte.

Usage: python3 tests/data/make_lines.py
"""

import pathlib

# Line 3 is Chinese: refused with 条码不支持中文, its label readable. The
# others are code set A texts that both decoders read.
LINES = ["ORDER 001", "P-2024-17", "条码测试", "XY 42", "LAST.5"]

FILES = {
    "lines_gbk_crlf.txt": ("gbk", b"", "\r\n"),
    "lines_utf8_crlf.txt": ("utf-8", b"", "\r\n"),
    "lines_utf8_bom_crlf.txt": ("utf-8", b"\xef\xbb\xbf", "\r\n"),
    "lines_utf16le_bom_crlf.txt": ("utf-16-le", b"\xff\xfe", "\r\n"),
    "lines_utf8_lf.txt": ("utf-8", b"", "\n"),
}

here = pathlib.Path(__file__).resolve().parent
for name, (encoding, mark, end) in FILES.items():
    text = "".join(line + end for line in LINES)
    (here / name).write_bytes(mark + text.encode(encoding))
