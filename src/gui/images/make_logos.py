#!/usr/bin/env python3
"""Draws the front end's two logos: a drop of river water over a river bed, with and
without the product name. Run once by hand; the PNG files are kept beside it."""
import math
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
WATER = (28, 96, 168, 255)
BED = (166, 124, 82, 255)
FOAM = (255, 255, 255, 255)
TEXT = (30, 45, 70, 255)
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SUPERSAMPLE = 2


def drop_outline(cx, top, width, height, steps=400):
    """A drop: a circle below, meeting in a point above."""
    r = width / 2
    cy = top + height - r
    points = []
    for i in range(steps + 1):
        a = math.pi * i / steps  # lower half-circle, right to left
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    for i in range(steps + 1):  # left flank up to the tip, then down the right flank
        t = i / steps
        points.append((cx - r * (1 - t) ** 1.5, cy - (cy - top) * t))
    for i in range(steps + 1):
        t = 1 - i / steps
        points.append((cx + r * (1 - t) ** 1.5, cy - (cy - top) * t))
    return points


def draw_drop(draw, cx, top, width, height):
    draw.polygon(drop_outline(cx, top, width, height), fill=WATER)
    r = width / 2
    cy = top + height - r
    # river bed: a band across the lower part of the drop, clipped by a mask later
    stroke = max(4, int(width * 0.045))
    for k, level in enumerate((-0.15, 0.12, 0.39)):
        y0 = cy + level * r
        amp = r * 0.08
        wave = [(cx - r + x, y0 + amp * math.sin(2 * math.pi * x / (r * 0.9) + k))
                for x in range(0, int(2 * r) + 1, 4)]
        draw.line(wave, fill=FOAM, width=stroke, joint="curve")
    return cx, cy, r


def make(width, height, with_text):
    W, H = width * SUPERSAMPLE, height * SUPERSAMPLE
    image = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    drop_h = H * (0.72 if with_text else 0.98)
    drop_w = drop_h * 0.78
    cx = W / 2
    top = H * 0.01
    mask = Image.new("L", (W, H), 0)
    ImageDraw.Draw(mask).polygon(drop_outline(cx, top, drop_w, drop_h), fill=255)
    layer = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    _, cy, r = draw_drop(d, cx, top, drop_w, drop_h)
    d.rectangle([0, cy + 0.62 * r, W, H], fill=BED)
    image.paste(layer, (0, 0), mask)
    if with_text:
        font = ImageFont.truetype(FONT, int(H * 0.2))
        d = ImageDraw.Draw(image)
        box = d.textbbox((0, 0), "TORREX", font=font)
        d.text(((W - (box[2] - box[0])) / 2 - box[0], H * 0.76 - box[1]), "TORREX", font=font, fill=TEXT)
    return image.resize((width, height), Image.LANCZOS)


if __name__ == "__main__":
    make(1000, 1155, False).save(os.path.join(HERE, "logos", "logo_notext.png"), optimize=True)
    make(1000, 875, True).save(os.path.join(HERE, "logos", "logo.png"), optimize=True)
