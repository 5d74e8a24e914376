/*
 * Synthesises sound effects and loops from scratch as buffers of float samples, chosen by file
 * name in SoundBank::Make. A recipe starts from an empty buffer, adds tones and filtered noise
 * into it at given times, then often fades the edges and finally normalises. Amplitudes inside a
 * recipe therefore set only the balance of its parts, while the Normalise peak sets the loudness.
 * Looping sounds skip the fade and wrap their tails or prime their filters instead. Random seeds
 * are fixed, so a name gives the same samples on each call.
 */
#include "SoundBank.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "WavWriter.h"

namespace {

const float kPi = 3.14159265f;
const float kSr = float(kSampleRate);

using Buf = std::vector<float>;

Buf Silence(float seconds) { return Buf(size_t(seconds * kSr), 0.0f); }

// Linear rise, then exponential fall with decay as the time constant: one decay after the peak the
// level is 0.37. An attack of 0 never divides, as t is then already past it.
float Env(float t, float attack, float decay)
{
    if (t < 0)
        return 0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Equal temperament around A4: 12 gives 880 Hz, -12 gives 220 Hz.
float NoteHz(int semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

// A bell or celesta tone: a few inharmonic partials with their own decays.
void Bell(Buf& b, float start, float hz, float amp, float decay, float bright = 1.0f)
{
    const float ratios[] = {1.0f, 2.0f, 2.76f, 4.07f, 5.4f};
    const float gains[] = {1.0f, 0.45f, 0.3f, 0.16f, 0.08f};
    // Six decays are rendered, by which time the fundamental is down to 0.25 percent; a note that
    // meets the end of the buffer is cut there, so loops need BellLoop.
    size_t s0 = size_t(start * kSr), n = size_t(decay * 6 * kSr);
    for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
        float t = i / kSr, v = 0;
        for (int p = 0; p < 5; ++p) {
            float g = gains[p] * (p ? bright : 1.0f);
            v += g * std::sin(2 * kPi * hz * ratios[p] * t) * std::exp(-t / (decay / (1 + p * 0.7f)));
        }
        // The 2 ms ramp avoids a click at the start of the note.
        b[s0 + i] += amp * v * std::min(1.0f, t / 0.002f);
    }
}

// A soft pad voice: detuned triangles through a gentle envelope.
void Pad(Buf& b, float start, float length, float hz, float amp)
{
    // The 1.5 s tail gives the release three time constants, down to about 5 percent. Time runs on
    // i rather than on the wrapped position, so the envelope continues smoothly across the loop
    // seam.
    size_t s0 = size_t(start * kSr), n = size_t((length + 1.5f) * kSr);
    for (size_t i = 0; i < n; ++i) {
        size_t at = (s0 + i) % b.size(); // wraps: the music loops
        float t = i / kSr;
        float e = std::min(1.0f, t / 0.8f) * (t < length ? 1.0f : std::exp(-(t - length) / 0.5f));
        float v = 0;
        for (int k = -1; k <= 1; ++k) {
            float ph = std::fmod(hz * (1 + k * 0.003f) * t, 1.0f);
            v += (ph < 0.5f ? 4 * ph - 1 : 3 - 4 * ph) * (k ? 0.6f : 1.0f);
        }
        b[at] += amp * e * v * 0.45f;
    }
}

// A bell that wraps around the end of a looping buffer.
void BellLoop(Buf& b, float start, float hz, float amp, float decay)
{
    // Bell stops at a buffer's end, so the whole ring is rendered aside and then added with
    // wrapped indices.
    Buf tmp(size_t(decay * 6 * kSr) + 1, 0.0f);
    Bell(tmp, 0, hz, amp, decay, 0.7f);
    size_t s0 = size_t(start * kSr);
    for (size_t i = 0; i < tmp.size(); ++i)
        b[(s0 + i) % b.size()] += tmp[i];
}

// Low-pass with one sample of memory in z. Brass changes a while it runs, and since z is kept the
// output does not jump.
struct OnePole {
    float a = 0, z = 0;
    explicit OnePole(float cutoffHz) : a(1 - std::exp(-2 * kPi * cutoffHz / kSr)) {}
    float Low(float x)
    {
        z += a * (x - z);
        return z;
    }
};

struct BandPass { // resonant state-variable filter
    float low = 0, band = 0;
    float Run(float x, float hz, float q)
    {
        // Capping hz at a fifth of the sample rate keeps f at about 1.18 or less; this filter form
        // turns unstable at high frequencies. low is updated before high is worked out, and both
        // fields carry over, so each source needs its own instance.
        float f = 2 * std::sin(kPi * std::min(hz, kSr * 0.2f) / kSr);
        low += f * band;
        float high = x - low - band / q;
        band += f * high;
        return band;
    }
};

// Called last, after the layers and fades, since it scales by the loudest sample. A silent buffer
// is left alone, which avoids a division by zero.
void Normalise(Buf& b, float peak)
{
    float m = 0;
    for (float v : b)
        m = std::max(m, std::fabs(v));
    if (m <= 0)
        return;
    for (float& v : b)
        v *= peak / m;
}

// With a fade of at least one sample, the outermost sample becomes exactly zero; a fade of 0
// seconds skips its loop, so nothing is divided by zero.
void FadeEdges(Buf& b, float inSec, float outSec)
{
    size_t ni = size_t(inSec * kSr), no = size_t(outSec * kSr);
    for (size_t i = 0; i < ni && i < b.size(); ++i)
        b[i] *= float(i) / ni;
    for (size_t i = 0; i < no && i < b.size(); ++i)
        b[b.size() - 1 - i] *= float(i) / no;
}

// Reverb on a loop: feedback combs over a circular buffer, run twice so the tail of
// the end rings into the start.
void LoopReverb(Buf& b, float wet)
{
    const size_t delays[] = {1557, 1617, 1491, 1422};
    Buf out(b.size(), 0.0f);
    for (size_t d : delays) {
        Buf line(d, 0.0f);
        size_t pos = 0;
        float lp = 0;
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < b.size(); ++i) {
                // The echo from d samples ago is read before it is overwritten; smoothing dulls
                // each repeat, and the 0.82 gain makes them die away. b stays unchanged until all
                // combs are done, because each reads the dry sound.
                float y = line[pos];
                lp += 0.4f * (y - lp);
                line[pos] = b[i] + lp * 0.82f;
                pos = (pos + 1) % d;
                if (pass == 1)
                    out[i] += y * 0.25f;
            }
    }
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = b[i] * (1 - wet) + out[i] * wet;
}

Buf Click()
{
    Buf b = Silence(0.05f);
    Rng rng(1);
    OnePole lp(5000);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / kSr;
        b[i] = (0.6f * std::sin(2 * kPi * 1900 * t) + 0.4f * lp.Low(rng.Signed())) * Env(t, 0.0005f, 0.008f);
    }
    Normalise(b, 0.6f);
    return b;
}

Buf Rollover()
{
    Buf b = Silence(0.03f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / kSr;
        b[i] = std::sin(2 * kPi * 3300 * t) * Env(t, 0.0005f, 0.005f);
    }
    Normalise(b, 0.25f);
    return b;
}

// Clears: crystal chimes, one note for a small cluster, a run of notes for a big one.
Buf Clear(int notes, float length)
{
    // notes must not exceed 6, the length of scale. Each chime starts 70 ms after the last and
    // rings a bit longer; the first is 19 semitones above A4, about 1319 Hz.
    Buf b = Silence(length);
    const int scale[] = {7, 12, 16, 19, 24, 28};
    for (int i = 0; i < notes; ++i)
        Bell(b, i * 0.07f, NoteHz(scale[i] + 12), 0.5f, 0.18f + 0.04f * i);
    // Icy shimmer.
    Rng rng{uint32_t(notes)};
    // The braces on the generator matter: with parentheses that line would declare a function. The
    // shimmer grows with the cluster, from gain 0.072 for 2 notes to 0.216 for 6.
    BandPass bp;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / kSr;
        b[i] += 0.12f * notes * 0.3f * bp.Run(rng.Signed(), 7000, 4) * Env(t, 0.01f, 0.06f + 0.03f * notes);
    }
    FadeEdges(b, 0, 0.05f);
    Normalise(b, 0.7f);
    return b;
}

// Brass-like tone: a sawtooth through an opening low-pass.
void Brass(Buf& b, float start, float len, float hz, float amp)
{
    size_t s0 = size_t(start * kSr), n = size_t((len + 0.3f) * kSr);
    OnePole lp(600);
    float ph = 0;
    for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
        float t = i / kSr;
        float e = std::min(1.0f, t / 0.04f) * (t < len ? 1.0f - 0.2f * t / len : std::exp(-(t - len) / 0.08f));
        float vib = 1 + 0.004f * std::sin(2 * kPi * 5.5f * t) * std::min(1.0f, t * 3);
        // Phase is accumulated rather than computed from t, so the vibrato bends the pitch without
        // jumps.
        ph = std::fmod(ph + hz * vib / kSr, 1.0f);
        lp.a = 1 - std::exp(-2 * kPi * (500 + 2600 * e) / kSr);
        b[s0 + i] += amp * e * lp.Low(2 * ph - 1);
    }
}

Buf Fanfare()
{
    Buf b = Silence(2.2f);
    // G4 C5 E5, then a held C major chord.
    Brass(b, 0.00f, 0.14f, NoteHz(-2), 0.5f);
    Brass(b, 0.16f, 0.14f, NoteHz(3), 0.5f);
    Brass(b, 0.32f, 0.14f, NoteHz(7), 0.5f);
    for (int s : {3, 7, 10, 15})
        Brass(b, 0.5f, 1.1f, NoteHz(s), 0.3f);
    for (int s : {15, 19, 22})
        Bell(b, 0.5f, NoteHz(s + 12), 0.15f, 0.5f);
    FadeEdges(b, 0, 0.3f);
    Normalise(b, 0.8f);
    return b;
}

// Vowel-filtered voice (two formants) for the cheer and the yodel.
float Voice(float& ph, float hz, float f1, float f2, BandPass& a, BandPass& b2)
{
    // ph and both filters belong to the caller and persist between samples, so every singer needs
    // a set of its own.
    ph = std::fmod(ph + hz / kSr, 1.0f);
    float saw = 2 * ph - 1;
    return a.Run(saw, f1, 6) + 0.6f * b2.Run(saw, f2, 8);
}

Buf Cheer()
{
    Buf b = Silence(1.6f);
    Rng rng(9);
    for (int v = 0; v < 18; ++v) {
        float start = rng.Uniform() * 0.25f, len = 0.6f + rng.Uniform() * 0.6f;
        float hz = 160 + rng.Uniform() * 260, rise = 1.25f + rng.Uniform() * 0.3f;
        float ph = rng.Uniform();
        BandPass f1, f2;
        size_t s0 = size_t(start * kSr);
        for (size_t i = 0; i < size_t(len * kSr) && s0 + i < b.size(); ++i) {
            float t = i / kSr, u = t / len;
            float pitch = hz * (1 + (rise - 1) * std::sin(std::min(1.0f, u * 2) * kPi / 2)) *
                          (1 - 0.2f * std::max(0.0f, u - 0.6f));
            // The loop bound keeps u below 1; a negative base with the power 1.5 would give NaN.
            float e = std::min(1.0f, t / 0.05f) * std::pow(1 - u, 1.5f);
            b[s0 + i] += 0.12f * e * Voice(ph, pitch, 700 + 300 * u, 1200 + 600 * u, f1, f2);
        }
    }
    // Claps.
    for (int c = 0; c < 40; ++c) {
        float t0 = 0.2f + rng.Uniform() * 1.1f;
        BandPass bp;
        size_t s0 = size_t(t0 * kSr);
        for (size_t i = 0; i < 600 && s0 + i < b.size(); ++i)
            b[s0 + i] += 0.25f * bp.Run(rng.Signed(), 1500, 2) * std::exp(-(i / kSr) / 0.006f);
    }
    FadeEdges(b, 0.01f, 0.3f);
    Normalise(b, 0.7f);
    return b;
}

// body sets the decay of the noise and, halved, that of the thump, whose pitch factor drops from
// 120 towards 40 Hz. Filtering takes away much of the noise's level, hence the gain of 3.
Buf Explosion(float length, float body, float cut, float level, uint32_t seed)
{
    Buf b = Silence(length);
    Rng rng(seed);
    OnePole lp(cut), lp2(cut * 0.5f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / kSr;
        float thump = std::sin(2 * kPi * (40 + 80 * std::exp(-t / 0.05f)) * t) * std::exp(-t / (body * 0.5f));
        float noise = lp2.Low(lp.Low(rng.Signed())) * std::exp(-t / body);
        b[i] = thump * 0.8f + noise * 3.0f;
    }
    FadeEdges(b, 0.002f, length * 0.3f);
    Normalise(b, level);
    return b;
}

Buf Crackle(float length, float density, uint32_t seed)
{
    Buf b = Silence(length);
    Rng rng(seed);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / kSr;
        // density is bursts per second at the midpoint, falling to 40 percent at either end;
        // dividing by the sample rate turns it into a chance per sample. With density 160 over 0.7
        // s that is about 88 bursts.
        float rate = density * (0.4f + 0.6f * std::sin(kPi * t / length));
        if (rng.Uniform() < rate / kSr) {
            float amp = 0.3f + 0.7f * rng.Uniform();
            float hz = 2500 + rng.Uniform() * 5000;
            for (size_t k = 0; k < 300 && i + k < b.size(); ++k)
                b[i + k] += amp * std::sin(2 * kPi * hz * k / kSr) * std::exp(-(k / kSr) / 0.0015f);
        }
    }
    return b;
}

Buf Freeze()
{
    Buf b = Crackle(0.7f, 160, 21);
    Bell(b, 0.0f, NoteHz(27), 0.25f, 0.2f);
    Bell(b, 0.08f, NoteHz(32), 0.18f, 0.2f);
    FadeEdges(b, 0.005f, 0.15f);
    Normalise(b, 0.6f);
    return b;
}

Buf FrostSweep()
{
    Buf b = Crackle(1.8f, 260, 22);
    Rng rng(23);
    BandPass bp;
    for (size_t i = 0; i < b.size(); ++i) {
        // 1.8 repeats the length given to Crackle, so the two must change together; u then runs
        // from 0 to 1, taking the filter from 800 to 6800 Hz.
        float t = i / kSr, u = t / 1.8f;
        b[i] += 0.5f * bp.Run(rng.Signed(), 800 + 6000 * u, 5) * std::sin(kPi * u);
        b[i] += 0.15f * std::sin(2 * kPi * (1400 - 600 * u) * t) * std::exp(-t / 0.9f);
    }
    FadeEdges(b, 0.05f, 0.4f);
    Normalise(b, 0.6f);
    return b;
}

Buf WinChime()
{
    Buf b = Silence(2.0f);
    const int notes[] = {3, 7, 10, 15, 19};
    for (int i = 0; i < 5; ++i)
        Bell(b, i * 0.09f, NoteHz(notes[i] + 12), 0.4f, 0.5f);
    Bell(b, 0.5f, NoteHz(27), 0.3f, 0.7f);
    FadeEdges(b, 0, 0.2f);
    Normalise(b, 0.7f);
    return b;
}

Buf LevelJingle()
{
    Buf b = Silence(2.8f);
    // G A B D . C (major) over a soft chord.
    const int mel[] = {-2, 0, 2, 5, 3, 7};
    const float at[] = {0, 0.18f, 0.36f, 0.54f, 0.9f, 1.1f};
    // mel and at are read in step, so both need six entries.
    for (int i = 0; i < 6; ++i)
        Bell(b, at[i], NoteHz(mel[i] + 12), 0.45f, i == 5 ? 0.7f : 0.3f);
    for (int s : {-9, -5, -2, 3}) {
        Buf pad = Silence(2.8f);
        Pad(pad, 0.9f, 1.2f, NoteHz(s), 0.12f);
        for (size_t i = 0; i < b.size(); ++i)
            b[i] += pad[i];
    }
    FadeEdges(b, 0, 0.4f);
    Normalise(b, 0.7f);
    return b;
}

// A short yodel: leaps between chest and head voice with an accordion-like drone.
Buf Yodel()
{
    Buf b = Silence(2.4f);
    struct Note {
        float at, len;
        int semi;
        bool head;
    };
    const Note notes[] = {{0.00f, 0.22f, -9, false}, {0.22f, 0.18f, -2, true},  {0.40f, 0.18f, -5, false},
                          {0.58f, 0.22f, 3, true},   {0.80f, 0.18f, -2, false}, {0.98f, 0.22f, 7, true},
                          {1.20f, 0.20f, 3, false},  {1.40f, 0.70f, 10, true}};
    // Phase, filters and prevHz live outside the note loop so that one voice carries on from note
    // to note. Each note runs 30 ms past its length, overlapping the next.
    float ph = 0, prevHz = NoteHz(-9);
    BandPass f1, f2;
    for (const Note& n : notes) {
        size_t s0 = size_t(n.at * kSr);
        float hz = NoteHz(n.semi);
        for (size_t i = 0; i < size_t((n.len + 0.03f) * kSr) && s0 + i < b.size(); ++i) {
            float t = i / kSr;
            float glide = std::min(1.0f, t / 0.03f); // the voice break
            float pitch = prevHz + (hz - prevHz) * glide;
            pitch *= 1 + 0.012f * std::sin(2 * kPi * 6 * t) * std::min(1.0f, t * 4);
            float e = std::min(1.0f, t / 0.02f) * (t < n.len ? 1.0f : std::exp(-(t - n.len) / 0.02f));
            // The index is that of the last table entry, the held note, and must follow if notes
            // are added.
            if (&n == &notes[7])
                e *= std::exp(-t / 0.5f);
            float fa = n.head ? 400 : 700, fb = n.head ? 2300 : 1100; // "ee" / "oh"
            b[s0 + i] += 0.35f * e * Voice(ph, pitch, fa, fb, f1, f2);
        }
        prevHz = hz;
    }
    // Drone on D and A.
    for (int s : {-19, -12}) {
        Buf pad = Silence(2.4f);
        Pad(pad, 0.0f, 1.6f, NoteHz(s), 0.1f);
        for (size_t i = 0; i < b.size(); ++i)
            b[i] += pad[i];
    }
    FadeEdges(b, 0.01f, 0.4f);
    Normalise(b, 0.75f);
    return b;
}

// Seamless loops: every modulation completes whole cycles over the loop, and the
// filters run over the loop twice so their state at the end equals that at the start.
Buf Wind()
{
    const float len = 8.0f;
    size_t n = size_t(len * kSr);
    Buf noise(n);
    Rng rng(31);
    // Noise is stored so both passes hear the same samples; fresh noise in the second pass would
    // break the seam.
    for (float& v : noise)
        v = rng.Signed();
    Buf b(n, 0.0f);
    BandPass bp1, bp2;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            float u = float(i) / n;
            // The factors 2, 5, 3 and 4 on u are whole cycles per loop; a fraction would make a
            // jump at the seam. gust stays between 0.1 and 1.
            float gust = 0.55f + 0.3f * std::sin(2 * kPi * u * 2) + 0.15f * std::sin(2 * kPi * u * 5 + 1);
            float hz1 = 420 + 260 * std::sin(2 * kPi * u * 3), hz2 = 900 + 400 * std::sin(2 * kPi * u * 4 + 2);
            float v = bp1.Run(noise[i], hz1, 3) * 0.7f + bp2.Run(noise[i], hz2, 5) * 0.3f;
            if (pass == 1)
                b[i] = v * gust;
        }
    Normalise(b, 0.5f);
    return b;
}

Buf Rumble()
{
    const float len = 4.0f;
    size_t n = size_t(len * kSr);
    Buf noise(n);
    Rng rng(41);
    for (float& v : noise)
        v = rng.Signed();
    Buf b(n, 0.0f);
    // Two low-passes in series cut the noise above 70 Hz more steeply; the first two passes only
    // settle them, and the third is kept.
    OnePole a(70), c(70);
    for (int pass = 0; pass < 3; ++pass)
        for (size_t i = 0; i < n; ++i) {
            float u = float(i) / n;
            float v = c.Low(a.Low(noise[i]));
            float beat = 0.8f + 0.2f * std::sin(2 * kPi * u * 6);
            if (pass == 2)
                b[i] = v * beat + 0.15f * std::sin(2 * kPi * 41.0f * float(i) / kSr);
        }
    // Low hum at a whole number of cycles per loop (41 Hz x 4 s = 164 cycles).
    Normalise(b, 0.6f);
    return b;
}

// Calm wintry music: 16 bars at 80 beats a minute (48 s), pad chords, a celesta
// melody in A minor pentatonic and a soft bass; the reverb wraps around the loop.
Buf Music()
{
    const float beat = 60.0f / 80.0f, bar = 4 * beat;
    const int bars = 16;
    Buf b(size_t(bars * bar * kSr), 0.0f);
    // Am, F, C, G, Am, F, Dm, E (twice); semitones from A4.
    const int roots[8] = {-12, -16, -9, -14, -12, -16, -19, -17};
    const int third[8] = {3, 4, 4, 4, 3, 4, 3, 4};
    for (int i = 0; i < bars; ++i) {
        int c = i % 8;
        float t0 = i * bar;
        Pad(b, t0, bar, NoteHz(roots[c]), 0.10f);
        Pad(b, t0, bar, NoteHz(roots[c] + third[c]), 0.08f);
        Pad(b, t0, bar, NoteHz(roots[c] + 7), 0.08f);
        BellLoop(b, t0, NoteHz(roots[c] - 12), 0.16f, 0.9f); // bass
        // Halfway through the bar the bass moves up to the fifth: for the first chord, from -24 to
        // -17.
        BellLoop(b, t0 + 2 * beat, NoteHz(roots[c] - 5), 0.08f, 0.7f);
    }
    // Melody: pentatonic A C D E G; -1 is a rest. Two eighth notes per beat.
    const int pent[] = {0, 3, 5, 7, 10, 12, 15, 17};
    Rng rng(77);
    int pos = 3;
    for (int i = 0; i < bars; ++i) {
        for (int k = 0; k < 8; ++k) {
            bool play = (k % 2 == 0) ? rng.Uniform() < 0.7f : rng.Uniform() < 0.25f;
            if (i % 4 == 3 && k > 3)
                play = false; // breathe at phrase ends
            if (!play)
                continue;
            // The melody walks at most two scale steps at a time and is held at the ends of pent,
            // so neighbouring notes stay close.
            pos = std::max(0, std::min(7, pos + rng.Range(-2, 2)));
            float t = i * bar + k * beat * 0.5f;
            BellLoop(b, t, NoteHz(pent[pos]), k % 4 == 0 ? 0.22f : 0.16f, 0.55f);
        }
    }
    // No edge fade follows: it would leave a dip each time the loop comes round.
    LoopReverb(b, 0.35f);
    Normalise(b, 0.55f);
    return b;
}

} // namespace

// Names must match exactly, case included. The samples are built anew on each call, and an unknown
// name gives an empty buffer, which callers can test for.
std::vector<float> SoundBank::Make(const std::string& name)
{
    if (name == "click.wav")
        return Click();
    if (name == "rolloverbtns.wav")
        return Rollover();
    if (name == "Clear_Min1.wav")
        return Clear(2, 0.45f);
    if (name == "Clear_Min2.wav")
        return Clear(3, 0.6f);
    if (name == "Clear_a_Lot.wav")
        return Clear(6, 1.0f);
    if (name == "driftfall.wav")
        return Fanfare();
    if (name == "cheer.wav")
        return Cheer();
    if (name == "explode1.wav")
        return Explosion(0.3f, 0.06f, 900, 0.45f, 51);
    if (name == "explode2.wav")
        return Explosion(1.4f, 0.35f, 1400, 0.85f, 52);
    if (name == "freeze.wav")
        return Freeze();
    if (name == "ballsfreeze.wav")
        return FrostSweep();
    if (name == "linked.wav")
        return WinChime();
    if (name == "levelcomplete.wav")
        return LevelJingle();
    if (name == "yodel.wav")
        return Yodel();
    if (name == "wind.wav")
        return Wind();
    if (name == "rumbleloop.wav")
        return Rumble();
    if (name == "music0.wav")
        return Music();
    return {};
}
