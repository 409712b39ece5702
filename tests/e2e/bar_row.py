#!/usr/bin/env python3
"""bar_row.py IMAGE Y MODULES [MODULE_WIDTH]: reads device row Y of a screenshot of a window
(any format ImageMagick's convert reads) through the bars of a Code 128
symbol of MODULES modules and prints its module width, how far its bars and
spaces are from whole numbers of modules (in modules), and the light on
either side of the symbol within the image, in modules. Exits 0 when every
element is a whole number of modules of a whole number of device pixels and
the light on each side is at least 10 modules (and, when given, the module
is MODULE_WIDTH device pixels), 1 otherwise, 2 on bad input."""
import subprocess
import sys


def row_of(image, y):
    """The grey levels of row y, from a binary PGM that convert writes."""
    pgm = subprocess.run(["convert", image, "-colorspace", "gray", "-depth", "8", "pgm:-"],
                         check=True, stdout=subprocess.PIPE).stdout
    fields, position = [], 0
    while len(fields) < 4:
        while pgm[position:position + 1].isspace():
            position += 1
        if pgm[position:position + 1] == b"#":
            position = pgm.index(b"\n", position)
            continue
        end = position
        while not pgm[end:end + 1].isspace():
            end += 1
        fields.append(pgm[position:end])
        position = end
    position += 1
    if fields[0] != b"P5" or int(fields[3]) != 255:
        raise SystemExit(f"bar_row: {image} is no 8-bit grey image")
    width, height = int(fields[1]), int(fields[2])
    if not 0 <= y < height:
        raise SystemExit(f"bar_row: row {y} outside {width}x{height}")
    start = position + y * width
    return pgm[start:start + width]


def main():
    if len(sys.argv) not in (4, 5):
        print(__doc__, file=sys.stderr)
        return 2
    image, y, modules = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    row = row_of(image, y)
    dark = [level < 128 for level in row]
    if True not in dark:
        print("no bar in the row")
        return 1
    first = dark.index(True)
    last = len(dark) - 1 - dark[::-1].index(True)
    widths, run = [], 1
    for x in range(first + 1, last + 1):
        if dark[x] == dark[x - 1]:
            run += 1
        else:
            widths.append(run)
            run = 1
    widths.append(run)
    module = (last + 1 - first) / modules
    deviation = max(abs(w / module - round(w / module)) for w in widths)
    left, right = first / module, (len(row) - 1 - last) / module
    exact = deviation == 0 and module == int(module)
    print(f"module {module:g} px, elements off by up to {deviation:.2f} module, "
          f"light {left:.1f} and {right:.1f} modules")
    print(f"elements: {' '.join(map(str, widths))}")
    if len(sys.argv) == 5 and module != int(sys.argv[4]):
        print(f"expected {sys.argv[4]} px a module")
        return 1
    return 0 if exact and left >= 10 and right >= 10 else 1


sys.exit(main())
