#!/usr/bin/python3
"""Writes the DXF drawings the board outline import is tested with into
tests/fixtures/dxf/: release 12 files written by ezdxf whose "$ACADVER" is then
set to the release the import reads, "AC1012" (one file keeps its own)."""

import io
import pathlib

import ezdxf

OUT = pathlib.Path(__file__).resolve().parents[2] / "tests" / "fixtures" / "dxf"


def drawing(lunits=2, aunits=0):
    doc = ezdxf.new("R12")
    doc.header["$LUNITS"] = lunits
    doc.header["$AUNITS"] = aunits
    return doc, doc.modelspace()


def save(doc, name, version="AC1012"):
    text = io.StringIO()
    doc.write(text)
    body = text.getvalue().replace("AC1009", version, 1)
    (OUT / name).write_text(body, newline="\r\n")


def sheet_first(name):
    # A drawing's sheet is often drawn before the board: its entities come
    # first in the file.
    path = OUT / name
    head, rest = path.read_text().split("ENTITIES\n", 1)
    body, tail = rest.split("  0\nENDSEC\n", 1)
    entities = ["  0\n" + e for e in body.split("  0\n") if e]
    entities.sort(key=lambda e: " 67\n1\n" not in e)
    path.write_text(head + "ENTITIES\n" + "".join(entities) + "  0\nENDSEC\n" + tail, newline="\r\n")


def rectangle_lines(msp, w, h):
    # Out of order and some of them backwards: the import must chain them.
    msp.add_line((w, h), (0, h))
    msp.add_line((0, 0), (w, 0))
    msp.add_line((0, 0), (0, h))
    msp.add_line((w, 0), (w, h))


def main():
    OUT.mkdir(parents=True, exist_ok=True)

    doc, msp = drawing(lunits=2)
    rectangle_lines(msp, 100, 50)
    save(doc, "rectangle_mm.dxf")

    doc, msp = drawing(lunits=3)
    rectangle_lines(msp, 4, 2)
    save(doc, "rectangle_inch.dxf")

    # An arc from 350 to 10 degrees closed by its chord, the chord first.
    doc, msp = drawing(lunits=2)
    import math
    r = 20.0
    p350 = (r * math.cos(math.radians(350)), r * math.sin(math.radians(350)))
    p10 = (r * math.cos(math.radians(10)), r * math.sin(math.radians(10)))
    msp.add_line(p10, p350)
    msp.add_arc((0, 0), r, 350, 10)
    save(doc, "arc_350_10.dxf")

    # A closed polyline whose segment from (40, 20) to (0, 20) has bulge 1.
    doc, msp = drawing(lunits=2)
    msp.add_polyline2d([(0, 0, 0), (40, 0, 0), (40, 20, 1), (0, 20, 0)], format="xyb", close=True)
    save(doc, "bulge_polyline.dxf")

    doc, msp = drawing(lunits=2)
    msp.add_line((0, 0), (30, 0))
    msp.add_circle((10, 10), 5)
    save(doc, "circle.dxf")

    doc, msp = drawing(lunits=4)
    rectangle_lines(msp, 100, 50)
    save(doc, "lunits_4.dxf")

    doc, msp = drawing(lunits=2, aunits=1)
    rectangle_lines(msp, 100, 50)
    save(doc, "aunits_1.dxf")

    doc, msp = drawing(lunits=2)
    rectangle_lines(msp, 3000, 50)
    save(doc, "oversize.dxf")

    # An arc reaching past the 32-bit range of database units on both
    # sides, each degree of it within the board limit.
    doc, msp = drawing(lunits=2)
    msp.add_arc((0, 0), 30000, 0, 359)
    save(doc, "oversize_arc.dxf")

    doc, msp = drawing(lunits=2)
    msp.add_polyline2d([(0, 0), (40, 0), (40, 20), (0, 20)], close=True)
    msp.add_polyline2d([(100, 100), (140, 100), (140, 120)], close=True)
    save(doc, "two_polylines.dxf")

    doc, msp = drawing(lunits=2)
    rectangle_lines(msp, 100, 50)
    save(doc, "release_12.dxf", version="AC1009")

    # Drawn with the extrusion pointing down, as CAD tools write mirrored
    # arcs and polylines: their own x runs the other way. A rectangle
    # 80 x 60 whose corner at (80, 60) is rounded by such an arc (centre
    # (75, 55), 0 to 90 degrees seen from above) ...
    below = {"extrusion": (0, 0, -1)}
    doc, msp = drawing(lunits=2)
    msp.add_line((0, 0), (80, 0))
    msp.add_line((80, 0), (80, 55))
    msp.add_line((75, 60), (0, 60))
    msp.add_line((0, 60), (0, 0))
    msp.add_arc((-75, 55), 5, 90, 180, dxfattribs=below)
    save(doc, "arc_from_below.dxf")

    # ... and an L seen from above: (0, 0), (60, 0), (60, 20), (20, 20), a
    # half circle bulging to (30, 30), (20, 40), (0, 40).
    doc, msp = drawing(lunits=2)
    msp.add_polyline2d([(0, 0, 0), (-60, 0, 0), (-60, 20, 0), (-20, 20, -1), (-20, 40, 0), (0, 40, 0)],
                       format="xyb", close=True, dxfattribs=below)
    save(doc, "polyline_from_below.dxf")

    # The 100 x 50 rectangle with an arc of radius 0 at its corner (100, 0).
    doc, msp = drawing(lunits=2)
    msp.add_line((100, 50), (0, 50))
    msp.add_line((0, 0), (100, 0))
    msp.add_arc((100, 0), 0, 270, 360)
    msp.add_line((0, 0), (0, 50))
    msp.add_line((100, 0), (100, 50))
    save(doc, "arc_radius_zero.dxf")

    # The 100 x 50 rectangle as a spline-fitted polyline: the frame's
    # control points, which lie off the curve, come first, then the points
    # on the curve.
    doc, msp = drawing(lunits=2)
    fitted = msp.add_polyline2d([], close=True)
    fitted.dxf.flags |= ezdxf.const.POLYLINE_SPLINE_FIT_VERTICES_ADDED
    fitted.append_vertices([(-10, -10), (110, -10), (110, 60), (-10, 60)],
                           dxfattribs={"flags": ezdxf.const.VTX_SPLINE_FRAME_CONTROL_POINT})
    fitted.append_vertices([(0, 0), (100, 0), (100, 50), (0, 50)],
                           dxfattribs={"flags": ezdxf.const.VTX_SPLINE_VERTEX_CREATED})
    save(doc, "spline_fit_polyline.dxf")

    # A 420 x 297 frame and a bulged polyline on the sheet layout, written
    # before the board's 100 x 50 rectangle.
    doc, msp = drawing(lunits=2)
    sheet = doc.layout("Layout1")
    rectangle_lines(sheet, 420, 297)
    sheet.add_polyline2d([(0, 0, 0), (40, 0, 1), (40, 20, 0)], format="xyb", close=True)
    rectangle_lines(msp, 100, 50)
    save(doc, "sheet_frame_first.dxf")
    sheet_first("sheet_frame_first.dxf")


if __name__ == "__main__":
    main()
