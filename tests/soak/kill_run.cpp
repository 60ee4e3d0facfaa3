/*
 * Runs a child process again and again that writes numbered rounds to a save store and a
 * preference store, kills it after a random delay, then reopens the folder and checks what each
 * key holds. The child reports each finished write through a pipe, which the parent reads once the
 * child is dead. Both sides build values from the round number with the same helpers, so a value
 * read back tells its round. `confirmed` carries each key's last known round from one run to the
 * next.
 */
#include "tests/soak/kill_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <random>
#include <thread>

#include "engine/log/log.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/save_store.h"

namespace soak {
namespace {

// The keys in the order a round writes them; the preference file's two
// values are written together by one flush.
enum Key : std::uint8_t { kInt, kFlag, kList, kDate, kPrefs, kKeys };
// Indexed by Key, so the order must follow the enum.
const char* const kNames[] = {"int", "flag", "list", "date", "prefs.json"};

// The first number gives the round and the other two check it: round 7 is 7, 8, 9, so 7, 8 alone
// is malformed.
std::vector<int> ListOf(int round) {
  return {round, round + 1, round + 2};
}
// The added ticks give the date a part below the second that must survive too. They must stay
// under one second, because the reader divides by kTicksPerSecond to get the round back.
engine::DateTime DateOf(int round) {
  return engine::DateTime(static_cast<std::int64_t>(round) * engine::DateTime::kTicksPerSecond + 1234567,
                          engine::DateTimeKind::Utc);
}
std::string TextOf(int round) {
  return "round " + std::to_string(round);
}

// Writes rounds from `first` on, telling the parent each finished write.
[[noreturn]] void Child(const std::filesystem::path& folder, int first, int report) {
  engine::log::SetConsoleEnabled(false);
  engine::SaveStore save(folder);
  engine::PreferenceStore prefs(folder);
  // Called only after the store's call has returned, so a record proves the write. A kill between
  // the two leaves one finished write unreported, which is why the parent also accepts the next
  // round.
  const auto done = [report](Key key, int round) {
    const std::array<unsigned char, 5> record = {
        key, static_cast<unsigned char>(round >> 24), static_cast<unsigned char>(round >> 16),
        static_cast<unsigned char>(round >> 8), static_cast<unsigned char>(round)};
    // Five bytes are few enough for a pipe to take in one piece, so no record arrives in part.
    // _exit skips the exit handlers and static destructors inherited from the parent.
    if (::write(report, record.data(), record.size()) != static_cast<ssize_t>(record.size())) ::_exit(3);
  };
  // The loop has no end of its own: the child stops when it is killed or when a record cannot be
  // written.
  for (int round = first;; ++round) {
    save.SaveInt("int", round);
    done(kInt, round);
    save.SaveBool("flag", round % 2 == 1);
    done(kFlag, round);
    save.SaveIntList("list", ListOf(round));
    done(kList, round);
    save.SaveDateTime("date", DateOf(round));
    done(kDate, round);
    prefs.SetInt("round", round);
    prefs.SetString("text", TextOf(round));
    prefs.Flush();
    done(kPrefs, round);
  }
}

bool IsTemporary(const std::string& name) {
  // Matches a dot, a name, a dot and six more characters, as in ".int.a1B2c3"; the shortest match
  // has nine characters.
  return name.size() > 8 && name.front() == '.' && name[name.size() - 7] == '.';
}

int CountTemporary(const std::filesystem::path& folder) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    n += IsTemporary(entry.path().filename().string());
  return n;
}

}  // namespace

KillReport RunKillTest(const std::filesystem::path& folder, const KillOptions& options) {
  KillReport report;
  // Everything in the folder is deleted, so the caller must give one that holds nothing else.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::mt19937 rng(options.seed);
  std::uniform_int_distribution<int> delay(0, options.maxDelayMicros);
  // The last round each key is known to hold.
  std::array<int, kKeys> confirmed{};
  {
    // Round 0 matches the zeros in `confirmed`. The block closes these stores before the first
    // child opens its own.
    engine::SaveStore save(folder);
    engine::PreferenceStore prefs(folder);
    save.SaveInt("int", 0);
    save.SaveBool("flag", false);
    save.SaveIntList("list", ListOf(0));
    save.SaveDateTime("date", DateOf(0));
    prefs.SetInt("round", 0);
    prefs.SetString("text", TextOf(0));
  }
  const auto problem = [&report](std::string what) {
    ++report.tornValues;
    if (report.problems.size() < 10) report.problems.push_back(std::move(what));
  };

  for (int run = 0; run < options.runs; ++run) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
      report.problems.push_back("no pipe");
      return report;
    }
    // The preferences come last in a round, so they may be one behind. If the kill left int at 8
    // and the preferences at 7, the child writes round 8 again; starting at 9 would make the
    // preferences skip a round and fail the check.
    const int first = confirmed[kPrefs] + 1;
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipeEnds[0]);
      Child(folder, first, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ++report.runs;

    // What the child finished before it died.
    unsigned char record[5];
    // The parent has closed its own write end and the child is dead, so the read returns 0 after
    // the last record instead of waiting. Later records of a key replace earlier ones.
    while (::read(pipeEnds[0], record, sizeof record) == static_cast<ssize_t>(sizeof record)) {
      // The round comes high byte first: 300 arrives as 0, 0, 1, 44.
      confirmed[record[0]] = record[1] << 24 | record[2] << 16 | record[3] << 8 | record[4];
      ++report.writesSeen;
    }
    ::close(pipeEnds[0]);

    // Counted before the stores open, this is what the kill left behind; the count after they open
    // shows what is still there.
    report.interruptedWrites += CountTemporary(folder);
    engine::LogCapture quiet;
    engine::log::SetConsoleEnabled(false);
    engine::SaveStore save(folder);
    engine::PreferenceStore prefs(folder);
    engine::log::SetConsoleEnabled(true);
    report.leftoverTemporaryFiles += CountTemporary(folder);

    // Each key holds the round it last finished, or the next one when the
    // kill came after its rename; anything else is torn or lost.
    const auto check = [&](Key key, int round, bool wellFormed) {
      const int old = confirmed[key];
      if (!wellFormed || (round != old && round != old + 1)) {
        problem(std::string(kNames[key]) + " after run " + std::to_string(run) + ": read round " +
                std::to_string(round) + (wellFormed ? "" : " (malformed)") + ", last finished " +
                std::to_string(old));
        return;
      }
      // A write that landed unreported becomes the known round, so the next run is measured from
      // it.
      confirmed[key] = round;
    };
    const int number = save.LoadInt("int");
    check(kInt, number, true);
    // The flag tells its round only by parity.
    const bool flag = save.LoadBool("flag");
    // With round 7 confirmed, true reads as 7 and false as 8.
    const int flagRound = flag == (confirmed[kFlag] % 2 == 1) ? confirmed[kFlag] : confirmed[kFlag] + 1;
    check(kFlag, flagRound, true);
    const std::vector<int> list = save.LoadIntList("list");
    // An empty list becomes round -1, which is never accepted, and the size test keeps front()
    // from being called on it.
    check(kList, list.empty() ? -1 : list.front(), !list.empty() && list == ListOf(list.front()));
    const engine::DateTime date = save.LoadDateTime("date");
    const int dateRound = static_cast<int>(date.Ticks() / engine::DateTime::kTicksPerSecond);
    check(kDate, dateRound, date.ToRoundTripString() == DateOf(dateRound).ToRoundTripString());
    const int prefsRound = prefs.GetInt("round", -1);
    // Both values come from one flush, so a text from another round than the number is malformed.
    check(kPrefs, prefsRound, prefs.GetString("text") == TextOf(prefsRound));
    if (!quiet.errors().empty())
      problem("a store logged an error after run " + std::to_string(run) + ": " + quiet.errors().front());
  }
  return report;
}

}  // namespace soak
