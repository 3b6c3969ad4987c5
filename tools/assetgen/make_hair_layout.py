#!/usr/bin/env python3
"""Writes assets/art/hair.tsv: the hair salon's 301 strand roots and their default hairstyle.

The roots trace the scalp of the salon face (centre line near x = 383): seven nested arcs of
front roots from temple to temple with fillers between them, and the back roots, which repeat
the outer arc and then frame the face from the left temple under the chin to the right temple.
A handful of strands are pinned to fixed values (the first root of each arc, the crown, the
chin); the rest follow smooth curves between them, 12 to 18 units apart.

Run it from anywhere: python3 tools/assetgen/make_hair_layout.py
"""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "art", "hair.tsv")

CROWN = (377.14, 853.48)
OUTER_LEFT = (188.35, 619.85)
OUTER_RIGHT = (576.68, 626.76)
INNER_LEFT = (297.17, 733.53)
INNER_RIGHT = (450.94, 748.66)
ARC_COUNTS = [42, 38, 33, 29, 23, 18, 12]  # indices 0-41, 42-79, ..., 183-194

LEFT_ANGLES = [-142.751, -137.008, -127.584]
RIGHT_ANGLES = [138.263, 138.636, 139.548, 142.182, 142.503, 143.097, 143.959, 144.858,
                144.895, 145.424, 145.535, 145.769]


def lerp(a, b, t):
    return a + (b - a) * t


def arc_point(left, top, right, u):
    """A point of the half-ellipse arc through left, top and right; u runs 0 (left) to 1."""
    if u <= 0.5:
        t = u * 2  # 0 at the left end, 1 at the top
        a = math.pi / 2 * t
        return (top[0] - (top[0] - left[0]) * math.cos(a), left[1] + (top[1] - left[1]) * math.sin(a))
    t = (u - 0.5) * 2
    a = math.pi / 2 * t
    return (top[0] + (right[0] - top[0]) * math.sin(a), right[1] + (top[1] - right[1]) * math.cos(a))


def even_arc(left, top, right, count, top_index):
    """count points along the arc, evenly spaced on each side of the top, top_index at the top."""
    fine = [arc_point(left, top, right, k / 4000) for k in range(4001)]
    lengths = [0.0]
    for p, q in zip(fine, fine[1:]):
        lengths.append(lengths[-1] + math.dist(p, q))
    half = lengths[2000]
    total = lengths[-1]

    def at(s):
        if s <= 0:
            return fine[0]
        lo, hi = 0, len(lengths) - 1
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if lengths[mid] < s:
                lo = mid
            else:
                hi = mid
        return fine[hi]

    pts = []
    for i in range(count):
        if i <= top_index:
            s = half * i / top_index
        else:
            s = half + (total - half) * (i - top_index) / (count - 1 - top_index)
        pts.append(at(s))
    return pts


def resample(fine, count, keep_first):
    """count points evenly spaced along the polyline fine (its ends included)."""
    lengths = [0.0]
    for p, q in zip(fine, fine[1:]):
        lengths.append(lengths[-1] + math.dist(p, q))
    out, j = [], 0
    for i in range(count):
        s = lengths[-1] * i / (count - 1)
        while j < len(lengths) - 1 and lengths[j] < s:
            j += 1
        out.append(fine[j])
    return out


def nearest(value, choices):
    return min(choices, key=lambda c: abs(c - value))


def right_angle(v):
    """Crown (v = 0) to temple (v = 1) on the right: the strands fan out a little more."""
    knots = [(0.0, 138.636), (0.526, 142.503), (0.895, 144.895), (1.0, 145.769)]
    for (a, fa), (b, fb) in zip(knots, knots[1:]):
        if v <= b:
            return lerp(fa, fb, (v - a) / (b - a))
    return knots[-1][1]


def front_strands():
    rows = []
    for arc, count in enumerate(ARC_COUNTS):
        t = arc / (len(ARC_COUNTS) - 1)
        left = (lerp(OUTER_LEFT[0], INNER_LEFT[0], t), lerp(OUTER_LEFT[1], INNER_LEFT[1], t))
        right = (lerp(OUTER_RIGHT[0], INNER_RIGHT[0], t), lerp(OUTER_RIGHT[1], INNER_RIGHT[1], t))
        top = (lerp(CROWN[0], 380.0, t), lerp(CROWN[1], 800.0, t))
        top_index = count // 2 if arc else 21
        pts = even_arc(left, top, right, count, top_index)
        for i, p in enumerate(pts):
            left_side = i <= top_index
            if left_side:
                u = i / top_index  # 0 at the temple, 1 at the crown
                angle = LEFT_ANGLES[0] if u < 6 / 21 else LEFT_ANGLES[1] if u < 0.8 else LEFT_ANGLES[2]
            else:
                v = (i - top_index - 1) / max(1, count - 2 - top_index)
                angle = nearest(right_angle(v) - (0.4 if arc >= 4 else 0), RIGHT_ANGLES)
            rows.append([p[0], p[1], angle, 1.0, 1])
    # fillers between the outer two arcs, left then right
    fill_left = [(249.30, 699.60), (262.0, 724.0), (283.0, 752.0), (308.0, 776.0), (233.0, 676.0),
                 (199.38, 653.78), (216.0, 655.0), (330.0, 800.0)]
    fill_right = [(438.0, 802.0), (466.0, 784.0), (492.0, 762.0), (515.0, 738.0), (534.0, 712.0),
                  (551.0, 686.0), (564.73, 657.67)]
    for p in fill_left:
        rows.append([p[0], p[1], LEFT_ANGLES[0] if p[0] < 260 else LEFT_ANGLES[1], 1.0, 1])
    for k, p in enumerate(fill_right):
        rows.append([p[0], p[1], nearest(right_angle(0.3 + 0.1 * k), RIGHT_ANGLES), 1.0, 1])
    assert len(rows) == 210
    # the telling rows
    rows[0][0:2] = OUTER_LEFT
    rows[21][0:2] = CROWN
    rows[41][0:2] = OUTER_RIGHT
    rows[183][0:2] = INNER_LEFT
    rows[194][0:2] = INNER_RIGHT
    pinned = {0: (-142.751, 1.00886), 1: (-142.751, 1.05596), 2: (-142.751, 1.0412),
              3: (-142.751, 1.0236), 6: (-137.008, 1.0), 21: (-127.584, 1.0), 22: (138.636, 1.0),
              32: (142.503, 0.922438), 39: (144.895, 0.634349), 199: (-146.335, 1.0),
              209: (144.895, 0.941828)}
    # the right temple's strands run down beside the face: shorter
    for i in range(33, 42):
        rows[i][3] = round(lerp(0.90, 0.60, (i - 33) / 8), 6)
    for i, (a, l) in pinned.items():
        rows[i][2], rows[i][3] = a, l
    return rows


def back_strands():
    rows = []
    left, right = (192.35, 619.85), (573.70, 609.90)
    for i, p in enumerate(even_arc(left, CROWN, right, 43, 20)):
        angle = -142.751 if i < 8 else -137.008 if i < 16 else -127.584 if i <= 20 else \
            nearest(right_angle((i - 21) / 21), RIGHT_ANGLES)
        rows.append([p[0], p[1], angle, 1.0, 1])
    rows[0][3] = 1.0144
    # down the left side of the face (43-66), under the chin (67), up the right side (68-90):
    # two quarter ellipses that meet at the chin
    chin = (387.08, 307.33)

    def quarter(x_side, y_top, count, first):
        fine = []
        for k in range(2001):
            a = math.pi / 2 * k / 2000
            fine.append((chin[0] + (x_side - chin[0]) * math.cos(a), y_top - (y_top - chin[1]) * math.sin(a)))
        return resample(fine, count, first)

    side = quarter(189.43, 599.75, 25, True)  # 43..67, the chin last
    side += list(reversed(quarter(574.68, 590.89, 24, False)))[1:]  # 68..90
    side[0] = (198.40, 599.75)
    side[24] = chin
    side[-1] = (562.79, 590.89)
    for k, p in enumerate(side):
        i = 43 + k
        if i < 50:
            angle, length = -146.335, lerp(1.07285, 0.70, (i - 43) / 7)
        elif i < 58:
            angle, length = (-151.615 if i < 54 else -153.143 if i < 57 else -157.13), lerp(0.639889, 0.612188, (i - 50) / 7)
        elif i < 64:
            angle, length = -157.13 - (i - 57) * 0.0, 0.62
        elif i <= 81:
            # along the bottom: about one degree per strand from 182.165 down
            angle, length = round(182.165 - (i - 64) * 1.24, 3), 1.0
        else:
            angle, length = (163.549 if i < 84 else 151.502), lerp(0.800554, 0.772853, (i - 82) / 8)
        rows.append([p[0], p[1], angle, round(length, 6), 1])
    pinned = {43: (-146.335, 1.07285), 50: (-153.143, 0.639889), 57: (-157.13, 0.612188),
              64: (182.165, 1.0), 67: (178.435, 1.0), 70: (174.724, 1.0), 82: (151.502, 0.800554),
              89: (151.502, 0.728532), 90: (151.502, 0.772853)}
    for i, (a, l) in pinned.items():
        rows[i][2], rows[i][3] = a, l
    # the lower side strands stay clear of the face
    for i in range(58, 64):
        rows[i][3] = round(lerp(0.62, 0.95, (i - 58) / 5), 6)
    for i in range(83, 89):
        rows[i][3] = round(lerp(0.80, 0.73, (i - 83) / 5), 6)
    for i, r in enumerate(rows):
        r[4] = 3 if i == 89 else 2 if (50 <= i <= 63 or 70 <= i <= 88) else 1
    assert len(rows) == 91
    return rows


def main():
    with open(OUT, "w") as out:
        out.write("# The hair salon's strands: root (design units), default rotation (degrees clockwise,\n"
                  "# 0 = up), default length factor and style code (1 straight, 2 curl, 3 soft curl).\n"
                  "# Written by tools/assetgen/make_hair_layout.py; the preview hangs the strands from it.\n")
        out.write("#set\tindex\tx\ty\tangle\tlength\tstyle\n")
        for name, rows in (("front", front_strands()), ("back", back_strands())):
            for i, (x, y, a, l, s) in enumerate(rows):
                out.write(f"{name}\t{i}\t{x:.2f}\t{y:.2f}\t{a:g}\t{l:g}\t{s}\n")


if __name__ == "__main__":
    main()
