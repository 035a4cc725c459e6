#!/usr/bin/env python3
"""Turns a tmux pane capture (`tmux capture-pane -e -p`: text with SGR colour
escapes) into an SVG picture of the terminal screen: monospace text in the
16 console colours on a black background. scripts/screenshots drives the
viewer and calls this for every shot; standard library only.

    pane_to_svg.py CAPTURE SVG [--columns 80] [--rows 25] [--title TEXT]
"""

import argparse
import re
import sys
from xml.sax.saxutils import escape

# The console palette, in the terminal's (ANSI) order: SGR 30-37 pick
# entries 0-7, SGR 90-97 (or bold 30-37) entries 8-15. Console colour 4
# (red) is ANSI 1, console 1 (blue) is ANSI 4, and so on.
PALETTE = [
    "#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa", "#aaaaaa",
    "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff", "#55ffff", "#ffffff",
]
DEFAULT_FG = 7
DEFAULT_BG = 0

CELL_WIDTH = 9
CELL_HEIGHT = 18
FONT_SIZE = 15
BASELINE = 14  # from the top of a cell
MARGIN = 8

# Block elements are drawn as rectangles, so that they fill their cells
# whatever the font: (left, top, width, height) as fractions of a cell.
BLOCKS = {
    "\u2588": (0.0, 0.0, 1.0, 1.0),  # full block (the pointer mark)
    "\u2580": (0.0, 0.0, 1.0, 0.5),  # upper half
    "\u2584": (0.0, 0.5, 1.0, 0.5),  # lower half
    "\u258c": (0.0, 0.0, 0.5, 1.0),  # left half
    "\u2590": (0.5, 0.0, 0.5, 1.0),  # right half
}

SGR = re.compile(r"\x1b\[([0-9;]*)m")
OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;?]*[A-Za-z@`]|\][^\x07\x1b]*(\x07|\x1b\\)|[()][0-9A-Za-z]|.)")


class Pen:
    """The colours in force while the capture is read."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = DEFAULT_FG
        self.bg = DEFAULT_BG
        self.bold = False
        self.reverse = False

    def colours(self):
        fg, bg = self.fg, self.bg
        if self.bold and fg < 8:
            fg += 8
        if self.reverse:
            fg, bg = bg, fg
        return fg, bg


def nearest_palette_entry(red, green, blue):
    def distance(entry):
        value = int(entry[1:], 16)
        r, g, b = value >> 16, (value >> 8) & 0xFF, value & 0xFF
        return (r - red) ** 2 + (g - green) ** 2 + (b - blue) ** 2

    return min(range(16), key=lambda i: distance(PALETTE[i]))


def colour_256(n):
    """A 256-colour index as the nearest of the 16."""
    if n < 16:
        return n
    if n >= 232:
        level = 8 + 10 * (n - 232)
        return nearest_palette_entry(level, level, level)
    n -= 16
    steps = [0, 95, 135, 175, 215, 255]
    return nearest_palette_entry(steps[n // 36], steps[(n // 6) % 6], steps[n % 6])


def apply_sgr(pen, params):
    codes = [int(p) if p else 0 for p in params.split(";")] if params else [0]
    i = 0
    while i < len(codes):
        code = codes[i]
        if code == 0:
            pen.reset()
        elif code == 1:
            pen.bold = True
        elif code == 22:
            pen.bold = False
        elif code == 7:
            pen.reverse = True
        elif code == 27:
            pen.reverse = False
        elif 30 <= code <= 37:
            pen.fg = code - 30
        elif code == 39:
            pen.fg = DEFAULT_FG
        elif 40 <= code <= 47:
            pen.bg = code - 40
        elif code == 49:
            pen.bg = DEFAULT_BG
        elif 90 <= code <= 97:
            pen.fg = code - 90 + 8
        elif 100 <= code <= 107:
            pen.bg = code - 100 + 8
        elif code in (38, 48) and i + 1 < len(codes):
            if codes[i + 1] == 5 and i + 2 < len(codes):
                colour = colour_256(codes[i + 2])
                i += 2
            elif codes[i + 1] == 2 and i + 4 < len(codes):
                colour = nearest_palette_entry(*codes[i + 2:i + 5])
                i += 4
            else:
                colour = None
            if colour is not None:
                if code == 38:
                    pen.fg = colour
                else:
                    pen.bg = colour
        i += 1


def read_cells(capture, columns, rows):
    """The screen as rows of (character, fg, bg) cells."""
    blank = (" ", DEFAULT_FG, DEFAULT_BG)
    screen = [[blank] * columns for _ in range(rows)]
    pen = Pen()
    row = col = 0
    i = 0
    while i < len(capture) and row < rows:
        ch = capture[i]
        if ch == "\x1b":
            match = SGR.match(capture, i)
            if match:
                apply_sgr(pen, match.group(1))
                i = match.end()
                continue
            match = OTHER_ESCAPE.match(capture, i)
            i = match.end() if match else i + 1
            continue
        i += 1
        if ch == "\n":
            row, col = row + 1, 0
            continue
        if ch == "\r" or ord(ch) < 32:
            continue
        if col < columns:
            fg, bg = pen.colours()
            screen[row][col] = (ch, fg, bg)
            col += 1
    return screen


def svg_for(screen, title):
    rows, columns = len(screen), len(screen[0])
    width = columns * CELL_WIDTH + 2 * MARGIN
    height = rows * CELL_HEIGHT + 2 * MARGIN
    out = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}" role="img" aria-label="{escape(title, {chr(34): "&quot;"})}">',
        f"<title>{escape(title)}</title>",
        f'<rect width="{width}" height="{height}" fill="{PALETTE[0]}"/>',
        f'<g font-family="DejaVu Sans Mono, Menlo, Consolas, Liberation Mono, monospace" '
        f'font-size="{FONT_SIZE}px" xml:space="preserve">',
    ]
    for r, cells in enumerate(screen):
        y = MARGIN + r * CELL_HEIGHT
        out.extend(background_rects(cells, y))
        out.extend(block_rects(cells, y))
        out.extend(text_runs(cells, y))
    out.append("</g>")
    out.append("</svg>")
    return "\n".join(out) + "\n"


def background_rects(cells, y):
    """A rectangle for each run of cells whose background is not black."""
    rects = []
    c = 0
    while c < len(cells):
        bg = cells[c][2]
        start = c
        while c < len(cells) and cells[c][2] == bg:
            c += 1
        if bg != DEFAULT_BG:
            rects.append(
                f'<rect x="{MARGIN + start * CELL_WIDTH}" y="{y}" width="{(c - start) * CELL_WIDTH}" '
                f'height="{CELL_HEIGHT}" fill="{PALETTE[bg]}"/>'
            )
    return rects


def block_rects(cells, y):
    rects = []
    for c, (ch, fg, _) in enumerate(cells):
        if ch in BLOCKS:
            left, top, w, h = BLOCKS[ch]
            rects.append(
                f'<rect x="{MARGIN + (c + left) * CELL_WIDTH:g}" y="{y + top * CELL_HEIGHT:g}" '
                f'width="{w * CELL_WIDTH:g}" height="{h * CELL_HEIGHT:g}" fill="{PALETTE[fg]}"/>'
            )
    return rects


def text_runs(cells, y):
    """One <text> for each run of cells in one colour, blanks at its ends
    left out. textLength pins the run to its cells whatever the font."""
    runs = []
    c = 0
    while c < len(cells):
        fg = cells[c][1]
        start = c
        while c < len(cells) and cells[c][1] == fg:
            c += 1
        text = "".join(" " if ch in BLOCKS else ch for ch, _, _ in cells[start:c])
        stripped = text.strip(" ")
        if not stripped:
            continue
        first = start + (len(text) - len(text.lstrip(" ")))
        runs.append(
            f'<text x="{MARGIN + first * CELL_WIDTH}" y="{y + BASELINE}" fill="{PALETTE[fg]}" '
            f'textLength="{len(stripped) * CELL_WIDTH}" lengthAdjust="spacingAndGlyphs">'
            f"{escape(stripped)}</text>"
        )
    return runs


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("capture")
    parser.add_argument("svg")
    parser.add_argument("--columns", type=int, default=80)
    parser.add_argument("--rows", type=int, default=25)
    parser.add_argument("--title", default="Ornivad")
    args = parser.parse_args(argv)
    with open(args.capture, encoding="utf-8") as f:
        capture = f.read()
    screen = read_cells(capture, args.columns, args.rows)
    with open(args.svg, "w", encoding="utf-8") as f:
        f.write(svg_for(screen, args.title))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
