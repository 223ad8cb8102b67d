#!/usr/bin/env python3
"""Synthesises the game's sounds into content/sounds/ (WAV, 16-bit mono,
11025 Hz): the click, the menu music, the level music of each mode and the
sledge bells. Run it again after changing a tune; the files are committed."""
import math
import os
import struct
import wave

RATE = 11025
OUT = os.path.join(os.path.dirname(__file__), '..', 'content', 'sounds')

NOTES = {'C4': 261.63, 'D4': 293.66, 'E4': 329.63, 'F4': 349.23, 'G4': 392.00, 'A4': 440.00, 'B4': 493.88,
         'C5': 523.25, 'D5': 587.33, 'E5': 659.25, 'G5': 783.99, 'R': 0}


def bell(freq, seconds, volume=0.5):
    """A bell-like tone: a few harmonics under a quick decay."""
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        env = math.exp(-4.0 * t) * min(1.0, t * 200)
        v = 0
        if freq:
            v = (math.sin(2 * math.pi * freq * t) + 0.4 * math.sin(2 * math.pi * 2 * freq * t)
                 + 0.2 * math.sin(2 * math.pi * 3.01 * freq * t))
        out.append(v * env * volume / 1.6)
    return out


def tune(notes, beat, volume=0.5):
    samples = []
    for name, beats in notes:
        samples += bell(NOTES[name], beats * beat, volume)
    return samples


def write(name, samples):
    with wave.open(os.path.join(OUT, name + '.wav'), 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b''.join(struct.pack('<h', int(max(-1, min(1, s)) * 32000)) for s in samples))


# A traditional carol's refrain (Jingle Bells, 1857), and variations of it.
REFRAIN = [('E4', 1), ('E4', 1), ('E4', 2), ('E4', 1), ('E4', 1), ('E4', 2), ('E4', 1), ('G4', 1), ('C4', 1.5),
           ('D4', 0.5), ('E4', 4)]
os.makedirs(OUT, exist_ok=True)
write('Click', bell(1320, 0.08, 0.6))
write('MenuMusic', tune(REFRAIN, 0.3))
write('SledgeLevelMusic', tune([(n.replace('4', '5') if n != 'R' else n, b) for n, b in REFRAIN], 0.25, 0.35))
write('RacingLevelMusic', tune(REFRAIN, 0.18, 0.35))
write('TruckLevelMusic', tune([('C4', 2), ('G4', 2), ('A4', 2), ('E4', 2), ('F4', 2), ('C4', 2), ('F4', 2), ('G4', 2)], 0.3, 0.35))
write('SledgeBells', [s * 0.5 for s in tune([('G5', 0.5), ('E5', 0.5)] * 4, 0.2, 0.3)])
