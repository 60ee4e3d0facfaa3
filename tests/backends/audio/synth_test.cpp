// The clip synthesiser: every shipped clip, and descriptions it cannot read.
#include "backends/audio/synth.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Every shipped clip, as the content describes it.
TEST(SynthTest, ShippedClipsAreAudibleSoftAndFadeOut) {
  std::ifstream file(std::string(TIDYSHELF_SOURCE_DIR) + "/content/assets/audio.json");
  ASSERT_TRUE(file.good());
  const nlohmann::json clips = nlohmann::json::parse(file).at("audio");
  ASSERT_FALSE(clips.empty());
  constexpr int kRate = 8000;  // enough to see the shape, and fast
  for (const auto& [name, clip] : clips.items()) {
    SCOPED_TRACE(name);
    std::string problem;
    const backends::audio::SynthDescription d =
        backends::audio::ParseSynth(clip.at("synth").dump(), &problem);
    EXPECT_EQ(problem, "");
    const float length = clip.at("length").get<float>();
    const std::vector<int16_t> pcm = backends::audio::Synthesise(d, length, kRate, 2);
    ASSERT_EQ(pcm.size(), static_cast<size_t>(length * kRate) * 2);
    int peak = 0;
    for (int16_t s : pcm) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 32767 * d.volume * 0.9f) << "quieter than its volume";
    EXPECT_LE(peak, 32767 * d.volume + 1) << "louder than its volume";
    EXPECT_EQ(pcm[0], pcm[1]) << "channels differ";
    // No click at either end: a looping clip's last sample meets its first,
    // a one-shot starts and ends near silence.
    const int first = pcm.front(), last = pcm[pcm.size() - 2];
    if (d.tempo > 0.f) {
      EXPECT_LT(std::abs(last - first), 2000);
    } else {
      EXPECT_LT(std::abs(first), 1000);
      EXPECT_LT(std::abs(last), 1000);
    }
  }
}

TEST(SynthTest, BadDescriptionsFallBackToASoftSine) {
  const struct {
    const char* text;
    bool reported;
  } cases[] = {
      {R"({"wave":"sawtooth"})", true},
      {R"({"wave":"sine","frequency":"high"})", true},
      {R"("triangle")", false},
      {"square", false},
  };
  for (const auto& c : cases) {
    std::string problem;
    const backends::audio::SynthDescription d = backends::audio::ParseSynth(c.text, &problem);
    EXPECT_EQ(!problem.empty(), c.reported) << c.text << ": " << problem;
    const std::vector<int16_t> pcm = backends::audio::Synthesise(d, 0.1f, 8000, 1);
    EXPECT_EQ(pcm.size(), 800u);
    EXPECT_TRUE(std::any_of(pcm.begin(), pcm.end(), [](int16_t s) { return s != 0; })) << c.text;
  }
}

}  // namespace
