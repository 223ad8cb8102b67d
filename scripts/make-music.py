#!/usr/bin/env python3
"""Makes the game's music: our own arrangements of public-domain carols,
written as General MIDI files from the note lists below (standard library
only), then rendered with FluidSynth and a General MIDI sound font and
encoded as OGG Vorbis.

    content/sounds/midi/NAME.mid    the arrangements (one pass of each piece)
    content/sounds/music/NAME.ogg   what the game plays: the menu and level
                                    loops, the win and fail stings, the pickup
                                    fanfare

A developer runs it by hand after changing a tune, and commits both folders;
the build and CI use only the committed files. `--midi-only` writes the MIDI
files and stops, for a machine without the tools.

Needs (Debian 12): fluidsynth, fluid-soundfont-gm (FluidR3_GM, MIT licence,
see content/sounds/LICENSES.md), vorbis-tools (oggenc):

    apt-get install fluidsynth fluid-soundfont-gm vorbis-tools

A loop is seamless: the piece is rendered three times over without a break
and the middle pass is kept, so its start already carries the reverb and the
held notes of the pass before it. The synthesiser places notes to the
millisecond, so two passes differ by a few samples; the first 0.1 s of the
kept pass is therefore faded in from the start of the pass after it, which
is what really follows its last sample. The chorus effect is off.
"""
import argparse
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
MIDI_DIR = os.path.join(ROOT, 'content', 'sounds', 'midi')
MUSIC_DIR = os.path.join(ROOT, 'content', 'sounds', 'music')
SOUND_FONT = '/usr/share/sounds/sf2/FluidR3_GM.sf2'
RATE = 44100
SEAM_SECONDS = 0.1
TICKS = 480  # per quarter note

# General MIDI programs (0-based) and drum keys used here.
CELESTA, GLOCKENSPIEL, MUSIC_BOX, TUBULAR_BELLS = 8, 9, 10, 14
PIANO, HARP, STRINGS, SLOW_STRINGS, PIZZICATO, CONTRABASS = 0, 46, 48, 49, 45, 43
TRUMPET, TROMBONE, TUBA, MUTED_TRUMPET, HORN, BRASS = 56, 57, 58, 59, 60, 61
FLUTE, PICCOLO, CLARINET, OBOE, CHOIR, ACOUSTIC_BASS, TIMPANI = 73, 72, 71, 68, 52, 32, 47
KICK, SNARE, HAT, CRASH, TAMBOURINE, TRIANGLE, JINGLE = 36, 38, 42, 49, 54, 81, 83

NOTE_INDEX = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def pitch(name):
    """'F#4' -> 66 (middle C is C4 = 60)."""
    step = NOTE_INDEX[name[0]]
    i = 1
    while i < len(name) and name[i] in '#b':
        step += 1 if name[i] == '#' else -1
        i += 1
    return 12 * (int(name[i:]) + 1) + step


def melody(text, meter, pickup=False):
    """Parses 'D5/1.5 C5/.5 B4 A4 | ...': notes with lengths in beats (1 if
    none given), R for a rest, | between bars. Every bar must fill the meter,
    which catches a slip in a transcription. Gives [(pitch or None, beats)]."""
    notes = []
    for n, bar in enumerate(text.split('|')):
        if not bar.split():
            continue
        total = 0.0
        for token in bar.split():
            name, _, length = token.partition('/')
            beats = float(length) if length else 1.0
            notes.append((None if name == 'R' else pitch(name), beats))
            total += beats
        if abs(total - meter) > 1e-6 and not (pickup and n == 0):
            raise ValueError(f'bar {n + 1} holds {total} beats, not {meter}: {bar.strip()}')
    return notes


CHORDS = {'': [0, 4, 7], 'm': [0, 3, 7], '7': [0, 4, 7, 10], 'm7': [0, 3, 7, 10], 'maj7': [0, 4, 7, 11],
          '6': [0, 4, 7, 9], 'sus4': [0, 5, 7], 'dim': [0, 3, 6]}


def chord(symbol):
    """'D7' -> (root pitch class, [pitch classes])."""
    root = NOTE_INDEX[symbol[0]]
    i = 1
    if i < len(symbol) and symbol[i] in '#b':
        root += 1 if symbol[i] == '#' else -1
        i += 1
    return root % 12, [(root + s) % 12 for s in CHORDS[symbol[i:]]]


def harmony(text, meter):
    """'G | D7 | Am D7 | C:1 D7:2 |': one or more chords a bar; a chord with
    ':beats' lasts that long, the others share the rest of the bar equally.
    Gives [(start beat, beats, symbol)]."""
    out, at = [], 0.0
    for bar in text.split('|'):
        tokens = [t.partition(':') for t in bar.split()]
        if not tokens:
            continue
        fixed = sum(float(b) for _, _, b in tokens if b)
        free = sum(1 for _, _, b in tokens if not b)
        if fixed > meter + 1e-6 or (free == 0 and abs(fixed - meter) > 1e-6):
            raise ValueError(f'the chords of a bar do not fill {meter} beats: {bar.strip()}')
        for symbol, _, b in tokens:
            beats = float(b) if b else (meter - fixed) / free
            out.append((at, beats, symbol))
            at += beats
    return out


def near(pc, centre):
    """The pitch of class `pc` nearest to `centre`."""
    p = centre - ((centre - pc) % 12)
    return p + 12 if centre - p > 6 else p


def voicing(symbol, centre):
    _, pcs = chord(symbol)
    return sorted(near(pc, centre) for pc in pcs)


class Part:
    """One instrument on one MIDI channel: notes as (start beat, beats, pitch, velocity)."""

    def __init__(self, name, program, channel, volume=100, pan=64, reverb=40):
        self.name, self.program, self.channel = name, program, channel
        self.volume, self.pan, self.reverb = volume, pan, reverb
        self.notes = []

    def add(self, start, beats, key, velocity):
        self.notes.append((start, beats, key, velocity))

    def line(self, notes, start=0.0, velocity=90, shift=0, legato=0.92):
        at = start
        for key, beats in notes:
            if key is not None:
                self.add(at, beats * legato, key + shift, velocity)
            at += beats
        return at


# Accompaniment figures, made from a piece's chords.
def bass_two_feel(part, chords, velocity=88, low=43):
    for start, beats, s in chords:
        root, pcs = chord(s)
        r = near(root, low)
        if beats >= 4:
            part.add(start, 1.8, r, velocity)
            part.add(start + 2, 1.8, near(pcs[2], r + 5), velocity - 8)
        else:
            part.add(start, beats * 0.9, r, velocity)


def bass_waltz(part, chords, velocity=86, low=43):
    for start, beats, s in chords:
        root, _ = chord(s)
        part.add(start, min(beats, 3) * 0.95, near(root, low), velocity)


def oompah(bass, chords_part, chords, meter, velocity=80, low=43, centre=62):
    """Root on the first beat, the chord on the others (a brass band's figure)."""
    for start, beats, s in chords:
        root, pcs = chord(s)
        bass.add(start, 0.8, near(root, low) if int(start / meter) % 2 == 0 else near(pcs[2], low), velocity + 6)
        for b in range(1, int(beats)):
            for key in voicing(s, centre):
                chords_part.add(start + b, 0.45, key, velocity - 18)


def pad(part, chords, velocity=60, centre=60):
    for start, beats, s in chords:
        for key in voicing(s, centre):
            part.add(start, beats * 0.98, key, velocity)


def arpeggio(part, chords, step=0.5, velocity=62, centre=64, pattern=(0, 1, 2, 3, 2, 1)):
    for start, beats, s in chords:
        keys = voicing(s, centre)
        keys = keys + [k + 12 for k in keys]
        n = int(round(beats / step))
        for i in range(n):
            part.add(start + i * step, step * 1.6, keys[pattern[i % len(pattern)] % len(keys)], velocity - 6 * (i % 2))


def stabs(part, chords, beats_at, velocity=72, centre=64, length=0.4):
    """The chord on the given beats of each chord's span."""
    for start, beats, s in chords:
        for b in beats_at:
            if b < beats:
                for key in voicing(s, centre):
                    part.add(start + b, length, key, velocity)


def drums(part, bars, meter, pattern):
    """`pattern`: {drum key: [(beat, velocity)]} repeated every bar."""
    for bar in range(bars):
        for key, hits in pattern.items():
            for beat, velocity in hits:
                part.add(bar * meter + beat, 0.25, key, velocity)


class Piece:
    def __init__(self, name, tempo, meter, bars, loop=True, tail=0.0):
        self.name, self.tempo, self.meter, self.bars = name, tempo, meter, bars
        self.loop, self.tail = loop, tail  # tail: seconds of ring kept after a piece played once
        self.parts = []

    def part(self, *args, **kwargs):
        p = Part(*args, **kwargs)
        self.parts.append(p)
        return p

    @property
    def beats(self):
        return self.bars * self.meter

    def tempo_us(self):
        """Microseconds a beat, as the MIDI file states it."""
        return int(60_000_000 / self.tempo)

    def seconds(self):
        return self.beats * self.tempo_us() / 1e6


# --- Standard MIDI files ------------------------------------------------------

def varlen(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def track(events):
    """events: [(tick, order, bytes)]; order puts note-offs before note-ons at one tick."""
    data, now = b'', 0
    for tick, _, message in sorted(events, key=lambda e: (e[0], e[1])):
        data += varlen(tick - now) + message
        now = tick
    data += varlen(0) + b'\xff\x2f\x00'
    return b'MTrk' + struct.pack('>I', len(data)) + data


def midi_file(piece, passes=1):
    """A type 1 file of the piece played `passes` times without a break."""
    tick = lambda beat: int(round(beat * TICKS))
    length = piece.beats
    conductor = [(0, 0, b'\xff\x51\x03' + struct.pack('>I', piece.tempo_us())[1:]),
                 (0, 0, b'\xff\x58\x04' + bytes([piece.meter, 2, 24, 8]))]
    tracks = [track(conductor)]
    for p in piece.parts:
        c = p.channel
        name = p.name.encode()
        events = [(0, 0, b'\xff\x03' + varlen(len(name)) + name),
                  (0, 0, bytes([0xB0 | c, 7, p.volume])), (0, 0, bytes([0xB0 | c, 10, p.pan])),
                  (0, 0, bytes([0xB0 | c, 91, p.reverb])), (0, 0, bytes([0xB0 | c, 93, 0]))]
        if c != 9:
            events.append((0, 0, bytes([0xC0 | c, p.program])))
        for n in range(passes):
            for start, beats, key, velocity in p.notes:
                on = tick(start + n * length)
                off = max(on + 1, tick(start + beats + n * length))
                events.append((on, 2, bytes([0x90 | c, key, max(1, min(127, velocity))])))
                events.append((off, 1, bytes([0x80 | c, key, 0])))
        tracks.append(track(events))
    return b'MThd' + struct.pack('>IHHH', 6, 1, len(tracks), TICKS) + b''.join(tracks)


# --- The pieces ---------------------------------------------------------------

def o_christmas_tree():
    """The menu: "O Tannenbaum" (German folk tune), celesta over strings and
    harp, played twice, the second time with the strings on the tune."""
    p = Piece('MenuMusic', tempo=100, meter=3, bars=32)
    a = ('G4/.75 G4/.25 G4/1.5 A4/.5 | B4/.75 B4/.25 B4/1.5 B4/.5 | A4/.5 B4/.5 C5 F#4 | A4 G4 D4 |'
         'G4/.75 G4/.25 G4/1.5 A4/.5 | B4/.75 B4/.25 B4/1.5 B4/.5 | A4/.5 B4/.5 C5 F#4 | A4 G4 D5 |')
    b = ('D5/.5 B4/.5 E5/1.5 D5/.5 | D5/.5 C5/.5 C5/1.5 C5/.5 | C5/.5 A4/.5 D5/1.5 C5/.5 | C5/.5 B4/.5 B4 D4 |'
         'G4/.75 G4/.25 G4/1.5 A4/.5 | B4/.75 B4/.25 B4/1.5 B4/.5 | A4/.5 B4/.5 C5 F#4 | A4 G4/2')
    tune = melody(a + b, 3)
    chords = harmony('G | G | Am D7 | D7 G | G | G | Am D7 | D7 G | G C | D7 | D7 | G | G | G | Am D7 | D7 G |' * 2, 3)
    celesta = p.part('Celesta', CELESTA, 0, volume=112, pan=58, reverb=70)
    strings = p.part('Strings', STRINGS, 1, volume=82, pan=70, reverb=70)
    harp = p.part('Harp', HARP, 2, volume=84, pan=40, reverb=60)
    bass = p.part('Contrabass', PIZZICATO, 3, volume=92, pan=64, reverb=40)
    glock = p.part('Glockenspiel', GLOCKENSPIEL, 4, volume=70, pan=90, reverb=80)
    at = celesta.line(tune, 0, velocity=92, shift=12)
    strings.line(tune, at, velocity=84, legato=0.98)
    pad(strings, [c for c in chords if c[0] < at], velocity=52, centre=57)
    pad(p.part('Warm strings', SLOW_STRINGS, 5, volume=70, pan=30, reverb=80), [c for c in chords if c[0] >= at],
        velocity=48, centre=52)
    arpeggio(harp, chords, step=0.5, velocity=58, centre=62, pattern=(0, 1, 2, 3, 2, 1))
    bass_waltz(bass, chords, velocity=90, low=43)
    # A bell on the first beat of every other bar in the second pass.
    for start, beats, s in chords:
        if start >= at and int(start / 3) % 2 == 0:
            glock.add(start, 1, near(chord(s)[0], 84), 60)
    return p


def jingle_bells():
    """Sledge levels: "Jingle Bells" (J. Pierpont, 1857), verse and chorus, on
    glockenspiel and flute over piano and bass, with sleigh bells."""
    p = Piece('SledgeLevelMusic', tempo=138, meter=4, bars=32)
    verse = ('D4 B4 A4 G4 | D4/3 D4/.5 D4/.5 | D4 B4 A4 G4 | E4/4 |'
             'E4 C5 B4 A4 | F#4/4 | D5 D5 C5 A4 | B4/4 |'
             'D4 B4 A4 G4 | D4/4 | D4 B4 A4 G4 | E4/3 E4 |'
             'E4 C5 B4 A4 | D5 D5 D5 D5 | E5 D5 C5 A4 | G4/2 D5/2 |')
    chorus = ('B4 B4 B4/2 | B4 B4 B4/2 | B4 D5 G4/1.5 A4/.5 | B4/4 |'
              'C5 C5 C5/1.5 C5/.5 | C5 B4 B4 B4/.5 B4/.5 | B4 A4 A4 B4 | A4/2 D5/2 |'
              'B4 B4 B4/2 | B4 B4 B4/2 | B4 D5 G4/1.5 A4/.5 | B4/4 |'
              'C5 C5 C5 C5 | C5 B4 B4 B4/.5 B4/.5 | D5 D5 C5 A4 | G4/4')
    tune = melody(verse + chorus, 4)
    chords = harmony('G | G | G | C | Am | D | D7 | G | G | G | G | C | Am | D7 | Am D7 | G D7 |'
                     'G | G | G | G | C | G | A7 | D7 | G | G | G | G | C | G | D7 | G', 4)
    glock = p.part('Glockenspiel', GLOCKENSPIEL, 0, volume=92, pan=50, reverb=55)
    flute = p.part('Flute', FLUTE, 1, volume=100, pan=76, reverb=50)
    piano = p.part('Piano', PIANO, 2, volume=76, pan=64, reverb=45)
    bass = p.part('Bass', ACOUSTIC_BASS, 3, volume=100, pan=64, reverb=25)
    strings = p.part('Strings', STRINGS, 4, volume=66, pan=40, reverb=60)
    bells = p.part('Sleigh bells', 0, 9, volume=82, pan=80, reverb=35)
    glock.line(tune, 0, velocity=84, shift=12, legato=0.6)
    flute.line(tune, 0, velocity=88, legato=0.9)
    stabs(piano, chords, [1, 3], velocity=60, centre=62, length=0.35)
    bass_two_feel(bass, chords, velocity=92, low=43)
    pad(strings, [c for c in chords if c[0] >= 64], velocity=50, centre=60)
    drums(bells, 32, 4, {JINGLE: [(0, 92), (0.5, 62), (1, 84), (1.5, 62), (2, 92), (2.5, 62), (3, 84), (3.5, 62)],
                         KICK: [(0, 70), (2, 62)], SNARE: [(1, 40), (3, 46)]})
    return p


def deck_the_halls():
    """Racing levels: "Deck the Halls" (Welsh, traditional), brisk, on brass
    and glockenspiel with drums; the second pass a tone higher."""
    p = Piece('RacingLevelMusic', tempo=152, meter=4, bars=32)
    line1 = 'D5/1.5 C5/.5 B4 A4 | G4 A4 B4 G4 | A4/.5 B4/.5 C5/.5 A4/.5 B4/1.5 A4/.5 | G4 F#4 G4/2 |'
    text = (line1 + line1 +
            'A4/1.5 B4/.5 C5 A4 | B4/1.5 C5/.5 D5 A4 | B4/.5 C#5/.5 D5 E5/.5 F#5/.5 G5 | F#5 E5 D5/2 |'
            'D5/1.5 C5/.5 B4 A4 | G4 A4 B4 G4 | E5/.5 E5/.5 E5/.5 E5/.5 D5/1.5 C5/.5 | B4 A4 G4/2')
    tune = melody(text, 4)
    changes = 'G | G | D7 G | D7 G | G | G | D7 G | D7 G | D7 | G D | A | D A7 D D | G | G | C G | G D7 G G |'
    trumpet = p.part('Trumpet', TRUMPET, 0, volume=96, pan=56, reverb=45)
    glock = p.part('Glockenspiel', GLOCKENSPIEL, 1, volume=78, pan=84, reverb=55)
    horns = p.part('Brass', BRASS, 2, volume=70, pan=40, reverb=50)
    bass = p.part('Bass', ACOUSTIC_BASS, 3, volume=100, pan=64, reverb=20)
    strings = p.part('Strings', STRINGS, 4, volume=64, pan=90, reverb=55)
    kit = p.part('Drums', 0, 9, volume=86, pan=64, reverb=30)
    for n in range(2):
        start, shift = n * 64, 2 * n
        trumpet.line(tune, start, velocity=92, shift=shift, legato=0.8)
        glock.line(tune, start, velocity=70, shift=12 + shift, legato=0.5)
        chords = [(s + start, b, transpose(c, shift)) for s, b, c in harmony(changes, 4)]
        stabs(horns, chords, [1, 3], velocity=64, centre=60, length=0.3)
        bass_two_feel(bass, chords, velocity=94, low=43)
        pad(strings, chords, velocity=46, centre=64)
    drums(kit, 32, 4, {KICK: [(0, 90), (2, 84), (2.5, 60)], SNARE: [(1, 78), (3, 82)],
                       HAT: [(x / 2, 52 if x % 2 else 64) for x in range(8)], JINGLE: [(1, 70), (3, 70)]})
    for bar in (0, 16):
        kit.add(bar * 4, 1, CRASH, 80)
    return p


def transpose(symbol, steps):
    if steps == 0:
        return symbol
    names = ['C', 'C#', 'D', 'Eb', 'E', 'F', 'F#', 'G', 'Ab', 'A', 'Bb', 'B']
    root = NOTE_INDEX[symbol[0]]
    rest = symbol[1:]
    if rest[:1] in ('#', 'b'):
        root += 1 if rest[0] == '#' else -1
        rest = rest[1:]
    return names[(root + steps) % 12] + rest


def we_wish_you():
    """Truck levels: "We Wish You a Merry Christmas" (English West Country,
    traditional), a brass band: trumpet and horn on the tune, tuba and
    trombones in an oom-pah-pah, a tambourine on the beat."""
    p = Piece('TruckLevelMusic', tempo=152, meter=3, bars=32)
    verse = ('G4 G4/.5 A4/.5 G4/.5 F#4/.5 | E4 E4 E4 | A4 A4/.5 B4/.5 A4/.5 G4/.5 | F#4 D4 D4 |'
             'B4 B4/.5 C5/.5 B4/.5 A4/.5 | G4 E4 D4/.5 D4/.5 | E4 A4 F#4 | G4/2 D4 |')
    refrain = ('G4 G4 G4 | F#4/2 F#4 | G4 F#4 E4 | D4/2 A4 |'
               'B4 A4 G4 | D5 D4 D4/.5 D4/.5 | E4 A4 F#4 | G4/2 D4 |')
    tune = melody(verse + refrain, 3)
    changes = 'G | C | A7 | D | B7 | Em | C:1 D7:2 | G | G | D | A7 | D | G | G | C:1 D7:2 | G |'
    trumpet = p.part('Trumpet', TRUMPET, 0, volume=98, pan=54, reverb=40)
    horn = p.part('Horn', HORN, 1, volume=90, pan=80, reverb=45)
    tuba = p.part('Tuba', TUBA, 2, volume=110, pan=64, reverb=25)
    bones = p.part('Trombones', TROMBONE, 3, volume=74, pan=36, reverb=35)
    glock = p.part('Glockenspiel', GLOCKENSPIEL, 4, volume=70, pan=96, reverb=60)
    kit = p.part('Drums', 0, 9, volume=80, pan=64, reverb=25)
    chords = harmony(changes * 2, 3)
    trumpet.line(tune, 0, velocity=94, legato=0.82)
    horn.line(tune, 48, velocity=92, legato=0.9)
    glock.line(tune, 48, velocity=64, shift=12, legato=0.5)
    oompah(tuba, bones, chords, 3, velocity=84, low=38, centre=58)
    drums(kit, 32, 3, {KICK: [(0, 74)], TAMBOURINE: [(1, 58), (2, 54)], SNARE: [(2.5, 30)]})
    return p


def silent_night():
    """Fly levels: "Silent Night" (F. X. Gruber, 1818), slow and floating:
    celesta and harp over soft strings and voices."""
    p = Piece('FlyLevelMusic', tempo=92, meter=3, bars=24)
    text = ('D4/1.5 E4/.5 D4 | B3/3 | D4/1.5 E4/.5 D4 | B3/3 |'
            'A4/2 A4 | F#4/3 | G4/2 G4 | D4/3 |'
            'E4/2 E4 | G4/1.5 F#4/.5 E4 | D4/1.5 E4/.5 D4 | B3/3 |'
            'E4/2 E4 | G4/1.5 F#4/.5 E4 | D4/1.5 E4/.5 D4 | B3/3 |'
            'A4/2 A4 | C5/1.5 A4/.5 F#4 | G4/3 | B4/3 |'
            'G4/1.5 D4/.5 B3 | D4/1.5 C4/.5 A3 | G3/3 | R/3')
    tune = melody(text, 3)
    chords = harmony('G | G | G | G | D | D7 | G | G | C | C | G | G | C | C | G | G | D | D7 | G | G | G | D7 | G | G', 3)
    celesta = p.part('Celesta', CELESTA, 0, volume=110, pan=60, reverb=90)
    harp = p.part('Harp', HARP, 1, volume=82, pan=36, reverb=80)
    strings = p.part('Strings', SLOW_STRINGS, 2, volume=78, pan=80, reverb=90)
    voices = p.part('Voices', CHOIR, 3, volume=58, pan=50, reverb=100)
    bass = p.part('Contrabass', CONTRABASS, 4, volume=80, pan=64, reverb=50)
    chimes = p.part('Chimes', TUBULAR_BELLS, 5, volume=50, pan=100, reverb=100)
    celesta.line(tune, 0, velocity=88, shift=12, legato=0.95)
    arpeggio(harp, chords, step=0.5, velocity=54, centre=60, pattern=(0, 2, 4, 2, 1, 3))
    pad(strings, chords, velocity=50, centre=58)
    pad(voices, chords[12:], velocity=42, centre=64)
    bass_waltz(bass, chords, velocity=70, low=40)
    for bar in (0, 8, 16):
        chimes.add(bar * 3, 3, 79, 50)
    return p


def win_sting():
    """The win: a brass fanfare rising to a bright G major chord, with bells,
    timpani and a cymbal."""
    p = Piece('WinSting', tempo=120, meter=4, bars=2, loop=False, tail=1.6)
    tune = melody('G4/.5 B4/.5 D5/.5 E5/.5 D5/.5 G5/1.5 | G5/4', 4)
    trumpet = p.part('Trumpet', TRUMPET, 0, volume=104, reverb=60)
    brass = p.part('Brass', BRASS, 1, volume=90, pan=40, reverb=60)
    glock = p.part('Glockenspiel', GLOCKENSPIEL, 2, volume=90, pan=90, reverb=70)
    timpani = p.part('Timpani', TIMPANI, 3, volume=96, reverb=50)
    kit = p.part('Drums', 0, 9, volume=90, reverb=50)
    trumpet.line(tune, 0, velocity=100, legato=0.9)
    glock.line(tune, 0, velocity=90, shift=12, legato=0.8)
    for key in (55, 59, 62, 67):
        brass.add(2.5, 5, key, 92)
    for i in range(8):
        timpani.add(i * 0.25, 0.25, 43, 60 + i * 4)
    timpani.add(2.5, 2, 43, 110)
    kit.add(2.5, 1, CRASH, 100)
    for k, at in ((JINGLE, 2.5), (JINGLE, 3.0), (JINGLE, 3.5), (TRIANGLE, 4.5)):
        kit.add(at, 0.5, k, 80)
    return p


def fail_sting():
    """The fail: a muted trumpet sinking by half steps over a low tuba, and a
    last soft celesta chord: gentle, not mocking."""
    p = Piece('FailSting', tempo=96, meter=4, bars=2, loop=False, tail=1.4)
    trumpet = p.part('Muted trumpet', MUTED_TRUMPET, 0, volume=100, reverb=60)
    tuba = p.part('Tuba', TUBA, 1, volume=96, reverb=40)
    celesta = p.part('Celesta', CELESTA, 2, volume=96, pan=80, reverb=90)
    trumpet.line(melody('G4 F#4 F4 E4/5', 8), 0, velocity=90, legato=0.85)
    tuba.line(melody('C3/3 B2 A2/4', 8), 0, velocity=80)
    for key in (69, 72, 76, 81):
        celesta.add(3.0, 4, key, 60)
    return p


def pickup_fanfare():
    """The gift picked up: a short rising call on brass and glockenspiel."""
    p = Piece('PickupFanfare', tempo=132, meter=4, bars=1, loop=False, tail=1.2)
    tune = melody('D5/.5 G5/.5 B5/.5 D6/2.5', 4)
    brass = p.part('Brass', BRASS, 0, volume=96, reverb=55)
    glock = p.part('Glockenspiel', GLOCKENSPIEL, 1, volume=100, pan=84, reverb=70)
    kit = p.part('Drums', 0, 9, volume=84, reverb=50)
    brass.line(tune, 0, velocity=96, shift=-12, legato=0.9)
    glock.line(tune, 0, velocity=96, legato=0.9)
    for key in (55, 59, 62):
        brass.add(1.5, 2.5, key, 84)
    kit.add(1.5, 1, JINGLE, 96)
    kit.add(1.5, 1, TRIANGLE, 70)
    return p


PIECES = [o_christmas_tree, jingle_bells, deck_the_halls, we_wish_you, silent_night,
          win_sting, fail_sting, pickup_fanfare]


# --- Rendering ----------------------------------------------------------------

def serial(name):
    """A fixed stream serial number, so that an unchanged sound encodes to the same bytes."""
    return zlib.crc32(name.encode()) & 0x7FFFFFFF


def read_wav(path):
    with wave.open(path, 'rb') as w:
        assert w.getsampwidth() == 2 and w.getnchannels() == 2 and w.getframerate() == RATE
        raw = w.readframes(w.getnframes())
    return list(struct.unpack('<%dh' % (len(raw) // 2), raw))


def write_wav(path, samples):
    with wave.open(path, 'wb') as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack('<%dh' % len(samples), *samples))


def level(samples, rms_target, peak_limit):
    """Scales to the loudness target, never past the peak limit (both dBFS)."""
    rms = math.sqrt(sum(s * s for s in samples) / max(1, len(samples))) / 32768
    peak = max(1, max(abs(s) for s in samples)) / 32768
    gain = min(10 ** (rms_target / 20) / max(rms, 1e-9), 10 ** (peak_limit / 20) / peak)
    return [max(-32768, min(32767, int(round(s * gain)))) for s in samples]


def render(piece, work):
    midi = os.path.join(work, piece.name + '.mid')
    wav = os.path.join(work, piece.name + '.wav')
    with open(midi, 'wb') as f:
        f.write(midi_file(piece, passes=3 if piece.loop else 1))
    subprocess.run(['fluidsynth', '-n', '-i', '-q', '-C', '0', '-R', '1', '-g', '0.5', '-r', str(RATE),
                    '-F', wav, SOUND_FONT, midi], check=True)
    samples = read_wav(wav)
    frames = int(round(piece.seconds() * RATE))
    if piece.loop:
        kept = samples[2 * frames:4 * frames]  # the middle pass, in interleaved stereo
        after = samples[4 * frames:]
        seam = int(SEAM_SECONDS * RATE)
        for i in range(seam):
            w = 0.5 - 0.5 * math.cos(math.pi * i / seam)
            for c in (0, 1):
                kept[2 * i + c] = int(round((1 - w) * after[2 * i + c] + w * kept[2 * i + c]))
        samples = level(kept, rms_target=-19.0, peak_limit=-3.0)
    else:
        end = min(len(samples) // 2, frames + int(piece.tail * RATE))
        samples = samples[:2 * end]
        fade = int(0.3 * RATE)
        for i in range(fade):
            g = 1 - i / fade
            for c in (0, 1):
                samples[2 * (end - fade + i) + c] = int(samples[2 * (end - fade + i) + c] * g)
        samples = level(samples, rms_target=-16.0, peak_limit=-2.0)
    cut = os.path.join(work, piece.name + '-cut.wav')
    write_wav(cut, samples)
    out = os.path.join(MUSIC_DIR, piece.name + '.ogg')
    subprocess.run(['oggenc', '-Q', '-q', '2', '--serial', str(serial(piece.name)), '-o', out, cut], check=True)
    return out, len(samples) // 2 / RATE


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--midi-only', action='store_true', help='write the MIDI files only')
    parser.add_argument('pieces', nargs='*', help='names of the pieces to make (all by default)')
    args = parser.parse_args()
    pieces = [make() for make in PIECES]
    if args.pieces:
        pieces = [p for p in pieces if p.name in args.pieces]
    os.makedirs(MIDI_DIR, exist_ok=True)
    for p in pieces:
        with open(os.path.join(MIDI_DIR, p.name + '.mid'), 'wb') as f:
            f.write(midi_file(p))
    if args.midi_only:
        return 0
    for tool in ('fluidsynth', 'oggenc'):
        if not shutil.which(tool):
            sys.exit(f'make-music: {tool} is missing (see the header of this script)')
    if not os.path.exists(SOUND_FONT):
        sys.exit(f'make-music: no sound font at {SOUND_FONT} (apt-get install fluid-soundfont-gm)')
    os.makedirs(MUSIC_DIR, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for p in pieces:
            out, seconds = render(p, work)
            print(f'{os.path.relpath(out, ROOT)}: {seconds:.1f} s, {os.path.getsize(out) // 1024} KB')
    return 0


if __name__ == '__main__':
    sys.exit(main())
