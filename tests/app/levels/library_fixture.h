// One LevelLibrary (a runtime of the game on a scratch data folder, with the
// shipped levels read) shared by the tests of a suite: opening it loads every
// asset and the game scene once.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "app/levels/level_library.h"

namespace levels::testing {

class LibraryFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    library_ = std::make_unique<LevelLibrary>();
    ASSERT_TRUE(library_->Open().ok());
  }
  static void TearDownTestSuite() { library_.reset(); }

  static inline std::unique_ptr<LevelLibrary> library_;
};

}  // namespace levels::testing
