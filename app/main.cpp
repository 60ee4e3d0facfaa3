// tidyshelf: the game. Reads the command line and hands over to one mode:
// the window (default), an offscreen screenshot, a headless replay or the
// models' contact sheet. The window, screenshot and contact-sheet modes are
// in app/modes/, the replay in app/replay/; each starts from the same runtime
// options.
#include <charconv>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "app/levels/level_tool.h"
#include "app/modes/contact_sheet.h"
#include "app/modes/game_modes.h"
#include "app/replay/replay_mode.h"
#include "backends/local/local_ads.h"
#include "engine/time/time.h"

namespace {

// "540x960" -> {540, 960}; nothing for anything else.
std::optional<glm::ivec2> ParseSize(const std::string& text) {
  // Splits at the first x; a second one, as in "540x960x2", stops the height's parse early and is
  // refused below.
  const size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  glm::ivec2 size{0};
  const char* end = text.data() + text.size();
  // from_chars skips no leading spaces and stops at the first character that is no digit, so the
  // test below also compares where it stopped. "540 x960" leaves the width's pointer short of the
  // x and is refused.
  auto w = std::from_chars(text.data(), text.data() + x, size.x);
  auto h = std::from_chars(text.data() + x + 1, end, size.y);
  if (w.ec != std::errc() || w.ptr != text.data() + x || h.ec != std::errc() || h.ptr != end)
    return std::nullopt;
  // Zero and negative numbers parse well, so they are turned away here, as is any side above 8192.
  if (size.x <= 0 || size.y <= 0 || size.x > 8192 || size.y > 8192) return std::nullopt;
  return size;
}

}  // namespace

// Declares the options, parses them, fills the launch options from them and then returns the exit
// code of the first mode that applies. Rules between two options are mostly left to the parser
// through needs and excludes; what it cannot express that way is tested after the parse.
int main(int argc, char** argv) {
  app::LaunchOptions launch;
  // Taken before anything else, so that time measured from it includes reading the command line.
  launch.launched = std::chrono::steady_clock::now();
  launch.program = argc > 0 ? argv[0] : "tidyshelf";

  CLI::App app{"Tidy Shelf: a casual 3D packing puzzle"};
  // Each option shows one short placeholder; what needs or excludes what is
  // said in its description, so that every description starts in its column.
  app.get_formatter()->column_width(26);
  // The default size is a string like one typed by the player, so both go through ParseSize after
  // the parse.
  std::string dataDir, content, size = "540x960";
  app::ScreenshotOptions shot;
  app.add_option("--data-dir", dataDir, "Folder of the save store and preferences")->option_text("DIR");
  app.add_option("--content", content, "Content folder (default: the game's own)")->option_text("DIR");
  app.add_option("--size", size, "Window or picture size in pixels (default 540x960)")
      ->option_text("WxH")
      ->check(CLI::Validator(
          [](const std::string& s) { return ParseSize(s) ? std::string() : "expected WxH, e.g. 540x960"; },
          "WxH"));
  // The pointer is kept because later options name this one in needs and excludes.
  auto* shotOption = app.add_option("--screenshot", shot.file,
                                    "Render offscreen (no display needed), write this PNG and exit")
                         ->option_text("FILE.png");
  auto* framesOption =
      app.add_option("--frames", shot.frames,
                     "With --screenshot: frames of 1/60 s rendered before the picture (default 60)")
          ->option_text("N")
          ->check(CLI::Range(1, app::ScreenshotOptions::kMaxFrames))
          ->needs(shotOption);
  // May be combined with --screenshot but not with --frames, although --frames itself needs
  // --screenshot: the replay decides which frame is the final one.
  std::string replay;
  app.add_option("--replay", replay,
                 "Play a replay file headless and print the final state as JSON; with --screenshot, "
                 "write its final frame as a PNG instead (not with --frames)")
      ->option_text("FILE.json")
      ->excludes(framesOption);
  // Excluding by name looks the option up at once and throws when it is not there yet, so --replay
  // has to be declared before this and the other options that exclude it.
  app.add_option(
         "--record", launch.record,
         "Record the player's input to this replay file, written when the game quits (not with --replay)")
      ->option_text("FILE.json")
      ->excludes("--replay");
  levels::ToolOptions levelTool;
  bool checkLevels = false, solveLevels = false;
  auto* check = app.add_flag("--check-levels", checkLevels,
                             "Check level files (default: every shipped level) and print one line "
                             "per refusal; exit code 1 when any is refused");
  auto* solve = app.add_flag("--solve-levels", solveLevels,
                             "Prove level files (default: every shipped level) solvable without "
                             "unlocking a basket and print their difficulty measures")
                    ->excludes(check);
  // Tied to the solve flag, so giving it with --check-levels is refused by the parser and not
  // silently ignored.
  app.add_option("--proofs", levelTool.proofDir,
                 "With --solve-levels: write each proof replay to this folder")
      ->needs(solve);
  app.add_option("--measures", levelTool.measuresFile,
                 "With --solve-levels: write the measures to this JSON file")
      ->needs(solve);
  // Takes no needs: it belongs to either of two flags, and needs on both would demand both. The
  // test after the parse covers it, together with the level files.
  app.add_option("--pack", levelTool.packEvery,
                 "With --check-levels or --solve-levels and no files: the generated pack's levels instead "
                 "of the designed ones, every Nth (1: all)")
      ->option_text("N")
      ->check(CLI::PositiveNumber);
  app.add_option("levels", levelTool.files, "Level files for --check-levels or --solve-levels");
  // Stays empty when not given, because its default depends on the mode, which is known only after
  // the parse.
  std::string ads;
  app.add_option("--ads", ads,
                 "Local ad stand-in: test (an on-screen test ad; the window's default), none (never an ad; "
                 "the default without a window) or fail (every load fails)")
      ->check(CLI::IsMember({"test", "none", "fail"}));
  app.add_flag("--offline", launch.runtime.offline, "Play as if the network were out of reach");
  app.add_flag("--from-notification", launch.runtime.fromNotification,
               "Start as if opened from one of the game's reminders (the ones on display are cleared)");
  std::string remoteConfig;
  app.add_option("--remote-config", remoteConfig,
                 "JSON file of remote configuration values (key to number); without one the fetch fails "
                 "and the defaults hold");
  std::string deployment;
  app.add_option("--deployment", deployment,
                 "Deployment settings file (default: $TIDYSHELF_DEPLOYMENT, else content/deployment.json)");
  // Optional, so that a seed of 0 given on purpose differs from no seed at all.
  std::optional<uint32_t> seed;
  app.add_option("--seed", seed,
                 "Seed of the game's random picks (default: a fresh one each launch in the window, the fixed "
                 "one otherwise; a replay names its own)")
      ->option_text("N")
      ->excludes("--replay");
  std::string contactSheet;
  app.add_option("--contact-sheet", contactSheet,
                 "Render every grocery, toy and shelf-unit model side by side into this PNG and exit")
      ->option_text("FILE.png")
      ->excludes("--replay")
      ->excludes("--record")
      ->excludes(shotOption);
  std::string appIcons;
  app.add_option(
         "--app-icons", appIcons,
         "Draw the browser build's home-screen icons from the game's models into this folder and exit")
      ->option_text("DIR")
      ->excludes("--replay")
      ->excludes("--record")
      ->excludes("--contact-sheet")
      ->excludes(shotOption);
  // The parser also reports a request for help by throwing. The help types derive from ParseError,
  // so their handlers must come first, or --help would print to stderr and return 1.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // One line and status 1 like every other refusal, not the parser's own
    // codes (105 for a bad value, 114 for a repeated option).
    std::cerr << e.what() << "\n";
    return 1;
  }
  // Without this a stray word on the command line would be taken as a level file and the game
  // would start as if nothing had been said.
  if ((!levelTool.files.empty() || levelTool.packEvery > 0) && !checkLevels && !solveLevels) {
    std::cerr << "level files are given only with --check-levels or --solve-levels\n";
    return 2;
  }

  // Set only when given, as are the remote configuration and the deployment file below, so the
  // runtime's own defaults hold otherwise.
  if (!dataDir.empty()) launch.runtime.dataDir = dataDir;
  launch.runtime.contentDir = content;
  // Has a value in each case: the option's check has turned away sizes that do not parse, and the
  // default parses.
  launch.runtime.screenSize = *ParseSize(size);
  if (!remoteConfig.empty()) launch.runtime.remoteConfig = remoteConfig;
  if (!deployment.empty()) launch.runtime.deployment = deployment;
  // Only the window shows test ads unless asked: the other modes must play
  // out the same every time.
  const bool window = replay.empty() && shot.file.empty() && contactSheet.empty() && appIcons.empty();
  if (ads.empty()) ads = window ? "test" : "none";
  // The value is one of the three names the option admits or one of the two defaults above, so
  // ParseAdsMode must know test, none and fail.
  launch.runtime.ads = *backends::local::ParseAdsMode(ads);
  // Likewise only the window's picks differ from launch to launch.
  if (seed)
    launch.runtime.seed = *seed;
  else if (window)
    launch.runtime.seed = engine::Random::EntropySeed();

  // The order of these tests settles combinations that the parser lets through: --contact-sheet
  // wins over the level commands, and those win over --replay and --screenshot.
  if (!contactSheet.empty()) return app::RunContactSheet(launch, contactSheet);
  if (!appIcons.empty()) return app::RunAppIcons(launch, appIcons);
  // The level commands get just the content folder and the screen size from here; ads, seed and
  // data folder do not reach them.
  levelTool.contentDir = content;
  levelTool.screen = launch.runtime.screenSize;
  if (checkLevels) return levels::RunCheckLevels(levelTool);
  if (solveLevels) return levels::RunSolveLevels(levelTool);
  if (!replay.empty()) {
    // Stays empty for a plain replay. With --screenshot it becomes the step that draws the
    // picture.
    app::PictureAfterPlay picture;
    if (!shot.file.empty())
      picture = [&launch, &shot](const app::RuntimeOptions& runtime, const app::PlayOnRuntime& play) {
        // Works on a copy of the launch options with the runtime options handed to the callback,
        // so what the replay sets there reaches the screenshot. launch and shot are captured by
        // reference, which holds because both live in main until RunReplayMode has returned.
        app::LaunchOptions withReplay = launch;
        withReplay.runtime = runtime;
        return app::RunScreenshot(withReplay, shot, nullptr, play);
      };
    return app::RunReplayMode(launch.runtime, replay, picture);
  }
  // Reached only without --replay, since the branch above returns in either case.
  if (!shot.file.empty()) return app::RunScreenshot(launch, shot);
  return app::RunWindow(launch);
}
