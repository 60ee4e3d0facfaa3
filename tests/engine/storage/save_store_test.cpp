/*
 * Exercises a store that keeps each key in a file of its own, named after the key and holding
 * compact JSON. Loads go to the disk every time and return the kind's zero when the text does not
 * fit, with a logged error only when the file cannot be read or parsed. Saves pass through the
 * steps of WriteStep, ending in a rename, so a failure at any of them leaves the old value.
 * Problems are logged and never thrown, which is why the tests count errors through LogCapture
 * while TempFolder looks at the files directly.
 */
#include "engine/storage/save_store.h"

#include <limits>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "tests/engine/storage/temp_folder.h"

namespace engine {
namespace {

using testing::TempFolder;

// The file text is checked beside the loaded value, because a round trip alone would still pass if
// writer and reader changed their format together.
TEST(SaveStoreTest, EveryKindRoundTripsThroughItsCompactJsonText) {
  TempFolder folder;
  SaveStore store(folder.path());
  EXPECT_FALSE(store.Exists("money"));

  store.SaveInt("money", 5);
  EXPECT_EQ(folder.Read("money"), "5");
  EXPECT_EQ(store.LoadInt("money"), 5);
  store.SaveInt("low", std::numeric_limits<int>::min());
  EXPECT_EQ(store.LoadInt("low"), std::numeric_limits<int>::min());

  store.SaveBool("sound", true);
  EXPECT_EQ(folder.Read("sound"), "true");
  EXPECT_TRUE(store.LoadBool("sound"));
  store.SaveBool("music", false);
  EXPECT_EQ(folder.Read("music"), "false");
  EXPECT_FALSE(store.LoadBool("music"));

  store.SaveIntList("shop_toy", {0, 3});
  EXPECT_EQ(folder.Read("shop_toy"), "[0,3]");
  EXPECT_EQ(store.LoadIntList("shop_toy"), (std::vector<int>{0, 3}));
  // An empty list is written as "[]" and its key exists, which keeps it distinct from a key that
  // was never saved.
  store.SaveIntList("empty", {});
  EXPECT_EQ(folder.Read("empty"), "[]");
  EXPECT_TRUE(store.Exists("empty"));

  // The 1234567 are units of 100 nanoseconds and appear as seven fraction digits; the offset of 60
  // minutes appears as +01:00.
  const auto moment = DateTime::FromParts(2026, 12, 23, 16, 53, 1, 1234567, DateTimeKind::Local, 60);
  ASSERT_TRUE(moment);
  store.SaveDateTime("welcome", *moment);
  EXPECT_EQ(folder.Read("welcome"), "\"2026-12-23T16:53:01.1234567+01:00\"");
  const DateTime loaded = store.LoadDateTime("welcome");
  EXPECT_EQ(loaded.ToRoundTripString(), moment->ToRoundTripString());

  EXPECT_TRUE(store.Exists("money"));
}

TEST(SaveStoreTest, IntegerFileTextsReadAsTheirValueOrZero) {
  struct Case {
    const char* text;
    int expected;
    bool logsParseError;
  };
  // Valid JSON that is no int gives 0 silently; text that is not JSON gives 0 and one error.
  // 2147483648, one past the largest int, becomes 0 and does not wrap. "5 6" fails because text
  // follows the first value.
  const Case cases[] = {
      {"5", 5, false},
      {" 5\n", 5, false},
      {"-2147483648", std::numeric_limits<int>::min(), false},
      {"[5]", 0, false},
      {"5.0", 0, false},
      {"\"5\"", 0, false},
      {"true", 0, false},
      {"2147483648", 0, false},
      {"-2147483649", 0, false},
      {"18446744073709551615", 0, false},
      {"five", 0, true},
      {"5 6", 0, true},
      {"", 0, true},
  };
  TempFolder folder;
  SaveStore store(folder.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    folder.Write("money", c.text);
    LogCapture capture;
    EXPECT_TRUE(store.Exists("money"));
    EXPECT_EQ(store.LoadInt("money"), c.expected);
    if (c.logsParseError) {
      ASSERT_EQ(capture.errors().size(), 1u);
      EXPECT_TRUE(capture.Contains("\"money\""));
      EXPECT_TRUE(capture.Contains("parse error"));
    } else {
      EXPECT_TRUE(capture.errors().empty());
    }
  }
}

TEST(SaveStoreTest, ValuesOfAnotherKindReadAsTheKindsZero) {
  struct Case {
    const char* text;
    bool logsParseError;
  };
  // One unsuitable element discards the whole list: "[1,2.5]" loads as empty, not as {1}. A date
  // without a time and a time without fraction digits both load as DateTime::Min().
  const Case cases[] = {
      {"1", false},
      {"\"true\"", false},
      {"{\"a\":[1]}", false},
      {"[1,\"2\"]", false},
      {"[1,2.5]", false},
      {"[1,[2]]", false},
      {"[2147483648]", false},
      {"\"2026-12-23\"", false},
      {"\"2026-12-23T16:53:01Z\"", false},
      {"[0,3", true},
  };
  TempFolder folder;
  SaveStore store(folder.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    folder.Write("key", c.text);
    LogCapture capture;
    EXPECT_FALSE(store.LoadBool("key"));
    EXPECT_TRUE(store.LoadIntList("key").empty());
    EXPECT_EQ(store.LoadDateTime("key").ToRoundTripString(), DateTime::Min().ToRoundTripString());
    // Each of the three loads reads and parses the file anew, so broken text is reported three
    // times.
    EXPECT_EQ(capture.errors().size(), c.logsParseError ? 3u : 0u);
  }
}

TEST(SaveStoreTest, FolderNamedLikeTheKeyExistsButHoldsNoValue) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "money");
  SaveStore store(folder.path());
  LogCapture capture;
  // Exists asks only whether an entry of that name is there, not whether it can be loaded.
  EXPECT_TRUE(store.Exists("money"));
  EXPECT_EQ(store.LoadInt("money"), 0);
  EXPECT_EQ(capture.errors().size(), 1u);

  // A file cannot replace the folder; the failure is logged, not thrown.
  capture.Clear();
  store.SaveInt("money", 7);
  EXPECT_EQ(capture.errors().size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "money"));
  // The failed save has also cleaned up its temporary file.
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"money"});
}

TEST(SaveStoreTest, LastWriteWinsAndDeletingTheFileRestoresAbsence) {
  TempFolder folder;
  SaveStore store(folder.path());
  store.SaveInt("Level", 3);
  store.SaveInt("Level", 4);
  EXPECT_EQ(folder.Read("Level"), "4");
  // No cache: a change made behind the store's back is seen at once.
  folder.Write("Level", "9");
  EXPECT_EQ(store.LoadInt("Level"), 9);

  std::filesystem::remove(folder.path() / "Level");
  EXPECT_FALSE(store.Exists("Level"));
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{});
}

// Delete returns true when the key has no file afterwards, even if it had none before. It returns
// false, with one error each, for a folder and for a refused key.
TEST(SaveStoreTest, DeleteRemovesTheKeysFileOnly) {
  TempFolder folder;
  SaveStore store(folder.path());
  store.SaveInt("welcome", 1);
  store.SaveInt("money", 2);
  EXPECT_TRUE(store.Delete("welcome"));
  EXPECT_FALSE(store.Exists("welcome"));
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"money"});
  EXPECT_TRUE(store.Delete("welcome")) << "an absent key is already deleted";

  engine::LogCapture capture;
  // The folder is empty on purpose: std::filesystem::remove would delete an empty folder, so
  // Delete has to check the kind of entry first.
  std::filesystem::create_directory(folder.path() / "rate_state");
  EXPECT_FALSE(store.Delete("rate_state"));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "rate_state"));
  EXPECT_FALSE(store.Delete("../money"));
  EXPECT_TRUE(store.Exists("money"));
  EXPECT_EQ(capture.errors().size(), 2u);
}

TEST(SaveStoreTest, WritingCreatesTheMissingFolder) {
  TempFolder folder;
  // Neither level exists yet. Opening the store and asking for a key must cope with that, and
  // after the first save both levels are there.
  SaveStore store(folder.path() / "deep" / "data");
  EXPECT_FALSE(store.Exists("money"));
  store.SaveInt("money", 1);
  EXPECT_EQ(SaveStore(folder.path() / "deep" / "data").LoadInt("money"), 1);
}

TEST(SaveStoreTest, AWriteFailingAtAnyStepKeepsTheOldValueAndNoTemporaryFile) {
  TempFolder folder;
  SaveStore store(folder.path());
  store.SaveIntList("shop_fridge", {0, 1, 2});

  for (const WriteStep failing :
       {WriteStep::CreateFolder, WriteStep::Open, WriteStep::Write, WriteStep::Sync, WriteStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(failing));
    std::vector<WriteStep> reached;
    store.SetWriteFaultForTesting([&](WriteStep step) {
      reached.push_back(step);
      return step == failing;
    });
    LogCapture capture;
    store.SaveIntList("shop_fridge", {0, 1, 2, 3, 4, 5, 6, 7, 8});
    // Proves that the failing step was really reached and that no later step ran after it.
    // CreateFolder is reached even though the folder already exists.
    EXPECT_EQ(reached.back(), failing);
    EXPECT_EQ(capture.errors().size(), 1u);
    EXPECT_TRUE(capture.Contains("shop_fridge"));
    // With Rename failing, the new list was already complete in the temporary file, yet the key's
    // own file still holds the old one.
    EXPECT_EQ(folder.Read("shop_fridge"), "[0,1,2]");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"shop_fridge"});
  }

  // The last function refers to variables of the finished loop, so it must be removed before the
  // next save calls it.
  store.SetWriteFaultForTesting({});
  store.SaveIntList("shop_fridge", {4});
  EXPECT_EQ(store.LoadIntList("shop_fridge"), std::vector<int>{4});
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"shop_fridge"});
}

TEST(SaveStoreTest, AnUnusableFolderLogsAndTheGameGoesOn) {
  TempFolder folder;
  folder.Write("not_a_folder", "x");
  // The path names a regular file, so no folder can be made there. The save logs one error and the
  // file keeps its text.
  SaveStore store(folder.path() / "not_a_folder");
  LogCapture capture;
  store.SaveInt("money", 1);
  EXPECT_EQ(capture.errors().size(), 1u);
  EXPECT_FALSE(store.Exists("money"));
  EXPECT_EQ(folder.Read("not_a_folder"), "x");
}

TEST(SaveStoreTest, KeysThatCouldLeaveTheFolderAreRefused) {
  TempFolder folder;
  SaveStore store(folder.path() / "save");
  // Creates the "save" folder with one known file, so the checks at the end can show that nothing
  // was added inside it or beside it.
  store.SaveInt("inside", 1);
  // Both kinds of slash are refused, and so is ".." anywhere, even in "a..b", which would be an
  // ordinary file name. An absolute key matters because joining it to a path with std::filesystem
  // replaces the folder altogether.
  for (const char* key : {"../escape", "a/b", "/tmp/abs", "..", ".", "", "a\\b", "a..b"}) {
    SCOPED_TRACE(key);
    LogCapture capture;
    store.SaveInt(key, 5);
    EXPECT_FALSE(store.Exists(key));
    EXPECT_EQ(store.LoadInt(key), 0);
    // One error each from SaveInt, Exists and LoadInt: each entry point checks the key itself.
    EXPECT_EQ(capture.errors().size(), 3u);
    EXPECT_TRUE(capture.Contains("refused"));
  }
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"save"});
  EXPECT_EQ(TempFolder::EntriesOf(folder.path() / "save"), std::vector<std::string>{"inside"});
}

// Files no game wrote: each reads as the kind's zero with one error line,
// in bounded time and memory, and the game goes on.
TEST(SaveStoreTest, UnreadableFilesReadAsZeroWithOneErrorLine) {
  TempFolder folder;
  const auto& dir = folder.path();
  folder.Write("overflow", "1e400");
  folder.Write("negative_overflow", "[-1e400]");
  folder.Write("deep", std::string(10'000, '[') + std::string(10'000, ']'));
  folder.MakePipe("pipe");
  folder.MakeLinkToZero("zero");
  folder.MakeSparse("huge", 1ull << 30, "x");
  struct Case {
    const char* key;
    const char* logged;  // a fragment of the one error line
  };
  const Case cases[] = {{"overflow", "out_of_range"},   {"negative_overflow", "out_of_range"},
                        {"deep", "nested deeper than"}, {"pipe", "not a regular file"},
                        {"zero", "not a regular file"}, {"huge", "too large"}};
  SaveStore store(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(store.Exists(c.key));
    LogCapture capture;
    EXPECT_EQ(store.LoadInt(c.key), 0);
    EXPECT_TRUE(store.LoadIntList(c.key).empty());
    // Two loads, one error line each.
    ASSERT_EQ(capture.errors().size(), 2u);
    EXPECT_TRUE(capture.Contains(c.logged)) << capture.errors()[0];
    EXPECT_TRUE(capture.Contains(std::string("\"") + c.key + "\""));
  }
}

// A kill during a write leaves its hidden temporary file; the next store to
// open the folder removes it, and nothing else.
TEST(SaveStoreTest, OpeningRemovesTheTemporaryFilesOfInterruptedWrites) {
  // A leftover is a regular file named with a leading dot, the key, another dot and six
  // characters. Two match, one of them from a preference store. The others stay: ".hidden" has no
  // suffix, "money.Ab3xY9" no leading dot, ".money.short" only five characters at the end, and
  // ".dir.Ab3xY9" is a folder.
  TempFolder folder;
  folder.Write("money", "5");
  folder.Write(".money.Ab3xY9", "12");
  folder.Write(".prefs.json.q1W2e3", "{");
  folder.Write(".hidden", "kept");
  folder.Write("money.Ab3xY9", "kept");
  folder.Write(".money.short", "kept");
  std::filesystem::create_directory(folder.path() / ".dir.Ab3xY9");
  // Has to exist before the store, whose constructor does the removal and logs it.
  LogCapture capture;
  SaveStore store(folder.path());
  EXPECT_EQ(folder.Entries(),
            (std::vector<std::string>{".dir.Ab3xY9", ".hidden", ".money.short", "money", "money.Ab3xY9"}));
  EXPECT_EQ(store.LoadInt("money"), 5);
  EXPECT_TRUE(capture.Contains("Removed 2 unfinished write(s)"));
}

}  // namespace
}  // namespace engine
