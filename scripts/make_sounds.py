#!/usr/bin/env python3
"""Synthesises the game's sound effects into assets/sounds/*.wav (22050 Hz, mono, 16-bit).

Only the Python standard library is used, and every random draw is seeded, so running the script
again writes the same bytes. The WAV files are committed: building the game never needs Python.

    scripts/make_sounds.py            # writes every sound
    scripts/make_sounds.py Pour1 Sort # writes only these
    scripts/make_sounds.py --check    # prints peak, length and edge levels of what is on disk

The sounds are soft on purpose: sine and bell partials with their own decays, a small room reverb,
and short fades at both ends so that no sound starts or stops with a click.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")
TAU = 2.0 * math.pi


# ---------------------------------------------------------------------------------------------
# Building blocks. A sound is a list of floats in -1 … 1.

def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(dest, src, at_seconds=0.0, gain=1.0):
    """Adds src into dest starting at at_seconds, growing dest when src runs past its end."""
    start = int(round(at_seconds * RATE))
    end = start + len(src)
    if end > len(dest):
        dest.extend([0.0] * (end - len(dest)))
    for i, v in enumerate(src):
        dest[start + i] += v * gain
    return dest


def note_hz(name):
    """'A4' → 440 Hz; sharps as 'C#5'."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


def tone(freq, seconds, partials, attack=0.004, pitch_end=None, vibrato=0.0):
    """Additive tone: partials is a list of (ratio, amplitude, decay seconds). Each partial fades
    exponentially on its own time constant, as struck glass, bells and marimba bars do; a short
    raised-cosine attack keeps the onset soft. pitch_end glides the fundamental linearly."""
    n = int(round(seconds * RATE))
    out = [0.0] * n
    att = max(1, int(attack * RATE))
    for ratio, amp, decay in partials:
        phase = 0.0
        for i in range(n):
            t = i / RATE
            f = freq if pitch_end is None else freq + (pitch_end - freq) * (i / n)
            if vibrato:
                f *= 1.0 + vibrato * math.sin(TAU * 5.5 * t)
            phase += TAU * f * ratio / RATE
            if f * ratio >= RATE * 0.45:
                continue  # above what the file can hold: leave it out rather than alias
            env = math.exp(-t / decay)
            if i < att:
                env *= 0.5 - 0.5 * math.cos(math.pi * i / att)
            out[i] += amp * env * math.sin(phase)
    return out


def bell(freq, seconds, bright=1.0, decay=0.6):
    """A soft glassy bell: a fundamental with near-harmonic partials that die away faster."""
    return tone(freq, seconds, [
        (1.0, 1.0, decay),
        (2.0, 0.32 * bright, decay * 0.45),
        (3.01, 0.12 * bright, decay * 0.28),
        (4.2, 0.05 * bright, decay * 0.18),
    ], attack=0.003)


def marimba(freq, seconds, decay=0.35):
    """A wooden bar: strong fundamental, the bar's 4th and 10th partials, short and round."""
    return tone(freq, seconds, [
        (1.0, 1.0, decay),
        (3.93, 0.22, decay * 0.25),
        (9.2, 0.04, decay * 0.08),
    ], attack=0.002)


def coin(freq, seconds):
    """A small bright metal ping: inharmonic partials, quick decays."""
    return tone(freq, seconds, [
        (1.0, 1.0, 0.22),
        (2.76, 0.45, 0.10),
        (5.40, 0.20, 0.05),
        (8.93, 0.08, 0.03),
    ], attack=0.0015)


def noise(seconds, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(int(round(seconds * RATE)))]


def lowpass(samples, cutoff):
    """One-pole lowpass; cutoff in Hz (a number or a function of time in seconds)."""
    out = []
    y = 0.0
    for i, x in enumerate(samples):
        c = cutoff(i / RATE) if callable(cutoff) else cutoff
        a = 1.0 - math.exp(-TAU * c / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    """One-pole highpass; also removes any DC."""
    out = []
    low = 0.0
    a = 1.0 - math.exp(-TAU * cutoff / RATE)
    for x in samples:
        low += a * (x - low)
        out.append(x - low)
    return out


def bandpass(samples, center, q):
    """Resonant band-pass (RBJ biquad, 0 dB peak); center in Hz, a number or a function of time."""
    out = []
    x1 = x2 = y1 = y2 = 0.0
    coeffs = None
    for i, x in enumerate(samples):
        if coeffs is None or (callable(center) and i % 16 == 0):
            f = center(i / RATE) if callable(center) else center
            w0 = TAU * min(f, RATE * 0.45) / RATE
            alpha = math.sin(w0) / (2.0 * q)
            a0 = 1.0 + alpha
            coeffs = (alpha / a0, -alpha / a0, -2.0 * math.cos(w0) / a0, (1.0 - alpha) / a0)
        b0, b2, a1, a2 = coeffs
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, x
        y2, y1 = y1, y
        out.append(y)
    return out


def envelope(samples, points):
    """Multiplies by a piecewise-linear envelope given as (seconds, level) points."""
    out = []
    for i, x in enumerate(samples):
        t = i / RATE
        level = points[-1][1]
        for (t0, l0), (t1, l1) in zip(points, points[1:]):
            if t0 <= t <= t1:
                level = l0 + (l1 - l0) * ((t - t0) / (t1 - t0) if t1 > t0 else 1.0)
                break
        out.append(x * level)
    return out


def reverb(samples, wet=0.18, room=0.72, damp=0.35, tail=0.4):
    """A small room: four damped comb filters in parallel, then two all-pass diffusers
    (the classic Schroeder layout, with delays tuned for 22.05 kHz)."""
    dry = samples + [0.0] * int(tail * RATE)
    combs = [557, 593, 641, 677]
    allpasses = [277, 219]
    wet_sum = [0.0] * len(dry)
    for d in combs:
        buf = [0.0] * d
        idx = 0
        store = 0.0
        for i, x in enumerate(dry):
            y = buf[idx]
            store = y * (1.0 - damp) + store * damp
            buf[idx] = x + store * room
            idx = (idx + 1) % d
            wet_sum[i] += y
    for d in allpasses:
        buf = [0.0] * d
        idx = 0
        for i, x in enumerate(wet_sum):
            b = buf[idx]
            y = -x + b
            buf[idx] = x + b * 0.5
            idx = (idx + 1) % d
            wet_sum[i] = y
    return [x + w * wet / len(combs) for x, w in zip(dry, wet_sum)]


def echo(samples, delay, feedback=0.3, repeats=3):
    out = list(samples) + [0.0] * int(delay * RATE * repeats)
    step = int(delay * RATE)
    for r in range(1, repeats + 1):
        g = feedback ** r
        for i, x in enumerate(samples):
            out[i + step * r] += x * g
    return out


def finish(samples, peak, fade_in=0.003, fade_out=0.03):
    """Removes DC, trims trailing silence, fades both ends to exact zero and scales to `peak`."""
    s = highpass(samples, 20.0)
    # Reverb tails below about -56 dB of the peak are inaudible in a game; cut them off.
    quiet = 0.0015 * (max(abs(x) for x in s) or 1.0)
    last = len(s)
    while last > 0 and abs(s[last - 1]) < quiet:
        last -= 1
    s = s[:last + int(0.01 * RATE)]
    n_in = max(1, int(fade_in * RATE))
    n_out = max(1, int(fade_out * RATE))
    for i in range(min(n_in, len(s))):
        s[i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_in)
    for i in range(min(n_out, len(s))):
        s[len(s) - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_out)
    m = max(abs(x) for x in s) or 1.0
    return [x * peak / m for x in s]


# ---------------------------------------------------------------------------------------------
# The sounds.

def make_button():
    # A rounded "pop": a sine that drops from 880 to 520 Hz as it dies away, with a whisper of
    # filtered noise for the touch.
    body = tone(880.0, 0.09, [(1.0, 1.0, 0.022), (2.0, 0.18, 0.012)], attack=0.002, pitch_end=520.0)
    touch = envelope(lowpass(noise(0.02, 11), 2500.0), [(0.0, 0.0), (0.002, 0.25), (0.02, 0.0)])
    s = mix_into(body, touch)
    return finish(reverb(s, wet=0.10, tail=0.08), 0.55, fade_out=0.015)


def make_sort():
    # The cup seals: two glassy notes a fifth apart, the second a little later and softer.
    s = bell(note_hz("G5"), 0.6, decay=0.28)
    mix_into(s, bell(note_hz("D6"), 0.55, decay=0.25), 0.075, 0.8)
    mix_into(s, tone(note_hz("G6"), 0.3, [(1.0, 1.0, 0.08)], attack=0.002), 0.075, 0.15)
    return finish(reverb(s, wet=0.22, tail=0.3), 0.7)


def make_cup_add():
    # A new cup slides in: a soft upward swoop, then a round "tok" as it lands, with a little air.
    swoop = tone(320.0, 0.16, [(1.0, 1.0, 0.09), (2.0, 0.2, 0.05)], attack=0.03, pitch_end=900.0)
    air = envelope(bandpass(noise(0.18, 21), lambda t: 900 + 5000 * t, 1.2),
                   [(0.0, 0.0), (0.12, 0.35), (0.18, 0.0)])
    s = mix_into(swoop, air)
    mix_into(s, marimba(note_hz("C6"), 0.35, decay=0.16), 0.14, 0.9)
    mix_into(s, bell(note_hz("G6"), 0.3, decay=0.12, bright=0.5), 0.16, 0.3)
    return finish(reverb(s, wet=0.2, tail=0.25), 0.62)


def make_stage_win():
    # A cheerful arpeggio up the major chord, landing on a shimmering chord with a sparkle on top.
    s = silence(0.1)
    for k, name in enumerate(["C5", "E5", "G5", "C6"]):
        mix_into(s, marimba(note_hz(name), 0.5, decay=0.3), 0.09 * k, 0.75)
    chord_at = 0.36
    for name, gain in [("C6", 0.5), ("E6", 0.4), ("G6", 0.35), ("C7", 0.18)]:
        mix_into(s, bell(note_hz(name), 1.2, decay=0.55, bright=0.6), chord_at, gain)
    mix_into(s, tone(note_hz("C4"), 1.1, [(1.0, 1.0, 0.5), (2.0, 0.3, 0.3)], attack=0.02), chord_at, 0.35)
    rng = random.Random(31)
    for k in range(9):
        f = note_hz("C7") * 2 ** (rng.choice([0, 4, 7, 12, 16]) / 12.0)
        mix_into(s, coin(f, 0.2), chord_at + 0.05 + 0.06 * k, 0.12 * (1.0 - k / 11.0))
    return finish(reverb(s, wet=0.25, room=0.78, tail=0.5), 0.8, fade_out=0.08)


def make_gold():
    # A coin lands: two quick bright pings.
    s = coin(note_hz("B6"), 0.3)
    mix_into(s, coin(note_hz("E7"), 0.3), 0.055, 0.85)
    return finish(reverb(s, wet=0.15, tail=0.2), 0.6)


def make_purchase():
    # Bought: a quick sparkling run up the chord over a soft low bell.
    s = bell(note_hz("G5"), 0.6, decay=0.3, bright=0.5)
    for k, name in enumerate(["G6", "B6", "D7", "G7"]):
        mix_into(s, coin(note_hz(name), 0.3), 0.04 + 0.045 * k, 0.55 + 0.1 * k)
    shimmer = envelope(bandpass(noise(0.4, 41), 7000.0, 2.0), [(0.0, 0.0), (0.15, 0.12), (0.4, 0.0)])
    mix_into(s, shimmer, 0.05)
    return finish(reverb(s, wet=0.2, tail=0.3), 0.7)


def make_not_enough():
    # Not possible: two soft, low, falling notes, rounded off so they do not scold.
    def blip(freq):
        # The second and third harmonics carry the low notes on a phone's small speaker.
        t = tone(freq, 0.16, [(1.0, 1.0, 0.07), (2.0, 0.3, 0.045), (3.0, 0.12, 0.03)], attack=0.006,
                 pitch_end=freq * 0.94)
        return lowpass(t, 1800.0)
    s = blip(note_hz("E4"))
    mix_into(s, blip(note_hz("C4")), 0.13, 0.9)
    return finish(reverb(s, wet=0.12, tail=0.15), 0.6)


def make_pour(units, seed):
    # Water pours for 0.25 s per unit, then settles. A stream of filtered noise whose resonance
    # rises as the cup fills, and a crowd of small bubbles, each a damped sine whose pitch rises
    # as it closes; their pitches rise over the pour too.
    rng = random.Random(seed)
    body = 0.25 * (units + 1)        # until the game's fade has brought the sound to zero
    length = body + 0.05
    stream = bandpass(noise(length, seed), lambda t: 500.0 + 900.0 * t / length, 2.2)
    stream = envelope(stream, [(0.0, 0.0), (0.05, 0.5), (body * 0.7, 0.45), (length, 0.0)])
    s = lowpass(stream, 3200.0)
    # The splash where the stream meets the water: a soft, broad hiss under the bubbles.
    hiss = bandpass(noise(length, seed + 1), 1800.0, 0.7)
    hiss = envelope(hiss, [(0.0, 0.0), (0.04, 0.22), (body * 0.7, 0.16), (length, 0.0)])
    mix_into(s, lowpass(hiss, 5000.0))
    t = 0.01
    while t < body * 0.92:
        progress = t / body
        f0 = rng.uniform(320.0, 620.0) * (1.0 + 0.9 * progress)
        dur = rng.uniform(0.025, 0.06)
        bubble = tone(f0, dur, [(1.0, 1.0, dur / 3.0)], attack=0.0015, pitch_end=f0 * rng.uniform(1.5, 1.9))
        loud = rng.uniform(0.35, 0.8) * (1.0 if progress < 0.75 else (1.0 - progress) * 4.0)
        mix_into(s, bubble, t, loud)
        t += rng.uniform(0.018, 0.045)
    s = lowpass(s, 4000.0)
    return finish(reverb(s, wet=0.12, tail=0.1), 0.6, fade_in=0.01, fade_out=0.06)


def make_splash():
    # The maker's jingle under the logo: a water drop, then a bright rising motif that settles on a
    # warm major-seventh chord.
    drop = tone(700.0, 0.12, [(1.0, 1.0, 0.04)], attack=0.002, pitch_end=1500.0)
    s = silence(0.1)
    mix_into(s, drop, 0.0, 0.6)
    for k, name in enumerate(["G5", "C6", "E6", "G6"]):
        mix_into(s, bell(note_hz(name), 0.7, decay=0.35, bright=0.7), 0.12 + 0.12 * k, 0.6)
    chord_at = 0.62
    for name, gain in [("C5", 0.35), ("E5", 0.3), ("G5", 0.28), ("B5", 0.22), ("E6", 0.2)]:
        mix_into(s, tone(note_hz(name), 1.0, [(1.0, 1.0, 0.45), (2.0, 0.15, 0.25)], attack=0.05, vibrato=0.002),
                 chord_at, gain)
    mix_into(s, bell(note_hz("C7"), 0.7, decay=0.3, bright=0.4), chord_at + 0.05, 0.18)
    return finish(reverb(echo(s, 0.16, feedback=0.22, repeats=2), wet=0.26, room=0.76, tail=0.45), 0.78, fade_out=0.12)


SOUNDS = {
    "Button": make_button,
    "Sort": make_sort,
    "CupAdd": make_cup_add,
    "StageWin": make_stage_win,
    "Gold": make_gold,
    "Purchase": make_purchase,
    "NotEnough": make_not_enough,
    "Pour1": lambda: make_pour(1, 101),
    "Pour2": lambda: make_pour(2, 102),
    "Pour3": lambda: make_pour(4, 103),  # three units or more: long enough for a full cup of four
    "Splash": make_splash,
}


# ---------------------------------------------------------------------------------------------

def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(x * 32767))))) for x in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def read_wav(path):
    with wave.open(path, "rb") as w:
        data = w.readframes(w.getnframes())
        return [v / 32768.0 for (v,) in struct.iter_unpack("<h", data)], w.getframerate()


def check(names):
    """The numbers a listener would check: level, length, and quiet edges (no clicks)."""
    print(f"{'name':10} {'secs':>5} {'KB':>5} {'peak':>5} {'rms':>5} {'first':>6} {'last2ms':>7} {'maxstep':>7}")
    for name in names:
        path = os.path.join(OUT_DIR, name + ".wav")
        s, rate = read_wav(path)
        edge = int(0.002 * rate)
        rms = math.sqrt(sum(x * x for x in s) / len(s))
        step = max(abs(b - a) for a, b in zip(s, s[1:]))
        print(f"{name:10} {len(s) / rate:5.2f} {os.path.getsize(path) / 1024:5.1f} {max(abs(x) for x in s):5.2f} "
              f"{rms:5.3f} {abs(s[0]):6.3f} {max(abs(x) for x in s[-edge:]):7.4f} {step:7.3f}")


def main(argv):
    if argv and argv[0] == "--check":
        check(argv[1:] or list(SOUNDS))
        return 0
    names = argv or list(SOUNDS)
    unknown = [n for n in names if n not in SOUNDS]
    if unknown:
        print("unknown sound(s): " + ", ".join(unknown), file=sys.stderr)
        return 2
    os.makedirs(OUT_DIR, exist_ok=True)
    for name in names:
        write_wav(os.path.join(OUT_DIR, name + ".wav"), SOUNDS[name]())
    check(names)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
