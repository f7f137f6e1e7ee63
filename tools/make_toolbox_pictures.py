#!/usr/bin/env python3
"""Draws the toolbox pictures of the three main windows, the density graphs' cell-size
pictures, and their strip lists.

Usage: make_toolbox_pictures.py [PROGRAM_DIR [OUTPUT_DIR]]

PROGRAM_DIR (default examples/program of this tree) holds the shipped menu
profiles LAYFSI.MEN, PSTFSI.MEN and ROUTFSI.MEN; OUTPUT_DIR (default
frame/pictures) receives one PNG per drawing (20 x 20 pixels on the button
face) and one strip list per window (LAYMAIN.strips, POSTMAIN.strips,
RTMAIN.strips, and LAYDSTA.strips, LAYDSTT.strips for the density graphs'
cell-size buttons): lines "STRIP CELL DRAWING", the cell numbers the profile's
pictures refer to. The libraries build their picture strips from these at
load; the files are committed and nothing runs this script at build time.
Standard library only.

Each function picture is the subject of its mode (a component, a trace, a
text, ...) with a badge for what the function does (a plus for new, arrows
for move, a cross for delete, ...); where two functions of one mode would get
the same badge, the later one shows its two-letter key instead. Option
pictures are the badge alone, or the option's initials.
"""

import os
import struct
import sys
import zlib

SIZE = 20
SUPER = 4
FACE = (192, 192, 192)

COPPER = (200, 40, 30)
COPPER2 = (40, 90, 200)
BODY = (60, 60, 60)
PIN = (220, 180, 40)
INK = (0, 0, 0)
WHITE = (255, 255, 255)
GREEN = (0, 140, 0)
RED = (210, 0, 0)
BLUE = (0, 60, 200)
GREY = (110, 110, 110)
YELLOW = (240, 210, 0)

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")

# A 3 x 5 font for badges of letters and digits.
FONT = {
    "A": "010101111101101", "B": "110101110101110", "C": "011100100100011", "D": "110101101101110",
    "E": "111100110100111", "F": "111100110100100", "G": "011100101101011", "H": "101101111101101",
    "I": "111010010010111", "J": "001001001101010", "K": "101101110101101", "L": "100100100100111",
    "M": "101111111101101", "N": "110101101101101", "O": "010101101101010", "P": "110101110100100",
    "Q": "010101101110011", "R": "110101110101101", "S": "011100010001110", "T": "111010010010010",
    "U": "101101101101111", "V": "101101101101010", "W": "101101111111101", "X": "101101010101101",
    "Y": "101101010010010", "Z": "111001010100111", "0": "111101101101111", "1": "010110010010111",
    "2": "110001010100111", "3": "110001010001110", "4": "101101111001001", "5": "111100110001110",
    "6": "011100111101111", "7": "111001010010010", "8": "111101111101111", "9": "111101111001110",
}


class Canvas:
    """Shapes painted in order on a supersampled raster of 20 x 20 units."""

    def __init__(self):
        n = SIZE * SUPER
        self.px = [FACE] * (n * n)

    def _paint(self, box, inside, colour):
        n = SIZE * SUPER
        x0, y0, x1, y1 = box
        for sy in range(max(0, int(y0 * SUPER) - 1), min(n, int(y1 * SUPER) + 2)):
            y = (sy + 0.5) / SUPER
            for sx in range(max(0, int(x0 * SUPER) - 1), min(n, int(x1 * SUPER) + 2)):
                if inside((sx + 0.5) / SUPER, y):
                    self.px[sy * n + sx] = colour

    def rect(self, x0, y0, x1, y1, colour):
        self._paint((x0, y0, x1, y1), lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour)

    def frame(self, x0, y0, x1, y1, w, colour):
        self._paint((x0, y0, x1, y1),
                    lambda x, y: x0 <= x < x1 and y0 <= y < y1 and not (
                        x0 + w <= x < x1 - w and y0 + w <= y < y1 - w), colour)

    def disc(self, cx, cy, r, colour):
        self._paint((cx - r, cy - r, cx + r, cy + r), lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def ring(self, cx, cy, r, w, colour):
        self._paint((cx - r, cy - r, cx + r, cy + r),
                    lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def seg(self, ax, ay, bx, by, w, colour):
        dx, dy = bx - ax, by - ay
        ll = dx * dx + dy * dy

        def inside(x, y):
            t = 0 if ll == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
            px, py = ax + t * dx - x, ay + t * dy - y
            return px * px + py * py <= w * w / 4

        h = w / 2
        self._paint((min(ax, bx) - h, min(ay, by) - h, max(ax, bx) + h, max(ay, by) + h), inside, colour)

    def path(self, points, w, colour):
        for a, b in zip(points, points[1:]):
            self.seg(a[0], a[1], b[0], b[1], w, colour)

    def poly(self, points, colour):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(x, y):
            c = False
            j = len(points) - 1
            for i in range(len(points)):
                (xi, yi), (xj, yj) = points[i], points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c

        self._paint((min(xs), min(ys), max(xs), max(ys)), inside, colour)

    def text(self, s, x, y, colour, scale=1.0):
        for k, ch in enumerate(s):
            bits = FONT[ch]
            for i, b in enumerate(bits):
                if b == "1":
                    cx = x + (k * 4 + i % 3) * scale
                    cy = y + (i // 3) * scale
                    self.rect(cx, cy, cx + scale, cy + scale, colour)

    def pixels(self):
        n = SIZE * SUPER
        out = []
        for y in range(SIZE):
            row = []
            for x in range(SIZE):
                acc = [0, 0, 0]
                for sy in range(SUPER):
                    for sx in range(SUPER):
                        p = self.px[(y * SUPER + sy) * n + x * SUPER + sx]
                        for c in range(3):
                            acc[c] += p[c]
                row.append(tuple(round(a / (SUPER * SUPER)) for a in acc))
            out.append(row)
        return out


# --- subjects: what a mode works on, drawn in the upper left 15 x 15 --------

def component(c):
    for y in (4, 7, 10):
        c.rect(2, y, 4, y + 1.4, PIN)
        c.rect(11, y, 13, y + 1.4, PIN)
    c.rect(4, 2.5, 11, 13, BODY)
    c.disc(5.8, 4.3, 0.8, WHITE)


def trace(c):
    c.path([(1.5, 13), (7, 13), (13, 7), (13, 1.5)], 2.2, COPPER)
    c.disc(1.8, 13, 1.8, COPPER)


def via(c):
    c.disc(7.5, 7.5, 5.5, COPPER)
    c.disc(7.5, 7.5, 2.2, FACE)


def text_subject(c):
    c.text("A", 2, 2, INK, 2.2)


def net(c):
    for (x, y) in ((2.5, 3), (12.5, 4), (4, 12.5)):
        c.disc(x, y, 1.6, PIN)
    c.seg(2.5, 3, 12.5, 4, 0.8, BLUE)
    c.seg(2.5, 3, 4, 12.5, 0.8, BLUE)


def block(c):
    for i in range(0, 13, 3):
        c.rect(1 + i, 1, 2.5 + i, 2, INK)
        c.rect(1 + i, 13, 2.5 + i, 14, INK)
        c.rect(1, 1 + i, 2, 2.5 + i, INK)
        c.rect(13, 1 + i, 14, 2.5 + i, INK)
    c.rect(4.5, 5, 10.5, 10, BODY)


def outline(c):
    c.path([(1.5, 1.5), (13.5, 1.5), (13.5, 9), (9, 13.5), (1.5, 13.5), (1.5, 1.5)], 1.4, YELLOW)
    c.path([(1.5, 1.5), (13.5, 1.5), (13.5, 9), (9, 13.5), (1.5, 13.5), (1.5, 1.5)], 0.5, INK)


def pattern(c):
    for i in range(3):
        for j in range(3):
            c.frame(1 + 4.5 * i, 1 + 4.5 * j, 5 + 4.5 * i, 5 + 4.5 * j, 0.7, GREEN)


def zone(c):
    c.frame(1, 1, 14, 14, 1.2, RED)
    for k in range(-12, 14, 4):
        c.seg(max(1, 1 + k), max(1, 1 - k) + 0 * k, min(14, 14 + k), min(14, 14 - k), 0.7, RED)


def copper_area(c):
    c.poly([(1.5, 3), (10, 1.5), (14, 7), (11, 14), (2, 12)], COPPER)


def artwork(c):
    c.poly([(1, 5), (9, 2), (14, 5), (6, 8)], COPPER)
    c.poly([(1, 10), (9, 7), (14, 10), (6, 13)], COPPER2)


def notes(c):
    c.rect(2, 1, 12, 14, WHITE)
    c.frame(2, 1, 12, 14, 0.7, INK)
    for y in (4, 7, 10):
        c.seg(4, y, 10, y, 0.8, GREY)


def dimension(c):
    c.seg(1.5, 3, 1.5, 12, 0.8, INK)
    c.seg(13.5, 3, 13.5, 12, 0.8, INK)
    c.seg(2, 7.5, 13, 7.5, 0.8, BLUE)
    c.poly([(1.8, 7.5), (5, 5.5), (5, 9.5)], BLUE)
    c.poly([(13.2, 7.5), (10, 5.5), (10, 9.5)], BLUE)


def template_notes(c):
    notes(c)
    c.frame(0.5, 0.5, 14.5, 14.5, 0.6, GREEN)


def template_dim(c):
    dimension(c)
    c.frame(0.5, 0.5, 14.5, 14.5, 0.6, GREEN)


def gerber_view(c):
    c.rect(1, 1, 14, 14, INK)
    c.path([(2.5, 11), (6, 11), (11, 5), (12.5, 5)], 1.6, YELLOW)
    c.disc(3, 4, 1.5, GREEN)


def bitmap(c):
    c.rect(1.5, 2, 13.5, 13, (120, 180, 230))
    c.poly([(1.5, 13), (6, 7), (9, 10), (11, 8), (13.5, 13)], GREEN)
    c.disc(10.5, 5, 1.5, YELLOW)


SUBJECTS = {
    "LAYFSI.MEN": {1: component, 2: trace, 3: text_subject, 4: net, 5: block, 6: outline, 7: pattern,
                   8: zone, 9: copper_area},
    "PSTFSI.MEN": {1: artwork, 2: template_notes, 3: dimension, 4: template_dim, 5: copper_area, 6: notes,
                   7: gerber_view, 8: bitmap},
}


# --- badges: what a function or option does, in the lower right 9 x 9 -----

def halo(c):
    c.rect(10, 10, 20, 20, FACE)


def b_new(c):
    c.rect(14, 11, 16, 19, GREEN)
    c.rect(11, 14, 19, 16, GREEN)


def b_delete(c):
    c.seg(11.5, 11.5, 18.5, 18.5, 2, RED)
    c.seg(18.5, 11.5, 11.5, 18.5, 2, RED)


def b_move(c):
    c.seg(15, 11, 15, 19, 1, BLUE)
    c.seg(11, 15, 19, 15, 1, BLUE)
    c.poly([(15, 10.5), (13, 13), (17, 13)], BLUE)
    c.poly([(15, 19.5), (13, 17), (17, 17)], BLUE)
    c.poly([(10.5, 15), (13, 13), (13, 17)], BLUE)
    c.poly([(19.5, 15), (17, 13), (17, 17)], BLUE)


def b_copy(c):
    c.frame(11, 11, 17, 17, 1, BLUE)
    c.rect(13.5, 13.5, 19.5, 19.5, FACE)
    c.frame(13.5, 13.5, 19.5, 19.5, 1, BLUE)


def b_edit(c):
    c.seg(11.5, 18.5, 18, 12, 2.2, (200, 120, 0))
    c.poly([(10.5, 19.5), (11, 17), (13, 19)], INK)


def b_info(c):
    c.disc(15, 15, 4.8, BLUE)
    c.rect(14.3, 14, 15.7, 18.3, WHITE)
    c.rect(14.3, 11.5, 15.7, 12.9, WHITE)


def b_lock(c):
    c.ring(15, 13.5, 2.6, 1, INK)
    c.rect(11.5, 14, 18.5, 19.5, YELLOW)
    c.frame(11.5, 14, 18.5, 19.5, 0.7, INK)


def b_unlock(c):
    c.ring(17.5, 12.5, 2.6, 1, INK)
    c.rect(16, 12.5, 20, 14, FACE)
    c.rect(11, 14, 18, 19.5, YELLOW)
    c.frame(11, 14, 18, 19.5, 0.7, INK)


def b_rename(c):
    c.rect(10.5, 12, 19.5, 18.5, WHITE)
    c.text("AB", 11, 13, INK, 1.0)


def b_layer(c):
    c.poly([(10.5, 14), (15, 11.5), (19.5, 14), (15, 16.5)], COPPER)
    c.poly([(10.5, 17), (15, 14.5), (19.5, 17), (15, 19.5)], COPPER2)


def b_width(c):
    c.seg(11, 12, 19, 12, 0.8, INK)
    c.seg(11, 16.5, 19, 16.5, 3, INK)


def b_test(c):
    c.path([(11, 15), (14, 18.5), (19, 11)], 2, GREEN)


def b_query(c):
    c.ring(14, 14, 3.4, 1.2, INK)
    c.seg(16.5, 16.5, 19.3, 19.3, 1.8, INK)


def b_link(c):
    c.ring(13, 15, 2.6, 1, GREY)
    c.ring(17, 15, 2.6, 1, GREY)


def b_split(c):
    c.seg(11, 15, 14, 15, 1.4, BLUE)
    c.seg(16, 15, 19, 15, 1.4, BLUE)
    c.seg(15, 11, 15, 19, 0.8, RED)


def b_merge(c):
    c.path([(11, 11.5), (15, 15), (11, 18.5)], 1.2, BLUE)
    c.seg(15, 15, 19.5, 15, 1.4, BLUE)


def b_save(c):
    c.rect(11, 11, 19, 19, BLUE)
    c.rect(12.5, 11, 17.5, 14, WHITE)
    c.rect(12.5, 16, 17.5, 19, GREY)


def b_load(c):
    c.poly([(11, 12), (14, 12), (15, 13), (19, 13), (19, 19), (11, 19)], YELLOW)
    c.frame(11, 13, 19, 19, 0.6, INK)


def b_turn(c):
    c.ring(15, 15, 4, 1.2, BLUE)
    c.rect(15, 10, 20, 15, FACE)
    c.poly([(15, 9.8), (18.5, 11.6), (15, 13.4)], BLUE)


def b_vertex(c):
    c.seg(10.5, 18, 19.5, 12, 1, INK)
    c.rect(13.5, 13.5, 16.5, 16.5, RED)


def b_arc(c):
    c.ring(19.5, 19.5, 8, 1.5, COPPER)


def b_drag(c):
    c.seg(11, 13, 19, 13, 1.2, GREY)
    c.seg(11, 18, 19, 18, 1.4, COPPER)
    c.poly([(15, 17), (13, 15), (17, 15)], BLUE)


def b_text(c):
    c.text("T", 13, 12, INK, 1.5)


def b_hatch(c):
    for k in range(0, 10, 3):
        c.seg(10.5 + k, 19.5, 19.5, 10.5 + k, 0.6, INK)
        c.seg(10.5, 19.5 - k, 19.5 - k, 10.5, 0.6, INK)


def b_via(c):
    c.disc(15, 15, 4, COPPER)
    c.disc(15, 15, 1.6, FACE)


def b_line(c):
    c.seg(10.5, 15, 19.5, 15, 1.4, GREEN)


def b_column(c):
    c.seg(15, 10.5, 15, 19.5, 1.4, GREEN)


def b_end(c):
    c.rect(11, 11, 19, 19, RED)
    c.rect(13.5, 13.5, 16.5, 16.5, WHITE)


def b_window(c):
    c.rect(11, 11, 19, 19, WHITE)
    c.rect(11, 11, 19, 13, BLUE)
    c.frame(11, 11, 19, 19, 0.6, INK)


def b_marker(c):
    c.poly([(15, 10.5), (19.5, 19), (10.5, 19)], YELLOW)
    c.rect(14.4, 13, 15.6, 16.5, INK)
    c.rect(14.4, 17.2, 15.6, 18.4, INK)


def b_dim_linear(c):
    c.seg(11, 15, 19, 15, 0.9, BLUE)
    c.poly([(10.5, 15), (13, 13), (13, 17)], BLUE)
    c.poly([(19.5, 15), (17, 13), (17, 17)], BLUE)


def b_dim_angle(c):
    c.seg(11, 19, 19, 19, 0.9, INK)
    c.seg(11, 19, 17, 12, 0.9, INK)
    c.ring(11, 19, 5, 0.9, BLUE)


def b_choose(c):
    c.poly([(11, 11), (11, 19), (13.3, 16.7), (15, 19.5), (16.5, 18.8), (14.8, 16), (18, 16)], INK)


def b_flip(c):
    c.seg(15, 10.5, 15, 19.5, 0.6, INK)
    c.poly([(14, 11), (14, 19), (10.5, 19)], BLUE)
    c.poly([(16, 11), (16, 19), (19.5, 19)], (120, 170, 240))


def b_points(c):
    for (x, y) in ((11.5, 18.5), (14, 12), (18.5, 14)):
        c.disc(x, y, 1.3, INK)


def b_shift(c):
    c.seg(11, 15, 19, 15, 1.2, GREEN)
    c.poly([(19.8, 15), (16.5, 12.5), (16.5, 17.5)], GREEN)


def b_parameters(c):
    for y, k in ((12, 13), (15, 17), (18, 12)):
        c.seg(11, y, 19, y, 0.8, INK)
        c.rect(k - 1, y - 1.3, k + 1, y + 1.3, BLUE)


BADGES = {
    "new": b_new, "delete": b_delete, "move": b_move, "copy": b_copy, "edit": b_edit, "info": b_info,
    "lock": b_lock, "unlock": b_unlock, "rename": b_rename, "layer": b_layer, "width": b_width,
    "test": b_test, "query": b_query, "link": b_link, "split": b_split, "merge": b_merge, "save": b_save,
    "load": b_load, "turn": b_turn, "vertex": b_vertex, "arc": b_arc, "drag": b_drag, "text": b_text,
    "hatch": b_hatch, "via": b_via, "row": b_line, "column": b_column, "end": b_end, "window": b_window,
    "marker": b_marker, "linear": b_dim_linear, "angle": b_dim_angle, "choose": b_choose, "flip": b_flip,
    "points": b_points, "shift": b_shift, "parameters": b_parameters,
}

# The first rule whose words all occur in the hint (lower case) gives the badge.
RULES = [
    (("end",), "end"), (("unlock",), "unlock"), (("lock",), "lock"), (("delete",), "delete"),
    (("clear",), "delete"), (("remove",), "delete"), (("column",), "column"), (("row",), "row"),
    (("move",), "move"), (("copy",), "copy"), (("rename",), "rename"), (("blank",), "rename"),
    (("information",), "info"), (("query",), "query"), (("show",), "query"), (("select",), "choose"),
    (("choose",), "choose"), (("pick",), "choose"), (("test",), "test"), (("check",), "test"),
    (("merge",), "merge"), (("split",), "split"), (("link",), "link"), (("save",), "save"),
    (("load",), "load"), (("turn",), "turn"), (("insert",), "vertex"), (("vertex",), "vertex"),
    (("arc",), "arc"), (("drag",), "drag"), (("shift",), "shift"), (("layer",), "layer"),
    (("other side",), "flip"), (("width",), "width"), (("gap",), "width"), (("size",), "width"),
    (("hatch",), "hatch"), (("via",), "via"), (("window",), "window"), (("marker",), "marker"),
    (("linear",), "linear"), (("angular",), "angle"), (("points",), "points"),
    (("parameters",), "parameters"), (("edit",), "edit"), (("change",), "edit"), (("reconnect",), "link"),
    (("new",), "new"), (("create",), "new"), (("place",), "new"), (("from",), "new"), (("route",), "new"),
]


def badge_of(hint):
    h = hint.lower()
    for words, badge in RULES:
        if all(w in h for w in words):
            return badge
    return None


def initials(hint, n=2):
    words = [w for w in "".join(ch if ch.isalnum() else " " for ch in hint.upper()).split() if w[0] in FONT]
    letters = "".join(w[0] for w in words)[:n]
    return letters or "X"


# --- the autorouter's own drawings ----------------------------------------

def r_parameters(c):
    c.rect(1, 2, 19, 18, WHITE)
    c.frame(1, 2, 19, 18, 0.8, INK)
    for y, k in ((6, 12), (10, 6), (14, 14)):
        c.seg(3, y, 17, y, 1, INK)
        c.rect(k - 1.5, y - 2, k + 1.5, y + 2, BLUE)


def r_route_point(c):
    c.path([(2, 17), (8, 17), (15, 10), (15, 3)], 2.4, COPPER)
    c.disc(2.5, 17, 2, PIN)
    c.disc(15, 3, 2, PIN)
    c.poly([(9, 5), (9, 13), (11, 11), (12.5, 14), (14, 13.3), (12.5, 10.5), (15, 10.5)], INK)


def r_passes(c):
    c.disc(3, 3, 1.8, PIN)
    c.disc(17, 17, 1.8, PIN)
    c.disc(3, 17, 1.8, PIN)
    c.disc(17, 3, 1.8, PIN)
    c.path([(3, 3), (10, 3), (17, 10), (17, 17)], 1.6, COPPER)
    c.path([(3, 17), (10, 17), (10, 10), (17, 3)], 1.6, COPPER2)
    c.disc(10, 10, 2, COPPER)
    c.disc(10, 10, 0.8, FACE)


def r_delete_point(c):
    c.path([(2, 15), (8, 15), (14, 9), (14, 2)], 2.2, COPPER)
    halo(c)
    b_delete(c)


def o_fanout(c, single=False):
    c.rect(2, 2, 9, 9, BODY)
    pins = ((9, 3), (9, 5.5), (9, 8)) if not single else ((9, 5.5),)
    for k, (x, y) in enumerate(pins):
        end = (13 + 2 * k, 11 + 3 * k) if not single else (15, 14)
        c.path([(x, y), (x + 2.5, y), end], 1.1, COPPER)
        c.disc(end[0], end[1], 1.6, COPPER)
        c.disc(end[0], end[1], 0.6, FACE)


def o_route_test_clean(c):
    c.path([(2, 16), (7, 16), (13, 10), (13, 3)], 2.2, COPPER)
    c.disc(2.5, 16, 1.8, PIN)
    c.disc(13, 3, 1.8, PIN)
    halo(c)
    b_test(c)


def o_reduce_vias(c):
    c.path([(2, 5), (9, 5)], 1.6, COPPER)
    c.path([(9, 5), (9, 12), (16, 12)], 1.6, COPPER2)
    c.disc(9, 5, 2.5, COPPER)
    c.disc(9, 5, 1, FACE)
    c.disc(15, 16, 2.8, GREEN)
    c.rect(13.3, 15.4, 16.7, 16.6, WHITE)


def o_clean_up(c):
    c.path([(2, 14), (6, 14), (8, 10), (10, 14), (18, 14)], 1.6, COPPER)
    c.seg(12, 3, 17, 9, 1.2, (150, 90, 30))
    c.poly([(15, 8), (19, 12), (17.5, 13.5), (13.5, 9.5)], YELLOW)


def o_optimise(c):
    c.path([(2, 15), (6, 15), (6, 5), (18, 5)], 1, GREY)
    c.path([(2, 15), (8, 15), (14, 9), (18, 9)], 2, COPPER)


def o_miter(c):
    c.path([(2, 17), (2, 9), (9, 2), (18, 2)], 2, COPPER)
    c.seg(2, 2, 5, 2, 0.6, GREY)
    c.seg(2, 2, 2, 5, 0.6, GREY)


def o_unrouted(c):
    c.disc(3, 4, 1.8, PIN)
    c.disc(16, 15, 1.8, PIN)
    for k in range(0, 6):
        t0, t1 = k / 6, (k + 0.5) / 6
        c.seg(3 + 13 * t0, 4 + 11 * t0, 3 + 13 * t1, 4 + 11 * t1, 0.8, BLUE)


def o_clearance(c):
    c.seg(2, 5, 18, 5, 2, COPPER)
    c.seg(2, 15, 18, 15, 2, COPPER)
    c.seg(10, 6.5, 10, 13.5, 0.8, BLUE)
    c.poly([(10, 6.3), (8.5, 9), (11.5, 9)], BLUE)
    c.poly([(10, 13.7), (8.5, 11), (11.5, 11)], BLUE)


def o_routing_layers(c):
    c.poly([(1, 8), (10, 3), (19, 8), (10, 13)], COPPER)
    c.poly([(1, 12), (10, 7), (19, 12), (10, 17)], COPPER2)
    c.seg(4, 10.5, 9, 7.7, 0.8, WHITE)
    c.seg(11, 7.7, 16, 10.5, 0.8, WHITE)


def o_costs(c):
    c.rect(2, 12, 6, 18, GREEN)
    c.rect(8, 8, 12, 18, YELLOW)
    c.rect(14, 3, 18, 18, RED)


def o_widths_vias(c):
    c.seg(2, 4, 11, 4, 0.8, COPPER)
    c.seg(2, 9, 11, 9, 2.4, COPPER)
    c.disc(14.5, 14.5, 4, COPPER)
    c.disc(14.5, 14.5, 1.6, FACE)


def o_nets(c):
    net(c)
    c.seg(12.5, 4, 16, 16, 0.8, BLUE)
    c.disc(16, 16, 1.6, PIN)


def o_component_route(c):
    component(c)
    c.path([(13, 11), (17, 11), (17, 18)], 1.4, COPPER)


def o_connection(c):
    c.disc(3, 15, 2, PIN)
    c.disc(16, 4, 2, PIN)
    c.path([(3, 15), (9, 15), (16, 8), (16, 4)], 1.8, COPPER)


# The autorouter's profile names its cells by these (hint, drawing) pairs.
ROUTER = {
    "Parameters": r_parameters, "Route at a point": r_route_point, "Passes": r_passes,
    "Delete at a point": r_delete_point,
    "Routing layers": o_routing_layers, "Clearance": o_clearance, "Routing scheme and costs": o_costs,
    "Widths and vias": o_widths_vias, "Fanout": o_fanout, "Optimisation": o_optimise, "Nets": o_nets,
    "Route connection": o_connection, "Route component": o_component_route,
    "Fan out component": o_fanout, "Fan out net": o_nets,
    "Single pin fanout": lambda c: o_fanout(c, True),
    "Route then test and clean up": o_route_test_clean, "Reduce vias": o_reduce_vias,
    "Clean up": o_clean_up, "Test": lambda c: (o_connection(c), halo(c), b_test(c)),
    "Optimise": o_optimise, "Unrouted connections": o_unrouted, "Miter": o_miter,
}
# Router options that redo or undo another option's work carry a badge on it.
ROUTER_VARIANTS = {
    "Reroute connection": ("Route connection", "turn"), "Reroute component": ("Route component", "turn"),
    "Delete connection": ("Route connection", "delete"), "Delete component routes": ("Route component", "delete"),
    "Delete all fanouts": ("Fanout", "delete"), "Delete component fanout": ("Fan out component", "delete"),
    "Delete net fanout": ("Fan out net", "delete"), "Delete single fanout": ("Single pin fanout", "delete"),
}


# --- the density graphs' cell-size buttons ----------------------------------

def density_cells(c, trace_widths):
    """Cells of trace_widths times a trace's width: a checkerboard of cells
    with a trace of that width across it, on a cell boundary."""
    width = 2
    cell = width * trace_widths
    for i in range(16 // cell):
        for j in range(16 // cell):
            x, y = 2 + i * cell, 2 + j * cell
            c.rect(x, y, x + cell, y + cell, GREEN if (i + j) % 2 else WHITE)
    c.frame(1, 1, 19, 19, 1, INK)
    c.rect(2, 10, 18, 10 + width, COPPER)


# The density windows' strip P_OST: cells 0, 1 and 2 for the cell-size
# buttons, largest to smallest.
DENSITY_WINDOWS = ("LAYDSTA", "LAYDSTT")
DENSITY_CELLS = (4, 2, 1)


def slug(text):
    return "-".join("".join(ch if ch.isalnum() else " " for ch in text.lower()).split())


class Drawings:
    """The drawings by name, each drawn once."""

    def __init__(self):
        self.by_name = {}

    def add(self, name, draw):
        if name not in self.by_name:
            c = Canvas()
            draw(c)
            self.by_name[name] = c.pixels()
        return name


def badge_drawing(badge):
    return lambda c: BADGES[badge](c)


def letters_drawing(letters, scale):
    def draw(c):
        w = (len(letters) * 4 - 1) * scale
        c.text(letters, 10 - w / 2 if scale > 1 else 10.5 + (9 - w) / 2, 10 - 2.5 * scale if scale > 1 else 12,
               INK, scale)
    return draw


def option_drawing(drawings, hint, used):
    """An option's picture: its badge drawn large, else its initials."""
    if hint in ROUTER:
        return drawings.add("router-" + slug(hint), ROUTER[hint])
    if hint in ROUTER_VARIANTS:
        base, badge = ROUTER_VARIANTS[hint]

        def draw(c):
            ROUTER[base](c)
            halo(c)
            BADGES[badge](c)
        return drawings.add("router-" + slug(hint), draw)
    badge = badge_of(hint)
    if badge == "end":
        return drawings.add("end", lambda c: big_badge(c, b_end))
    if badge is not None and badge not in used:
        used.add(badge)
        return drawings.add("option-" + badge, lambda c: big_badge(c, BADGES[badge]))
    letters = initials(hint)
    return drawings.add("option-letters-" + letters.lower(), letters_drawing(letters, 2.0))


def big_badge(c, badge):
    """A badge drawn for the lower right, moved and scaled to fill the cell."""
    small = Canvas()
    badge(small)
    n = SIZE * SUPER
    for sy in range(n):
        for sx in range(n):
            # cell point (x, y) shows badge point 10 + x / 2, 10 + y / 2
            bx, by = (n + sx) // 2, (n + sy) // 2
            c.px[sy * n + sx] = small.px[by * n + bx]


def read_profile(path):
    """(functions, options): function lines as (mode, function, enabled, first option cell, hint, key),
    option lines as (mode, function, option, enabled, hint); FSI lines give each mode's first cell."""
    first, functions, options = {}, [], []
    with open(path, encoding="latin-1") as f:
        for line in f:
            fields = line.rstrip("\r\n").split(",")
            kind = fields[0].strip().upper()
            if kind == "FSI":
                first[int(fields[1])] = int(fields[2])
            elif kind == "FSIKEY":
                key = fields[9] if len(fields) == 11 else ""
                functions.append((int(fields[1]), int(fields[2]), int(fields[4]), int(fields[6]), fields[8], key))
            elif kind == "OSTKEY":
                options.append((int(fields[1]), int(fields[2]), int(fields[3]), int(fields[5]), fields[7]))
            elif kind == "ENDMENU":
                break
    return first, functions, options


def window_strips(profile, subjects, drawings):
    """The strip lines of one window: (strip, cell, drawing)."""
    first, functions, options = read_profile(profile)
    lines = []
    option_cell = {}
    for mode in sorted({m for m, *_ in functions}):
        used = set()
        for m, f, enabled, first_option, hint, key in functions:
            if m != mode:
                continue
            option_cell[(m, f)] = first_option
            if hint in ROUTER:
                name = drawings.add("router-" + slug(hint), ROUTER[hint])
            else:
                subject = subjects[mode]
                badge = badge_of(hint)
                if badge is None or badge in used:
                    letters = (key.strip() or initials(hint)).upper()
                    name = drawings.add("%s-letters-%s" % (subject.__name__, letters.lower()),
                                        lambda c, s=subject, t=letters: (s(c), halo(c), letters_drawing(t, 1.0)(c)))
                else:
                    used.add(badge)
                    name = drawings.add("%s-%s" % (subject.__name__, badge),
                                        lambda c, s=subject, b=badge: (s(c), halo(c), BADGES[b](c)))
            lines.append(("P_FSI", first.get(mode, 0) + f, name))
    for mode in sorted({m for m, *_ in options}):
        for (m, f) in sorted(k for k in option_cell if k[0] == mode):
            used = set()
            for om, of, o, enabled, hint in options:
                if (om, of) == (m, f):
                    lines.append(("P_OST(%d)" % m, option_cell[(m, f)] + o, option_drawing(drawings, hint, used)))
    return sorted(set(lines), key=lambda t: (t[0] != "P_FSI", t[0], t[1]))


def png_bytes(pixels):
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    program = argv[1] if len(argv) > 1 else os.path.join(ROOT, "examples", "program")
    out = argv[2] if len(argv) > 2 else os.path.join(ROOT, "frame", "pictures")
    os.makedirs(out, exist_ok=True)
    drawings = Drawings()
    windows = {"LAYMAIN": ("LAYFSI.MEN", SUBJECTS["LAYFSI.MEN"]), "POSTMAIN": ("PSTFSI.MEN", SUBJECTS["PSTFSI.MEN"]),
               "RTMAIN": ("ROUTFSI.MEN", {})}
    strips = {window: window_strips(os.path.join(program, profile), subjects, drawings)
              for window, (profile, subjects) in windows.items()}
    cells = [("P_OST", i, drawings.add("density-cells-%dx" % k, lambda c, k=k: density_cells(c, k)))
             for i, k in enumerate(DENSITY_CELLS)]
    strips.update({window: cells for window in DENSITY_WINDOWS})
    for window, lines in strips.items():
        text = "# %s: picture strip, cell, drawing (written by tools/make_toolbox_pictures.py)\n" % window
        text += "".join("%s %d %s\n" % line for line in lines)
        write_if_changed(os.path.join(out, window + ".strips"), text.encode("ascii"))
    for name, pixels in drawings.by_name.items():
        write_if_changed(os.path.join(out, name + ".png"), png_bytes(pixels))
    for f in os.listdir(out):
        if f.endswith(".png") and f[:-4] not in drawings.by_name:
            os.remove(os.path.join(out, f))
    print("%d drawings in %s" % (len(drawings.by_name), out))


if __name__ == "__main__":
    main(sys.argv)
