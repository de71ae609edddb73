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

SoundSpec const s_sounds[] = {
    {"click", 1, 44100, 0.04, renderClick, "short click (mono)"},
    {"step", 1, 44100, 0.12, renderStep, "footstep (mono)"},
    {"chime", 2, 44100, 1.5, renderChime, "bell chime"},
    {"wind", 2, 44100, 3.0, renderWind, "seamless wind loop"},
    {"track1", 2, 44100, 4.0, renderTrack1, "music: C major melody"},
    {"track2", 2, 44100, 3.0, renderTrack2, "music: A minor melody"},
    {"voice", 1, 22050, 1.0, renderVoice, "a spoken line's murmur (mono)"},
    {"static", 1, 22050, 2.0, renderStatic, "a television's static, seamless loop (mono)"},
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
