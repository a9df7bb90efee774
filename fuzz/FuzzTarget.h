#pragma once
// A fuzz target: one loader's entry point over the bytes of a file, with the checks that tell a
// finding (a crash, a hang, an escaped exception, or a failed check such as saved data lost).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/Mutator.h"

namespace fuzz {

struct Target {
  const char* name;
  const char* what;                 // one line for --list
  InputKind kind;
  // "folder/*.ext", "folder/**/*.ext" or a file, under the assets folder; "corpus:" before it: under
  // fuzz/corpus (files the game writes, kept from real runs).
  std::vector<std::string> seeds;
  // Turns a seed file into the inputs it holds (null: the file is one input).
  std::vector<std::string> (*unpack)(const std::string& file) = nullptr;
  void (*setup)() = nullptr;        // once per process, before the first run
  void (*run)(const uint8_t* data, size_t size) = nullptr;
};

// Every target, in --list order.
const std::vector<Target>& Targets();

// A failed check: the reason is printed and the input kept as a finding; the process ends.
[[noreturn]] void Fail(std::string_view why);
inline void Check(bool ok, std::string_view why) {
  if (!ok) Fail(why);
}

// A private folder for targets that read or write files (made at the first call).
const std::string& ScratchFolder();

}  // namespace fuzz
