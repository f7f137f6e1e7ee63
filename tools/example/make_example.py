#!/usr/bin/env python3
"""Writes the bundled example under examples/: a small two-layer board
(100 x 80 mm, placed, unrouted, with its artwork list), the part, package and schematic-symbol
libraries it comes from, its settings file and the three menu profiles.

The output is deterministic; run it from anywhere:
    tools/example/make_example.py
and commit what it writes. The job scripts under examples/jobs/ are written
by hand.
"""

import base64
import json
import math
import os
import struct

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
EXAMPLE = os.path.join(ROOT, "examples")

MM = 100000  # database units per millimetre


def mm(v):
    return int(round(v * MM))


def mil(v):
    return int(round(v * 2540))


# ---------------------------------------------------------------------------
# Items and pad stacks

SILK_TOP = 96 + 0  # layer byte of layer 0, Top Silk
MASK_TOP = 96 + 1
COPPER_TOP = 96 + 2
COPPER_BOTTOM = 96 + 29
MASK_BOTTOM = 96 + 30
FILLED = 0x10


def item(kind, x, y, layer, width=0, shape=(0, 0, 0, 0), status=0, style=0, rotation=0, link=0, gap=0, text=None):
    it = {"kind": kind, "status": status, "link": link, "x": x, "y": y, "layer": layer, "style": style,
          "width": width, "gap": gap, "rotation": rotation, "shape": list(shape)}
    if text is not None:
        it["text"] = text
    return it


def line(x1, y1, x2, y2, layer=SILK_TOP, width=mm(0.15)):
    # Flag bit 1 marks a package item the artworks plot (a conductor); the
    # view draws every item, so each outline item carries it.
    return item(1, x1, y1, layer, width, (x2 - x1, y2 - y1, 0, 0), status=1)


# The design's default gap (its first default clearance): every pad keeps it
# from the copper of other nets, pour areas among them, as the pads of the
# via pad stacks the layout editor makes do.
DEFAULT_GAP = mil(8)


def rect_pad(w, h, layer):
    # A rectangle is given by its reference corner and its two sizes.
    return item(3, -w // 2, -h // 2, layer, 0, (w, h, 0, 0), status=1, style=FILLED, gap=DEFAULT_GAP)


def round_pad(d, layer):
    return item(4, 0, 0, layer, 0, (d // 2, 0, 0, 0), status=1, style=FILLED, gap=DEFAULT_GAP)


MASK_GROW = mm(0.1)


def through_hole_stack(number, pad, hole, square=False):
    shape = rect_pad if square else (lambda d, layer: round_pad(d, layer))
    items = []
    for layer, grow in ((COPPER_TOP, 0), (COPPER_BOTTOM, 0), (MASK_TOP, MASK_GROW), (MASK_BOTTOM, MASK_GROW)):
        d = pad + 2 * grow
        items.append(rect_pad(d, d, layer) if square else shape(d, layer))
    return {"number": number, "status": 0, "hole": hole, "category": 0, "items": items}


def smd_stack(number, w, h):
    return {"number": number, "status": 0, "hole": 0, "category": 0,
            "items": [rect_pad(w, h, COPPER_TOP), rect_pad(w + 2 * MASK_GROW, h + 2 * MASK_GROW, MASK_TOP)]}


def entry(x, y, stack, rotation=0):
    return {"flags": 0, "x": x, "y": y, "rotation": rotation, "pinName": "", "w5": stack, "w6": 0, "w7": 0,
            "type": 0, "simName": ""}


def box(x1, y1, x2, y2):
    return [line(x1, y1, x2, y1), line(x2, y1, x2, y2), line(x2, y2, x1, y2), line(x1, y2, x1, y1)]


# ---------------------------------------------------------------------------
# Packages (symbols of package kind, status 2)

def package(name, entries, items, stacks):
    return {"name": name, "status": 2, "roundSize": 0, "entries": entries, "items": items, "padStacks": stacks}


def dual_row_th(name, pins, row):
    """DIP: pin 1 top left, down the left column, up the right one."""
    half = pins // 2
    pitch = mm(2.54)
    top = (half - 1) * pitch // 2
    entries = []
    for i in range(half):
        entries.append(entry(-row // 2, top - i * pitch, 1 if i == 0 else 2))
    for i in range(half):
        entries.append(entry(row // 2, -top + i * pitch, 2))
    stacks = [through_hole_stack(1, mm(1.6), mm(0.8), square=True), through_hole_stack(2, mm(1.6), mm(0.8))]
    bx, by = row // 2 - mm(1.3), top + mm(1.8)
    items = box(-bx, -by, bx, by) + [line(-mm(0.8), by, 0, by - mm(0.8)), line(0, by - mm(0.8), mm(0.8), by)]
    return package(name, entries, items, stacks)


def dual_row_smd(name, pins):
    """SOIC: 1.27 mm pitch, pad rows 5.4 mm apart."""
    half = pins // 2
    pitch = mm(1.27)
    top = (half - 1) * pitch // 2
    row = mm(5.4)
    entries = [entry(-row // 2, top - i * pitch, 1) for i in range(half)]
    entries += [entry(row // 2, -top + i * pitch, 1) for i in range(half)]
    stacks = [smd_stack(1, mm(1.55), mm(0.6))]
    # The outline runs between the two pad rows, clear of their mask openings.
    bx, by = mm(1.6), top + mm(0.75)
    items = box(-bx, -by, bx, by) + [line(-bx, by - mm(0.7), -bx + mm(0.7), by)]
    return package(name, entries, items, stacks)


def segment_distance(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    t = max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / float(dx * dx + dy * dy)))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


def in_line_th(name, pins, pitch, pad, hole, square_first=True):
    left = -(pins - 1) * pitch // 2
    entries = [entry(left + i * pitch, 0, 1 if (i == 0 and square_first) else 2) for i in range(pins)]
    stacks = [through_hole_stack(1, pad, hole, square=square_first), through_hole_stack(2, pad, hole)]
    return entries, stacks


def header(pins):
    entries, stacks = in_line_th("", pins, mm(2.54), mm(1.7), mm(1.0))
    bx = pins * mm(2.54) // 2
    return package("HDR1X%d" % pins, entries, box(-bx, -mm(1.27), bx, mm(1.27)), stacks)


def to92():
    entries, stacks = in_line_th("", 3, mm(2.54), mm(1.4), mm(0.75), square_first=False)
    items = [line(-mm(2.4), -mm(1.6), mm(2.4), -mm(1.6))]
    # the flat side below, the round body above as chords, broken where they
    # would come within 0.1 mm of a pad's mask opening
    steps = 12
    pts = [(mm(2.4) * math.cos(math.pi * k / steps), -mm(1.6) + mm(3.6) * math.sin(math.pi * k / steps))
           for k in range(steps + 1)]
    keep_off = mm(1.4) // 2 + MASK_GROW + mm(0.15) // 2 + mm(0.1)
    for a, b in zip(pts, pts[1:]):
        if all(segment_distance((e["x"], e["y"]), a, b) > keep_off for e in entries):
            items.append(line(int(round(a[0])), int(round(a[1])), int(round(b[0])), int(round(b[1]))))
    return package("TO92", entries, items, stacks)


def axial(spacing_mm):
    entries, stacks = in_line_th("", 2, mm(spacing_mm), mm(1.8), mm(0.9), square_first=False)
    body = mm(spacing_mm) // 2 - mm(2.0)
    items = box(-body, -mm(1.2), body, mm(1.2)) + [
        line(-mm(spacing_mm) // 2 + mm(1.25), 0, -body, 0), line(body, 0, mm(spacing_mm) // 2 - mm(1.25), 0)]
    return package("AXIAL%d" % int(round(spacing_mm / 2.54 * 100)), entries, items, stacks)


def radial(name, pitch_mm, body_mm):
    entries, stacks = in_line_th("", 2, mm(pitch_mm), mm(1.6), mm(0.8), square_first=True)
    r = mm(body_mm) // 2
    items = [item(4, 0, 0, SILK_TOP, mm(0.15), (r, 0, 0, 0), status=1),
             line(-mm(pitch_mm) // 2 - mm(0.6), mm(1.6), -mm(pitch_mm) // 2 - mm(0.6), mm(2.6)),
             line(-mm(pitch_mm) // 2 - mm(1.1), mm(2.1), -mm(pitch_mm) // 2 - mm(0.1), mm(2.1))]
    return package(name, entries, items, stacks)


def chip0805():
    entries = [entry(-mm(0.95), 0, 1), entry(mm(0.95), 0, 1)]
    return package("C0805", entries, box(-mm(1.7), -mm(0.95), mm(1.7), mm(0.95)), [smd_stack(1, mm(1.0), mm(1.25))])


PACKAGES = [
    dual_row_th("DIP14", 14, mm(7.62)),
    dual_row_smd("SOIC14", 14),
    dual_row_smd("SOIC8", 8),
    to92(),
    axial(10.16),
    radial("RAD5", 2.5, 5.0),
    radial("RAD8", 3.5, 8.0),
    chip0805(),
    header(6),
    header(5),
]
PACKAGE_IDS = {p["name"]: i + 1 for i, p in enumerate(PACKAGES)}

# ---------------------------------------------------------------------------
# Schematic symbols (status 1) for the parts' gates


def sch_symbol(name, pins):
    """pins: list of (name, x, y) in schematic units (10 nm, 0.1 inch grid)."""
    g = mil(100)
    entries = [{"flags": 2, "x": x * g, "y": y * g, "rotation": 0, "pinName": pin, "w5": 0, "w6": 0, "w7": 0,
                "type": 0, "simName": ""} for pin, x, y in pins]
    xs = [x for _, x, _ in pins] or [0]
    ys = [y for _, _, y in pins] or [0]
    x1, x2 = (min(xs) + 1) * g, (max(xs) - 1) * g
    if x2 <= x1:
        x1, x2 = -g, g
    y1, y2 = (min(ys) - 1) * g, (max(ys) + 1) * g
    items = [item(1, x1, y1, 32, mil(10), (x2 - x1, 0, 0, 0)), item(1, x2, y1, 32, mil(10), (0, y2 - y1, 0, 0)),
             item(1, x2, y2, 32, mil(10), (x1 - x2, 0, 0, 0)), item(1, x1, y2, 32, mil(10), (0, y1 - y2, 0, 0))]
    return {"name": name, "status": 1, "roundSize": 0, "entries": entries, "items": items, "padStacks": []}


SCH_SYMBOLS = [
    sch_symbol("RES", [("1", -3, 0), ("2", 3, 0)]),
    sch_symbol("CAP", [("1", -2, 0), ("2", 2, 0)]),
    sch_symbol("CAPPOL", [("+", -2, 0), ("-", 2, 0)]),
    sch_symbol("NPN", [("E", 1, -2), ("B", -2, 0), ("C", 1, 2)]),
    sch_symbol("REG3", [("IN", -3, 0), ("GND", 0, -2), ("OUT", 3, 0)]),
    sch_symbol("INV", [("A", -3, 0), ("Y", 3, 0)]),
    sch_symbol("NAND2", [("A", -3, 1), ("B", -3, -1), ("Y", 3, 0)]),
    sch_symbol("OPAMP", [("+", -3, 1), ("-", -3, -1), ("OUT", 3, 0)]),
    sch_symbol("CONN6", [(str(i + 1), -2, 3 - i) for i in range(6)]),
    sch_symbol("CONN5", [(str(i + 1), -2, 2 - i) for i in range(5)]),
]

# ---------------------------------------------------------------------------
# Parts: name, prefix, package, gates (name, symbol, [(pin number, pin name)]),
# supply pins [(pin number, net)]


def two_pin(name, prefix, pkg, symbol, names=("1", "2")):
    return {"name": name, "prefix": prefix, "package": pkg,
            "gates": [("A", symbol, [(1, names[0]), (2, names[1])])], "supply": []}


PARTS = [
    two_pin("RES-AXIAL", "R", "AXIAL400", "RES"),
    two_pin("RES-0805", "R", "C0805", "RES"),
    two_pin("CAP-0805", "C", "C0805", "CAP"),
    two_pin("ELCAP-RAD5", "C", "RAD5", "CAPPOL", ("+", "-")),
    two_pin("ELCAP-RAD8", "C", "RAD8", "CAPPOL", ("+", "-")),
    {"name": "2N3904", "prefix": "Q", "package": "TO92",
     "gates": [("A", "NPN", [(1, "E"), (2, "B"), (3, "C")])], "supply": []},
    {"name": "78L05", "prefix": "U", "package": "TO92",
     "gates": [("A", "REG3", [(3, "IN"), (2, "GND"), (1, "OUT")])], "supply": []},
    {"name": "74HC14", "prefix": "U", "package": "SOIC14",
     "gates": [(g, "INV", [(a, "A"), (y, "Y")]) for g, a, y in
               (("A", 1, 2), ("B", 3, 4), ("C", 5, 6), ("D", 9, 8), ("E", 11, 10), ("F", 13, 12))],
     "supply": [(14, "VCC"), (7, "GND")]},
    {"name": "74HC00", "prefix": "U", "package": "DIP14",
     "gates": [(g, "NAND2", [(a, "A"), (b, "B"), (y, "Y")]) for g, a, b, y in
               (("A", 1, 2, 3), ("B", 4, 5, 6), ("C", 9, 10, 8), ("D", 12, 13, 11))],
     "supply": [(14, "VCC"), (7, "GND")]},
    {"name": "LM358", "prefix": "U", "package": "SOIC8",
     "gates": [("A", "OPAMP", [(3, "+"), (2, "-"), (1, "OUT")]), ("B", "OPAMP", [(5, "+"), (6, "-"), (7, "OUT")])],
     "supply": [(8, "VCC"), (4, "GND")]},
    {"name": "HEADER-6", "prefix": "J", "package": "HDR1X6",
     "gates": [("A", "CONN6", [(i + 1, str(i + 1)) for i in range(6)])], "supply": []},
    {"name": "HEADER-5", "prefix": "J", "package": "HDR1X5",
     "gates": [("A", "CONN5", [(i + 1, str(i + 1)) for i in range(5)])], "supply": []},
]
PART_BY_NAME = {p["name"]: p for p in PARTS}

# The second part library: a dual comparator the first library lacks, whose
# supply pins name a net the board has and one it lacks, and a part of a name
# the first library already holds (the first listed library wins).
PARTS_2 = [
    {"name": "LM393", "prefix": "U", "package": "SOIC8",
     "gates": [("A", "OPAMP", [(3, "+"), (2, "-"), (1, "OUT")]), ("B", "OPAMP", [(5, "+"), (6, "-"), (7, "OUT")])],
     "supply": [(8, "VDD"), (4, "GND")]},
    dict(two_pin("RES-0805", "RX", "C0805", "RES")),
]


def part_json(p, with_id=None):
    j = {}
    if with_id is not None:
        j["id"] = with_id
    j.update({"name": p["name"], "status": 1, "prefix": p["prefix"], "packageText": p["package"],
              "gates": [{"name": g, "symbol": s, "pins": [[n, pin] for n, pin in pins]} for g, s, pins in p["gates"]],
              "supplyPins": [[n, net] for n, net in p["supply"]]})
    return j


# ---------------------------------------------------------------------------
# The board: components (name, part, x mm, y mm, rotation degrees) and nets.

COMPONENTS = [
    ("J1", "HEADER-6", 6.0, 40.0, 90),
    ("U4", "78L05", 18.0, 68.0, 0),
    ("C1", "ELCAP-RAD5", 10.0, 58.0, 0),
    ("C2", "ELCAP-RAD5", 27.0, 68.0, 0),
    ("C3", "ELCAP-RAD8", 36.0, 70.0, 0),
    ("U1", "74HC14", 30.0, 42.0, 0),
    ("C4", "CAP-0805", 30.0, 52.0, 0),
    ("R1", "RES-AXIAL", 30.0, 30.0, 0),
    ("C8", "CAP-0805", 22.0, 34.0, 90),
    ("U2", "74HC00", 52.0, 42.0, 0),
    ("C5", "CAP-0805", 52.0, 55.0, 0),
    ("R2", "RES-AXIAL", 70.0, 50.0, 0),
    ("R3", "RES-AXIAL", 70.0, 34.0, 0),
    ("Q1", "2N3904", 84.0, 50.0, 0),
    ("Q2", "2N3904", 84.0, 34.0, 0),
    ("R4", "RES-AXIAL", 84.0, 62.0, 0),
    ("R5", "RES-AXIAL", 84.0, 22.0, 0),
    ("U3", "LM358", 40.0, 16.0, 0),
    ("C6", "CAP-0805", 40.0, 24.0, 0),
    ("R6", "RES-AXIAL", 20.0, 14.0, 0),
    ("C7", "CAP-0805", 28.0, 8.0, 0),
    ("R7", "RES-AXIAL", 54.0, 22.0, 0),
    ("R9", "RES-0805", 50.0, 12.0, 90),
    ("R10", "RES-0805", 58.0, 14.0, 0),
    ("R11", "RES-0805", 58.0, 9.0, 0),
    ("R12", "RES-0805", 64.0, 12.0, 90),
    ("R8", "RES-AXIAL", 70.0, 22.0, 90),
    ("R13", "RES-AXIAL", 16.0, 26.0, 90),
    ("J2", "HEADER-5", 92.0, 8.0, 0),
]

NETS = [
    ("VIN", 6, ["J1.1", "U4.3", "C1.1", "R4.1", "R5.1"]),
    ("GND", 6, ["J1.2", "U4.2", "C1.2", "C2.2", "C3.2", "C4.2", "C5.2", "C6.2", "C7.2", "C8.2", "U1.7", "U2.7",
                "U3.4", "Q1.1", "Q2.1", "R9.2", "R11.2", "J2.5"]),
    ("VCC", 6, ["U4.1", "C2.1", "C3.1", "C4.1", "C5.1", "C6.1", "U1.14", "U2.14", "U3.8", "R10.1", "R13.2"]),
    ("OSC_IN", 4, ["U1.1", "R1.2", "C8.1"]),
    ("OSC1", 4, ["U1.2", "R1.1", "U1.3"]),
    ("CLK", 4, ["U1.4", "U1.5", "U2.1", "J2.1"]),
    ("CLK_N", 4, ["U1.6", "U2.4"]),
    ("CMP", 4, ["U3.7", "U1.9", "J2.3", "R12.1"]),
    ("SENSE_D", 4, ["U1.8", "U1.11", "U2.5"]),
    ("SENSE_B", 4, ["U1.10", "U2.2"]),
    ("G1", 4, ["U2.3", "U2.9", "U2.10"]),
    ("G2", 4, ["U2.6", "U2.12", "U2.13"]),
    ("DRV1", 4, ["U2.8", "R2.1"]),
    ("DRV2", 4, ["U2.11", "R3.1"]),
    ("Q1_B", 4, ["R2.2", "Q1.2"]),
    ("Q2_B", 4, ["R3.2", "Q2.2"]),
    ("OUT1", 4, ["Q1.3", "J1.3", "R4.2"]),
    ("OUT2", 4, ["Q2.3", "J1.4", "R5.2"]),
    ("SENSE", 4, ["J1.5", "R6.1"]),
    ("SENSE_IN", 4, ["R6.2", "U3.3", "C7.1"]),
    ("FB1", 4, ["U3.2", "R7.2", "R9.1"]),
    ("AMP1", 4, ["U3.1", "R7.1", "R8.1", "U3.5"]),
    ("REF", 4, ["U3.6", "R10.2", "R11.1", "R12.2"]),
    ("TP_AMP", 4, ["R8.2", "J2.2"]),
    ("EN", 4, ["J1.6", "U1.13", "R13.1"]),
    ("EN_N", 4, ["U1.12", "J2.4"]),
]

BOARD_W, BOARD_H = 100.0, 80.0

TEXT_SIZE = 3  # layout text size 3: 30 mils high


def text_size_entry(k):
    heights = [20, 25, 30, 40, 50, 60, 70, 80, 100, 120, 150, 200, 250, 300, 400]
    h = heights[k - 1]
    b = int(round(h * 2540 / 6))
    return [b, b, int(round(h * 2540 / 8))]


def text_sizes():
    layout = [None] * 32
    for k in range(1, 16):
        layout[16 + k] = text_size_entry(k)
    layout[16] = layout[17]
    for i in range(1, 16):
        layout[i] = layout[16 + i]
    layout[0] = layout[1]
    return layout


LAYER_NAMES = ["Top Silk", "Top Mask", "Component Side"] + ["Inner %d" % i for i in range(1, 27)] + [
    "Solder Side", "Bottom Mask", "Bottom Silk"]
LAYER_TYPES = [2, 3] + [1] * 28 + [3, 2]


# Via types 1..7 (pad, drill in mm), the seven pad stacks the layout editor
# expects of a design; pads on every copper layer, mask openings on 1 and 30.
VIA_TYPES = [(0.6, 0.3), (0.7, 0.35), (0.8, 0.4), (1.0, 0.5), (1.2, 0.6), (1.4, 0.7), (1.6, 0.8)]


def via_stack(number, pad_mm, drill_mm):
    items = [round_pad(mm(pad_mm + 0.2), MASK_TOP)]
    items += [round_pad(mm(pad_mm), 96 + layer) for layer in range(2, 30)]
    items.append(round_pad(mm(pad_mm + 0.2), MASK_BOTTOM))
    return {"number": number, "status": 0, "hole": mm(drill_mm), "category": 0, "items": items}


# The artwork list ("PLAYER@32"): one artwork per layer, each as the Define
# Artworks dialog makes it; 458 bytes a record, little-endian.
ARTWORK_LAYERS = [0, 1, 2, 29, 30, 31]
ARTWORK_RECORD = struct.Struct("<13i15sx" + "ii15sx" * 16 + "iH")


def new_artwork(layer):
    """Layer, mirror off, no pour areas or reference nets, board outline as
    corner marks, every object class on; reference-net names never assigned
    (zero bytes)."""
    fields = [layer, 0, 0, 0, -1, 0, -1, -1, -1, -1, -1, -1, -1]
    name = LAYER_NAMES[layer].encode("cp1252")[:15].ljust(15, b" ")
    rows = [0, 0, b"\0" * 15] * 16
    return ARTWORK_RECORD.pack(*(fields + [name] + rows + [0, 0]))


def artwork_list():
    return b"".join(new_artwork(layer) for layer in ARTWORK_LAYERS)


def design():
    used_parts = []
    for _, part, _, _, _ in COMPONENTS:
        if part not in used_parts:
            used_parts.append(part)
    part_ids = {name: i + 1 for i, name in enumerate(used_parts)}
    used_packages = []
    for name in used_parts:
        pkg = PART_BY_NAME[name]["package"]
        if pkg not in used_packages:
            used_packages.append(pkg)
    package_ids = {name: i + 1 for i, name in enumerate(used_packages)}
    packages = {p["name"]: p for p in PACKAGES}

    symbols = []
    for name in used_packages:
        s = dict(packages[name])
        symbols.append(dict({"id": package_ids[name]}, **s))

    size = text_size_entry(TEXT_SIZE)
    comps = []
    comp_ids = {}
    for i, (name, part, x, y, rot) in enumerate(COMPONENTS):
        cid = i + 1
        comp_ids[name] = cid
        label = item(6, -mm(1.5), mm(2.2) if PART_BY_NAME[part]["package"] not in ("DIP14", "SOIC14", "SOIC8")
                     else mm(5.5), SILK_TOP, size[2], (size[0], size[1], 0, 0), status=2, text=name)
        comps.append({"id": cid, "name": name, "status": 1, "x": mm(x), "y": mm(y), "rotation": rot * 1000,
                      "package": package_ids[PART_BY_NAME[part]["package"]], "part": part_ids[part], "itemMask": 1,
                      "gates": [], "texts": [label]})

    nets = []
    node_id = 0
    pins_seen = set()
    for i, (name, status, pins) in enumerate(NETS):
        nodes = []
        for pin in pins:
            comp, entry_no = pin.split(".")
            if pin in pins_seen:
                raise SystemExit("pin %s is in two nets" % pin)
            pins_seen.add(pin)
            node_id += 1
            nodes.append({"id": node_id, "status": 0, "sch": [0, 0], "layout": [comp_ids[comp], int(entry_no)]})
        nets.append({"id": i + 1, "name": name, "status": status, "nodes": nodes})

    corners = [(0, 0), (BOARD_W, 0), (BOARD_W, BOARD_H), (0, BOARD_H)]
    bend_points = [{"id": i + 1, "status": 0, "x": mm(x), "y": mm(y)} for i, (x, y) in enumerate(corners)]
    outline_width = mm(0.2)
    records = [[4, i + 1, 0, outline_width, 0, mm(x), mm(y)] for i, (x, y) in enumerate(corners)]
    records.append([4, 1, 0, outline_width, 0, 0, 0])

    return {
        "format": "QRT-DESIGN", "version": 1, "name": "EXAMPLE",
        "currentHierarchy": 1, "currentPage": 1,
        "hierarchies": [{"id": 1, "name": "MAINHIER", "status": 0}],
        "pages": [{"id": 1, "name": "MAINPAGE", "status": 0, "number": 1, "centre": [0, 0], "size": [0, 0]}],
        "layers": [{"name": n, "type": t} for n, t in zip(LAYER_NAMES, LAYER_TYPES)],
        "systemTables": {},
        "textSizes": text_sizes(),
        "heaps": {"bendPoints": {"high": len(bend_points), "free": []}, "junctions": {"high": 0, "free": []},
                  "nodes": {"high": node_id, "free": []}},
        "parts": [part_json(PART_BY_NAME[n], part_ids[n]) for n in used_parts],
        "symbols": symbols,
        "padStacks": [via_stack(i + 1, pad, drill) for i, (pad, drill) in enumerate(VIA_TYPES)],
        "layoutComponents": comps,
        "schematicComponents": [],
        "nets": nets,
        "buses": [],
        "branches": [],
        "junctions": [],
        "bendPoints": bend_points,
        "vias": [],
        "traces": [{"id": -1, "status": 2, "net": 0, "records": records}],
        "layoutTexts": [],
        "files": [{"id": 1, "name": "PLAYER@32", "data": base64.b64encode(artwork_list()).decode("ascii")}],
    }


def library(kind, items):
    return {"format": "QRT-LIBRARY", "version": 1, "kind": kind, "items": items}


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        json.dump(value, f, indent=1, ensure_ascii=True)
        f.write("\n")


def write_text(path, lines):
    """Settings files and menu profiles are Windows text: CR LF."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp1252"))


# ---------------------------------------------------------------------------
# Settings file

def settings():
    return [
        "; Settings of the bundled example. Paths are relative to the job's folder.",
        "[Qarto32]",
        "JobDir=..\\out",
        "LibDir=..\\lib",
        "SysDir=..\\program",
        "VexaJobDir=..\\out",
        "",
        "[DEVLIBS]",
        "1=EXPARTS.QDL",
        "2=EXPARTS2.QDL",
        "",
        "[SCHLIBS]",
        "1=EXSCH.QSL",
        "",
        "[LAYLIBS]",
        "1=EXPACK.PACKAGE",
        "",
        "[PACKAGING]",
        "PREFCOMPNAME=1,0,1,0",
        "PREFPINOUT=1,1,0,1,0,0",
        "PREFDESCRIPTION=1,0,1,0,1,0,0,0,1,0",
        "",
        "[FORMATS]",
        "LayDefBord=none",
        "",
        "[ShortCutsLay]",
        "1=1,0",
        "2=1,4",
        "3=2,0",
        "4=2,8",
        "5=3,0",
        "6=4,0",
        "7=9,1",
        "",
        "[POSTGBR]",
        "OutFormat=1",
        "XYcunit=0",
        "XYFormB=2",
        "XYFormA=4",
        "OMZeros=0",
        "XYScale=1.0",
        "Overwrt=0",
        "AptsLst=1",
        "Arcinterpolate=1",
        "Autofill=1",
        "AutoApt=1",
        "",
        "[POSTDRL]",
        "XYcunit=0",
        "XYFormB=2",
        "XYFormA=4",
        "OMZeros=0",
        "OptType=1",
        "Toolunt=1",
        "Comments=1",
        "",
        "[POSTPCK]",
        "CXYRefe=0",
        "CXYUnit=1",
        "",
        "[POSTDIM]",
        "DimUnit=1",
        "",
        "[POSTART]",
        "Aper=EXAMPLE",
    ]


# ---------------------------------------------------------------------------
# Menu profiles: "FSI", mode, first picture, selected function, caption;
# "FSIKEY", mode, function, 0, enabled, pressed, first option picture, 0, hint[, key, switch];
# "OSTKEY", mode, function, option, group, enabled, value, hint; "ENDMENU".

END = "End / cancel the command"


def profile(header, modes, switch, one_option_group=False):
    """modes: list of (mode, caption, [(hint, key, [option hints])]); a
    function without a hint does not exist in that mode. With `switch` a key
    also switches to its mode from another one, so keys are unique in the
    whole profile; without, unique within their mode. With
    `one_option_group` the options of a function release each other, else
    each option is a group of its own."""
    groups = [[key for _, _, fs in modes for _, key, _ in fs if key]] if switch else \
        [[key for _, key, _ in fs if key] for _, _, fs in modes]
    for keys in groups:
        if len(keys) != len(set(keys)):
            raise SystemExit("a two-letter key is used twice: %s" % sorted(k for k in keys if keys.count(k) > 1))
    texts = [caption for _, caption, _ in modes] + [
        h for _, _, fs in modes for h, _, opts in fs
        for h in [h] + [x[0] if isinstance(x, tuple) else x for x in opts]]
    if any("," in t for t in texts if t):
        raise SystemExit("a hint holds a comma, which separates fields")
    lines = list(header)
    picture = 0
    for mode, caption, functions in modes:
        option_picture = 0  # each mode has its own option picture strip
        lines.append("FSI,%d,%d,0,%s" % (mode, picture, caption))
        for f, (hint, key, options) in enumerate(functions):
            if hint is None:
                option_picture += 11
                continue
            pressed = 1 if f == 0 else 0
            if key:
                lines.append("FSIKEY,%d,%d,0,1,%d,%d,0,%s,%s,%d" % (mode, f, pressed, option_picture, hint, key,
                                                                   1 if switch else 0))
            else:
                lines.append("FSIKEY,%d,%d,0,1,%d,%d,0,%s" % (mode, f, pressed, option_picture, hint))
            for o, text in enumerate(options):
                # A (hint, group) pair puts the option into a group of its function.
                text, group = text if isinstance(text, tuple) else (text, 1 if one_option_group else o + 1)
                if text:
                    lines.append("OSTKEY,%d,%d,%d,%d,1,0,%s" % (mode, f, o, group, text))
            lines.append("OSTKEY,%d,%d,10,0,1,0,%s" % (mode, f, END))
            option_picture += 11
        picture += 11
    lines.append("ENDMENU")
    return lines


# The options the band of a moved or inserted trace vertex reads.
POINT_OPTIONS = ("Toward the next vertex", "45-degree segments", "No snapping", "Delete the point",
                 "Width of the panel", "Opposite side", "Layer from the menu", "Show the net", "Join traces")


# The options every function of the Placement Patterns and Keep Off Zones
# modes shares: the side, and one of the four patterns.
PATTERN_OPTIONS = (("Solder side", 1), "", ("Pattern 1", 3), ("Pattern 2", 3), ("Pattern 3", 3), ("Pattern 4", 3))


def layout_profile():
    o = lambda *hints: list(hints)  # noqa: E731
    modes = [
        (1, "Components", [
            ("New component from a part", "NC", o("Component list")),
            ("New component from a package", "NP", o()),
            ("Change part or package", "CP", o("Keep the pin assignment")),
            ("Copy component", "CC", o()),
            ("Move component", "MC", o("Turn by 90 degrees", "Turn by pointing", "Change side", "Ask for the name",
                                       "Position swap", "Snap to the placement pattern", "Show the ratsnest",
                                       "Show the traces", "Draw with the texts")),
            ("Delete component", "DC", o()),
            ("Rename component", "RC", o()),
            ("Lock or unlock component", "LC", o("Lock by prefix", "Unlock by prefix")),
            ("Move component text", "MT", o("Turn by 90 degrees", "Turn by pointing", "Size by pointing",
                                            "Default text size", "Toolbar line size")),
            ("Blank or renew name text", "BN", o()),
            ("Component information", "IC", o()),
        ]),
        (2, "Traces", [
            ("Route a new trace", "RT", o("Step back", "45-degree segments", "Pin to pin", "Finish the route here",
                                          "Width of the panel", "Opposite side", "Layer from the menu",
                                          "Show the net", "Start on a trace")),
            ("Reconnect / swap pins or gates / repeat trace", "RE",
             o("Swap pins of one component", "Swap pins of two components", "Swap gates", "", "Repeat trace")),
            ("Corner arc", "CA", o()),
            ("Drag segment", "DS", o("Vertically only", "Horizontally only")),
            ("Move vertex", "MV", o(*POINT_OPTIONS)),
            ("Insert vertex", "IV", o(*POINT_OPTIONS)),
            ("Width or gap", "WG", o("Whole trace", "Gap")),
            ("Change layer", "CL", o("Whole trace", "Choose the layer")),
            ("Delete trace", "DT", o("Whole trace", "Segment", "Point", "Free points", "Error label", "",
                                     "Clear all traces", "", "Offer a net split")),
            ("Vias", "VI", o("Create a via", "Delete the via", "", "Change the via pad stack")),
            ("Show and test a net", "TN", o("Show net", "Test net", "", "", "Clearance check")),
        ]),
        (3, "Texts", [
            ("New text block", "NT", o("Turn by 90 degrees", "Turn by pointing")),
            ("Move text", "MX", o("Turn by 45 degrees", "Turn by pointing", "Size by pointing", "Default text size")),
            ("Text width and gap", "TW", o()),
            ("Text to the other side", "TS", o()),
            ("Change text layer", "TL", o()),
            ("Edit text line", "ET", o()),
            ("Text size", "TZ", o()),
            ("Delete text", "DX", o()),
        ]),
        (4, "Nets", [
            ("New net from pins", "NN", o("Take back the last pin", "Create the net")),
            ("Merge two nets", "MN", o()),
            ("Split a net", "SN", o()),
            ("Delete a node", "DN", o()),
            ("Delete a net", "DE", o()),
            ("Edit net as text", "EN", o()),
            ("Test a net", "TT", o("Show net", "Test net", "Net in the schematic pages")),
            ("Net test window", "NW", o()),
            ("Reconnect", "RN", o("All nets")),
            ("Clear connections", "XN", o("All nets")),
        ]),
        (5, "Block Edit", [
            ("Clearance check", "BC", o("Whole board")),
            ("Move and turn block", "BM", o("Turn by 90 degrees", "Turn by pointing", "", "", "",
                                            "With the board outline")),
            ("Edit components as text", "BE", o()),
            ("Move component group", "BG", o("Go on to the vector", "", "Select by box")),
            ("Delete block", "BD", o("Components", "Whole traces", "Traces in part", "Texts", "Free vias")),
            ("Lock block", "BL", o()),
            ("Unlock block", "BU", o()),
            (None, "", o()),
            ("Copy block", "BY", o("Turn by 90 degrees", "Turn by pointing")),
            ("Save block file", "BS", o()),
            ("Load block file", "BF", o("Turn by 90 degrees", "Turn by pointing", "", "", "", "", "", "",
                                        "Join nets of the same names")),
        ]),
        (6, "Board Outline", [
            ("Board rectangle", "OR", o("Circular outline")),
            ("Outline by points", "OP", o()),
            ("Corner arc", "OA", o()),
            ("Drag outline segment", "OS", o("Vertically only", "Horizontally only")),
            ("Move outline vertex", "OV", o(*POINT_OPTIONS[:5])),
            ("Insert outline vertex", "OI", o(*POINT_OPTIONS[:5])),
            ("Pick outline vertex", "OK", o()),
        ]),
        (7, "Placement Patterns", [(hint, key, o(*PATTERN_OPTIONS)) for hint, key in (
            ("New column line", "PC"), ("New row line", "PR"), ("Move column line", "PM"),
            ("Move row line", "PW"), ("Delete column line", "PD"), ("Delete row line", "PE"),
            ("Shift pattern", "PS"), ("Pattern from a component", "PG"), ("Pattern parameters", "PP"),
            ("Global pattern parameters", "PA"))]),
        (8, "Keep Off Zones", [(hint, key, o(*PATTERN_OPTIONS)) for hint, key in (
            ("New zone", "KN"), ("Move zone", "KM"), ("Delete zone", "KD"))]),
        (9, "Copper", [
            # One marker and one snap at a time; one shape at a time.
            ("Markers", "CM", o(("Marker 1", 1), ("Marker 2", 1), ("Marker 3", 1), "Clear marker",
                                ("Snap to grid", 5), ("Snap to pin", 5), ("Outline point", 5), ("Item end", 5),
                                ("Item centre", 5))),
            ("Create item or pour area", "CI", o(("Line", 1), ("Rectangle", 1), ("Circle", 1), ("Arc", 1),
                                                 "Pour area", "Filled", "No net", "Tear drops",
                                                 "Tear drops for all")),
            ("Copy item", "CY", o("Turn by 90 degrees", "Turn by pointing")),
            ("Move item", "CV", o("Turn by 90 degrees", "Turn by pointing")),
            ("Edit item", "CE", o("Radius only", "Keep the sweep", "Add vertex", "Insert vertex", "Remove vertex",
                                  "Close the area", "", "Property window")),
            ("Delete item", "CD", o("Clear all items", "Hatch lines only", "Tear drops only")),
            ("Item width", "CW", o("", "Gap")),
            ("Item layer", "IY", o("Chosen layer")),
            ("Select net", "CN", o()),
            ("Link to the selected net", "CK", o()),
            ("Hatch", "CH", o("Hatch the set", "Orthogonal", "By rectangle")),
        ]),
    ]
    return profile(["; Toolbox of the layout editor: modes, functions, options."], modes, True)


def post_profile():
    o = lambda *hints: list(hints)  # noqa: E731
    def item_tools(create, rest):
        """Tools 0..5 are common to the item environments, 1 differs in its options."""
        turns = o("Turn by 90 degrees", "Turn by pointing", "Size by pointing", "Standard size")
        markers = o(("Marker 1", 1), ("Marker 2", 1), ("Marker 3", 1), "Clear markers", ("Snap to grid", 5),
                    ("Snap to pin", 5), ("Outline point", 5), ("Item end", 5), ("Item centre", 5))
        return [("Point markers", "PM", markers), create, ("Copy", "CO", turns), ("Move", "MO", turns),
                ("Edit item", "ED", o("Radius only", "Keep the sweep", "Add vertex", "Insert vertex",
                                      "Remove vertex", "Close the area", "", "Property window")),
                ("Delete", "DE", o("Clear all"))] + rest

    shapes = [("Line", 1), ("Rectangle", 1), ("Circle", 1), ("Arc", 1)]
    items_artwork = item_tools(
        ("Create item", "CR", o(*shapes, "Text block", "Filled", "", "Tear drops", "Tear drops for all")),
        [("Trace width or gap", "WG", o("Width", "Gap", "", "Airgap")),
         ("Trace information", "TI", o()),
         ("Net query", "NQ", o("Connectivity check", "Result list")),
         ("Net link of a pour area", "NL", o()),
         ("Choose artwork", "CA", o())])
    items_copper = item_tools(
        ("Create item or pour area", "CR", o(*shapes, "Pour area", "Filled", "No net")),
        [("Item width or gap", "WG", o("", "Gap")),
         ("Item layer", "IL", o("Ask for the layer")),
         ("Net query", "NQ", o()),
         ("Net link", "NL", o()),
         ("Copper tool", "CT", o("Hatch", "Orthogonal", "By rectangle"))])
    items_notes = item_tools(
        ("Create item or text block", "CR", o(*shapes, "Text block", "Filled")),
        [("Item width or gap", "WG", o("", "Gap")),
         ("Item layer", "IL", o("Ask for the layer")),
         ("Edit text", "ET", o()),
         ("Text size", "TZ", o()),
         ("Choose artwork", "CA", o())])
    dims = lambda legend: [  # noqa: E731
        ("Point markers", "PM", o()),
        ("Linear dimension", "LD", o()),
        ("Angular dimension", "AD", o()),
        ("New text block", "NT", o()),
        ("Move legend frame or text" if legend else "Move text", "MT", o()),
        ("Text line width", "TW", o()),
        ("Edit text", "ET", o()),
        ("Text size", "TZ", o()),
        ("Delete text", "DT", o()),
        ("Delete dimension", "DD", o("Clear all dimensions")),
    ]
    modes = [
        (1, "Artwork & Pwr/Gnd Planes", items_artwork),
        (2, "Template (notes)", items_notes),
        (3, "Dimensions", dims(False)),
        (4, "Template (dim)", dims(True)),
        (5, "Copper", items_copper),
        (6, "Notes", items_notes),
        (7, "Gerber View", []),
        (8, "Bitmaps", [
            ("Place bitmap", "BP", o("All layers")),
            (None, "", o()),
            ("Move bitmap", "BM", o()),
            ("Delete bitmap", "BD", o()),
        ]),
    ]
    return profile(["; Toolbox of the post-processor: environments, tools, options."], modes, False)


def router_profile():
    o = lambda *hints: list(hints)  # noqa: E731
    modes = [
        (1, "Not Loaded", []),
        (2, "Loaded", [
            ("Parameters", "PA", o("Routing layers", "Clearance", "Routing scheme and costs", "Widths and vias",
                                   "Fanout", "Optimisation", "Nets")),
            ("Route at a point", "RP", o("Route connection", "Reroute connection", "Route component",
                                         "Reroute component", "", "Fan out component", "Fan out net",
                                         "Single pin fanout")),
            ("Passes", "PS", o("Fanout", "Route then test and clean up", "Reduce vias", "", "Clean up", "Test",
                               "Optimise", "Unrouted connections", "", "Miter")),
            (None, "", o()),
            (None, "", o()),
            (None, "", o()),
            ("Delete at a point", "DP", o("Delete connection", "Delete component routes", "",
                                          "Delete all fanouts", "Delete component fanout", "Delete net fanout",
                                          "Delete single fanout")),
        ]),
    ]
    # A command at a point runs the one pressed option of its function.
    return profile(["; Toolbox of the autorouter: groups, functions, options."], modes, False, True)


# ---------------------------------------------------------------------------
# The aperture table of the example's photoplotter (program folder): every
# pad size of the design as round and square flash, its line widths, and
# the usual trace widths.

LINE_WIDTHS = [mil(5), mil(8), mil(10), mil(12), mil(15), mil(20), mil(25), mil(30), mil(40), mil(50),
               mm(0.2), mm(0.25), mm(0.3), mm(0.4), mm(0.5)]


def item_sizes(value, sizes):
    if isinstance(value, dict):
        if "kind" in value and "shape" in value:
            kind, shape, filled = value["kind"], value["shape"], value.get("style", 0) & FILLED
            if kind == 3 and filled:
                sizes.update(abs(v) for v in shape[:2])
            elif kind == 4 and filled:
                sizes.add(2 * shape[0])
            elif value.get("width", 0) > 0:
                sizes.add(value["width"])
        for v in value.values():
            item_sizes(v, sizes)
    elif isinstance(value, list):
        for v in value:
            item_sizes(v, sizes)


def aperture_table(board):
    sizes = set(LINE_WIDTHS)
    item_sizes(board, sizes)
    lines = []
    code = 10
    for size in sorted(s for s in sizes if s > 254):
        lines.append("%d,%d,%d,%d" % (size, code, code, code + 1))
        code += 2
    return lines + ['"#","#","#","#"']


def main():
    board = design()
    write_json(os.path.join(EXAMPLE, "design", "EXAMPLE.QDB"), board)
    write_json(os.path.join(EXAMPLE, "lib", "EXPACK.PACKAGE"),
               library("QartoSLL00", [{"name": p["name"], "symbol": p} for p in PACKAGES]))
    write_json(os.path.join(EXAMPLE, "lib", "EXSCH.QSL"),
               library("QartoSLL00", [{"name": s["name"], "symbol": s} for s in SCH_SYMBOLS]))
    write_json(os.path.join(EXAMPLE, "lib", "EXPARTS.QDL"),
               library("QartoDLL00", [{"name": p["name"], "part": part_json(p)} for p in PARTS]))
    write_json(os.path.join(EXAMPLE, "lib", "EXPARTS2.QDL"),
               library("QartoDLL00", [{"name": p["name"], "part": part_json(p)} for p in PARTS_2]))
    write_text(os.path.join(EXAMPLE, "settings", "QARTO32.INI"), settings())
    write_text(os.path.join(EXAMPLE, "program", "LAYFSI.MEN"), layout_profile())
    write_text(os.path.join(EXAMPLE, "program", "PSTFSI.MEN"), post_profile())
    write_text(os.path.join(EXAMPLE, "program", "ROUTFSI.MEN"), router_profile())
    write_text(os.path.join(EXAMPLE, "program", "EXAMPLE.APT"), aperture_table(board))


if __name__ == "__main__":
    main()
