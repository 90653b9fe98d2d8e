// The game's own sounds and the mixer that plays the world's audio sources.
#include <gtest/gtest.h>

#include <cmath>

#include "client/Mixer.h"
#include "client/Synth.h"
#include "engine/audio/AudioSource.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::SceneWorld;

namespace {

// Root mean square over samples [from, to), with `to` cut to the length. An empty or reversed
// range gives 0, and testing to > from first keeps the unsigned subtraction from wrapping.
float rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  double sum = 0;
  to = std::min(to, s.size());
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return to > from ? float(std::sqrt(sum / double(to - from))) : 0.0f;
}

TEST(SynthTest, EveryClipOfTheGameSoundsWithinRangeAndNamesPickTheirKind) {
  struct Case { const char* clip; const char* kind; };
  for (Case c : {Case{"menuSound", "music"}, Case{"game1", "music"}, Case{"engineLoop", "engine"}, Case{"horn", "horn"},
                 Case{"beep", "beep"}, Case{"click", "click"}, Case{"checkpoint", "chime"}, Case{"coins", "coins"},
                 Case{"door", "door"}, Case{"complete", "fanfare"}, Case{"fail", "fail"}, Case{"passengers", "crowd"},
                 Case{"alert", "alert"}, Case{"indicator", "tick"}, Case{"bump", "bump"},
                 Case{"whatever", "blip"}}) {
    EXPECT_EQ(client::synth::kindOf(c.clip), c.kind) << c.clip;
    auto clip = client::synth::make(c.clip);
    ASSERT_FALSE(clip->samples.empty()) << c.clip;
    float peak = 0;
    for (float s : clip->samples) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, 1.0f) << c.clip;
    // The peak alone would pass a silent clip, so the rms floor proves that something is heard.
    EXPECT_GT(rms(clip->samples), 0.005f) << c.clip;
  }
  // Loops are long enough to loop and the same name gives the same sound.
  EXPECT_GT(client::synth::make("menuSound")->samples.size(), size_t(10 * client::synth::kRate));
  // make is compared by its samples, so a clip has to come out the same on every call; get is
  // compared by address, so it has to hand back one shared clip.
  EXPECT_EQ(client::synth::make("horn")->samples, client::synth::make("horn")->samples);
  EXPECT_EQ(client::synth::get("door").get(), client::synth::get("door").get());
}

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sw.scene("A", R"({"objects": [
      {"name": "Music", "components": [{"type": "AudioSource", "clip": "menuSound", "loop": true, "playOnAwake": true, "volume": 0.5}]},
      {"name": "Horn", "components": [{"type": "AudioSource", "clip": "horn"}]},
      {"name": "Off", "components": [{"type": "AudioSource", "clip": "door", "playOnAwake": true}]}
    ]})");
    w = &sw.start("A");
    // Switched off before the frame runs, so playOnAwake alone must not get this source collected.
    w->findByName("Off")->get<AudioSource>()->setEnabled(false);
    w->frame();
  }
  // Loudness of the next `seconds` of output.
  float listen(double seconds) {
    // Two floats per frame, while mix takes a count of frames. Listening also moves the mixer on:
    // 0.5 s skips the first 0.125 s and measures the rest.
    std::vector<float> out(size_t(seconds * client::synth::kRate) * 2);
    mixer.mix(out.data(), int(out.size() / 2));
    return rms(out, out.size() / 4);  // past the glide
  }
  SceneWorld sw{{"A"}};
  World* w = nullptr;
  client::Mixer mixer;
};

TEST_F(MixerTest, PlaysWhatIsPlayingAtItsVolumeTimesTheListenerVolume) {
  auto playing = client::Mixer::collect(*w);
  ASSERT_EQ(playing.size(), 1u);  // the disabled source and the idle horn are silent
  EXPECT_EQ(playing[0].clip, "menuSound");
  EXPECT_FLOAT_EQ(playing[0].gain, 0.5f);
  mixer.update(playing);
  float half = listen(0.5);
  EXPECT_GT(half, 0.005f);

  w->setListenerVolume(0.25f);
  mixer.update(client::Mixer::collect(*w));
  float quieter = listen(0.5);
  // The gain falls from 0.5 to 0.125, a quarter. The bound is only a half because the two
  // stretches come from different parts of the music.
  EXPECT_LT(quieter, half * 0.5f);
  EXPECT_GT(quieter, 0.0f);

  w->setListenerVolume(0);
  mixer.update(client::Mixer::collect(*w));
  EXPECT_LT(listen(0.2), 1e-4f);
}

TEST_F(MixerTest, AStoppedSourceFadesOutAndARestartBeginsAfresh) {
  auto* horn = w->findByName("Horn")->get<AudioSource>();
  // With the music stopped, the voice counts below are the horn's alone.
  w->findByName("Music")->get<AudioSource>()->stop();
  horn->play();
  mixer.update(client::Mixer::collect(*w));
  EXPECT_EQ(mixer.voices(), 1);
  EXPECT_GT(listen(0.3), 0.01f);
  horn->stop();
  mixer.update(client::Mixer::collect(*w));
  // A stopped voice ends while mixing, not in update, so some output must be drawn before the
  // count can reach 0.
  listen(0.05);
  EXPECT_EQ(mixer.voices(), 0);
  EXPECT_LT(listen(0.1), 1e-6f);

  horn->play();
  mixer.update(client::Mixer::collect(*w));
  horn->play();  // pressed again: a new play of the same source
  mixer.update(client::Mixer::collect(*w));
  listen(0.05);
  EXPECT_EQ(mixer.voices(), 1);
}

TEST_F(MixerTest, PitchChangesThePlaybackRate) {
  // A one-shot played twice as fast ends in half its time.
  w->findByName("Music")->get<AudioSource>()->stop();
  client::VoiceRequest r;
  // Any address will do to tell this source from others; no AudioSource stands behind it.
  r.source = this;
  r.clip = "beep";
  r.pitch = 2;
  mixer.update({r});
  size_t len = client::synth::get("beep")->samples.size();
  std::vector<float> out(len * 2);
  // len frames fill 2 * len floats. At pitch 2 a clip of 1000 samples ends at frame 500, float
  // 1000, so silence is checked from 1002, one frame later.
  mixer.mix(out.data(), int(len));
  EXPECT_GT(rms(out, 0, len / 4), 0.01f);
  EXPECT_LT(rms(out, len + 2, len * 2), 1e-6f);
  EXPECT_EQ(mixer.voices(), 0);
}

}  // namespace
