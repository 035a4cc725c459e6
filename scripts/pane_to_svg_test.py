#!/usr/bin/env python3
"""Tests of pane_to_svg.py, the converter of tmux pane captures into SVG:
how SGR escapes become console colours, and what the SVG draws."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pane_to_svg as p  # noqa: E402

RED, GREY, BLACK, BLUE = "#aa0000", "#aaaaaa", "#000000", "#0000aa"


def colour_at(capture, row, col, which=1):
    """The hex colour of one cell's foreground (which=1) or background (2)."""
    return p.PALETTE[p.read_cells(capture, 80, 25)[row][col][which]]


class ReadCellsTest(unittest.TestCase):
    def test_colours_of_cells(self):
        cases = [
            # (label, capture, row, col, which, expected)
            ("text without escapes is light grey", "Ornivad", 0, 0, 1, GREY),
            ("ANSI red 31 is console red", "\x1b[31mView", 0, 2, 1, RED),
            ("ANSI blue 34 is console blue", "\x1b[34mx", 0, 0, 1, BLUE),
            ("a colour carries over a line end", "\x1b[31mA\nB", 1, 0, 1, RED),
            ("39 gives the default grey back", "\x1b[31mA\x1b[39mB", 0, 1, 1, GREY),
            ("0 resets everything", "\x1b[31;44mA\x1b[0mB", 0, 1, 2, BLACK),
            ("bold 31 is bright red", "\x1b[1;31mA", 0, 0, 1, "#ff5555"),
            ("91 is bright red", "\x1b[91mA", 0, 0, 1, "#ff5555"),
            ("256-colour 196, pure red, is nearest to console red", "\x1b[38;5;196mA", 0, 0, 1, RED),
            ("256-colour 1 is the console's red", "\x1b[38;5;1mA", 0, 0, 1, RED),
            ("a background colour", "\x1b[44m A", 0, 1, 2, BLUE),
            ("reverse swaps the colours", "\x1b[7mA", 0, 0, 1, BLACK),
            ("black text for the parked cell", "\x1b[30m ", 0, 0, 1, BLACK),
            ("cells never written are blank grey on black", "", 24, 79, 2, BLACK),
        ]
        for label, capture, row, col, which, expected in cases:
            with self.subTest(label):
                self.assertEqual(colour_at(capture, row, col, which), expected)

    def test_other_escapes_are_skipped_and_text_is_kept(self):
        screen = p.read_cells("\x1b]0;title\x07A\x1b[?25lB\x1b(BC", 80, 25)
        self.assertEqual("".join(ch for ch, _, _ in screen[0][:4]), "ABC ")

    def test_text_beyond_the_screen_is_cut(self):
        screen = p.read_cells("x" * 90 + "\n" * 30 + "y", 80, 25)
        self.assertEqual(len(screen), 25)
        self.assertTrue(all(len(row) == 80 for row in screen))
        self.assertEqual(screen[0][79][0], "x")


class SvgTest(unittest.TestCase):
    def svg(self, capture):
        return p.svg_for(p.read_cells(capture, 80, 25), "shot")

    def test_runs_of_one_colour_are_one_text_pinned_to_their_cells(self):
        svg = self.svg("\x1b[37mab \x1b[31mcd")
        self.assertIn(f'fill="{GREY}" textLength="18" lengthAdjust="spacingAndGlyphs">ab</text>', svg)
        self.assertIn(f'<text x="{p.MARGIN + 3 * p.CELL_WIDTH}" y="{p.MARGIN + p.BASELINE}" fill="{RED}"', svg)

    def test_leading_blanks_move_the_run_instead_of_being_drawn(self):
        svg = self.svg("Zugang:      12")
        self.assertIn(">Zugang:      12</text>", svg)
        svg = self.svg("     12")
        self.assertIn(f'x="{p.MARGIN + 5 * p.CELL_WIDTH}"', svg)
        self.assertIn(">12</text>", svg)

    def test_full_block_is_a_rectangle_in_its_colour(self):
        svg = self.svg("\n\x1b[37m   \u2588")
        self.assertIn(
            f'<rect x="{p.MARGIN + 3 * p.CELL_WIDTH}" y="{p.MARGIN + p.CELL_HEIGHT}" '
            f'width="{p.CELL_WIDTH}" height="{p.CELL_HEIGHT}" fill="{GREY}"/>',
            svg,
        )
        self.assertNotIn("\u2588", svg)

    def test_markup_characters_are_escaped(self):
        svg = self.svg("M\u00fcller & S\u00f6hne <x>")
        self.assertIn(">M\u00fcller &amp; S\u00f6hne &lt;x&gt;</text>", svg)

    def test_the_picture_is_80_by_25_cells_on_black(self):
        svg = self.svg("")
        width = 80 * p.CELL_WIDTH + 2 * p.MARGIN
        height = 25 * p.CELL_HEIGHT + 2 * p.MARGIN
        self.assertIn(f'<rect width="{width}" height="{height}" fill="{BLACK}"/>', svg)
        self.assertNotIn("<text", svg)


if __name__ == "__main__":
    unittest.main()
