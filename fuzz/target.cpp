// A libFuzzer program for one entry point of fuzz/entries, named by
// FUZZ_ENTRY when compiled (fuzz/CMakeLists.txt makes one per entry).
#include "fuzz/entries/entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::FUZZ_ENTRY(data, size);
}
