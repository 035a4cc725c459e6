#!/usr/bin/env python3
"""Draws the listing curve of ornivad-bench as one SVG of two panels: the
time from choosing a viewer to its list on screen, and the peak resident
memory, each against the number of records (log scale). Deckers are joined
by a line, hosts files stand as squares; bars span min to max.

usage: plot_listing.py LISTING.TSV OUT.SVG

The TSV is what ornivad-bench writes to its --out folder (listing.tsv); the
bench itself is bench_main.cpp. Standard library only.
"""
import math
import sys
from xml.sax.saxutils import escape

WIDTH, HEIGHT = 790, 330
PANEL_W, PANEL_H = 300, 220
MARGIN_LEFT, MARGIN_TOP, GAP = 70, 50, 80
COLOURS = {"deckers": "#c0392b", "hosts": "#2c6fbb"}
# Every pass of a selection list pauses 100 ms after the key it acted on, so
# the Enter that chooses a viewer costs that much before the file is read.
PASS_PAUSE_MS = 100


def read_curve(path):
    """Rows of the TSV as dicts of numbers (the file kind kept as text)."""
    with open(path, encoding="utf-8") as f:
        lines = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    header, rows = lines[0], lines[1:]
    curve = []
    for fields in rows:
        row = dict(zip(header, fields))
        curve.append({key: (value if key == "file" else float(value)) for key, value in row.items()})
    return curve


def nice_step(span, ticks=5):
    """A round step (1, 2 or 5 times a power of ten) giving about `ticks` ticks."""
    raw = span / ticks if span > 0 else 1
    power = 10 ** math.floor(math.log10(raw))
    for factor in (1, 2, 5, 10):
        if raw <= factor * power:
            return factor * power
    return 10 * power


SUPERSCRIPTS = str.maketrans("0123456789", "⁰¹²³⁴⁵⁶⁷⁸⁹")


def number_text(value):
    """Ticks up to 10,000 written out; larger powers of ten as 10⁵, 10⁶, ..."""
    exponent = math.log10(value) if value > 0 else 0
    if value > 10000 and abs(exponent - round(exponent)) < 1e-9:
        return "10" + str(round(exponent)).translate(SUPERSCRIPTS)
    if value >= 1000:
        return f"{value:,.0f}"
    return f"{value:g}"


class Panel:
    """One plot area: log x over the record counts, linear y from 0."""

    def __init__(self, left, top, x_values, y_max):
        self.left, self.top = left, top
        self.x_low = 10 ** math.floor(math.log10(min(x_values)))
        self.x_high = 10 ** math.ceil(math.log10(max(x_values)))
        self.y_step = nice_step(y_max)
        self.y_high = self.y_step * math.ceil(y_max * 1.05 / self.y_step)

    def x(self, value):
        span = math.log10(self.x_high) - math.log10(self.x_low)
        return self.left + PANEL_W * (math.log10(value) - math.log10(self.x_low)) / span

    def y(self, value):
        return self.top + PANEL_H * (1 - value / self.y_high)


def axes(panel, title, unit):
    parts = [f'<text x="{panel.left + PANEL_W / 2}" y="{panel.top - 18}" text-anchor="middle" '
             f'font-weight="bold">{escape(title)}</text>',
             f'<rect x="{panel.left}" y="{panel.top}" width="{PANEL_W}" height="{PANEL_H}" '
             'fill="none" stroke="#444"/>']
    decade = panel.x_low
    while decade <= panel.x_high:
        x = panel.x(decade)
        parts.append(f'<line x1="{x:.1f}" y1="{panel.top}" x2="{x:.1f}" y2="{panel.top + PANEL_H}" stroke="#ddd"/>')
        parts.append(f'<text x="{x:.1f}" y="{panel.top + PANEL_H + 16}" text-anchor="middle">'
                     f'{number_text(decade)}</text>')
        decade *= 10
    tick = 0.0
    while tick <= panel.y_high + 1e-9:
        y = panel.y(tick)
        parts.append(f'<line x1="{panel.left}" y1="{y:.1f}" x2="{panel.left + PANEL_W}" y2="{y:.1f}" stroke="#eee"/>')
        parts.append(f'<text x="{panel.left - 6}" y="{y + 4:.1f}" text-anchor="end">{number_text(tick)}</text>')
        tick += panel.y_step
    parts.append(f'<text x="{panel.left + PANEL_W / 2}" y="{panel.top + PANEL_H + 36}" '
                 'text-anchor="middle">records in the file</text>')
    parts.append(f'<text transform="translate({panel.left - 48},{panel.top + PANEL_H / 2}) rotate(-90)" '
                 f'text-anchor="middle">{escape(unit)}</text>')
    return parts


def series(panel, curve, key, scale):
    """The points of `key` (median, min, max columns) for each file kind."""
    parts = []
    for kind, colour in COLOURS.items():
        rows = sorted((r for r in curve if r["file"] == kind), key=lambda r: r["records"])
        points = [(panel.x(r["records"]), panel.y(r[key] * scale)) for r in rows]
        if kind == "deckers" and len(points) > 1:
            path = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
            parts.append(f'<polyline points="{path}" fill="none" stroke="{colour}" stroke-width="1.5"/>')
        for r, (x, y) in zip(rows, points):
            low, high = panel.y(r[key + "_min"] * scale), panel.y(r[key + "_max"] * scale)
            parts.append(f'<line x1="{x:.1f}" y1="{low:.1f}" x2="{x:.1f}" y2="{high:.1f}" stroke="{colour}"/>')
            if kind == "deckers":
                parts.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="3.5" fill="{colour}"/>')
            else:
                parts.append(f'<rect x="{x - 4:.1f}" y="{y - 4:.1f}" width="8" height="8" fill="{colour}"/>')
    return parts


def pause_line(panel):
    if PASS_PAUSE_MS > panel.y_high:
        return []
    y = panel.y(PASS_PAUSE_MS)
    return [f'<line x1="{panel.left}" y1="{y:.1f}" x2="{panel.left + PANEL_W}" y2="{y:.1f}" stroke="#888" '
            'stroke-dasharray="4,3"/>',
            f'<text x="{panel.left + 6}" y="{y + 14:.1f}" fill="#555">the menu pass\'s 100 ms pause</text>']


def legend(left, top):
    parts = []
    for i, (kind, colour) in enumerate(COLOURS.items()):
        x = left + i * 170
        mark = (f'<circle cx="{x}" cy="{top}" r="3.5" fill="{colour}"/>' if kind == "deckers"
                else f'<rect x="{x - 4}" y="{top - 4}" width="8" height="8" fill="{colour}"/>')
        label = "Decker.zvk (129-byte records)" if kind == "deckers" else "Hosts.zvk (7,865-byte records)"
        parts.append(mark + f'<text x="{x + 10}" y="{top + 4}">{label}</text>')
    return parts


def render(curve):
    records = [r["records"] for r in curve]
    time_panel = Panel(MARGIN_LEFT, MARGIN_TOP, records, max(r["listing_ms_max"] for r in curve))
    memory_panel = Panel(MARGIN_LEFT + PANEL_W + GAP, MARGIN_TOP, records,
                         max(r["peak_kib_max"] for r in curve) / 1024)
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
             f'viewBox="0 0 {WIDTH} {HEIGHT}" font-family="sans-serif" font-size="11">',
             f'<rect width="{WIDTH}" height="{HEIGHT}" fill="white"/>']
    parts += axes(time_panel, "Choosing the viewer to the list on screen", "milliseconds")
    parts += pause_line(time_panel)
    parts += series(time_panel, curve, "listing_ms", 1)
    parts += axes(memory_panel, "Peak resident memory", "MiB")
    parts += series(memory_panel, curve, "peak_kib", 1 / 1024)
    parts += legend(MARGIN_LEFT + 60, HEIGHT - 12)
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    curve = read_curve(argv[1])
    if not curve:
        sys.stderr.write("plot_listing.py: no rows in %s\n" % argv[1])
        return 1
    with open(argv[2], "w", encoding="utf-8") as out:
        out.write(render(curve))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
