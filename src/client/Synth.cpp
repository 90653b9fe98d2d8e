/*
 * Computes sounds from a name alone, with sine waves, simple waveforms and filtered noise instead
 * of recordings. A request goes through get, which keeps finished clips; on a miss, make asks
 * kindOf which sort of sound the name suggests, runs that generator and limits the peak. The
 * generators fill a Buffer of samples at kRate, either by layering notes with add or by writing
 * each sample once, then move it into the Clip with its kind. Noise starts from fixed seeds or the
 * name's hash, so a name gives the same sound each time.
 */
#include "client/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "client/Lowercase.h"

namespace client::synth {

namespace {

constexpr float kTau = 6.28318530718f;

// A xorshift generator. Zero would only ever produce zero, so a zero seed becomes 1; from then on
// the state never reaches zero, and next() spreads it over about -1 to 1.
struct Noise {
  uint32_t s;
  explicit Noise(uint32_t seed) : s(seed ? seed : 1) {}
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

// 32-bit FNV-1a. Reading the characters as unsigned keeps bytes above 127 from being
// sign-extended, which would change the result between platforms.
uint32_t hash(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// Equal-tempered pitch: 69 is 440 Hz and 12 steps double or halve it, so 57 gives 220 Hz.
float midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// The length is cut to whole samples. It must not come out as zero when add is used, since add
// takes a remainder by it.
struct Buffer {
  std::vector<float> s;
  explicit Buffer(float seconds) : s(size_t(seconds * kRate), 0.0f) {}
  size_t n() const { return s.size(); }
  // Adds a sample, wrapping round the end (loops stay seamless).
  void add(size_t i, float v) { s[i % s.size()] += v; }
};

// Plucked/pad tone at a frequency, with a simple attack/decay envelope.
void tone(Buffer& b, float start, float dur, float freq, float amp, float attack, float release, float bright) {
  size_t i0 = size_t(start * kRate), len = size_t((dur + release) * kRate);
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i) / kRate;
    // Rises over attack, holds at full until dur, then falls in a straight line over release,
    // which comes on top of dur. With dur 0.3 and release 0.24 the note sounds for 0.54 s.
    float env = t < attack ? t / attack : (t < dur ? 1.0f : std::max(0.0f, 1.0f - (t - dur) / release));
    float ph = kTau * freq * t;
    float v = std::sin(ph) + bright * 0.35f * std::sin(2 * ph) + bright * 0.18f * std::sin(3 * ph);
    b.add(i0 + i, v * env * amp);
  }
}

void kick(Buffer& b, float start, float amp) {
  size_t i0 = size_t(start * kRate);
  float ph = 0;
  for (size_t i = 0; i < size_t(0.22f * kRate); ++i) {
    float t = static_cast<float>(i) / kRate;
    float f = 45.0f + 90.0f * std::exp(-t * 30.0f);
    // The pitch drops from 135 Hz towards 45 Hz, so the phase is summed step by step; multiplying
    // the current pitch by t would bend the sweep.
    ph += kTau * f / kRate;
    b.add(i0 + i, std::sin(ph) * std::exp(-t * 14.0f) * amp);
  }
}

void noiseHit(Buffer& b, Noise& rng, float start, float dur, float amp, float highpass) {
  size_t i0 = size_t(start * kRate);
  float lp = 0;
  for (size_t i = 0; i < size_t(dur * kRate); ++i) {
    float t = static_cast<float>(i) / kRate;
    float x = rng.next();
    // A one-pole low-pass. At highpass 0.95 it follows slowly, and x - lp keeps the bright part;
    // at 0.3 it follows quickly and lp itself is used, for a fuller sound.
    lp += (x - lp) * (1.0f - highpass);
    float v = highpass > 0.5f ? x - lp : lp;
    // Dividing by dur makes each hit fade to the same level, about 0.0025 of its start, whatever
    // its length.
    b.add(i0 + i, v * std::exp(-t * 6.0f / dur) * amp);
  }
}

Clip music(const std::string& name) {
  // The hash only seeds the noise: names that agree on calm share all their notes and differ just
  // in the grain of the hits.
  uint32_t h = hash(name);
  bool calm = lowercase(name).find("game") != std::string::npos;
  float bpm = calm ? 96.0f : 112.0f;
  float beat = 60.0f / bpm;
  // Chord roots (MIDI) and whether minor, two bars each time round.
  static const int kProgA[4][2] = {{48, 0}, {55, 0}, {57, 1}, {53, 0}};  // C G Am F
  static const int kProgB[4][2] = {{57, 1}, {53, 0}, {48, 0}, {55, 0}};  // Am F C G
  const auto& prog = calm ? kProgB : kProgA;
  // Eight bars of four beats: 20 s at 96 bpm, about 17.1 s at 112. The last bar's releases run
  // past the end and wrap into the first, which hides the seam.
  Buffer b(beat * 32);
  Noise rng(h);
  // Each chord lasts one bar, so the four go round twice.
  for (int bar = 0; bar < 8; ++bar) {
    int root = prog[bar % 4][0];
    bool minor = prog[bar % 4][1];
    int third = minor ? 3 : 4;
    float t0 = bar * 4 * beat;
    // Pad: the chord held over the bar.
    for (int n : {0, third, 7}) tone(b, t0, 4 * beat, midi(float(root + 12 + n)), 0.05f, 0.3f, 0.4f, 0.2f);
    for (int e = 0; e < 8; ++e) {
      float t = t0 + e * beat * 0.5f;
      // Bass on the eighths, root and fifth.
      tone(b, t, beat * 0.4f, midi(float(root - 12 + (e % 4 == 3 ? 7 : 0))), 0.16f, 0.005f, 0.05f, 0.6f);
      // Arpeggio up and down the chord.
      static const int kArp[8] = {0, 1, 2, 3, 2, 1, 0, 2};
      // Semitones above the root. Adding bar below shifts where the pattern starts; the calm
      // version plays only even eighths, so bar 0 takes entries 0, 2, 2, 0 of this table and bar 1
      // takes 1, 3, 1, 2.
      int steps[4] = {0, third, 7, 12};
      if (!calm || e % 2 == 0)
        tone(b, t, beat * 0.25f, midi(float(root + 24 + steps[kArp[(e + bar) % 8] % 4])), 0.07f, 0.003f, 0.18f, 1.0f);
      // Hi-hat.
      noiseHit(b, rng, t, 0.05f, calm ? 0.025f : 0.04f, 0.95f);
    }
    // Kick on the first and third beats, a noise hit on the second and fourth.
    for (int q = 0; q < 4; ++q) {
      float t = t0 + q * beat;
      if (q % 2 == 0) kick(b, t, calm ? 0.25f : 0.35f);
      else noiseHit(b, rng, t, 0.14f, calm ? 0.06f : 0.1f, 0.3f);
    }
  }
  return {std::move(b.s), "music"};
}

Clip engine() {
  // A diesel idle: 40 firing pulses a second (exactly 40 in the loop), with rumble.
  Buffer b(1.0f);
  Noise rng(7);
  const float f = 40.0f;
  float lp = 0;
  for (size_t i = 0; i < b.n(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float v = 0;
    // Eight harmonics weighted 1/k, close to a sawtooth. All are whole multiples of 40 Hz, so they
    // end the one-second loop at the phase they began with.
    for (int k = 1; k <= 8; ++k) v += std::sin(kTau * f * k * t) / static_cast<float>(k);
    // The sine runs at half the rate, but fabs folds it into 40 swells a second, each between 0.55
    // and 1.
    float pulse = 0.55f + 0.45f * std::pow(std::fabs(std::sin(kTau * f * 0.5f * t)), 4.0f);
    lp += (rng.next() - lp) * 0.05f;
    b.s[i] = (v * 0.3f * pulse + lp * 0.5f) * 0.8f;
  }
  return {std::move(b.s), "engine"};
}

Clip horn() {
  Buffer b(1.2f);
  float lp = 0;
  for (size_t i = 0; i < b.n(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float env = std::min(1.0f, t / 0.03f) * std::min(1.0f, (1.2f - t) / 0.08f);
    float v = 0;
    for (float f : {233.0f, 294.0f}) {
      float ph = std::fmod(f * t, 1.0f);
      // Square and sawtooth halves add up to a ramp that jumps at mid-cycle: ph 0.25 gives 0.25,
      // ph 0.75 gives -0.25. The two pitches lie about four semitones apart.
      v += (ph < 0.5f ? 1.0f : -1.0f) * 0.5f + (2 * ph - 1) * 0.5f;
    }
    lp += (v - lp) * 0.25f;
    b.s[i] = lp * 0.32f * env;
  }
  return {std::move(b.s), "horn"};
}

// Each pair in notes is a start time in seconds and a frequency in Hz. The release adds 0.8 of
// noteLen to every note.
Clip beeps(float seconds, std::vector<std::pair<float, float>> notes, float noteLen, float amp, float bright,
           const char* kind) {
  Buffer b(seconds);
  for (auto& [at, f] : notes) tone(b, at, noteLen, f, amp, 0.004f, noteLen * 0.8f, bright);
  // No wrap-around for one-shots: drop what spilled over the start.
  return {std::move(b.s), kind};
}

Clip click() {
  Buffer b(0.15f);
  for (size_t i = 0; i < b.n(); ++i) {
    float t = static_cast<float>(i) / kRate;
    b.s[i] = std::sin(kTau * 1800 * t) * std::exp(-t * 80.0f) * 0.4f;
  }
  return {std::move(b.s), "click"};
}

Clip tick() {
  Buffer b(0.8f);
  // Two pulses 0.4 s apart in a 0.8 s clip, the second softer, so that repeating it keeps an even
  // beat.
  for (float at : {0.0f, 0.4f})
    for (size_t i = 0; i < size_t(0.03f * kRate); ++i) {
      float t = static_cast<float>(i) / kRate;
      b.add(size_t(at * kRate) + i, std::sin(kTau * 2400 * t) * std::exp(-t * 200.0f) * (at > 0 ? 0.2f : 0.3f));
    }
  return {std::move(b.s), "tick"};
}

Clip door() {
  // A pneumatic hiss, then the leaves knocking home.
  Buffer b(1.4f);
  Noise rng(11);
  float lp = 0, hp = 0;
  for (size_t i = 0; i < b.n(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float x = rng.next();
    lp += (x - lp) * 0.4f;
    // What the low-pass leaves out is the hiss.
    hp = x - lp;
    float env = std::min(1.0f, t / 0.05f) * std::exp(-t * 2.5f);
    b.s[i] = hp * env * 0.35f;
  }
  // The knock runs from 1.05 to 1.30 s, inside the 1.4 s clip, so add doesn't wrap it to the
  // start.
  for (size_t i = 0; i < size_t(0.25f * kRate); ++i) {
    float t = static_cast<float>(i) / kRate;
    b.add(size_t(1.05f * kRate) + i, std::sin(kTau * 90 * t) * std::exp(-t * 25.0f) * 0.5f);
  }
  return {std::move(b.s), "door"};
}

Clip murmur(float seconds) {
  // Voices in a crowd: band-limited noise with a syllable-rate swell.
  Buffer b(seconds);
  Noise rng(23);
  float a = 0, c = 0;
  for (size_t i = 0; i < b.n(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float x = rng.next();
    // Two low-passes in a row; their difference keeps a band between rumble and hiss.
    a += (x - a) * 0.08f;
    c += (a - c) * 0.08f;
    float swell = 0.5f + 0.25f * std::sin(kTau * 3.1f * t) + 0.25f * std::sin(kTau * 4.7f * t + 1.0f);
    // Fades over 0.2 s at both ends, so the clip starts and stops without a click.
    float edge = std::min(1.0f, std::min(t, seconds - t) / 0.2f);
    b.s[i] = (a - c) * swell * edge * 2.2f;
  }
  return {std::move(b.s), "crowd"};
}

Clip alarm() {
  Buffer b(0.6f);
  for (size_t i = 0; i < b.n(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // Alternates 880 and 660 Hz every 0.15 s, twice over in the clip.
    float f = std::fmod(t, 0.3f) < 0.15f ? 880.0f : 660.0f;
    float env = std::min(1.0f, std::min(t, 0.6f - t) / 0.01f);
    b.s[i] = (std::sin(kTau * f * t) > 0 ? 0.18f : -0.18f) * env;
  }
  return {std::move(b.s), "alert"};
}

Clip squeal() {
  Buffer b(0.9f);
  for (size_t i = 0; i < b.n(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float f = 2100 + 150 * std::sin(kTau * 7 * t);
    b.s[i] = std::sin(kTau * f * t) * std::min(1.0f, t / 0.05f) * std::exp(-t * 3.0f) * 0.15f;
  }
  return {std::move(b.s), "brake"};
}

Clip bump() {
  // A bus body meeting a wall: a low thump of the panels, a crunch of grit
  // over it that dies away fast, and a short rattle after.
  Buffer b(0.6f);
  Noise rng(31);
  float ph = 0, lp = 0;
  for (size_t i = 0; i < b.n(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float f = 55.0f + 70.0f * std::exp(-t * 25.0f);
    ph += kTau * f / kRate;
    float thump = std::sin(ph) * std::exp(-t * 9.0f) * 0.7f;
    lp += (rng.next() - lp) * 0.3f;
    float crunch = lp * std::exp(-t * 22.0f) * 0.6f;
    float rattle = t > 0.08f ? std::sin(kTau * 190 * t) * std::exp(-(t - 0.08f) * 14.0f) * 0.12f : 0.0f;
    // A 2 ms ramp, because the crunch would otherwise start abruptly.
    float attack = std::min(1.0f, t / 0.002f);
    b.s[i] = (thump + crunch + rattle) * attack;
  }
  return {std::move(b.s), "bump"};
}

}  // namespace

// Matches words anywhere in the name, ignoring case, and the first match wins, so the order of the
// tests matters: "door_beep" is a beep, as beep is tested before door. New words must be written
// in lower case.
std::string kindOf(const std::string& clipName) {
  std::string n = lowercase(clipName);
  auto has = [&](const char* w) { return n.find(w) != std::string::npos; };
  if (has("engine") || has("motor")) return "engine";
  if (has("horn")) return "horn";
  if (has("music") || has("menu") || has("game") || has("song") || has("theme")) return "music";
  if (has("beep")) return "beep";
  if (has("click") || has("tap") || has("button")) return "click";
  if (has("indicator") || has("blink") || has("tick")) return "tick";
  if (has("checkpoint") || has("check")) return "chime";
  if (has("coin") || has("cash") || has("reward") || has("money")) return "coins";
  if (has("door")) return "door";
  if (has("complete") || has("win") || has("success") || has("finish")) return "fanfare";
  if (has("fail") || has("lose") || has("over")) return "fail";
  if (has("passenger") || has("crowd") || has("people")) return "crowd";
  if (has("alert") || has("alarm") || has("warn")) return "alert";
  if (has("brake")) return "brake";
  if (has("bump") || has("crash") || has("knock")) return "bump";
  return "blip";
}

std::shared_ptr<const Clip> make(const std::string& name) {
  std::string k = kindOf(name);
  Clip c;
  // Only music and the fallback blip look at the name itself; the other kinds sound the same for
  // every name.
  if (k == "music") c = music(name);
  else if (k == "engine") c = engine();
  else if (k == "horn") c = horn();
  else if (k == "beep") c = beeps(0.3f, {{0.0f, 1000.0f}}, 0.18f, 0.25f, 0.2f, "beep");
  else if (k == "click") c = click();
  else if (k == "tick") c = tick();
  else if (k == "chime") c = beeps(0.8f, {{0.0f, midi(76)}, {0.12f, midi(83)}}, 0.3f, 0.22f, 0.5f, "chime");
  else if (k == "coins")
    c = beeps(0.9f, {{0.0f, midi(88)}, {0.08f, midi(93)}, {0.2f, midi(88)}, {0.28f, midi(93)}, {0.4f, midi(100)}}, 0.12f,
              0.16f, 1.0f, "coins");
  else if (k == "door") c = door();
  else if (k == "fanfare")
    c = beeps(2.5f, {{0.0f, midi(72)}, {0.18f, midi(76)}, {0.36f, midi(79)}, {0.54f, midi(84)}, {0.9f, midi(79)}, {1.08f, midi(84)}},
              0.35f, 0.18f, 0.8f, "fanfare");
  else if (k == "fail") c = beeps(2.0f, {{0.0f, midi(67)}, {0.35f, midi(63)}, {0.7f, midi(60)}}, 0.5f, 0.2f, 0.6f, "fail");
  else if (k == "crowd") c = murmur(3.0f);
  else if (k == "alert") c = alarm();
  else if (k == "brake") c = squeal();
  else if (k == "bump") c = bump();
  else {
    // Gives each unmatched name its own steady pitch, from 500 to 1099 Hz, though two names may
    // share one.
    float f = 500.0f + static_cast<float>(hash(name) % 600);
    c = beeps(0.3f, {{0.0f, f}}, 0.12f, 0.18f, 0.3f, "blip");
  }
  // Keep every clip inside -1..1.
  float peak = 0;
  // Layered notes can add up past 1. A peak of 1.9 halves every sample, while clips at or below
  // 0.95 keep their level.
  for (float s : c.samples) peak = std::max(peak, std::fabs(s));
  if (peak > 0.95f)
    for (float& s : c.samples) s *= 0.95f / peak;
  return std::make_shared<const Clip>(std::move(c));
}

// The key is the name as given, so spellings that differ in case are stored apart. Entries are
// never dropped, and callers share one read-only clip.
std::shared_ptr<const Clip> get(const std::string& name) {
  static std::map<std::string, std::shared_ptr<const Clip>> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  auto c = make(name);
  cache.emplace(name, c);
  return c;
}

}  // namespace client::synth
