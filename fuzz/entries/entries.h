// One entry point per reader of outside input. libFuzzer calls them from
// fuzz/targets/ (`make fuzz`); the tests replay the committed corpora in
// fuzz/corpus/ through the same functions on the sanitizer build, so that a
// crash found once stays fixed. Each returns 0; a broken promise of the
// reader (a torn round trip, an error of two lines) aborts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

// Content files: the input is one level template, or several files, each
// after a line "=== NAME" (layers, assets/extra, templates/a, templates/b,
// templates/c, levels/fuzz, scenes/fuzz, scenes/build), beside the shipped
// layers and assets. A level that loads is built in a headless world and
// played for a few frames.
int Content(const std::uint8_t* data, std::size_t size);
// A replay file, parsed and checked as the replay tool does before playing.
int Replay(const std::uint8_t* data, std::size_t size);
// One save-store file, read as every kind and written back.
int SaveStore(const std::uint8_t* data, std::size_t size);
// The preference file, read, rewritten and read again.
int Preferences(const std::uint8_t* data, std::size_t size);
// A font file, checked and, when accepted, baked into a glyph atlas.
int Font(const std::uint8_t* data, std::size_t size);
// The notification queue's file, read, scheduled into, written and read again.
int NotificationQueue(const std::uint8_t* data, std::size_t size);
// An asset file of meshes, read, and each mesh it keeps built by the renderer.
int Meshes(const std::uint8_t* data, std::size_t size);

using Entry = int (*)(const std::uint8_t*, std::size_t);
struct Target {
  std::string_view name;  // the folder under fuzz/corpus/ and the dictionary's name
  Entry entry;
};
inline constexpr Target kTargets[] = {
    {"content", Content},         {"replay", Replay}, {"save_store", SaveStore},
    {"preferences", Preferences}, {"font", Font},     {"notifications", NotificationQueue},
    {"meshes", Meshes},
};

}  // namespace fuzz
