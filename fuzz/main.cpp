// game_fuzz: mutation fuzzing of the game's file loaders, with nothing beyond the compiler.
//   game_fuzz --list
//   game_fuzz <target> [--runs N] [--seconds T] [--seed S] [--max-len BYTES] [--timeout-ms MS] [--out DIR]
//   game_fuzz <target> --replay FILE...
// Inputs start from the target's real files under the assets folder. A mutant whose log holds a
// message kind not seen before joins the corpus. A crash, a hang, an escaped exception or a failed
// check writes the input to DIR ("<kind>-<target>-seed<S>-run<N>.bin"), names target and seed, and
// ends the process with a failure.
#include <signal.h>
#include <sys/time.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "fuzz/FuzzTarget.h"

namespace fs = std::filesystem;

namespace {

// What the signal handlers need, ready before they run.
struct Current {
  // Borrowed from the input string of the current run, which has to stay alive and unchanged until
  // the run is over.
  const uint8_t* data = nullptr;
  size_t size = 0;
  // Goes into the finding's file name. Together with the seed it says which step of the sequence
  // failed.
  unsigned long long run = 0;
  char prefix[512] = {};  // "<out>/" + kind is added in the handler
  char suffix[256] = {};  // "-<target>-seed<S>-run"
  // True only while a target is running. A signal outside that window, such as a crash during
  // setup, ends the process without writing an input.
  bool armed = false;
  const char* failure = nullptr;  // set by a failed check before it aborts
};
// Global because a signal handler receives nothing but the signal number.
Current g_current;

// Appends at `at` and returns the new end, so calls can be chained. Text that does not fit is cut,
// always leaving room for the terminator; `at` must be below `cap`.
size_t Append(char* buf, size_t at, size_t cap, const char* s) {
  while (*s && at + 1 < cap) buf[at++] = *s++;
  buf[at] = '\0';
  return at;
}

// Formats by hand because printf is not allowed in a signal handler. Digits come out lowest first
// and are copied back in reverse: 304 is stored as 4, 0, 3. The do-while makes 0 print as "0".
size_t AppendNumber(char* buf, size_t at, size_t cap, unsigned long long n) {
  char digits[24];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  while (len && at + 1 < cap) buf[at++] = digits[--len];
  buf[at] = '\0';
  return at;
}

// Uses plain write, which is allowed in a signal handler where streams are not. A failed write is
// ignored, as there is nowhere left to report it.
void WriteStderr(const char* s) { (void)!::write(2, s, std::strlen(s)); }

// Async-signal-safe: keeps the input, says where, returns the path's length.
void KeepInput(const char* kind, char* path, size_t cap) {
  // For a crash in run 57 of the scene target with default options this builds
  // "fuzz-findings/crash-scene-seed1-run57.bin".
  size_t at = Append(path, 0, cap, g_current.prefix);
  at = Append(path, at, cap, kind);
  at = Append(path, at, cap, g_current.suffix);
  at = AppendNumber(path, at, cap, g_current.run);
  Append(path, at, cap, ".bin");
  const int fd = ::open(path, O_CREAT | O_WRONLY | O_TRUNC, 0644);
  if (fd >= 0) {
    size_t done = 0;
    // A write may take only part of the data, so the loop continues from where it stopped and
    // gives up on an error.
    while (done < g_current.size) {
      const ssize_t n = ::write(fd, g_current.data + done, g_current.size - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(fd);
  }
}

// Saves the input and prints the finding first, then lets the process die. Everything called here
// must be async-signal-safe, because the interrupted code may hold the heap or stream locks.
void OnSignal(int sig) {
  if (g_current.armed) {
    // Cleared first, so a second signal raised while reporting skips the report instead of
    // starting it again.
    g_current.armed = false;
    char path[1024];
    // A timeout is tested first. A failed check arrives here as SIGABRT with `failure` set, which
    // is what tells it from a plain abort or crash.
    const char* kind = sig == SIGALRM ? "hang" : g_current.failure ? g_current.failure : "crash";
    KeepInput(kind, path, sizeof path);
    WriteStderr("fuzz: ");
    WriteStderr(kind);
    WriteStderr(sig == SIGALRM ? " (the run outlasted its time limit)" : g_current.failure ? "" : " (signal ");
    if (sig != SIGALRM && !g_current.failure) {
      char num[8];
      AppendNumber(num, 0, sizeof num, static_cast<unsigned long long>(sig));
      WriteStderr(num);
      WriteStderr(")");
    }
    WriteStderr(" in target");
    WriteStderr(g_current.suffix);
    char run[24];
    AppendNumber(run, 0, sizeof run, g_current.run);
    WriteStderr(run);
    WriteStderr("; input kept in ");
    WriteStderr(path);
    WriteStderr("\n");
  }
  // A hang leaves through _exit, which skips destructors and exit handlers that could block on the
  // stuck code. For other signals the default action is restored and the signal raised again, so
  // the parent process sees the original cause of death.
  if (sig == SIGALRM) _exit(3);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void InstallHandlers() {
  // Deeply nested input can use up the normal stack, and then the handler could not run on it.
  // This separate 64 KiB stack is static because it must outlive the function. It covers only the
  // thread that installs it.
  static std::vector<char> altStack(1 << 16);
  stack_t ss{};
  ss.ss_sp = altStack.data();
  ss.ss_size = altStack.size();
  ::sigaltstack(&ss, nullptr);
  struct sigaction sa{};
  sa.sa_handler = OnSignal;
  sa.sa_flags = SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGALRM}) ::sigaction(sig, &sa, nullptr);
}

// Fires once, as the repeat interval stays zero. 1500 ms becomes 1 s and 500000 us. Passing 0
// turns the timer off, which is why the option parser raises the limit to at least 1.
void ArmTimer(int ms) {
  itimerval t{};
  t.it_value.tv_sec = ms / 1000;
  t.it_value.tv_usec = (ms % 1000) * 1000;
  ::setitimer(ITIMER_REAL, &t, nullptr);
}

// The pointer goes into the static target list and stays valid; null means no target has that
// name.
const fuzz::Target* FindTarget(std::string_view name) {
  for (const fuzz::Target& t : fuzz::Targets())
    if (name == t.name) return &t;
  return nullptr;
}

bool Matches(const std::string& file, const std::string& suffix) {
  return file.size() >= suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// "folder/*.ext" (that folder), "folder/**/*.ext" (and below) or one file; under the assets folder,
// or under the fuzz corpus folder with "corpus:" before it.
std::vector<std::string> ReadSeeds(const fuzz::Target& t) {
  std::vector<std::string> out;
  for (std::string pattern : t.seeds) {
    fs::path base = engine::Application::assetsPath();
    // The prefix is cut off after switching the base folder, so the rest is handled like any other
    // pattern.
    if (pattern.rfind("corpus:", 0) == 0) {
      base = GAME_FUZZ_CORPUS_DIR;
      pattern = pattern.substr(7);
    }
    std::vector<fs::path> files;
    std::error_code ec;
    const size_t star = pattern.find('*');
    if (star == std::string::npos) {
      if (fs::is_regular_file(base / pattern, ec)) files.push_back(base / pattern);
    } else {
      const bool deep = pattern.find("**/") != std::string::npos;
      const fs::path folder = base / pattern.substr(0, star);
      const std::string suffix = pattern.substr(pattern.rfind('*') + 1);
      if (deep) {
        // A folder that does not exist sets ec and adds no files. main complains only when all
        // patterns together find nothing.
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
          if (it->is_regular_file() && Matches(it->path().filename().string(), suffix)) files.push_back(it->path());
      } else {
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); ++it)
          if (it->is_regular_file() && Matches(it->path().filename().string(), suffix)) files.push_back(it->path());
      }
    }
    std::sort(files.begin(), files.end());  // a seed gives the same runs wherever the tree is
    for (const fs::path& f : files) {
      std::ifstream in(f, std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      // Without an unpack function the file is one seed. With one it may give several seeds or
      // none.
      if (!t.unpack) {
        out.push_back(s.str());
        continue;
      }
      for (std::string& inner : t.unpack(s.str())) out.push_back(std::move(inner));
    }
  }
  return out;
}

// The kind of a log message: its first words, without quoted or bracketed parts and digits, so that
// values do not count as new kinds.
uint64_t MessageKind(std::string_view m) {
  uint64_t h = 1469598103934665603ull;
  char close = 0;
  int kept = 0;
  // An opening quote or bracket starts a stretch that is skipped through its closing character,
  // both ends included. "Row 12 of 'a'" and "Row 7 of 'b'" therefore hash alike.
  for (char c : m) {
    if (close) {
      if (c == close) close = 0;
      continue;
    }
    if (c == '\'' || c == '"') close = c;
    else if (c == '(') close = ')';
    else if (c == '[') close = ']';
    else if (c == '{') close = '}';
    if (close || (c >= '0' && c <= '9')) continue;
    h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // Only kept characters count towards the 72, so a long quoted value near the start does not
    // use up the limit.
    if (++kept == 72) break;
  }
  return h;
}

struct Options {
  std::string target;
  unsigned long long runs = 0;  // 0: no limit
  double seconds = 0;           // 0: no limit
  uint64_t seed = 1;
  size_t maxLen = 0;            // 0: from the seeds
  // Limit for a single run, not for the whole session.
  int timeoutMs = 10000;
  std::string out = "fuzz-findings";
  // Any entry here switches main from fuzzing to replaying.
  std::vector<std::string> replay;
};

int Usage() {
  std::cerr << "usage: game_fuzz --list | <target> [--runs N] [--seconds T] [--seed S] [--max-len BYTES]\n"
               "       [--timeout-ms MS] [--out DIR] | <target> --replay FILE...\n";
  return 2;
}

}  // namespace

namespace fuzz {

// Sets the failure word before aborting, since the handler reads it to name the finding "fail" and
// not "crash". The message is printed here because the handler does not have it.
void Fail(std::string_view why) {
  std::cerr << "fuzz: check failed: " << why << "\n";
  g_current.failure = "fail";
  std::abort();  // the handler keeps the input
}

const std::string& ScratchFolder() {
  // Created on first use and then fixed for the process. The process id in the name keeps parallel
  // fuzzers apart, and removing the folder first clears what an earlier process with the same id
  // may have left.
  static const std::string folder = [] {
    // Memory-backed when the system has it: the loaders under test sync every file they write.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path p = base / ("game-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string();
  }();
  return folder;
}

}  // namespace fuzz

int main(int argc, char** argv) {
  Options o;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  if (args[0] == "--list") {
    for (const fuzz::Target& t : fuzz::Targets()) std::cout << t.name << "\t" << t.what << "\n";
    return 0;
  }
  o.target = args[0];
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves `i` on to the option's value. `a` was bound before that, so the error messages still
    // name the option and not its value.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) {
        std::cerr << "game_fuzz: " << a << " needs a value\n";
        std::exit(2);
      }
      return args[++i];
    };
    try {
      if (a == "--runs") o.runs = std::stoull(value());
      else if (a == "--seconds") o.seconds = std::stod(value());
      else if (a == "--seed") o.seed = std::stoull(value());
      else if (a == "--max-len") o.maxLen = std::stoull(value());
      else if (a == "--timeout-ms") o.timeoutMs = std::max(1, std::stoi(value()));
      else if (a == "--out") o.out = value();
      else if (a == "--replay") {
        while (i + 1 < args.size()) o.replay.push_back(args[++i]);
      } else {
        std::cerr << "game_fuzz: unknown option " << a << "\n";
        return Usage();
      }
    } catch (const std::exception&) {
      std::cerr << "game_fuzz: bad value for " << a << "\n";
      return 2;
    }
  }
  const fuzz::Target* target = FindTarget(o.target);
  if (!target) {
    std::cerr << "game_fuzz: no target '" << o.target << "' (--list names them)\n";
    return 2;
  }

  std::error_code ec;
  fs::create_directories(o.out, ec);
  // Both name parts are formatted now because the handler can only copy finished text. This has to
  // happen before InstallHandlers.
  std::snprintf(g_current.prefix, sizeof g_current.prefix, "%s/", o.out.c_str());
  std::snprintf(g_current.suffix, sizeof g_current.suffix, "-%s-seed%llu-run", target->name,
                static_cast<unsigned long long>(o.seed));
  InstallHandlers();

  const bool replaying = !o.replay.empty();
  engine::Debug::set_consoleEnabled(replaying);
  std::mutex kindsMutex;
  std::unordered_set<uint64_t> kinds;
  bool newKind = false;
  // The sink outlives single runs and gathers message kinds across all of them. The lock allows
  // messages from other threads while the main loop reads or clears `newKind`.
  engine::Debug::AddSink([&](engine::LogType, std::string_view m) {
    std::lock_guard lock(kindsMutex);
    if (kinds.insert(MessageKind(m)).second) newKind = true;
  });

  auto runOne = [&](const std::string& input, unsigned long long run) {
    g_current.data = reinterpret_cast<const uint8_t*>(input.data());
    g_current.size = input.size();
    g_current.run = run;
    // Armed once the input fields are filled in, so the handler cannot save a half-set input; the
    // timer starts last.
    g_current.armed = true;
    ArmTimer(o.timeoutMs);
    try {
      target->run(g_current.data, g_current.size);
    } catch (const std::exception& e) {
      // Fail is called while the run is still armed, so the handler keeps the input for an escaped
      // exception too.
      fuzz::Fail(std::string("an exception escaped the loader: ") + e.what());
    } catch (...) {
      fuzz::Fail("an exception escaped the loader");
    }
    ArmTimer(0);
    g_current.armed = false;
  };

  if (replaying) {
    target->setup();
    for (const std::string& file : o.replay) {
      std::ifstream in(file, std::ios::binary);
      if (!in) {
        std::cerr << "game_fuzz: cannot read " << file << "\n";
        return 2;
      }
      std::ostringstream s;
      s << in.rdbuf();
      runOne(s.str(), 0);
      std::cout << "replay " << file << ": no finding\n";
    }
    return 0;
  }

  std::vector<std::string> corpus = ReadSeeds(*target);
  if (corpus.empty()) {
    std::cerr << "game_fuzz: target " << target->name << " found no seed files under " << engine::Application::assetsPath()
              << "\n";
    return 2;
  }
  target->setup();  // may point the assets folder elsewhere, so after the seeds are read
  const size_t seedCount = corpus.size();
  size_t largest = 0;
  for (const std::string& s : corpus) largest = std::max(largest, s.size());
  // Twice the largest seed, held between 4 KiB and 1 MiB. A largest seed of 1500 bytes gives 4096,
  // one of 300000 gives 600000.
  const size_t maxLen = o.maxLen ? o.maxLen : std::clamp<size_t>(largest * 2, 4096, 1 << 20);
  constexpr size_t kCorpusCap = 2000;

  // The seeds as they are, then mutants.
  unsigned long long run = 0;
  // The rng is untouched here, so a finding with a run number below the seed count is an unchanged
  // seed. These runs also record the message kinds of normal input, leaving only new ones to mark
  // a mutant as interesting.
  for (const std::string& s : corpus) runOne(s, run++);

  const fuzz::Mutator mutator(target->kind, maxLen);
  fuzz::Rng rng(o.seed);
  // Time is counted from here, so --seconds does not include the seed runs, while --runs does
  // count them.
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  double nextReport = 30;
  std::string input;
  if (o.runs == 0 && o.seconds == 0) o.runs = 10000;
  for (;;) {
    if (o.runs && run >= o.runs) break;
    // The clock is read only at every 64th run, so a session may go somewhat past its time limit.
    if ((run & 63) == 0) {
      const double t = elapsed();
      if (o.seconds > 0 && t >= o.seconds) break;
      if (t >= nextReport) {
        std::cerr << "fuzz " << target->name << ": " << run << " runs, " << static_cast<long long>(run / t)
                  << "/s, corpus " << corpus.size() << "\n";
        nextReport += 30;
      }
    }
    // A copy, because Mutate edits in place and the corpus entry must stay as it was. The splice
    // partner is drawn separately and may be the same entry.
    input = corpus[rng.Below(corpus.size())];
    mutator.Mutate(input, corpus[rng.Below(corpus.size())], rng, 6);
    {
      std::lock_guard lock(kindsMutex);
      // Cleared right before the run, so the flag read afterwards speaks for this mutant alone.
      newKind = false;
    }
    runOne(input, run++);
    bool keep = false;
    {
      std::lock_guard lock(kindsMutex);
      keep = newKind;
    }
    if (keep) {
      // Grows up to 2000 entries, then overwrites a random kept mutant. With 40 seeds the slot is
      // one of 40 to 1999, so the real files stay available as starting points.
      if (corpus.size() < kCorpusCap) corpus.push_back(input);
      else corpus[seedCount + rng.Below(kCorpusCap - seedCount)] = input;
    }
  }
  const double t = elapsed();
  // Reached only when no run had a finding, since each finding ends the process from the signal
  // handler; hence the fixed "0 findings".
  std::cout << "fuzz " << target->name << ": " << run << " runs in " << static_cast<long long>(t) << " s ("
            << static_cast<long long>(t > 0 ? run / t : 0) << "/s), seed " << o.seed << ", " << seedCount
            << " seed files, corpus " << corpus.size() << ", " << kinds.size() << " log message kinds, 0 findings\n";
  std::error_code rm;
  fs::remove_all(fuzz::ScratchFolder(), rm);
  return 0;
}
