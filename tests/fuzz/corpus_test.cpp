// Every committed fuzz input (fuzz/corpus/<target>/), replayed through its
// target's entry point on the sanitizer build: a crash that fuzzing found
// once stays fixed, and the seeds keep running.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/storage/json_file.h"
#include "fuzz/entries/entries.h"

namespace {

class FuzzCorpusTest : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzCorpusTest, EveryInputRunsThroughTheEntryPoint) {
  const std::filesystem::path folder =
      std::filesystem::path(TIDYSHELF_SOURCE_DIR) / "fuzz" / "corpus" / std::string(GetParam().name);
  std::vector<std::filesystem::path> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty()) << "no corpus in " << folder;
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.filename().string());
    const engine::FileText file = engine::ReadFileText(input, 1u << 24);
    ASSERT_TRUE(file.ok()) << file.error;
    EXPECT_EQ(GetParam().entry(reinterpret_cast<const std::uint8_t*>(file.text.data()), file.text.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpusTest, ::testing::ValuesIn(fuzz::kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
