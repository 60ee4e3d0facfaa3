/*
 * Exercises a key-value store that keeps all its entries in one prefs.json. Changes are held in
 * memory until Flush or the destructor writes them, so the tests open a second store on the same
 * folder to see what really reached the disk. A file that cannot be used gives an empty store and
 * one logged error, and a failed write leaves the previous file in place. LogCapture is set up
 * before the action whose errors it counts.
 */
#include "engine/storage/preference_store.h"

#include <functional>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "tests/engine/storage/temp_folder.h"

namespace engine {
namespace {

using testing::TempFolder;

TEST(PreferenceStoreTest, ValuesSurviveARestart) {
  // Declared before the store and so destroyed after it: the store's destructor may still write
  // into this folder.
  TempFolder folder;
  {
    PreferenceStore prefs(folder.path());
    EXPECT_FALSE(prefs.HasKey("BONUS_ITEM_WIN"));
    EXPECT_EQ(prefs.GetInt("appOpenAds", 1), 1);
    EXPECT_EQ(prefs.GetString("FIRSTTIME", "none"), "none");
    prefs.SetInt("BONUS_ITEM_WIN", 4);
    prefs.SetInt("ads_interval", -30);
    prefs.SetString("FIRSTTIME", "23/12/2026 16:53:01");
    prefs.SetString("gone", "soon");
    prefs.DeleteKey("gone");
  }  // the destructor writes the file
  PreferenceStore again(folder.path());
  EXPECT_EQ(again.GetInt("BONUS_ITEM_WIN"), 4);
  EXPECT_EQ(again.GetInt("ads_interval", 7), -30);
  EXPECT_EQ(again.GetString("FIRSTTIME"), "23/12/2026 16:53:01");
  EXPECT_FALSE(again.HasKey("gone"));
  // A key of the other kind reads as absent.
  EXPECT_EQ(again.GetInt("FIRSTTIME", 9), 9);
  EXPECT_EQ(again.GetString("BONUS_ITEM_WIN", "x"), "x");
}

TEST(PreferenceStoreTest, FlushWritesAtOnceAndLaterChangesReplaceTheKind) {
  TempFolder folder;
  PreferenceStore prefs(folder.path());
  prefs.SetInt("FIRST_CLAIM_VIP", 1);
  prefs.Flush();
  // The whole file is compared, so spaces, a trailing newline or a leftover entry would fail here.
  EXPECT_EQ(folder.Read("prefs.json"), "{\"FIRST_CLAIM_VIP\":1}");
  // The first store is still alive, so its destructor cannot have written this value; Flush did.
  EXPECT_EQ(PreferenceStore(folder.path()).GetInt("FIRST_CLAIM_VIP"), 1);

  // A key has one kind at a time: the string takes the place of the integer.
  prefs.SetString("FIRST_CLAIM_VIP", "yes");
  prefs.Flush();
  EXPECT_EQ(PreferenceStore(folder.path()).GetString("FIRST_CLAIM_VIP"), "yes");
}

TEST(PreferenceStoreTest, MissingOrBrokenFilesGiveAnEmptyStore) {
  struct Case {
    const char* text;  // nullptr: no file
    std::size_t errors;
  };
  // No file is the normal first start and logs nothing. "{" and the empty text do not parse, while
  // "[1,2]" and "7" parse but are not objects; each of these logs one error.
  const Case cases[] = {{nullptr, 0}, {"{", 1}, {"", 1}, {"[1,2]", 1}, {"7", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(no file)");
    TempFolder folder;
    if (c.text) folder.Write("prefs.json", c.text);
    LogCapture capture;
    {
      PreferenceStore prefs(folder.path());
      EXPECT_FALSE(prefs.HasKey("monthNoti"));
      prefs.SetInt("monthNoti", 12);
    }
    // Counted after the inner store has been destroyed, so this also shows that writing over the
    // broken file logs no further error. The value 12 is then read back from the replaced file.
    EXPECT_EQ(capture.errors().size(), c.errors);
    EXPECT_EQ(PreferenceStore(folder.path()).GetInt("monthNoti"), 12);
  }
}

// What the store did not write is refused before it is read (a pipe would
// block, /dev/zero never ends): an empty store and one error line.
TEST(PreferenceStoreTest, FilesNoStoreWroteGiveAnEmptyStoreAndOneErrorLine) {
  struct Case {
    const char* name;
    std::function<void(const TempFolder&)> make;
    const char* logged;
  };
  const Case cases[] = {
      {"folder", [](const TempFolder& f) { std::filesystem::create_directory(f.path() / "prefs.json"); },
       "is a folder"},
      {"pipe", [](const TempFolder& f) { f.MakePipe("prefs.json"); }, "not a regular file"},
      {"zero", [](const TempFolder& f) { f.MakeLinkToZero("prefs.json"); }, "not a regular file"},
      {"huge", [](const TempFolder& f) { f.MakeSparse("prefs.json", 1ull << 30); }, "too large"},
      {"overflow", [](const TempFolder& f) { f.Write("prefs.json", R"({"monthNoti": 1e400})"); },
       "out_of_range"},
      {"deep",
       [](const TempFolder& f) { f.Write("prefs.json", std::string(5000, '[') + std::string(5000, ']')); },
       "nested deeper than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    c.make(folder);
    LogCapture capture;
    PreferenceStore prefs(folder.path());
    EXPECT_FALSE(prefs.HasKey("monthNoti"));
    // Stops the test on a mismatch, because the message below reads the first error line.
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_TRUE(capture.Contains(c.logged)) << capture.errors()[0];
  }
}

// An unsuitable entry is dropped on its own and without an error, and its neighbours survive. The
// fraction, array, boolean and 4294967296 (2^32, beyond int) go; the string and both int limits
// stay.
TEST(PreferenceStoreTest, EntriesOfForeignKindsAreDropped) {
  TempFolder folder;
  folder.Write("prefs.json",
               R"({"a":1.5,"b":[1],"c":true,"d":4294967296,"e":2147483647,"f":"s","g":-2147483648})");
  LogCapture capture;
  PreferenceStore prefs(folder.path());
  EXPECT_TRUE(capture.errors().empty());
  for (const char* key : {"a", "b", "c", "d"}) EXPECT_FALSE(prefs.HasKey(key)) << key;
  EXPECT_EQ(prefs.GetInt("e"), 2147483647);
  EXPECT_EQ(prefs.GetString("f"), "s");
  EXPECT_EQ(prefs.GetInt("g"), -2147483648);
}

TEST(PreferenceStoreTest, AFailedFlushKeepsTheOldFileAndIsRetried) {
  TempFolder folder;
  PreferenceStore prefs(folder.path());
  prefs.SetInt("YeahNoti", 2025);
  prefs.Flush();

  // The function returns true for the step that shall fail. Failing at Write stops before the
  // rename, so the old file keeps 2025, and the single folder entry shows that no temporary file
  // stays behind.
  prefs.SetWriteFaultForTesting([](WriteStep step) { return step == WriteStep::Write; });
  prefs.SetInt("YeahNoti", 2026);
  LogCapture capture;
  prefs.Flush();
  EXPECT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(PreferenceStore(folder.path()).GetInt("YeahNoti"), 2025);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"prefs.json"});

  prefs.SetWriteFaultForTesting({});
  // Nothing was set since the failed flush. The store must therefore keep 2026 marked as unwritten
  // after a failure, or this call would have nothing to write.
  prefs.Flush();
  EXPECT_EQ(PreferenceStore(folder.path()).GetInt("YeahNoti"), 2026);
}

}  // namespace
}  // namespace engine
