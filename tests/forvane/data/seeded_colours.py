#!/usr/bin/env python3
"""Writes seeded_colours.tsv: the numbers that the seeded colour records draw,
transcribed here from the draw rules alone (a generator of our own, plain
float arithmetic), so that the C++ code is checked against a second reading
of the rules rather than against itself.

Rows (tab-separated):
  stops   seed  count  position_spread  position:colour_index,...
  spread  seed  count  hue_spread  saturation_spread  value_spread
          base_h  base_s  base_v  h,s,v;h,s,v;...
  pair    seed  kind  first_hue  second_hue   (-1 for white or black)

The spread rows give each colour's hue, saturation and value before the
conversion to red, green and blue, which the test does with the core's
integer conversion.

Run it again only to change the cases:
    python3 tests/forvane/data/seeded_colours.py > tests/forvane/data/seeded_colours.tsv
"""
import math

MODULUS = 2147483647


class MinStd:
    def __init__(self, seed):
        self.state = seed % MODULUS or 1

    def uniform(self):
        while True:
            self.state = self.state * 48271 % MODULUS
            u = (self.state - 1) / 2147483646.0
            if u < 1.0:
                return u


class MersenneTwister:
    def __init__(self, seed):
        self.mt = [0] * 624
        self.mt[0] = seed & 0xFFFFFFFF
        for i in range(1, 624):
            prev = self.mt[i - 1]
            self.mt[i] = (1812433253 * (prev ^ (prev >> 30)) + i) & 0xFFFFFFFF
        self.index = 624

    def next(self):
        if self.index >= 624:
            for i in range(624):
                y = (self.mt[i] & 0x80000000) | (self.mt[(i + 1) % 624] & 0x7FFFFFFF)
                v = self.mt[(i + 397) % 624] ^ (y >> 1)
                if y & 1:
                    v ^= 0x9908B0DF
                self.mt[i] = v
            self.index = 0
        y = self.mt[self.index]
        self.index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        y ^= y >> 18
        return y

    def canonical(self):
        low = self.next()
        high = self.next()
        return min((low + high * 4294967296) / 2.0**64, math.nextafter(1.0, 0.0))

    def kind(self):
        while True:
            bits = self.next() & 3
            if bits != 3:
                return bits


def trunc(x):
    return int(math.trunc(x))


def spread_level(spread, u, level):
    centred = trunc((1.0 - spread) * (level - 32768.0)) + 32768
    jittered = trunc(spread * (u - 0.5) * 65536.0 + centred) & 0xFFFFFFFF
    return 65536 if jittered >= 65536 else jittered


def spread_rows():
    # Base colours given by their hue, saturation and value: pure red and
    # black, which the test converts back to check them.
    cases = [
        (42, 6, 0.5, 0.25, 0.0, (65536, 65536, 65536)),
        (7, 10, 1.0, 0.9, 0.6, (65536, 65536, 65536)),
        (4000000000, 5, 0.2, 0.5, 1.0, (0, 0, 0)),
        (MODULUS, 3, 0.75, 0.0, 0.3, (65536, 65536, 65536)),
    ]
    for seed, count, hs, ss, vs, (h, s, v) in cases:
        rng = MinStd(seed)
        out = []
        for _ in range(count):
            nh = trunc(hs * (rng.uniform() - 0.5) * 65536.0 + h) & 0xFFFFFFFF
            if nh >= 65537:
                nh %= 65537
            ns = spread_level(ss, rng.uniform(), s)
            nv = spread_level(vs, rng.uniform(), v)
            out.append("%d,%d,%d" % (nh, ns, nv))
        print("spread\t%d\t%d\t%r\t%r\t%r\t%d\t%d\t%d\t%s" % (seed, count, hs, ss, vs, h, s, v, ";".join(out)))


def stop_rows():
    cases = [(1, 1, 0.0), (5, 3, 0.0), (99, 4, 1.0), (123456, 8, 0.35), (0, 5, 0.6), (MODULUS, 5, 0.6),
             (3000000000, 12, 0.9)]
    for seed, count, spread in cases:
        rng = MinStd(seed)
        step = 1.0 if count == 1 else 1.0 / (count - 1)
        stops = {}
        for i in range(count):
            base = (1.0 - spread) * (i * step - 0.5) + 0.5
            u = rng.uniform()
            position = max(min(spread * (u - 0.5) + base, 1.0), 0.0)
            stops.setdefault(position, i)
        text = ",".join("%r:%d" % (p, stops[p]) for p in sorted(stops))
        print("stops\t%d\t%d\t%r\t%s" % (seed, count, spread, text))


def pair_rows():
    for seed in [0, 1, 2, 3, 5, 8, 13, 21, 5489, 123456789, 4294967295]:
        mt = MersenneTwister(seed)
        kind = mt.kind()
        if kind == 2:
            row = (kind, trunc(mt.canonical() * 65536.0), -1)
        elif kind == 1:
            row = (kind, -1, trunc(mt.canonical() * 65536.0))
        else:
            p = mt.canonical()
            q = p + 0.3 + 0.4 * mt.canonical()
            if q > 1.0:
                q -= 1.0
            elif q < 0.0:
                q += 1.0
            row = (kind, trunc(p * 65536.0), trunc(q * 65536.0))
        print("pair\t%d\t%d\t%d\t%d" % ((seed,) + row))


if __name__ == "__main__":
    stop_rows()
    spread_rows()
    pair_rows()
