#!/usr/bin/env python3
"""Makes the built-in pictures and sounds of the saver (original work of this project).

face.bmp, face-hurt.bmp: 100 x 125 pixels, 256 colours, a smiling neon face and the same face hurt.
ow!.wav: a short falling "ow!" made by formant synthesis. default.wav: the platform's default sound.
icons/vemosss-N.png: the program icon (the face on a square) in the usual hicolor sizes.
icons/about.ico: the About box's own window icon, 32 x 32 in the 16 standard colours: a computer whose
screen shows an information sign beside lines of text, as the box shows facts about the machine.
Run from anywhere; writes beside this script, or into the folder given as its argument (the build checks
that the committed files are what this script writes). Needs only the Python standard library.
"""
import math
import os
import struct
import sys
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 100, 125

# Palette: 0 black, then ramps of each neon colour from dark glow to full brightness.
NEONS = {"cyan": (0, 255, 255), "magenta": (255, 0, 230), "yellow": (255, 250, 40),
         "green": (60, 255, 90), "orange": (255, 140, 0), "blue": (70, 140, 255), "red": (255, 40, 40)}
RAMP = 32
palette = [(0, 0, 0)]
base = {}
for name, (r, g, b) in NEONS.items():
    base[name] = len(palette)
    for i in range(RAMP):
        f = (i + 1) / RAMP
        palette.append((int(r * f), int(g * f), int(b * f)))
palette += [(0, 0, 0)] * (256 - len(palette))


def canvas():
    return [[0.0] * W for _ in range(H)], [[None] * W for _ in range(H)]


def plot(img, x, y, colour, strength):
    level, hue = img
    if 0 <= x < W and 0 <= y < H and strength > level[y][x]:
        level[y][x] = strength
        hue[y][x] = colour


def stroke(img, points, colour, width=1.6, glow=3.5):
    """A polyline with a bright core and a soft glow around it."""
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        steps = max(2, int(math.hypot(x1 - x0, y1 - y0) * 3))
        for s in range(steps + 1):
            t = s / steps
            cx, cy = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for yy in range(int(cy - glow - 1), int(cy + glow + 2)):
                for xx in range(int(cx - glow - 1), int(cx + glow + 2)):
                    d = math.hypot(xx - cx, yy - cy)
                    if d <= width / 2:
                        plot(img, xx, yy, colour, 1.0)
                    elif d <= glow:
                        plot(img, xx, yy, colour, 0.75 * (1 - (d - width / 2) / (glow - width / 2)) ** 2)


def ellipse(cx, cy, rx, ry, a0=0.0, a1=2 * math.pi, n=90):
    return [(cx + rx * math.cos(a0 + (a1 - a0) * i / n), cy + ry * math.sin(a0 + (a1 - a0) * i / n))
            for i in range(n + 1)]


def face(img, hurt):
    stroke(img, ellipse(50, 64, 41, 53), "cyan", 2.2)  # head
    stroke(img, ellipse(50, 64, 45, 57, math.pi * 1.15, math.pi * 1.85, 40), "blue", 1.2, 2.5)  # halo of hair
    stroke(img, [(50, 60), (46, 76), (53, 78)], "green", 1.6)  # nose
    if not hurt:
        for ex in (34, 66):
            stroke(img, ellipse(ex, 48, 7, 9), "magenta", 1.8)
            stroke(img, ellipse(ex + 1, 50, 2, 2.5, n=20), "yellow", 1.6, 2.2)
        stroke(img, [(28, 38), (40, 35)], "orange", 1.4)
        stroke(img, [(60, 35), (72, 38)], "orange", 1.4)
        stroke(img, ellipse(50, 86, 22, 14, math.pi * 0.12, math.pi * 0.88, 50), "yellow", 2.2)  # smile
        stroke(img, [(27, 88), (31, 86)], "magenta", 1.2)
        stroke(img, [(73, 88), (69, 86)], "magenta", 1.2)
    else:
        for ex in (34, 66):  # eyes squeezed shut
            stroke(img, [(ex - 8, 44), (ex + 6, 49), (ex - 8, 54)] if ex < 50 else
                   [(ex + 8, 44), (ex - 6, 49), (ex + 8, 54)], "magenta", 1.8)
        stroke(img, [(27, 34), (41, 40)], "orange", 1.4)
        stroke(img, [(59, 40), (73, 34)], "orange", 1.4)
        stroke(img, ellipse(50, 100, 18, 11, math.pi * 1.1, math.pi * 1.9, 50), "yellow", 2.2)  # frown
        stroke(img, ellipse(50, 96, 8, 6, n=40), "red", 1.4, 2.5)  # open mouth: "ow!"
        stroke(img, [(20, 56), (18, 62), (20, 66), (23, 62), (20, 56)], "blue", 1.2, 2.4)  # tear
        for a in range(0, 360, 45):  # the bump where it hit the edge
            r = math.radians(a)
            stroke(img, [(10 + 3 * math.cos(r), 30 + 3 * math.sin(r)), (10 + 8 * math.cos(r), 30 + 8 * math.sin(r))],
                   "red", 1.2, 2.2)


def write_bmp(path, img):
    level, hue = img
    row = (W + 3) & ~3
    pixels = bytearray()
    for y in range(H - 1, -1, -1):  # bottom-up rows
        for x in range(W):
            if hue[y][x] is None or level[y][x] <= 0.02:
                pixels.append(0)
            else:
                pixels.append(base[hue[y][x]] + min(RAMP - 1, int(level[y][x] * RAMP)))
        pixels += b"\0" * (row - W)
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 0, len(pixels), 3780, 3780, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + pal + pixels)


def write_wave(path, samples, rate):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def ow(rate=22050, seconds=0.5):
    """A falling voiced 'ow': harmonics shaped by formants gliding from /a/ to /u/."""
    out, phase = [], 0.0
    n = int(rate * seconds)
    for i in range(n):
        t = i / n
        pitch = 260 - 110 * t
        f1, f2 = 750 - 400 * t, 1200 - 420 * t
        phase += 2 * math.pi * pitch / rate
        s = 0.0
        for k in range(1, 30):
            f = k * pitch
            gain = 1.0 / (1 + ((f - f1) / 130) ** 2) + 0.6 / (1 + ((f - f2) / 180) ** 2)
            s += gain * math.sin(k * phase) / k ** 0.5
        envelope = min(1.0, i / (0.03 * rate)) * (1 - t) ** 1.5
        out.append(0.35 * s * envelope)
    return out


def ding(rate=22050, seconds=0.2):
    return [0.5 * math.sin(2 * math.pi * 880 * i / rate) * math.exp(-12 * i / rate)
            for i in range(int(rate * seconds))]


def write_png(path, rgb_rows):
    height, width = len(rgb_rows), len(rgb_rows[0])
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rgb_rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(img, size):
    """The face centred on a black square, scaled by area averaging."""
    level, hue = img
    colour = [[(0, 0, 0) if hue[y][x] is None or level[y][x] <= 0.02 else
               palette[base[hue[y][x]] + min(RAMP - 1, int(level[y][x] * RAMP))] for x in range(W)] for y in range(H)]
    side = H  # 125: the square the face sits in
    offset = (side - W) // 2
    rows = []
    for oy in range(size):
        row = []
        for ox in range(size):
            x0, x1 = ox * side / size, (ox + 1) * side / size
            y0, y1 = oy * side / size, (oy + 1) * side / size
            acc, n = [0, 0, 0], 0
            for y in range(int(y0), max(int(y0) + 1, int(y1))):
                for x in range(int(x0), max(int(x0) + 1, int(x1))):
                    sx = x - offset
                    c = colour[y][sx] if 0 <= sx < W and y < H else (0, 0, 0)
                    acc = [a + b for a, b in zip(acc, c)]
                    n += 1
            row.append(tuple(min(255, int(a / n * 1.2)) for a in acc))
        rows.append(row)
    return rows


# The 16 colours of a standard VGA palette.
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
       (0, 255, 255), (255, 255, 255)]
BLACK, NAVY, PURPLE, SILVER, GREY, AQUA, WHITE = 0, 4, 5, 7, 8, 14, 15


def about_icon():
    """32 x 32 colour indices, None where the icon is transparent."""
    px = [[None] * 32 for _ in range(32)]

    def box(x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                px[y][x] = c

    box(1, 1, 30, 23, BLACK)  # the monitor's outline
    box(2, 2, 29, 22, SILVER)  # its case
    box(2, 2, 29, 2, WHITE)
    box(2, 2, 2, 22, WHITE)
    box(3, 22, 29, 22, GREY)
    box(29, 3, 29, 22, GREY)
    box(5, 5, 26, 19, GREY)  # the screen, sunk into the case
    box(6, 6, 26, 19, NAVY)
    box(8, 8, 9, 9, WHITE)  # the information sign
    box(8, 11, 9, 17, WHITE)
    box(7, 11, 7, 11, WHITE)
    box(7, 17, 10, 17, WHITE)
    for y, x1 in ((9, 23), (12, 20), (15, 24)):  # lines of facts
        box(13, y, x1, y, AQUA)
    box(13, 18, 17, 18, PURPLE)  # the program's name, in the box's purple
    box(12, 24, 19, 26, BLACK)  # the stand
    box(13, 24, 18, 25, GREY)
    box(7, 27, 24, 30, BLACK)  # its foot
    box(8, 27, 23, 29, SILVER)
    box(8, 27, 23, 27, WHITE)
    return px


def write_ico_4bit(path, px):
    """One 32 x 32 image of 16 colours with its transparency mask, as Windows 3.x icons are stored."""
    side = len(px)
    colours = bytearray()
    mask = bytearray()
    for y in range(side - 1, -1, -1):  # bottom-up rows
        row = [c if c is not None else 0 for c in px[y]]
        colours += bytes((row[x] << 4) | row[x + 1] for x in range(0, side, 2))
        bits = 0
        for x in range(side):
            bits = bits << 1 | (1 if px[y][x] is None else 0)
        mask += bits.to_bytes(side // 8, "big")
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in VGA)
    image = struct.pack("<IiiHHIIiiII", 40, side, 2 * side, 1, 4, 0, len(colours) + len(mask), 0, 0, 16, 0)
    image += palette + bytes(colours) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", side, side, 16, 0, 1, 4, len(image), 22)
    with open(path, "wb") as f:
        f.write(directory + image)


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else HERE
    for folder in ("pictures", "icons", "sounds"):
        os.makedirs(os.path.join(out, folder), exist_ok=True)
    for name, hurt in (("face.bmp", False), ("face-hurt.bmp", True)):
        img = canvas()
        face(img, hurt)
        write_bmp(os.path.join(out, "pictures", name), img)
    happy = canvas()
    face(happy, False)
    for size in (32, 48, 64, 128, 256):
        write_png(os.path.join(out, "icons", f"vemosss-{size}.png"), icon(happy, size))
    write_ico_4bit(os.path.join(out, "icons", "about.ico"), about_icon())
    write_wave(os.path.join(out, "sounds", "ow!.wav"), ow(), 22050)
    write_wave(os.path.join(out, "sounds", "default.wav"), ding(), 22050)
