// soak: the long reliability runs of `make soak`. Plays --levels levels of
// the shipped game headless with the autoplay bot and an advertising service
// that fails or is absent at random (both seeded by --seed), then
// kills a store-writing child --kills times, and prints the figures. Exit 0
// when no invariant broke and no stored value tore.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/log/log.h"
#include "tests/soak/bot.h"
#include "tests/soak/kill_run.h"

int main(int argc, char** argv) {
  CLI::App app{"Soak runs: the autoplay bot over many levels, and the kill test of the stores"};
  soak::SoakOptions play;
  soak::KillOptions kill;
  kill.runs = 0;
  std::string folder = (std::filesystem::temp_directory_path() / "tidyshelf-soak").string();
  app.add_option("--levels", play.levels, "Levels the bot completes")->capture_default_str();
  app.add_option("--seed", play.seed, "Seed of the bot and of the kill timing")->capture_default_str();
  app.add_option("--kills", kill.runs, "Kills of the store-writing child")->capture_default_str();
  app.add_option("--folder", folder, "Scratch folder (emptied first)")->option_text("DIR=" + folder);
  CLI11_PARSE(app, argc, argv);
  kill.seed = play.seed;

  using Clock = std::chrono::steady_clock;
  bool ok = true;
  if (play.levels > 0) {
    std::filesystem::remove_all(folder);
    engine::log::SetConsoleEnabled(false);
    const auto start = Clock::now();
    soak::SoakReport r;
    soak::FaultingAds::Counts service;
    {
      app::RuntimeOptions options;
      options.dataDir = std::filesystem::path(folder) / "data";
      // The service outlives the runtime: the scene lets go of it as it goes.
      soak::FaultingAds ads(play.seed);
      app::GameRuntime runtime(options);
      ads.Install(runtime.platform());
      play.ads = &ads;
      engine::log::SetConsoleEnabled(true);
      if (!runtime.Start()) return 1;  // the refusal is logged
      engine::log::SetConsoleEnabled(false);
      r = soak::RunSoak(runtime, play);
      play.ads = nullptr;
      service = ads.counts();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf(
        "soak seed %u: %d levels completed, %d reset, %lld frames, %lld placements, %lld removals, "
        "%d invariant breaks, %.1f s\n",
        play.seed, r.levelsCompleted, r.levelsReset, r.frames, r.placements, r.removals, r.invariantBreaks,
        seconds);
    const soak::VideoCounts& v = r.videos;
    std::printf(
        "  videos asked %d: %d paid, %d none ready, %d with no service, %d failed to show, %d closed early\n",
        v.asked, v.paid, v.noneReady, v.absent, v.failed, v.closedEarly);
    std::printf(
        "  the service: %d rewarded loads with no fill, %d rewarded shows (%d failed, %d closed early, %d "
        "paid), "
        "%d interstitials (%d failed), %d spells away (%lld frames)\n",
        service.rewardedLoadsFailed, service.rewardedShows, service.rewardedShowsFailed,
        service.rewardedClosedEarly, service.rewardedPaid, service.interstitialShows,
        service.interstitialShowsFailed, service.awaySpells, service.awayFrames);
    for (const std::string& b : r.breaks) std::printf("  %s\n", b.c_str());
    ok = ok && r.invariantBreaks == 0 && r.levelsCompleted >= play.levels;
  }
  if (kill.runs > 0) {
    const soak::KillReport k = soak::RunKillTest(std::filesystem::path(folder) / "kill", kill);
    std::printf(
        "kill test seed %u: %d runs, %lld writes finished, %d interrupted writes cleaned, %d torn values, "
        "%d temporary files left\n",
        kill.seed, k.runs, k.writesSeen, k.interruptedWrites, k.tornValues, k.leftoverTemporaryFiles);
    for (const std::string& p : k.problems) std::printf("  %s\n", p.c_str());
    ok = ok && k.tornValues == 0 && k.leftoverTemporaryFiles == 0 && k.problems.empty();
  }
  std::filesystem::remove_all(folder);
  return ok ? 0 : 1;
}
