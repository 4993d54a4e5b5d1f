#!/usr/bin/env python3
"""A pond for the swimbot screen's window test, made from a saved one.

pond BASE OUT: the first grown swimbot (A) stays where it is and the view is
held still on it; three others are moved beside it, where the screen
leaves the pond uncovered: B, old, dies of age about 150 ticks after the
start; C is young; D, left of it, is exhausted (its energy goes to A, so the pond's
budget holds).
pixels W H: the window pixels of A, B, C and D in a client of W x H.
"""
import struct
import sys

RECORD = 1840
PART = 136
VIEW = 300.0  # the side of the square the view shows
OFFSETS = {"A": (0.0, 0.0), "B": (0.0, 92.0), "C": (-75.0, 92.0), "D": (-125.0, 0.0)}


def slots(data):
    """Offsets of the living swimbots' records, by slot."""
    at = 16
    found = {}
    for slot in range(1000):
        (alive,) = struct.unpack_from("<i", data, at)
        at += 4
        if alive:
            found[slot] = at
            at += RECORD
    return found


def get(data, at, fmt):
    return struct.unpack_from("<" + fmt, data, at)


def put(data, at, fmt, *values):
    struct.pack_into("<" + fmt, data, at, *values)


def move(data, rec, dx, dy):
    """Moves a swimbot and every point of its body, and stills it."""
    for at in [rec + 72] + [rec + 204 + PART * p + k for p in range(11) for k in (104, 112, 120, 128)]:
        x, y = get(data, at, "ff")
        put(data, at, "ff", x + dx, y + dy)
    put(data, rec + 88, "ff", 0.0, 0.0)  # velocity
    put(data, rec + 68, "f", 0.0)  # spin
    put(data, rec + 40, "f", 0.0)  # the muscle clock winds up again from rest


def make_pond(base, out):
    data = bytearray(open(base, "rb").read())
    records = slots(data)
    grown = [s for s, rec in records.items() if 1000 <= get(data, rec, "I")[0] < 30000]
    a, b, c, d = grown[:4]
    ra, rb, rc, rd = records[a], records[b], records[c], records[d]
    px, py = get(data, ra + 72, "ff")
    move(data, ra, 0.0, 0.0)
    for rec, name in ((rb, "B"), (rc, "C"), (rd, "D")):
        x, y = get(data, rec + 72, "ff")
        move(data, rec, px + OFFSETS[name][0] - x, py + OFFSETS[name][1] - y)
    put(data, rb, "I", 39850)
    put(data, rc, "I", 200)
    (energy,) = get(data, rd + 48, "f")
    put(data, rd + 48, "f", 0.5)
    put(data, ra + 48, "f", get(data, ra + 48, "f")[0] + energy - 0.5)
    # The view: still, untracked, centred on A.
    m = len(data) - 56
    put(data, m, "i", 1000)
    put(data, m + 4, "b", -1)
    put(data, m + 8, "ff", VIEW, 0.0)
    put(data, m + 16, "ffffff", px, py, px, py, 0.0, 0.0)
    h = VIEW / 2
    put(data, m + 40, "ffff", px - h, py - h, px + h, py + h)
    open(out, "wb").write(data)
    print(a, b, c, d)


def pixels(width, height):
    """The view's centre is the window's; its shorter side shows VIEW units."""
    scale = max(width, height) / VIEW
    for name in "ABCD":
        dx, dy = OFFSETS[name]
        print(name, int(width / 2 + dx * scale), int(height / 2 - dy * scale))


if __name__ == "__main__":
    if sys.argv[1] == "pond":
        make_pond(sys.argv[2], sys.argv[3])
    else:
        pixels(int(sys.argv[2]), int(sys.argv[3]))
