"""The hit sound: a short wooden "bonk".

A sine whose pitch drops quickly (the body of the thump), a quieter partial
an octave and a fifth up for the knock, and a very short filtered noise burst
for the contact. Everything decays exponentially; a few samples of fade-in
and a cosine fade-out keep both ends silent. Peak is set to -3 dBFS so a few
overlapping hits stay clean.
"""
import math
import struct
import wave

RATE = 44100
LENGTH = 0.15          # seconds
PEAK_DB = -3.0


def samples():
    n = int(RATE * LENGTH)
    out = []
    phase1 = phase2 = 0.0
    seed = 2024
    lp = 0.0
    for i in range(n):
        t = i / RATE
        f = 150.0 + 330.0 * math.exp(-t / 0.018)        # 480 Hz falling to 150 Hz
        phase1 += 2 * math.pi * f / RATE
        phase2 += 2 * math.pi * f * 2.9 / RATE
        body = math.sin(phase1) * math.exp(-t / 0.045)
        knock = 0.35 * math.sin(phase2) * math.exp(-t / 0.012)
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        white = seed / 0x3FFFFFFF - 1.0
        lp += 0.35 * (white - lp)                        # soften the hiss
        click = 0.5 * lp * math.exp(-t / 0.0025)
        out.append(body + knock + click)
    fade_in = 24
    fade_out = int(RATE * 0.02)
    for i in range(fade_in):
        out[i] *= i / fade_in
    for k in range(fade_out):
        out[n - 1 - k] *= 0.5 - 0.5 * math.cos(math.pi * k / fade_out)
    peak = max(abs(v) for v in out)
    gain = 10 ** (PEAK_DB / 20) * 32767 / peak
    return [int(round(v * gain)) for v in out]


def write(path):
    data = samples()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(data), *data))
    print("wrote", path.rsplit("/", 1)[-1])
