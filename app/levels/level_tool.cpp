/*
 * Runs the two level commands from start to exit code. Both gather their levels through one shared
 * helper, which either fills a list or reports that nothing can be played, and both carry a
 * failure count that decides between exit code 0 and 1. A level that fails is reported on stderr
 * and the loop goes on, so one bad file does not hide the results of the others. Solving chains
 * the search, the optional proof replay and the player measures, then puts each result into a
 * table row and a JSON entry.
 */
#include "app/levels/level_tool.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/levels/level_checker.h"
#include "app/levels/level_library.h"
#include "app/levels/level_players.h"
#include "app/levels/level_solver.h"
#include "app/levels/proof_writer.h"
#include "engine/log/log.h"
#include "engine/storage/atomic_file.h"

namespace levels {
namespace {

// The levels named on the command line, or every shipped one; a file the
// loader refuses is one line on stderr and counts as a failure. False when
// the game itself cannot start.
bool Levels(LevelLibrary& library, const ToolOptions& options, std::vector<LevelEntry>& out, int& failures) {
  if (auto opened = library.Open(); !opened) {
    std::cerr << opened.message() << "\n";
    return false;
  }
  // Named files win over the pack: packEvery counts only when the file list is empty.
  if (options.files.empty() && options.packEvery > 0) {
    auto pack = library.pack();
    if (!pack) {
      std::cerr << pack.message() << "\n";
      return false;
    }
    // Starts at index 0, so a step of 3 takes the pack's levels 0, 3, 6 and so on. The step is
    // above 0 here, without which the loop would not end.
    for (size_t i = 0; i < pack.value()->size(); i += static_cast<size_t>(options.packEvery))
      out.push_back((*pack.value())[i]);
    return true;
  }
  if (options.files.empty()) {
    out = library.shipped();
    return true;
  }
  for (const std::string& f : options.files) {
    auto e = library.Load(f);
    if (!e) {
      std::cerr << e.message() << "\n";
      // Counted apart from out, because a file that did not load leaves no entry there; callers
      // add the two to get the total.
      ++failures;
      continue;
    }
    out.push_back(std::move(e.value()));
  }
  return true;
}

// The file name without folder and extension, "a/b/level_12.json" giving "level_12". It names the
// table row, the JSON entry and the proof file, and it seeds the random plays, so renaming a level
// file changes its random measure.
std::string Short(const LevelEntry& e) {
  return std::filesystem::path(e.file).stem().string();
}

}  // namespace

int RunCheckLevels(const ToolOptions& options) {
  LevelLibrary library(options.contentDir, options.screen);
  std::vector<LevelEntry> levels;
  int failures = 0;
  if (!Levels(library, options, levels, failures)) return 1;
  // Files that did not load count as refused from the start. With three files, one not loading and
  // one refused by the check, levels holds 2, failures is 1 and refused ends at 2, so the line
  // reads "1 of 3 levels passed".
  int refused = failures;
  for (const LevelEntry& e : levels) {
    const auto lines = CheckLevel(library, e);
    for (const std::string& line : lines) std::cerr << line << "\n";
    // Adds one per level, however many lines the check returned.
    refused += !lines.empty();
  }
  std::cout << fmt::format("{} of {} level{} passed\n", levels.size() + failures - refused,
                           levels.size() + failures, levels.size() + failures == 1 ? "" : "s");
  return refused == 0 ? 0 : 1;
}

int RunSolveLevels(const ToolOptions& options) {
  LevelLibrary library(options.contentDir, options.screen);
  std::vector<LevelEntry> levels;
  int failures = 0;
  if (!Levels(library, options, levels, failures)) return 1;
  if (!options.proofDir.empty()) std::filesystem::create_directories(options.proofDir);
  // Only the state limit comes from the command line; random plays, token limit and budget keep
  // the defaults of SolveOptions.
  SolveOptions solve;
  solve.maxStates = options.maxStates;
  nlohmann::json measures = nlohmann::json::array();
  std::cout << fmt::format(
      "{:<4} {:<14} {:<8} {:>5} {:>6} {:>5} {:>7} {:>7} {:>6} {:>6} {:>7} {:>8} {:>6} {:>8}\n", "#", "level",
      "kind", "items", "moves", "slack", "slack%", "states", "random", "greedy", "players", "packings",
      "fatal", "seconds");
  double total = 0.0;
  for (const LevelEntry& e : levels) {
    // Random plays differ per level but not per run.
    solve.seed = static_cast<uint32_t>(std::hash<std::string>{}(Short(e)) & 0xffffffffu);
    const SolveReport r = Solve(*e.level, solve);
    // A level dropped here or by the budget test below gets no table row, no JSON entry and no
    // share of the total time, but still makes the exit code 1.
    if (!r.error.empty()) {
      std::cerr << e.file << ": " << r.error << "\n";
      ++failures;
      continue;
    }
    if (!r.budgetSpent.empty()) {
      std::cerr << fmt::format(
          "{}: the solver's budget of {} for one level is spent ({} positions searched)\n", e.file,
          r.budgetSpent, r.states);
      ++failures;
      continue;
    }
    total += r.seconds;
    std::string proof;
    // A proof that cannot be made or written adds a failure, yet the level still gets its row and
    // its measures.
    if (r.solved && !options.proofDir.empty()) {
      if (e.name.empty()) {
        std::cerr << e.file << ": no proof replay: only levels of the content folder can be replayed\n";
        ++failures;
      } else {
        auto script = WriteProof(library, e, r.solution);
        if (!script) {
          std::cerr << script.message() << "\n";
          ++failures;
        } else {
          proof = (std::filesystem::path(options.proofDir) / (Short(e) + ".json")).string();
          if (!engine::WriteFileAtomically(proof, script.value())) {
            std::cerr << proof << ": cannot be written\n";
            ++failures;
          }
        }
      }
    }
    PlayerReport p;
    // The players are measured only on a solved level; otherwise p stays as constructed.
    if (r.solved) p = MeasurePlayers(*e.level);
    // Which players finish, first fit / biggest first / lookahead, each with
    // the row's order of trays and then with the tray in view first.
    std::string players;
    // Gives six signs, two per player. First fit finishing only in row order, biggest first in
    // both orders and lookahead in neither gives "+-++--".
    for (const bool* finishes : {p.firstFit, p.biggestFirst, p.lookahead})
      players += std::string(finishes[0] ? "+" : "-") + (finishes[1] ? "+" : "-");
    // A capacity of 0 would divide by zero, so it shows as 0%. Capacity 60 with volume 45 leaves
    // slack 15, shown as 25.0%.
    const double slackShare = r.capacity ? 100.0 * r.slack() / r.capacity : 0.0;
    std::cout << fmt::format(
        "{:<4} {:<14} {:<8} {:>5} {:>6} {:>5} {:>6.1f}% {:>7} {:>5.0f}% {:>6} {:>7} {:>8} {:>6} {:>8.3f}{}\n",
        e.order >= 0 ? std::to_string(e.order + 1)
                     : (e.packIndex >= 0 ? "p" + std::to_string(e.packIndex + 1) : "-"),
        Short(e), KindName(e.kind), r.items, r.solved ? std::to_string(r.solution.size()) : "-", r.slack(),
        slackShare, r.states, 100.0 * r.randomFinish,
        r.greedyTokens >= 0 ? std::to_string(r.greedyTokens) : "none", players,
        std::to_string(p.packings) + (p.packingsCapped ? "+" : ""),
        fmt::format("{}/{}", p.fatalFirstMoves, p.firstMoves), r.seconds,
        r.solved ? "" : (r.gaveUp ? "  UNPROVEN (search budget spent)" : "  UNSOLVABLE"));
    if (!r.solved) ++failures;
    // The JSON keeps raw values where the table prints friendlier ones: order and packIndex count
    // from 0, and greedyTokens stays -1 instead of "none". Unsolved levels are included, with
    // "solved" false.
    measures.push_back({{"order", e.order},
                        {"packIndex", e.packIndex},
                        {"level", Short(e)},
                        {"kind", KindName(e.kind)},
                        {"solved", r.solved},
                        {"items", r.items},
                        {"moves", r.solution.size()},
                        {"capacity", r.capacity},
                        {"volume", r.volume},
                        {"slack", r.slack()},
                        {"states", r.states},
                        {"randomFinish", r.randomFinish},
                        {"greedyTokens", r.greedyTokens},
                        {"firstFit", {p.firstFit[0], p.firstFit[1]}},
                        {"biggestFirst", {p.biggestFirst[0], p.biggestFirst[1]}},
                        {"lookahead", {p.lookahead[0], p.lookahead[1]}},
                        {"hasLock", p.hasLock},
                        {"firstFitUnlocked", p.firstFitUnlocked},
                        {"packings", p.packings},
                        {"packingsCapped", p.packingsCapped},
                        {"firstMoves", p.firstMoves},
                        {"fatalFirstMoves", p.fatalFirstMoves},
                        {"unknownFirstMoves", p.unknownFirstMoves}});
  }
  std::cout << fmt::format("{} level{} in {:.2f} s\n", levels.size(), levels.size() == 1 ? "" : "s", total);
  // Written even when some levels failed, so the file may hold fewer entries than there were
  // levels.
  if (!options.measuresFile.empty()) {
    if (!engine::WriteFileAtomically(options.measuresFile, measures.dump(1) + "\n")) {
      std::cerr << options.measuresFile << ": cannot be written\n";
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace levels
