#!/usr/bin/env python3
"""Reads stored artwork records ("PLAYER@32") on its own, from the byte
layout alone, and prints one line per record: the 13 fields, the layer name,
rows 0..15 (HR pads, SMD pads, name) and row 16 (HR pads, low 16 bits of SMD
pads). Names are shown without trailing zero bytes."""
import struct
import sys

RECORD = struct.Struct("<13i15sx" + "ii15sx" * 16 + "iH")
assert RECORD.size == 458

data = open(sys.argv[1], "rb").read()
if len(data) % RECORD.size:
    sys.exit("not whole records: %d bytes" % len(data))
for k in range(len(data) // RECORD.size):
    v = RECORD.unpack_from(data, k * RECORD.size)
    out = [str(x) for x in v[:13]] + ["[%s]" % v[13].rstrip(b"\0").decode("cp1252")]
    for r in range(16):
        hr, smd, name = v[14 + 3 * r: 17 + 3 * r]
        out.append("%d,%d,[%s]" % (hr, smd, name.rstrip(b"\0").decode("cp1252")))
    out.append("%d,%d" % (v[62], v[63]))
    print(" ".join(out))
