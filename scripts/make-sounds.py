#!/usr/bin/env python3
"""Synthesises the game's sound effects into content/sounds/ as OGG Vorbis
(mono, 44100 Hz): the sleigh bells, the truck's engine, the wind of flight
the footsteps in the snow and the snow thrown up off the road (loops), and
the click, the coin's chime, the door knock, the child's cheer and a vehicle
hitting a wall (played once). The music is made by
scripts/make-music.py.

A developer runs it by hand after changing a sound, and commits the files;
the build and CI use only the committed files. Standard library only, plus
oggenc from vorbis-tools (Debian 12: apt-get install vorbis-tools). The
noise comes from seeded generators, so a run makes the same sounds again.

Loops are built on a circle: whatever rings past the end of a loop is added
back at its start, so the end runs into the start without a seam. The
engine's loop is the idle, one second of 40 firings; the game raises its
pitch with the truck's speed and throttle by resampling it.
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

RATE = 44100
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'content', 'sounds')
TAU = 2 * math.pi


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix(into, sound, at, gain=1.0, circular=False):
    """Adds `sound` into `into` from second `at`; a circular buffer wraps."""
    start = int(round(at * RATE))
    n = len(into)
    for i, s in enumerate(sound):
        j = start + i
        if circular:
            into[j % n] += s * gain
        elif j < n:
            into[j] += s * gain


def damped(freq, tau, seconds, phase=0.0):
    return [math.sin(TAU * freq * i / RATE + phase) * math.exp(-i / RATE / tau) for i in range(int(seconds * RATE))]


class Resonator:
    """A two-pole band-pass filter (a formant, a body's ring)."""

    def __init__(self, freq, bandwidth):
        self.y1 = self.y2 = 0.0
        self.set(freq, bandwidth)

    def set(self, freq, bandwidth):
        r = math.exp(-math.pi * bandwidth / RATE)
        self.a1, self.a2 = 2 * r * math.cos(TAU * freq / RATE), -r * r
        self.gain = 1 - r

    def __call__(self, x):
        y = self.gain * x + self.a1 * self.y1 + self.a2 * self.y2
        self.y2, self.y1 = self.y1, y
        return y


def normalise(samples, peak_db=None, rms_db=None):
    peak = max(1e-9, max(abs(s) for s in samples))
    rms = max(1e-9, math.sqrt(sum(s * s for s in samples) / len(samples)))
    gain = 10 ** (peak_db / 20) / peak if peak_db is not None else 1.0
    if rms_db is not None:
        gain = min(10 ** (rms_db / 20) / rms, 10 ** (-1 / 20) / peak)
    return [s * gain for s in samples]


def fade(samples, inn=0.002, out=0.01):
    n = len(samples)
    for i in range(min(n, int(inn * RATE))):
        samples[i] *= i / (inn * RATE)
    k = int(out * RATE)
    for i in range(min(n, k)):
        samples[n - 1 - i] *= i / k
    return samples


# --- Loops ----------------------------------------------------------------

def sleigh_bells(rng):
    """A trot of sleigh bells: two seconds, eight shakes with the accent on
    the first of each pair. A shake is a dozen small bells struck within a
    few milliseconds, and the rattle of their pellets."""
    loop = silence(2.0)
    for k in range(8):
        at = k * 0.25 + rng.uniform(-0.006, 0.006)
        accent = 1.0 if k % 2 == 0 else 0.7
        for _ in range(12):
            f = rng.uniform(1900, 3400)
            tau = rng.uniform(0.05, 0.13)
            bell = [0.0] * int(0.45 * RATE)
            for ratio, amp in ((1, 1.0), (2.03, 0.45), (2.94, 0.3), (4.17, 0.18)):
                phase = rng.uniform(0, TAU)
                for i in range(len(bell)):
                    bell[i] += amp * math.sin(TAU * f * ratio * i / RATE + phase) * math.exp(-i / RATE / (tau / ratio ** 0.5))
            mix(loop, bell, at + rng.uniform(0, 0.018), accent * rng.uniform(0.5, 1.0), circular=True)
        rattle = [rng.uniform(-1, 1) * math.exp(-i / RATE / 0.025) for i in range(int(0.12 * RATE))]
        prev = 0.0
        for i in range(len(rattle)):  # a crude high-pass: the pellets hiss, they do not thump
            rattle[i], prev = rattle[i] - prev, rattle[i]
        mix(loop, rattle, at, 0.5 * accent, circular=True)
    return normalise(loop, rms_db=-19)


def truck_engine(rng):
    """A diesel at idle: 40 firings a second, each a knock that rings the
    block, under the firing tone and its harmonics, with some intake noise.
    One second makes a loop of exactly 40 firings."""
    seconds, firing = 1.0, 40
    n = int(seconds * RATE)
    loop = [0.0] * n
    body = [(95, 0.030, 1.0), (210, 0.018, 0.6), (520, 0.007, 0.35), (1300, 0.003, 0.15)]
    for k in range(firing):
        at = k / firing
        strength = rng.uniform(0.8, 1.15) * (1.0 if k % 2 == 0 else 0.9)
        for f, tau, amp in body:
            mix(loop, damped(f * rng.uniform(0.97, 1.03), tau, 0.12), at, strength * amp, circular=True)
    for i in range(n):
        t = i / RATE
        loop[i] += 0.5 * math.sin(TAU * firing * t) + 0.25 * math.sin(TAU * 2 * firing * t + 0.7) \
            + 0.12 * math.sin(TAU * 0.5 * firing * t + 1.3)
    # Intake noise, band-passed, pulsing with the firings.
    hiss = Resonator(700, 500)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    for lap in range(2):  # a second pass over the circle lets the filter settle into the loop
        for i in range(n):
            v = hiss(noise[i])
            if lap == 1:
                loop[i] += 1.6 * v * (0.6 + 0.4 * math.cos(TAU * firing * i / RATE))
    return normalise(loop, rms_db=-18)


def wind(rng):
    """Wind past a flyer: noise through a slowly wandering band-pass, over a
    low rush, rising and falling in gusts; six seconds."""
    seconds = 6.0
    n = int(seconds * RATE)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    whistle = Resonator(600, 220)
    rush = Resonator(180, 260)
    out = [0.0] * n
    for lap in range(2):
        for i in range(n):
            t = i / RATE
            # Periodic over the loop, so the second lap ends where it began.
            wander = 0.5 + 0.3 * math.sin(TAU * t / seconds) + 0.2 * math.sin(TAU * 2 * t / seconds + 1.1)
            if i % 64 == 0:
                whistle.set(420 + 520 * wander, 160 + 120 * wander)
            w = whistle(noise[i])
            r = rush(noise[i])
            gust = 0.55 + 0.45 * (0.5 + 0.5 * math.sin(TAU * 3 * t / seconds + 0.4)) * wander
            if lap == 1:
                out[i] = gust * (2.2 * w + 2.8 * r)
    return normalise(out, rms_db=-21)


def snow_steps(rng):
    """Two steps in deep snow, one second: each a soft thud and the crunch of
    many small grains packing under the boot."""
    loop = silence(1.0)
    for k, at in enumerate((0.0, 0.5)):
        thud = damped(70 + 12 * k, 0.03, 0.15)
        mix(loop, thud, at, 0.45, circular=True)
        length = 0.22 + 0.03 * k
        for _ in range(140):
            u = rng.random()
            t = at + length * u ** 0.8
            density = math.sin(math.pi * u)  # the crunch swells and settles
            grain_f = rng.uniform(900, 4200)
            res = Resonator(grain_f, grain_f * 0.6)
            grain = [res(rng.uniform(-1, 1) * math.exp(-i / RATE / 0.0025)) for i in range(int(0.012 * RATE))]
            mix(loop, grain, t, density * rng.uniform(0.4, 1.0) * 6, circular=True)
    return normalise(loop, rms_db=-22)


def snow_plough(rng):
    """Deep snow thrown up by runners off the road: a broad hiss with a low
    churn under it, swelling a little four times a second; one second."""
    n = RATE
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    hiss = Resonator(2600, 2400)
    churn = Resonator(260, 220)
    out = [0.0] * n
    for lap in range(2):
        for i in range(n):
            t = i / RATE
            h = hiss(noise[i])
            c = churn(noise[i])
            swell = 0.75 + 0.25 * math.sin(TAU * 4 * t)  # four to the second: the loop has no seam
            if lap == 1:
                out[i] = swell * (1.6 * h + 2.4 * c)
    return normalise(out, rms_db=-20)


# --- Played once --------------------------------------------------------------

def click(rng):
    """A soft, short tick of a button."""
    s = damped(1850, 0.012, 0.06)
    mix(s, damped(3700, 0.006, 0.03), 0, 0.35)
    mix(s, [rng.uniform(-1, 1) * math.exp(-i / RATE / 0.0008) for i in range(200)], 0, 0.3)
    return fade(normalise(s, peak_db=-8))


def coin_chime(rng):
    """The coin taken: two bright bell notes, B5 then E6."""
    out = silence(0.7)
    for at, f, g in ((0.0, 987.77, 0.8), (0.075, 1318.51, 1.0)):
        tone = [0.0] * int(0.6 * RATE)
        for ratio, amp, tau in ((1, 1.0, 0.22), (2, 0.35, 0.12), (3, 0.15, 0.06), (4.2, 0.08, 0.03)):
            for i in range(len(tone)):
                tone[i] += amp * math.sin(TAU * f * ratio * i / RATE) * math.exp(-i / RATE / tau)
        mix(out, tone, at, g)
    return fade(normalise(out, peak_db=-5), out=0.05)


def door_knock(rng):
    """Three knocks on a wooden door."""
    out = silence(0.9)
    for at, g in ((0.0, 1.0), (0.17, 0.8), (0.34, 0.95)):
        knock = [0.0] * int(0.25 * RATE)
        for f, tau, amp in ((140, 0.05, 1.0), (310, 0.028, 0.7), (760, 0.012, 0.45), (1900, 0.004, 0.2)):
            ring = damped(f * rng.uniform(0.98, 1.02), tau, 0.25)
            for i in range(len(knock)):
                knock[i] += amp * ring[i]
        for i in range(int(0.004 * RATE)):
            knock[i] += rng.uniform(-1, 1) * 0.6 * (1 - i / (0.004 * RATE))
        mix(out, knock, at + rng.uniform(-0.005, 0.005), g)
    return fade(normalise(out, peak_db=-4), out=0.05)


def child_cheer(rng, lead_in=1.0):
    """Children cheering "yay!": three voices, each a pulse train through the
    formants of "ah" sliding to "ay", the pitch leaping up and wavering. It
    starts after `lead_in` seconds of quiet, so that, started with the door
    knock, it follows the knock."""
    length = 1.3
    out = silence(lead_in + length + 0.1)
    for v in range(3):
        f0_base = rng.uniform(300, 360)
        start = lead_in + v * rng.uniform(0.02, 0.06)
        formants = [Resonator(900, 110), Resonator(1500, 140), Resonator(3100, 220)]
        breath = Resonator(2500, 1800)
        phase = 0.0
        voice = [0.0] * int(length * RATE)
        for i in range(len(voice)):
            t = i / RATE
            rise = min(1.0, t / 0.22)
            f0 = f0_base * (1 + 0.55 * (1 - (1 - rise) ** 2)) * (1 + 0.035 * math.sin(TAU * 6.2 * t + v))
            f0 *= 1 - 0.12 * max(0.0, t - 0.9) / 0.4  # the end of the shout falls
            phase += f0 / RATE
            if phase >= 1:
                phase -= 1
            pulse = 1 - 2 * phase  # a sawtooth: the glottis' buzz
            glide = min(1.0, max(0.0, (t - 0.15) / 0.6))  # "ah" towards "ay"
            if i % 32 == 0:
                formants[0].set(950 - 350 * glide, 120)
                formants[1].set(1450 + 900 * glide, 150)
                formants[2].set(3100 + 200 * glide, 240)
            env = min(1.0, t / 0.05) * (1.0 if t < 0.85 else max(0.0, 1 - (t - 0.85) / 0.45))
            x = pulse + 0.25 * breath(rng.uniform(-1, 1))
            voice[i] = env * (formants[0](x) * 1.0 + formants[1](x) * 0.8 + formants[2](x) * 0.35)
        mix(out, voice, start, rng.uniform(0.8, 1.0))
    return fade(normalise(out, peak_db=-5), out=0.08)


def wall_thud(rng):
    """A vehicle hitting a wall: a low, dull knock of wood and packed snow,
    with a short scrape after it."""
    s = damped(62, 0.07, 0.45)
    mix(s, damped(118, 0.04, 0.25), 0, 0.6)
    mix(s, [rng.uniform(-1, 1) * math.exp(-i / RATE / 0.004) for i in range(int(0.05 * RATE))], 0, 0.5)
    scrape = Resonator(1400, 1200)
    mix(s, [scrape(rng.uniform(-1, 1)) * 2.5 * math.exp(-i / RATE / 0.08) for i in range(int(0.3 * RATE))], 0.03, 0.35)
    return fade(normalise(s, peak_db=-4))


SOUNDS = [('SledgeBells', sleigh_bells), ('TruckEngine', truck_engine), ('Wind', wind),
          ('SnowSteps', snow_steps), ('Click', click), ('CoinChime', coin_chime),
          ('DoorKnock', door_knock), ('ChildCheer', child_cheer), ('SnowPlough', snow_plough),
          ('WallThud', wall_thud)]


def serial(name):
    """A fixed stream serial number, so that an unchanged sound encodes to the same bytes."""
    return zlib.crc32(name.encode()) & 0x7FFFFFFF


def write_wav(path, samples):
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b''.join(struct.pack('<h', int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples))


def main():
    if not shutil.which('oggenc'):
        sys.exit('make-sounds: oggenc is missing (apt-get install vorbis-tools)')
    wanted = set(sys.argv[1:])
    with tempfile.TemporaryDirectory() as work:
        for seed, (name, make) in enumerate(SOUNDS):
            if wanted and name not in wanted:
                continue
            samples = make(random.Random(1000 + seed))
            wav = os.path.join(work, name + '.wav')
            write_wav(wav, samples)
            out = os.path.join(OUT, name + '.ogg')
            subprocess.run(['oggenc', '-Q', '-q', '6', '--serial', str(serial(name)), '-o', out, wav], check=True)
            print(f'content/sounds/{name}.ogg: {len(samples) / RATE:.2f} s, {os.path.getsize(out) // 1024} KB')
    return 0


if __name__ == '__main__':
    sys.exit(main())
