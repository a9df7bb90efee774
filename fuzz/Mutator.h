#pragma once
// Deterministic mutations of file text: byte-level edits, splices with another input, and
// token-aware edits for JSON documents and line-based scripts. One seed gives one sequence.
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n); 0 when n is 0.
  size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }
  bool OneIn(size_t n) { return Below(n) == 0; }

 private:
  uint64_t state_;
};

enum class InputKind { Json, Lines };

class Mutator {
 public:
  Mutator(InputKind kind, size_t maxSize) : kind_(kind), maxSize_(maxSize) {}

  // Applies one to `stack` edits to `text`; `other` is a second input for splices. The result is
  // never longer than the maximum size.
  void Mutate(std::string& text, const std::string& other, Rng& rng, int stack) const;

 private:
  void ByteEdit(std::string& text, Rng& rng) const;
  void Splice(std::string& text, const std::string& other, Rng& rng) const;
  void JsonEdit(std::string& text, Rng& rng) const;
  void LineEdit(std::string& text, Rng& rng) const;

  InputKind kind_;
  size_t maxSize_;
};

// Spans [begin, end) of the JSON values in the text (numbers, strings, literals, arrays, objects),
// found by a tolerant scan that also works on broken documents.
struct JsonSpan {
  size_t begin = 0;
  size_t end = 0;
  char kind = 0;  // 'n' number, 's' string, 'l' literal, '[' array, '{' object
};
std::vector<JsonSpan> ScanJsonValues(const std::string& text);

}  // namespace fuzz
