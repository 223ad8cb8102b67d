#!/usr/bin/env python3
"""Prints the levels of a recording, for checking a mix without listening:
the RMS and the peak of every second (dBFS), the samples at or beyond full
scale, and for a loop the jump at its seam against the usual step between
samples. Standard library only.

    scripts/sound-levels.py FILE.wav [--loop]
    scripts/sound-levels.py FILE.raw [--rate 44100] [--channels 2]

A .wav file is 16-bit PCM; anything else is read as raw signed 16-bit
little-endian samples, as SDL's disk audio driver writes them
(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=FILE.raw). For an OGG file, decode
it first: oggdec -o FILE.wav FILE.ogg.
"""
import argparse
import math
import struct
import sys
import wave


def db(x):
    return 20 * math.log10(x) if x > 0 else float('-inf')


def read(path, rate, channels):
    if path.endswith('.wav'):
        with wave.open(path, 'rb') as w:
            if w.getsampwidth() != 2:
                sys.exit(f'sound-levels: {path} is not 16-bit PCM')
            rate, channels = w.getframerate(), w.getnchannels()
            raw = w.readframes(w.getnframes())
    else:
        with open(path, 'rb') as f:
            raw = f.read()
    raw = raw[:len(raw) - len(raw) % (2 * channels)]
    return list(struct.unpack('<%dh' % (len(raw) // 2), raw)), rate, channels


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('file')
    parser.add_argument('--rate', type=int, default=44100)
    parser.add_argument('--channels', type=int, default=2)
    parser.add_argument('--loop', action='store_true', help='also measure the seam from the end back to the start')
    args = parser.parse_args()
    samples, rate, channels = read(args.file, args.rate, args.channels)
    frames = len(samples) // channels
    if frames == 0:
        sys.exit(f'sound-levels: {args.file} holds no samples')
    full = 32767
    clipped = sum(1 for s in samples if s >= full or s <= -full - 1)
    print(f'{args.file}: {frames / rate:.2f} s, {rate} Hz, {channels} channel(s)')
    print(' second    RMS dBFS   peak dBFS')
    for start in range(0, frames, rate):
        part = samples[start * channels:min(frames, start + rate) * channels]
        rms = math.sqrt(sum(s * s for s in part) / len(part)) / 32768
        peak = max(abs(s) for s in part) / 32768
        print(f'{start // rate:7d}   {db(rms):8.1f}   {db(peak):9.1f}')
    rms = math.sqrt(sum(s * s for s in samples) / len(samples)) / 32768
    print(f'overall RMS {db(rms):.1f} dBFS, peak {db(max(abs(s) for s in samples) / 32768):.1f} dBFS, '
          f'{clipped} sample(s) at full scale')
    if args.loop:
        steps = [abs(samples[i + channels] - samples[i]) for i in range(0, len(samples) - channels)]
        usual = sorted(steps)[int(len(steps) * 0.99)]
        seam = max(abs(samples[c] - samples[len(samples) - channels + c]) for c in range(channels))
        print(f'seam: a step of {seam} from the last frame to the first; 99% of steps are at most {usual}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
