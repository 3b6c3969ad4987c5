#!/usr/bin/env python3
"""Writes the three title-screen girls as skeleton files with their text atlases:

    python3 tools/skeletons/make_title_skeletons.py

    assets/skeletons/final.json       final.atlas       (page final.png)
    assets/skeletons/Doll_2.json      Doll_2.atlas      (page Doll_2.png)
    assets/skeletons/Front_Doll.json  Front_Doll.atlas  (page Front_Doll.png)

The pages are drawn by tools/assetgen (the "doll" painter); their regions are read from
assets/art/skeletons.tsv so the atlases stay in step with the pictures.

One figure is laid out here in page pixels (y up, origin between the feet), then each girl
takes it at her own size, pose and timing:

  bones    root (at the feet) > hips > leg_l > foot_l, leg_r > foot_r, skirt (hangs from the
           waist), torso (waist up) > arm_l, arm_r, neck > head. "_l" is the girl's own left,
           which is on the right of the screen.
  slots    back to front: hair_back, leg_l, leg_r, shoe_l, shoe_r, skirt, torso, arm_l, arm_r,
           neck, head, eyes, mouth, hair_front.
  skins    "default" holds every part; "Idle" and "Idle_EB" each bring their own mouth (a small
           calm smile, a wide one) and take the rest from "default".
  Idle     one breath a loop (torso stretches up and widens, the neck undoes it so the head
           only rises), a slow sway of the torso against the head and skirt, arms lifting.
  Idle_EB  the same with its own length, a head tilt that holds a moment, and a blink: the
           eyes slot shows eyes_closed for 0.15 s once a loop.

The title screen squashes every girl to 0.75 of her height (menus/Main_Screen.cpp scales them by
buttonScaleY(), which is POSY() × 0.75), so each root bone stretches her by 4/3 up front:
squashed, she shows the figure's own proportions. Heights below are the stretched ones, at
skeleton scale 1.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(REPO, "assets", "skeletons")
REGION_TABLE = os.path.join(REPO, "assets", "art", "skeletons.tsv")
PAGE_W, PAGE_H = 512, 1024
FORMAT_VERSION = "3.8.99"

SLOTS = [  # slot, bone, setup attachment: back to front
    ("hair_back", "head", "hair_back"),
    ("leg_l", "leg_l", "leg_l"),
    ("leg_r", "leg_r", "leg_r"),
    ("shoe_l", "foot_l", "shoe_l"),
    ("shoe_r", "foot_r", "shoe_r"),
    ("skirt", "skirt", "skirt"),
    ("torso", "torso", "torso"),
    ("arm_l", "arm_l", "arm_l"),
    ("arm_r", "arm_r", "arm_r"),
    ("neck", "neck", "neck"),
    ("head", "head", "head"),
    ("eyes", "head", "eyes_open"),
    ("mouth", "head", "mouth"),
    ("hair_front", "head", "hair_front"),
]

EASE = (0.38, 0.0, 0.62, 1.0)  # bezier handles on the 0..1 key span: slow out, slow in


def read_regions():
    regions = {}
    with open(REGION_TABLE, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != 5:
                sys.exit(f"skeletons.tsv:{n}: {len(cols)} columns, want 5")
            name, x, y, w, h = cols[0], *map(int, cols[1:])
            if x < 0 or y < 0 or x + w > PAGE_W or y + h > PAGE_H:
                sys.exit(f"skeletons.tsv:{n}: region {name} lies outside the page")
            regions[name] = (x, y, w, h)
    return regions


# --- the figure, in page pixels (y up), standing straight ---------------------------------
# Where each part's picture sits is read off the painter's shapes: the pill-shaped limbs
# leave 6 px above and below, the torso 10 px above and 8 below, the skirt 8 above and a
# wavy hem about 6 above its bottom, the head ellipse 8 px all round.
HIP_Y = 340
WAIST_Y = 445  # the torso's bottom edge, 15 px over the skirt's top
SKIRT_TOP = 460
SHOULDER_Y = 678
TORSO_TOP = 687
NECK_BASE = 679
HEAD_PIVOT = 730  # about where the chin meets the neck
HEAD_C = 824  # the head picture's centre


def rest_bones(p):
    """Bones standing straight: name -> (parent, world x, world y, world rotation, length).
    Spine bones point up, limbs and the skirt down."""
    leg_x, sh_x = 34, 62
    return {
        "root": (None, 0, 0, 0, 0),
        "hips": ("root", 0, HIP_Y, 90, WAIST_Y - HIP_Y),
        "leg_l": ("hips", leg_x, HIP_Y + 5, -90 + p["leg_out"], 320),
        "leg_r": ("hips", -leg_x, HIP_Y + 5, -90 - p["leg_out"], 320),
        "skirt": ("hips", 0, SKIRT_TOP - 2, -90, 200),
        "torso": ("hips", 0, WAIST_Y, 90, TORSO_TOP - WAIST_Y),
        "arm_l": ("torso", sh_x, SHOULDER_Y, -90 + p["arm_l"], 215),
        "arm_r": ("torso", -sh_x, SHOULDER_Y, -90 - p["arm_r"], 215),
        "neck": ("torso", 0, NECK_BASE + 3, 90, HEAD_PIVOT - NECK_BASE - 3),
        "head": ("neck", 0, HEAD_PIVOT, 90, 200),
    }


def add_feet(bones):
    """Feet sit at the ankles, where the legs end, and stand level."""
    for side in ("l", "r"):
        _, x, y, rot, length = bones["leg_" + side]
        ax = x + math.cos(math.radians(rot)) * (length - 8)
        ay = y + math.sin(math.radians(rot)) * (length - 8)
        bones["foot_" + side] = ("leg_" + side, ax, ay, 0, 40)
    order = ["root", "hips", "leg_l", "foot_l", "leg_r", "foot_r", "skirt", "torso", "arm_l",
             "arm_r", "neck", "head"]
    return {n: bones[n] for n in order}


def along(bone, distance):
    """The point `distance` along a rest bone."""
    _, x, y, rot, _ = bone
    return (x + math.cos(math.radians(rot)) * distance, y + math.sin(math.radians(rot)) * distance)


def rest_attachments(bones):
    """Picture centres in the rest pose: name -> (bone, world x, world y, picture rotation,
    extra scale x, extra scale y). A picture rotation of 0 is upright."""
    def limb(bone, start, region_len):
        # The pill's top (6 px into the region) lands `start` before the bone's origin.
        cx, cy = along(bones[bone], region_len / 2 - 6 - start)
        return (bone, cx, cy, bones[bone][3] + 90, 1, 1)

    return {
        "hair_back": ("head", 0, HEAD_C + 107 + 25 - 160, 0, 1, 1),
        "leg_l": limb("leg_l", 4, 340),
        "leg_r": limb("leg_r", 4, 340),
        "shoe_l": ("foot_l", bones["foot_l"][1] + 8, 20, 0, 1, 1),
        "shoe_r": ("foot_r", bones["foot_r"][1] - 8, 20, 0, 1, 1),
        "skirt": ("skirt", 0, SKIRT_TOP - 102, 0, 1, 1),
        "torso": ("torso", 0, WAIST_Y + 122, 0, 1, 1),
        "arm_l": limb("arm_l", 8, 240),
        "arm_r": limb("arm_r", 8, 240),
        "neck": ("neck", 0, NECK_BASE + 34, 0, 1.7, 1),
        "head": ("head", 0, HEAD_C, 0, 1, 1),
        "eyes_open": ("head", 0, HEAD_C - 2, 0, 1, 1),
        "eyes_closed": ("head", 0, HEAD_C - 2, 0, 1, 1),
        "mouth": ("head", 0, HEAD_C - 52, 0, 1, 1),
        "hair_front": ("head", 0, HEAD_C + 84, 0, 1.03, 1.03),
    }


ATTACHMENT_SLOT = {"eyes_open": "eyes", "eyes_closed": "eyes"}

# --- the three girls -------------------------------------------------------------------------
# size: page pixels to skeleton points. pose: setup tilts in degrees (arms and legs outward,
# head and torso counter-clockwise). Idle / Idle_EB: loop length, sway (torso, degrees either
# way), breath (torso stretch along and across), arm lift, and for Idle_EB the head tilt and
# when the eyes close.
GIRLS = [
    {
        "name": "final", "size": 0.57, "stretch_y": 4 / 3,
        "pose": {"arm_l": 9, "arm_r": 7, "leg_out": 1.5, "head": 3, "torso": -1},
        "Idle": {"length": 2.4, "sway": 1.4, "breath": (0.02, 0.014), "arms": 2.0},
        "Idle_EB": {"length": 2.5, "sway": 1.4, "breath": (0.02, 0.014), "arms": 2.0,
                    "tilt": 3.0, "blink": 1.0},
    },
    {
        "name": "Doll_2", "size": 0.5, "stretch_y": 4 / 3,
        "pose": {"arm_l": 12, "arm_r": 6, "leg_out": 2.5, "head": -4, "torso": 1.5},
        "Idle": {"length": 2.8, "sway": 1.2, "breath": (0.018, 0.012), "arms": 2.5},
        "Idle_EB": {"length": 2.7, "sway": 1.2, "breath": (0.018, 0.012), "arms": 2.5,
                    "tilt": -3.5, "blink": 2.5},
    },
    {
        "name": "Front_Doll", "size": 0.95, "stretch_y": 4 / 3,
        "pose": {"arm_l": 7, "arm_r": 10, "leg_out": 1, "head": 2, "torso": 0},
        "Idle": {"length": 3.0, "sway": 1.0, "breath": (0.016, 0.012), "arms": 1.5},
        "Idle_EB": {"length": 2.4, "sway": 1.0, "breath": (0.016, 0.012), "arms": 1.5,
                    "tilt": 2.5, "blink": 1.9},
    },
]

BLINK_CLOSED = 0.15  # seconds the eyes stay shut


def num(v):
    v = round(v, 3)
    return 0 if v == 0 else (int(v) if v == int(v) else v)


def local_bones(rest, pose, size, stretch_y):
    """Setup bones from the rest layout: positions in the parent's frame, rotations relative
    to the parent's, plus the pose's tilts."""
    tilt = {"head": pose["head"], "torso": pose["torso"]}  # arms and legs lean in the rest
    out = []
    for name, (parent, x, y, rot, length) in rest.items():
        b = {"name": name}
        if parent:
            _, px, py, prot, _ = rest[parent]
            dx, dy = x - px, y - py
            c, s = math.cos(math.radians(-prot)), math.sin(math.radians(-prot))
            lx, ly, lrot = c * dx - s * dy, s * dx + c * dy, rot - prot
            b["parent"] = parent
        else:
            lx, ly, lrot = x, y, rot
        lrot += tilt.get(name, 0)
        lrot = math.remainder(lrot, 360)
        if length:
            b["length"] = num(length * size)
        if num(lx * size):
            b["x"] = num(lx * size)
        if num(ly * size):
            b["y"] = num(ly * size)
        if num(lrot):
            b["rotation"] = num(lrot)
        if name == "root" and stretch_y != 1:
            b["scaleY"] = round(stretch_y, 5)
        out.append(b)
    return out


def attachment_data(rest, att, regions, size, name, extra=(1, 1)):
    bone, cx, cy, prot, sx, sy = att
    _, bx, by, brot, _ = rest[bone]
    dx, dy = cx - bx, cy - by
    c, s = math.cos(math.radians(-brot)), math.sin(math.radians(-brot))
    _, _, w, h = regions[name]
    a = {}
    if num((c * dx - s * dy) * size):
        a["x"] = num((c * dx - s * dy) * size)
    if num((s * dx + c * dy) * size):
        a["y"] = num((s * dx + c * dy) * size)
    if num(math.remainder(prot - brot, 360)):
        a["rotation"] = num(math.remainder(prot - brot, 360))
    a["scaleX"] = num(size * sx * extra[0])
    a["scaleY"] = num(size * sy * extra[1])
    a["width"] = w
    a["height"] = h
    return a


# --- setup-pose bounds, for the header ---------------------------------------------------------
def mat(x, y, rot, sx=1, sy=1):
    r = math.radians(rot)
    return (math.cos(r) * sx, math.sin(r) * sx, -math.sin(r) * sy, math.cos(r) * sy, x, y)


def mul(p, q):
    a, b, c, d, tx, ty = p
    return (a * q[0] + c * q[1], b * q[0] + d * q[1], a * q[2] + c * q[3], b * q[2] + d * q[3],
            a * q[4] + c * q[5] + tx, b * q[4] + d * q[5] + ty)


def apply(m, x, y):
    return (m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5])


def setup_bounds(bones, skins, slots, regions):
    world = {}
    for b in bones:
        local = mat(b.get("x", 0), b.get("y", 0), b.get("rotation", 0), b.get("scaleX", 1),
                    b.get("scaleY", 1))
        world[b["name"]] = mul(world[b["parent"]], local) if "parent" in b else local
    xs, ys = [], []
    for slot, bone, shown in slots:
        a = skins[slot][shown]
        w, h = a["width"], a["height"]
        place = mul(mat(a.get("x", 0), a.get("y", 0), a.get("rotation", 0), a["scaleX"],
                        a["scaleY"]), (1, 0, 0, 1, -w / 2, -h / 2))
        m = mul(world[bone], place)
        for px, py in ((0, 0), (w, 0), (0, h), (w, h)):
            x, y = apply(m, px, py)
            xs.append(x)
            ys.append(y)
    return min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys)


# --- animations ----------------------------------------------------------------------------------
def key(t, curve=True, **values):
    k = {"time": num(t)}
    for n, v in values.items():
        k[n] = num(v)
    if curve:
        k["curve"], k["c2"], k["c3"], k["c4"] = EASE
    return k


def ends(keys):
    keys[-1] = {n: v for n, v in keys[-1].items() if n not in ("curve", "c2", "c3", "c4")}
    return keys


def animation(a, eb):
    """One breath and one sway a loop; Idle_EB adds the held head tilt and the blink."""
    T, sway = a["length"], a["sway"]
    along_, across = a["breath"]
    half = T / 2
    head_keys = [key(0, angle=-0.6 * sway), key(half, angle=0.6 * sway), key(T, angle=-0.6 * sway)]
    if eb:
        tilt = a["tilt"]
        head_keys = [key(0, angle=-0.6 * sway), key(0.3 * T, angle=tilt),
                     key(0.6 * T, angle=tilt * 0.85), key(T, angle=-0.6 * sway)]
    bones = {
        "torso": {
            "rotate": ends([key(0, angle=sway), key(half, angle=-sway), key(T, angle=sway)]),
            "scale": ends([key(0, x=1, y=1), key(0.45 * T, x=1 + along_, y=1 + across),
                           key(T, x=1, y=1)]),
        },
        "neck": {
            "scale": ends([key(0, x=1, y=1),
                           key(0.45 * T, x=1 / (1 + along_), y=1 / (1 + across)),
                           key(T, x=1, y=1)]),
        },
        "head": {"rotate": ends(head_keys)},
        "arm_l": {"rotate": ends([key(0, angle=0), key(0.45 * T, angle=a["arms"]),
                                  key(T, angle=0)])},
        "arm_r": {"rotate": ends([key(0, angle=0), key(0.45 * T, angle=-a["arms"]),
                                  key(T, angle=0)])},
        "skirt": {"rotate": ends([key(0, angle=-0.7 * sway), key(half, angle=0.7 * sway),
                                  key(T, angle=-0.7 * sway)])},
    }
    anim = {"bones": bones}
    if eb:
        b = a["blink"]
        if not (0 < b and b + BLINK_CLOSED < T):
            sys.exit(f"blink at {b} s does not fit a {T} s loop")
        anim["slots"] = {"eyes": {"attachment": [
            {"time": 0, "name": "eyes_open"},
            {"time": num(b), "name": "eyes_closed"},
            {"time": num(b + BLINK_CLOSED), "name": "eyes_open"},
        ]}}
    return anim


# --- writing -----------------------------------------------------------------------------------
def compact(v):
    return json.dumps(v, separators=(", ", ": "))


def write_json(path, doc):
    lines = ["{"]
    lines.append(f'"skeleton": {compact(doc["skeleton"])},')
    lines.append('"bones": [')
    lines.append(",\n".join("\t" + compact(b) for b in doc["bones"]))
    lines.append("],")
    lines.append('"slots": [')
    lines.append(",\n".join("\t" + compact(s) for s in doc["slots"]))
    lines.append("],")
    lines.append('"skins": [')
    skins = []
    for skin in doc["skins"]:
        slots = []
        for slot, atts in skin["attachments"].items():
            body = ",\n".join(f"\t\t\t\t{json.dumps(n)}: {compact(a)}" for n, a in atts.items())
            slots.append(f"\t\t\t{json.dumps(slot)}: {{\n{body}\n\t\t\t}}")
        skins.append('\t{\n\t\t"name": ' + json.dumps(skin["name"]) + ',\n\t\t"attachments": {\n' +
                     ",\n".join(slots) + "\n\t\t}\n\t}")
    lines.append(",\n".join(skins))
    lines.append("],")
    anims = []
    for name, anim in doc["animations"].items():
        sections = []
        for section, targets in anim.items():
            ts = []
            for target, timelines in targets.items():
                tls = []
                for tl, keys in timelines.items():
                    ks = ",\n".join("\t\t\t\t\t" + compact(k) for k in keys)
                    tls.append(f"\t\t\t\t{json.dumps(tl)}: [\n{ks}\n\t\t\t\t]")
                ts.append(f"\t\t\t{json.dumps(target)}: {{\n" + ",\n".join(tls) + "\n\t\t\t}")
            sections.append(f"\t\t{json.dumps(section)}: {{\n" + ",\n".join(ts) + "\n\t\t}")
        anims.append(f"\t{json.dumps(name)}: {{\n" + ",\n".join(sections) + "\n\t}")
    lines.append('"animations": {\n' + ",\n".join(anims) + "\n}")
    lines.append("}")
    text = "\n".join(lines) + "\n"
    json.loads(text)  # the hand layout above must still be JSON
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def write_atlas(path, page, regions):
    lines = ["", page, f"size: {PAGE_W},{PAGE_H}", "format: RGBA8888", "filter: Linear,Linear",
             "repeat: none"]
    for name, (x, y, w, h) in regions.items():
        lines += [name, "  rotate: false", f"  xy: {x}, {y}", f"  size: {w}, {h}",
                  f"  orig: {w}, {h}", "  offset: 0, 0", "  index: -1"]
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def build(girl, regions):
    size, pose = girl["size"], girl["pose"]
    rest = add_feet(rest_bones(pose))
    bones = local_bones(rest, pose, size, girl["stretch_y"])
    atts = rest_attachments(rest)
    missing = set(regions) - set(atts)
    if missing or set(atts) - set(regions):
        sys.exit(f"regions and parts differ: {sorted(missing ^ (set(atts) - set(regions)))}")

    default = {}
    for name, att in atts.items():
        slot = ATTACHMENT_SLOT.get(name, name)
        default.setdefault(slot, {})[name] = attachment_data(rest, att, regions, size, name)
    skins = [
        {"name": "default", "attachments": default},
        {"name": "Idle", "attachments": {"mouth": {"mouth": attachment_data(
            rest, atts["mouth"], regions, size, "mouth", (0.92, 0.92))}}},
        {"name": "Idle_EB", "attachments": {"mouth": {"mouth": attachment_data(
            rest, atts["mouth"], regions, size, "mouth", (1.2, 1.12))}}},
    ]
    slots = [{"name": s, "bone": b, "attachment": a} for s, b, a in SLOTS]
    x, y, w, h = setup_bounds(bones, default, SLOTS, regions)
    doc = {
        "skeleton": {"hash": f"velvet-title-{girl['name']}", "spine": FORMAT_VERSION,
                     "x": num(x), "y": num(y), "width": num(w), "height": num(h),
                     "images": "./images/"},
        "bones": bones,
        "slots": slots,
        "skins": skins,
        "animations": {"Idle": animation(girl["Idle"], False),
                       "Idle_EB": animation(girl["Idle_EB"], True)},
    }
    write_json(os.path.join(OUT, girl["name"] + ".json"), doc)
    write_atlas(os.path.join(OUT, girl["name"] + ".atlas"), girl["name"] + ".png", regions)
    return h


def main():
    regions = read_regions()
    os.makedirs(OUT, exist_ok=True)
    for girl in GIRLS:
        h = build(girl, regions)
        print(f"{girl['name']}: {h:.0f} points tall at scale 1")


if __name__ == "__main__":
    main()
