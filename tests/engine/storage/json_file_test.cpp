/*
 * Checks the steps that turn an untrusted JSON file into usable values, each on its own.
 * ReadFileText yields text or an error under a byte limit, ParseJson yields a value or a one-line
 * error under byte and depth limits, JsonInt narrows a number to int, and ShortJson renders a
 * value for display. Failures come back inside the result instead of being thrown. In the tables
 * an empty error fragment stands for success.
 */
#include "engine/storage/json_file.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/storage/temp_folder.h"

namespace engine {
namespace {

using testing::TempFolder;

// The innermost empty array counts as a level: Nested(2) is "[[]]", so Nested(10) just fits a
// depth limit of 10 and Nested(11) does not.
std::string Nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// Files that are no regular file, or too large, are refused before anything
// is read from them: a pipe without a writer would block, /dev/zero never ends.
TEST(JsonFileTest, OnlyRegularFilesWithinTheLimitAreRead) {
  TempFolder folder;
  const auto& dir = folder.path();
  folder.Write("ok.json", "[1]");
  std::filesystem::create_directory(dir / "folder.json");
  folder.MakePipe("pipe.json");
  folder.MakeLinkToZero("zero.json");
  // A gigabyte that takes no room: the limit is checked on the size alone.
  folder.MakeSparse("huge.json", 1ull << 30);

  struct Case {
    const char* name;
    const char* error;  // a fragment; "" for a read
    bool missing;
  };
  const Case cases[] = {
      {"ok.json", "", false},
      {"none.json", "not found", true},
      {"folder.json", "is a folder", false},
      {"pipe.json", "not a regular file", false},
      {"zero.json", "not a regular file", false},
      {"huge.json", "too large (1073741824 bytes; at most 1024)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileText r = ReadFileText(dir / c.name, 1024);
    // A missing file also carries an error text; the separate flag lets a caller tell absence from
    // a file that is there but refused.
    EXPECT_EQ(r.missing, c.missing);
    if (*c.error) {
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
      EXPECT_TRUE(r.text.empty());
    } else {
      EXPECT_TRUE(r.ok()) << r.error;
      EXPECT_EQ(r.text, "[1]");
    }
  }
}

TEST(JsonFileTest, EveryJsonErrorIsCaughtAsOneShortLine) {
  // The byte limit, 1,048,576, lies above the longest case, which has 300,006 bytes. Each failing
  // case is therefore refused for its depth, number or syntax and not for its size.
  const JsonLimits limits{1 << 20, 10};
  struct Case {
    std::string text;
    const char* error;  // a fragment; "" when it parses
  };
  const Case cases[] = {
      {"[1e308]", ""},
      {Nested(10), ""},
      {Nested(11), "nested deeper than 10 levels"},
      {Nested(100'000), "nested deeper than 10 levels"},
      {"{\"a\":" + Nested(11) + "}", "nested deeper than 10 levels"},
      {"1e400", "out_of_range.406"},
      {"[-1e400]", "out_of_range.406"},
      {"{\"a\": 1,", "parse_error"},
      {"\"\xff\"", "parse_error"},
      {"", "parse_error"},
      {"[" + std::string(300'000, '1') + "e400]", "out_of_range.406"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    const JsonRead r = ParseJson(c.text, limits);
    if (!*c.error) {
      EXPECT_TRUE(r.ok()) << r.error;
      continue;
    }
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    EXPECT_LE(r.error.size(), 200u);  // the offending token is not copied whole
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
  // The text is valid and shallow, so only the limit of 4 bytes can refuse its 6.
  EXPECT_NE(ParseJson("[1, 2]", {4, 10}).error.find("too large (6 bytes; at most 4)"), std::string::npos);
}

TEST(JsonFileTest, ShortJsonCostsItsLengthNotTheValues) {
  const JsonRead deep = ParseJson(Nested(99), {1 << 20, 100});
  ASSERT_TRUE(deep.ok());
  // The default limit is 40 bytes with the dots included: 37 brackets and "..." here, and likewise
  // 37 bytes of the wide array below.
  EXPECT_EQ(ShortJson(deep.value), std::string(37, '[') + "...");
  nlohmann::json wide = nlohmann::json::array();
  for (int i = 0; i < 100'000; ++i) wide.push_back(i);
  EXPECT_EQ(ShortJson(wide), "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,1...");
  EXPECT_EQ(ShortJson(nlohmann::json{{"key", "value"}}), R"({"key":"value"})");
  EXPECT_EQ(ShortJson(nlohmann::json(std::string(1000, 'x'))).size(), 40u);
  // Cut between the bytes of a character, the text stays valid UTF-8.
  const std::string cut =
      ShortJson(nlohmann::json(std::string(20, 'x') + std::string(30, '\xc3') + "\xa9"), 22);
  EXPECT_NO_THROW((void)nlohmann::json(cut).dump());
}

TEST(JsonFileTest, IntegersAreReadOnlyWithinTheirRange) {
  using nlohmann::json;
  EXPECT_EQ(JsonInt(json::parse("5")), 5);
  EXPECT_EQ(JsonInt(json::parse("-2147483648")), -2147483648);
  EXPECT_EQ(JsonInt(json::parse("2147483648")), std::nullopt);
  // This is 2^32 + 1, which plain narrowing to 32 bits would turn into 1.
  EXPECT_EQ(JsonInt(json::parse("4294967297")), std::nullopt);  // never basket 1
  // The largest unsigned 64-bit value. Read as signed it would become -1 and pass the range check,
  // so the unsigned case needs its own comparison.
  EXPECT_EQ(JsonInt(json::parse("18446744073709551615")), std::nullopt);
  EXPECT_EQ(JsonInt(json::parse("-9223372036854775808")), std::nullopt);
  // The parser stores 5.0 as a floating-point number, and the kind decides, not the whole value.
  EXPECT_EQ(JsonInt(json::parse("5.0")), std::nullopt);
  EXPECT_EQ(JsonInt(json::parse("\"5\"")), std::nullopt);
  // Both bounds are inclusive: 31 passes, 32 and -1 do not.
  EXPECT_EQ(JsonInt(json::parse("31"), 0, 31), 31);
  EXPECT_EQ(JsonInt(json::parse("32"), 0, 31), std::nullopt);
  EXPECT_EQ(JsonInt(json::parse("-1"), 0, 31), std::nullopt);
}

}  // namespace
}  // namespace engine
