#!/usr/bin/env python3
"""An oracle for the theme's colour operations, written in double precision
from the published formulas: the IEC 61966-2-1 transfer, Björn Ottosson's
OKLab matrices and WCAG 2's relative luminance and contrast ratio.

Usage: colour_oracle.py PROBE
Sends 10,000 random pairs of colours to the probe and checks its answers:
OKLab within 1e-4, round trips and the ends of a mix within one step per
channel, luminance within 1e-5 and contrast within 1e-4 of the ratio.
"""

import random
import subprocess
import sys

COUNT = 10_000


def decode(v):
    c = v / 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def oklab(rgb):
    r, g, b = (decode(v) for v in rgb)
    l = 0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b
    m = 0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b
    s = 0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b
    l, m, s = (x ** (1 / 3) for x in (l, m, s))
    return (0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s)


def luminance(rgb):
    r, g, b = (decode(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    hi, lo = max(a, b), min(a, b)
    return (hi + 0.05) / (lo + 0.05)


def channels(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def within_a_step(got, want):
    return all(abs(g - w) <= 1 for g, w in zip(channels(got), want))


def main():
    probe = sys.argv[1]
    rng = random.Random(201)
    pairs = [tuple(tuple(rng.randrange(256) for _ in range(3)) for _ in range(2)) for _ in range(COUNT)]
    # The extremes and the greys besides the random colours.
    pairs += [((v, v, v), (255 - v, 255 - v, 255 - v)) for v in range(256)]
    text = "".join("%02x%02x%02x %02x%02x%02x\n" % (x + y) for x, y in pairs)
    answer = subprocess.run([probe], input=text, capture_output=True, text=True, check=True).stdout.splitlines()
    assert len(answer) == len(pairs), f"{len(answer)} answers to {len(pairs)} pairs"

    faults = []
    for (x, y), line in zip(pairs, answer):
        fields = line.split()
        lab = [float(v) for v in fields[0:3]]
        round_trip, mix0, mix1 = fields[3:6]
        lum_x, lum_y, ratio = (float(v) for v in fields[6:9])
        want_lab = oklab(x)
        if any(abs(g - w) > 1e-4 for g, w in zip(lab, want_lab)):
            faults.append(f"oklab of {x}: {lab}, want {want_lab}")
        if not within_a_step(round_trip, x):
            faults.append(f"round trip of {x}: {round_trip}")
        if not within_a_step(mix0, x):
            faults.append(f"mix at 0 of {x}, {y}: {mix0}")
        if not within_a_step(mix1, y):
            faults.append(f"mix at 1 of {x}, {y}: {mix1}")
        if abs(lum_x - luminance(x)) > 1e-5 or abs(lum_y - luminance(y)) > 1e-5:
            faults.append(f"luminance of {x}, {y}: {lum_x}, {lum_y}")
        want_ratio = contrast(luminance(x), luminance(y))
        if abs(ratio - want_ratio) > 1e-4 * want_ratio:
            faults.append(f"contrast of {x}, {y}: {ratio}, want {want_ratio}")

    # WCAG's reference pair: #767676 on white reads 4.54:1.
    reference = round(contrast(luminance((0x76,) * 3), 1.0), 2)
    if reference != 4.54:
        faults.append(f"the oracle itself gives #767676 on white {reference}:1")

    for fault in faults[:20]:
        print(fault)
    print(f"{len(pairs)} pairs, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
