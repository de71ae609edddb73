// tavsynth: synthesizes the sounds and music of the game's sample content.
//
//   tavsynth NAME FILE    writes the sound NAME to FILE; the extension picks
//                         the format: ".wav" (16-bit PCM) or ".ogg" (Vorbis)
//   tavsynth --list       prints the sounds, one a line: name, channels,
//                         rate, seconds
//
// Every sound is computed from fixed formulas (noise from a fixed seed), so
// the same program writes the same file every time.
#include "tools/tavmedia.h"

#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/str.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

using TavMedia::kPi;

// Renders nFrames frames of interleaved samples at nRate into pOut.
typedef void (*RenderFn)(float* pOut, int nFrames, int nChannels, int nRate);

struct SoundSpec {
    char const* psName;
    int nChannels;
    int nRate;
    double fSeconds;
    RenderFn render;
    char const* psWhat;
};

// A short dry click: a noise burst and a 2 kHz ping, both dying within
// a few milliseconds.
void renderClick(float* pOut, int nFrames, int nChannels, int nRate)
{
    KEL_FUNC();
    TavMedia::Noise noise(0x2545F491u);
    for (int i = 0; i < nFrames; ++i) {
        double t = (double)i / nRate;
        double v = 0.6 * noise.next() * exp(-t / 0.003) + 0.5 * sin(2.0 * kPi * 2000.0 * t) * exp(-t / 0.008);
        for (int c = 0; c < nChannels; ++c) pOut[i * nChannels + c] = (float)v;
    }
}

// A footstep: a low thump (a 90 Hz sine falling to 60 Hz) under a soft,
// quickly dying noise scuff; about a tenth of a second.
void renderStep(float* pOut, int nFrames, int nChannels, int nRate)
{
    KEL_FUNC();
    TavMedia::Noise noise(0x5EED57E9u);
    double fPhase = 0.0;
    for (int i = 0; i < nFrames; ++i) {
        double t = (double)i / nRate;
        double fFreq = 60.0 + 30.0 * exp(-t / 0.02);
        fPhase += 2.0 * kPi * fFreq / nRate;
        double v = 0.7 * sin(fPhase) * exp(-t / 0.03) + 0.25 * noise.next() * exp(-t / 0.01);
        for (int c = 0; c < nChannels; ++c) pOut[i * nChannels + c] = (float)v;
    }
}

// A bell: three inharmonic partials over C6 with their own decays; the
// right channel is detuned a little for width.
void renderChime(float* pOut, int nFrames, int nChannels, int nRate)
{
    KEL_FUNC();
    static double const ratio[3] = {1.0, 2.756, 5.404};
    static double const gain[3] = {0.45, 0.22, 0.10};
    static double const decay[3] = {2.5, 4.0, 7.0};
    for (int i = 0; i < nFrames; ++i) {
        double t = (double)i / nRate;
        double attack = t < 0.002 ? t / 0.002 : 1.0;
        for (int c = 0; c < nChannels; ++c) {
            double f0 = 1046.5 * (c == 0 ? 1.0 : 1.003);
            double v = 0.0;
            for (int k = 0; k < 3; ++k) v += gain[k] * sin(2.0 * kPi * f0 * ratio[k] * t) * exp(-t * decay[k]);
            pOut[i * nChannels + c] = (float)(v * attack);
        }
    }
}

// Wind: low-passed noise with a slow swell, cross-faded at its ends so that
// it loops without a seam.
void renderWind(float* pOut, int nFrames, int nChannels, int nRate)
{
    KEL_FUNC();
    int nFade = nRate / 4;
    int nTotal = nFrames + nFade;
    float* pRaw = new float[(size_t)nTotal * (size_t)nChannels];
    for (int c = 0; c < nChannels; ++c) {
        TavMedia::Noise noise(0x9E3779B9u + (uint32_t)c * 7919u);
        double lp1 = 0.0, lp2 = 0.0;
        for (int i = 0; i < nTotal; ++i) {
            double t = (double)i / nRate;
            lp1 += 0.02 * (noise.next() - lp1);
            lp2 += 0.02 * (lp1 - lp2);
            double swell = 0.6 + 0.4 * sin(2.0 * kPi * t / 1.5 + c);
            pRaw[(size_t)i * nChannels + c] = (float)(4.0 * lp2 * swell);
        }
    }
    for (int i = 0; i < nFrames; ++i) {
        for (int c = 0; c < nChannels; ++c) {
            float v = pRaw[(size_t)i * nChannels + c];
            if (i < nFade) {
                float w = (float)i / (float)nFade;
                v = v * w + pRaw[(size_t)(nFrames + i) * nChannels + c] * (1.0f - w);
            }
            pOut[(size_t)i * nChannels + c] = v;
        }
    }
    delete[] pRaw;
}

// A spoken line's murmur: a voiced buzz at 140 Hz gliding with the
// intonation, shaped by two vowel-like resonances and cut into syllables
// of a fifth of a second; one second in all.
void renderVoice(float* pOut, int nFrames, int nChannels, int nRate)
{
    KEL_FUNC();
    double fPhase = 0.0;
    for (int i = 0; i < nFrames; ++i) {
        double t = (double)i / nRate;
        double fFreq = 140.0 + 20.0 * sin(2.0 * kPi * 0.7 * t);
        fPhase += 2.0 * kPi * fFreq / nRate;
        double v = 0.0;
        for (int h = 1; h <= 12; ++h) {
            double fHarmonic = fFreq * h;
            double fGain = exp(-pow((fHarmonic - 700.0) / 250.0, 2.0)) + 0.6 * exp(-pow((fHarmonic - 1200.0) / 300.0, 2.0));
            v += fGain * sin(h * fPhase) / h;
        }
        double fSyllable = fmod(t, 0.2) / 0.2;
        double fEnvelope = sin(kPi * fSyllable);
        for (int c = 0; c < nChannels; ++c) pOut[i * nChannels + c] = (float)(0.35 * v * fEnvelope);
    }
}

// A television's static: white noise, a little brighter in bursts, over a
// faint mains hum; two seconds whose ends meet (the hum and the bursts make
// whole cycles, the noise has nothing to join), so it loops without a seam.
void renderStatic(float* pOut, int nFrames, int nChannels, int nRate)
{
    KEL_FUNC();
    TavMedia::Noise noise(0x57A71C5Eu);
    double fSeconds = (double)nFrames / nRate;
    for (int i = 0; i < nFrames; ++i) {
        double t = (double)i / nRate;
        double burst = 0.75 + 0.25 * sin(2.0 * kPi * 8.0 * t / fSeconds);
        double hum = 0.04 * sin(2.0 * kPi * 50.0 * t);
        double v = 0.22 * noise.next() * burst + hum;
        for (int c = 0; c < nChannels; ++c) pOut[i * nChannels + c] = (float)v;
    }
}

// One plucked note: fundamental plus two harmonics, a quick attack and an
// exponential decay.
double note(double fFreq, double t, double fLength)
{
    if (t < 0.0 || t >= fLength) return 0.0;
    double attack = t < 0.01 ? t / 0.01 : 1.0;
    double release = fLength - t < 0.02 ? (fLength - t) / 0.02 : 1.0;
    double w = 2.0 * kPi * fFreq * t;
    return (sin(w) + 0.3 * sin(2.0 * w) + 0.1 * sin(3.0 * w)) * exp(-t * 3.0) * attack * release;
}

// A melody of equal notes over a soft drone, notes panned left and right in
// turn, with a short fade at the end.
void renderMelody(float* pOut, int nFrames, int nChannels, int nRate, double const* pFreqs, int nNotes,
                  double fDrone)
{
    KEL_FUNC();
    double fSeconds = (double)nFrames / nRate;
    double fNote = fSeconds / nNotes;
    for (int i = 0; i < nFrames; ++i) {
        double t = (double)i / nRate;
        int n = (int)(t / fNote);
        if (n >= nNotes) n = nNotes - 1;
        double v = 0.35 * note(pFreqs[n], t - n * fNote, fNote);
        double drone = 0.08 * sin(2.0 * kPi * fDrone * t);
        double fade = fSeconds - t < 0.1 ? (fSeconds - t) / 0.1 : 1.0;
        double pan = (n % 2 == 0) ? 0.3 : 0.7;
        for (int c = 0; c < nChannels; ++c) {
            double g = nChannels == 1 ? 1.0 : (c == 0 ? 1.0 - pan : pan) * 1.4;
            pOut[i * nChannels + c] = (float)((v * g + drone) * fade);
        }
    }
}

// C major, eight notes of half a second.
void renderTrack1(float* pOut, int nFrames, int nChannels, int nRate)
{
    KEL_FUNC();
    static double const freqs[8] = {261.63, 329.63, 392.00, 523.25, 392.00, 329.63, 293.66, 261.63};
    renderMelody(pOut, nFrames, nChannels, nRate, freqs, 8, 130.81);
}

// A minor, eight notes of 0.375 seconds.
void renderTrack2(float* pOut, int nFrames, int nChannels, int nRate)
{
    KEL_FUNC();
    static double const freqs[8] = {440.00, 523.25, 659.25, 880.00, 659.25, 523.25, 493.88, 415.30};
    renderMelody(pOut, nFrames, nChannels, nRate, freqs, 8, 110.00);
}

// ---- The soundtracks of the story's movies (tavmovie lays them under
// the pictures): stereo scenes of a few seconds mixed from the pieces below.

// A footstep starting at t0: a low thump under a short scuff of noise
// (the noise value comes from the caller).
double stepAt(double t, double t0, double fNoise)
{
    double u = t - t0;
    if (u < 0.0 || u > 0.2) return 0.0;
    double fFreq = 60.0 + 30.0 * exp(-u / 0.02);
    return 0.6 * sin(2.0 * kPi * fFreq * u) * exp(-u / 0.03) + 0.2 * fNoise * exp(-u / 0.012);
}

// A bell struck at t0 with the fundamental f0 (the chime's partials).
double bellAt(double t, double t0, double f0)
{
    double u = t - t0;
    if (u < 0.0) return 0.0;
    static double const ratio[3] = {1.0, 2.756, 5.404};
    static double const gain[3] = {0.45, 0.22, 0.10};
    static double const decay[3] = {1.5, 3.0, 6.0};
    double attack = u < 0.002 ? u / 0.002 : 1.0;
    double v = 0.0;
    for (int k = 0; k < 3; ++k) v += gain[k] * sin(2.0 * kPi * f0 * ratio[k] * u) * exp(-u * decay[k]);
    return v * attack;
}

// A gull's cry starting at t0: a falling whistle with a quick vibrato.
double gullAt(double t, double t0)
{
    double u = t - t0;
    if (u < 0.0 || u > 0.3) return 0.0;
    // The phase of a whistle at 1900 - 1800 u Hz with a vibrato of 60 Hz.
    double fPhase = 2.0 * kPi * (1900.0 * u - 900.0 * u * u) + 60.0 / 28.0 * (1.0 - cos(2.0 * kPi * 28.0 * u));
    return 0.18 * sin(fPhase) * sin(kPi * u / 0.3);
}

// Noise through two one-pole low passes: fCut near 0 gives a deep rumble,
// near 1 a hiss; the high pass (noise minus its low pass) gives a scratch.
struct Filtered {
    TavMedia::Noise noise;
    double lp1, lp2;
    explicit Filtered(uint32_t nSeed) : noise(nSeed), lp1(0.0), lp2(0.0) {}
    double low(double fCut)
    {
        lp1 += fCut * (noise.next() - lp1);
        lp2 += fCut * (lp1 - lp2);
        return lp2;
    }
    double high(double fCut)
    {
        double n = noise.next();
        lp1 += fCut * (n - lp1);
        return n - lp1;
    }
};

// A short fade in and a longer fade out over the whole soundtrack.
double movieFade(double t, double fSeconds)
{
    double a = t < 0.05 ? t / 0.05 : 1.0;
    double b = fSeconds - t < 0.4 ? (fSeconds - t) / 0.4 : 1.0;
    return a * b;
}

// A quill's scratches: bursts of high noise, nine strokes a second.
double scratch(Filtered& f, double t)
{
    double fStroke = fmod(t * 9.0, 1.0);
    return 0.22 * f.high(0.3) * pow(sin(kPi * fStroke), 2.0);
}

// The studio's logo: the quill writes the name (0.3 to 2.9 s), a bell.
void renderMovieLogo(float* pOut, int nFrames, int nChannels, int nRate)
{
    KEL_FUNC();
    Filtered quill(0x0A11C0DEu);
    double fSeconds = (double)nFrames / nRate;
    for (int i = 0; i < nFrames; ++i) {
        double t = (double)i / nRate;
        double v = (t > 0.3 && t < 2.9) ? scratch(quill, t) : 0.0;
        double fBell = bellAt(t, 3.0, 784.0);
        for (int c = 0; c < nChannels; ++c) {
            double fPan = c == 0 ? 1.0 - 0.3 * t / fSeconds : 0.7 + 0.3 * t / fSeconds;
            pOut[i * nChannels + c] = (float)((v * fPan + 0.5 * fBell) * movieFade(t, fSeconds));
        }
    }
}

// The harbour at dusk: waves breaking slowly, gulls, the harbour bell.
void renderMovieHarbour(float* pOut, int nFrames, int nChannels, int nRate)
{
    KEL_FUNC();
    double fSeconds = (double)nFrames / nRate;
    Filtered left(0x4A7B0001u), right(0x4A7B0002u);
    for (int i = 0; i < nFrames; ++i) {
        double t = (double)i / nRate;
        double fCries = gullAt(t, 1.1) + gullAt(t, 1.5) + 0.7 * gullAt(t, 3.6);
        double fBell = 0.35 * bellAt(t, 4.2, 523.25);
        for (int c = 0; c < nChannels; ++c) {
            Filtered& f = c == 0 ? left : right;
            double fSwell = 0.55 + 0.45 * sin(2.0 * kPi * t / 3.0 + 1.7 * c);
            double fWaves = 5.0 * f.low(0.03) * fSwell;
            double fGull = fCries * (c == 0 ? 0.4 : 1.0);
            pOut[i * nChannels + c] = (float)((fWaves + fGull + fBell) * movieFade(t, fSeconds));
        }
    }
}

// The letter: the sheet slides onto the desk, the quill writes, the seal
// is pressed.
void renderMovieLetter(float* pOut, int nFrames, int nChannels, int nRate)
{
    KEL_FUNC();
    double fSeconds = (double)nFrames / nRate;
    Filtered paper(0x9A9E0001u), quill(0x9A9E0002u), room(0x9A9E0003u);
    TavMedia::Noise thud(0x9A9E0004u);
    for (int i = 0; i < nFrames; ++i) {
        double t = (double)i / nRate;
        double fSlide = t < 0.9 ? 1.2 * paper.low(0.25) * sin(kPi * t / 0.9) : 0.0;
        double fPen = (t > 1.2 && t < 4.0) ? scratch(quill, t) : 0.0;
        double fSeal = stepAt(t, 4.3, thud.next());
        double fRoom = 0.6 * room.low(0.01);
        for (int c = 0; c < nChannels; ++c) {
            pOut[i * nChannels + c] = (float)((fSlide + fPen + fSeal + fRoom) * movieFade(t, fSeconds));
        }
    }
}

// The street at night: wind, footsteps crossing from left to right, a
// clock striking in the distance.
void renderMovieStreet(float* pOut, int nFrames, int nChannels, int nRate)
{
    KEL_FUNC();
    double fSeconds = (double)nFrames / nRate;
    Filtered left(0x57EE0001u), right(0x57EE0002u);
    TavMedia::Noise scuff(0x57EE0003u);
    for (int i = 0; i < nFrames; ++i) {
        double t = (double)i / nRate;
        double fSteps = 0.0;
        for (int k = 0; k < 12; ++k) fSteps += stepAt(t, 0.4 + 0.45 * k, 0.0);
        fSteps += 0.15 * scuff.next() * fSteps;
        double fClock = 0.25 * (bellAt(t, 1.0, 392.0) + bellAt(t, 2.6, 392.0));
        double fWalker = t / fSeconds; // the walker's place, 0 left to 1 right
        for (int c = 0; c < nChannels; ++c) {
            Filtered& f = c == 0 ? left : right;
            double fWind = 2.5 * f.low(0.015) * (0.6 + 0.4 * sin(2.0 * kPi * t / 2.5 + c));
            double fPan = c == 0 ? 1.0 - 0.7 * fWalker : 0.3 + 0.7 * fWalker;
            pOut[i * nChannels + c] = (float)((fWind + fSteps * fPan + fClock) * movieFade(t, fSeconds));
        }
    }
}

SoundSpec const s_sounds[] = {
    {"click", 1, 44100, 0.04, renderClick, "short click (mono)"},
    {"step", 1, 44100, 0.12, renderStep, "footstep (mono)"},
    {"chime", 2, 44100, 1.5, renderChime, "bell chime"},
    {"wind", 2, 44100, 3.0, renderWind, "seamless wind loop"},
    {"track1", 2, 44100, 4.0, renderTrack1, "music: C major melody"},
    {"track2", 2, 44100, 3.0, renderTrack2, "music: A minor melody"},
    {"voice", 1, 22050, 1.0, renderVoice, "a spoken line's murmur (mono)"},
    {"static", 1, 22050, 2.0, renderStatic, "a television's static, seamless loop (mono)"},
    {"movie_logo", 2, 44100, 4.0, renderMovieLogo, "the logo movie's sound: a quill writing, a bell"},
    {"movie_harbour", 2, 44100, 6.0, renderMovieHarbour, "the harbour movie's sound: waves, gulls, a bell"},
    {"movie_letter", 2, 44100, 5.0, renderMovieLetter, "the letter movie's sound: paper, a quill, the seal"},
    {"movie_street", 2, 44100, 6.0, renderMovieStreet, "the night street movie's sound: wind, steps, a clock"},
};
int const s_nSounds = (int)(sizeof s_sounds / sizeof s_sounds[0]);

bool endsWith(char const* psText, char const* psEnd)
{
    size_t n = strlen(psText), m = strlen(psEnd);
    return n >= m && strcmp(psText + n - m, psEnd) == 0;
}

void writeSound(SoundSpec const& spec, char const* psPath)
{
    KEL_FUNC();
    bool bWav = endsWith(psPath, ".wav");
    if (!bWav && !endsWith(psPath, ".ogg")) {
        KEL_THROW(BadParmException, KEL::String::format("writeSound : '%s' is neither .wav nor .ogg", psPath));
    }
    int nFrames = (int)lround(spec.fSeconds * spec.nRate);
    float* pSamples = new float[(size_t)nFrames * (size_t)spec.nChannels];
    spec.render(pSamples, nFrames, spec.nChannels, spec.nRate);
    try {
        if (bWav) {
            TavMedia::writeWav(psPath, pSamples, nFrames, spec.nChannels, spec.nRate);
        } else {
            TavMedia::PageList pages;
            {
                TavMedia::VorbisEncoder encoder(spec.nChannels, spec.nRate, 0.3f, 0x5A4E0001, pages);
                encoder.encode(pSamples, nFrames);
                encoder.finish();
            }
            TavMedia::PageList* lists[1] = {&pages};
            TavMedia::writeOgg(psPath, lists, 1);
        }
    } catch (...) {
        delete[] pSamples;
        throw;
    }
    delete[] pSamples;
}

int run(int argc, char** argv)
{
    KEL_FUNC();
    if (argc == 2 && strcmp(argv[1], "--list") == 0) {
        for (int i = 0; i < s_nSounds; ++i) {
            printf("%s %d %d %g  %s\n", s_sounds[i].psName, s_sounds[i].nChannels, s_sounds[i].nRate,
                   s_sounds[i].fSeconds, s_sounds[i].psWhat);
        }
        return 0;
    }
    if (argc != 3) {
        fprintf(stderr, "usage: tavsynth NAME FILE.wav|FILE.ogg\n       tavsynth --list\n");
        return 2;
    }
    for (int i = 0; i < s_nSounds; ++i) {
        if (strcmp(argv[1], s_sounds[i].psName) == 0) {
            writeSound(s_sounds[i], argv[2]);
            return 0;
        }
    }
    KEL_THROW(BadParmException, KEL::String::format("tavsynth : no sound named '%s' (see --list)", argv[1]));
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (KEL::Exception const& e) {
        fprintf(stderr, "tavsynth: %s\n", e.getMessage());
        return 1;
    }
}
