/*
 * Mutate changes one input in place through a random number of edits: raw byte edits, a piece
 * taken from another input, or an edit that knows the format. JSON edits pick from the spans that
 * ScanJsonValues finds; other kinds are edited by line and word. Earlier edits may have broken the
 * text already, so the scanner accepts malformed input and reports what it can. All choices are
 * drawn from the Rng passed in.
 */
#include "fuzz/Mutator.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace fuzz {

namespace {

constexpr std::array<std::string_view, 24> kNumbers{
    "0",    "-0",   "1",          "-1",          "2147483647",           "2147483648",
    "-2147483649",  "4294967296", "9223372036854775807", "18446744073709551616", "-9223372036854775809",
    "1e999", "-1e999", "1e-999",  "NaN",         "Infinity",             "-Infinity",
    "0.5",  "-0.5", "1e38",       "3.5e38",      "65535",                "255",  "100000000"};

// Entries are JSON source with their own quotes, so one can replace a span as it stands.
constexpr std::array<std::string_view, 14> kValues{
    "null", "true", "false", "{}", "[]", "\"\"", "\"x\"", "[null]", "{\"\":null}", "\"../../x\"",
    "\"\\u0000\"", "\"\\ud800\"", "[[[[[[[[]]]]]]]]", "\"\xff\xfe\""};

constexpr std::array<char, 16> kBytes{'\0', '\xff', '"', '{', '}', '[', ']', ',', ':', '\\', '\n', '0', '-', '.', 'e', ' '};

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

void Replace(std::string& text, size_t begin, size_t end, std::string_view with) {
  text.replace(begin, end - begin, with);
}

}  // namespace

// One pass gives half-open spans ordered by start, with containers overlapping what they hold.
// Kinds are 'k' for a key, 's' string, 'n' number, 'l' literal, or the opening bracket itself. For
// example, {"a":1} gives '{' 0 to 7, 'k' 1 to 4 and 'n' 5 to 6.
std::vector<JsonSpan> ScanJsonValues(const std::string& text) {
  std::vector<JsonSpan> spans;
  std::vector<size_t> open;  // indexes into spans of unclosed arrays and objects
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      size_t j = i + 1;
      while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      // Skipping an escape can step past the end of an unclosed string, so the end is clamped to
      // the text.
      j = std::min(j + 1, text.size());
      size_t k = j;
      while (k < text.size() && (text[k] == ' ' || text[k] == '\n' || text[k] == '\t' || text[k] == '\r')) ++k;
      // Only a colon after optional white space makes a string a key.
      spans.push_back({i, j, k < text.size() && text[k] == ':' ? 'k' : 's'});
      i = j;
    } else if ((c >= '0' && c <= '9') || c == '-') {
      size_t j = i + 1;
      while (j < text.size() && IsNumberChar(text[j])) ++j;
      spans.push_back({i, j, 'n'});
      i = j;
    } else if (c == 't' || c == 'f' || c == 'n') {
      size_t j = i;
      while (j < text.size() && text[j] >= 'a' && text[j] <= 'z') ++j;
      spans.push_back({i, j, 'l'});
      i = j;
    } else if (c == '[' || c == '{') {
      // Keeps an index, because spans may reallocate as it grows. The end stays at the text's end
      // if no closer comes.
      open.push_back(spans.size());
      spans.push_back({i, text.size(), c});
      ++i;
    } else if (c == ']' || c == '}') {
      // Any closer ends the innermost open container, whichever bracket opened it; a stray one is
      // skipped.
      if (!open.empty()) {
        spans[open.back()].end = i + 1;
        open.pop_back();
      }
      ++i;
    } else {
      ++i;
    }
  }
  return spans;
}

void Mutator::ByteEdit(std::string& text, Rng& rng) const {
  switch (rng.Below(7)) {
    case 0:  // bit flip
      // An empty text has no index to pick, so the edits that need one leave it alone.
      if (!text.empty()) text[rng.Below(text.size())] ^= static_cast<char>(1u << rng.Below(8));
      break;
    case 1:  // random byte
      if (!text.empty()) text[rng.Below(text.size())] = static_cast<char>(rng.Below(256));
      break;
    case 2:  // a byte that matters to the syntax
      if (!text.empty()) text[rng.Below(text.size())] = kBytes[rng.Below(kBytes.size())];
      break;
    case 3: {  // insert bytes
      std::string bytes(1 + rng.Below(8), '\0');
      for (char& b : bytes) b = rng.OneIn(2) ? kBytes[rng.Below(kBytes.size())] : static_cast<char>(rng.Below(256));
      text.insert(rng.Below(text.size() + 1), bytes);
      break;
    }
    case 4: {  // delete a range
      if (text.empty()) break;
      const size_t at = rng.Below(text.size());
      // The length is at least 1 and never passes the end; one time in four the limit is 256
      // instead of 16.
      text.erase(at, 1 + rng.Below(std::min<size_t>(text.size() - at, rng.OneIn(4) ? 256 : 16)));
      break;
    }
    case 5: {  // duplicate a range
      if (text.empty()) break;
      const size_t at = rng.Below(text.size());
      const size_t len = 1 + rng.Below(std::min<size_t>(text.size() - at, 128));
      // substr makes a copy first, so the target may lie inside the source range.
      text.insert(rng.Below(text.size() + 1), text.substr(at, len));
      break;
    }
    default:  // truncate
      text.resize(rng.Below(text.size() + 1));
      break;
  }
}

void Mutator::Splice(std::string& text, const std::string& other, Rng& rng) const {
  if (other.empty()) return;
  const size_t from = rng.Below(other.size());
  const size_t len = 1 + rng.Below(std::min<size_t>(other.size() - from, 512));
  const size_t at = rng.Below(text.size() + 1);
  // Half the time this is a pure insertion; otherwise up to 512 of the following bytes are
  // overwritten.
  const size_t drop = rng.OneIn(2) ? 0 : rng.Below(std::min<size_t>(text.size() - at, 512) + 1);
  text.replace(at, drop, other, from, len);
}

void Mutator::JsonEdit(std::string& text, Rng& rng) const {
  // The offsets hold only for the text as scanned, so one edit is made per scan.
  const std::vector<JsonSpan> spans = ScanJsonValues(text);
  if (spans.empty()) {
    ByteEdit(text, rng);
    return;
  }
  const JsonSpan s = spans[rng.Below(spans.size())];
  switch (rng.Below(9)) {
    case 0:  // a number to an extreme or odd number
      if (s.kind == 'n' || rng.OneIn(4)) Replace(text, s.begin, s.end, kNumbers[rng.Below(kNumbers.size())]);
      else Replace(text, s.begin, s.end, std::to_string(static_cast<int64_t>(rng.Next() >> rng.Below(64))));
      break;
    case 1:  // any value to another kind of value
      if (s.kind != 'k') Replace(text, s.begin, s.end, kValues[rng.Below(kValues.size())]);
      break;
    case 2:  // a string to a number, a number to a string
      if (s.kind == 's') Replace(text, s.begin, s.end, kNumbers[rng.Below(kNumbers.size())]);
      else if (s.kind == 'n') Replace(text, s.begin, s.end, "\"" + text.substr(s.begin, s.end - s.begin) + "\"");
      break;
    case 3:  // an array to an object and back
      if ((s.kind == '[' || s.kind == '{') && s.end <= text.size() && s.end > s.begin) {
        // The kind comes from the copied span, so changing the first bracket does not affect the
        // choice of the second.
        text[s.begin] = s.kind == '[' ? '{' : '[';
        text[s.end - 1] = s.kind == '[' ? '}' : ']';
      }
      break;
    case 4: {  // a value copied over another value (or a key over another key)
      const JsonSpan o = spans[rng.Below(spans.size())];
      // Keys replace only keys. A container can land inside itself: {"a":1} copied over its 1
      // gives {"a":{"a":1}}. The size limit bounds the growth.
      if ((s.kind == 'k') == (o.kind == 'k') && o.end - o.begin < 4096)
        Replace(text, s.begin, s.end, text.substr(o.begin, o.end - o.begin));
      break;
    }
    case 5:  // an array element or object member repeated
      if (s.kind != 'k' && s.end - s.begin < 4096) text.insert(s.end, "," + text.substr(s.begin, s.end - s.begin));
      break;
    case 6:  // a value dropped with its separator
      if (s.kind != 'k') {
        size_t end = s.end;
        if (end < text.size() && text[end] == ',') ++end;
        text.erase(s.begin, end - s.begin);
      }
      break;
    case 7:  // a string made long, or its text changed
      if (s.kind == 's' || s.kind == 'k') {
        // The insertion point is just after the opening quote. The other branch needs more than
        // two characters, so that one lies between the quotes.
        if (rng.OneIn(2)) text.insert(s.begin + 1, std::string(1 + rng.Below(rng.OneIn(8) ? 5000 : 40), 'A'));
        else if (s.end - s.begin > 2) text[s.begin + 1 + rng.Below(s.end - s.begin - 2)] = static_cast<char>(rng.Below(128));
      }
      break;
    default:  // deep nesting
      if (s.kind != 'k') {
        const size_t depth = 1 + rng.Below(rng.OneIn(4) ? 2000 : 20);
        // The wrapped value is cut at 1024 bytes, so a long one may lose its closing part.
        std::string inner = text.substr(s.begin, std::min<size_t>(s.end - s.begin, 1024));
        Replace(text, s.begin, s.end, std::string(depth, '[') + inner + std::string(depth, ']'));
      }
      break;
  }
}

void Mutator::LineEdit(std::string& text, Rng& rng) const {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') starts.push_back(i + 1);
  const size_t line = rng.Below(starts.size());
  const size_t begin = starts[line];
  // The range includes the line's newline, if it has one.
  const size_t end = line + 1 < starts.size() ? starts[line + 1] : text.size();
  switch (rng.Below(5)) {
    case 0:  // a line repeated
      text.insert(end, text.substr(begin, end - begin) + (end == text.size() ? "\n" : ""));
      break;
    case 1:  // a line dropped
      text.erase(begin, end - begin);
      break;
    case 2: {  // a line moved elsewhere
      const std::string moved = text.substr(begin, end - begin);
      text.erase(begin, end - begin);
      // The starts were measured before the erase and may now lie past the end, where insert would
      // throw.
      text.insert(std::min(starts[rng.Below(starts.size())], text.size()), moved);
      break;
    }
    case 3: {  // a word swapped for an odd number or word
      std::vector<std::pair<size_t, size_t>> words;
      for (size_t i = begin; i < end;) {
        while (i < end && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
        const size_t w = i;
        while (i < end && text[i] != ' ' && text[i] != '\t' && text[i] != '\n') ++i;
        // Trailing white space leaves an empty range, which is not a word.
        if (i > w) words.push_back({w, i});
      }
      if (words.empty()) break;
      const auto [w0, w1] = words[rng.Below(words.size())];
      static constexpr std::array<std::string_view, 12> kWords{"nan", "inf", "-1", "1e300", "0,0", "1,", ",",
                                                                "gamepad99", "keyboard0", "connect", "#", "x,y,z"};
      Replace(text, w0, w1, rng.OneIn(2) ? kWords[rng.Below(kWords.size())] : kNumbers[rng.Below(kNumbers.size())]);
      break;
    }
    default:  // the line's end removed or doubled
      if (end > begin && text[end - 1] == '\n') {
        // Erasing the newline joins this line to the next; inserting before it makes a "\r\n"
        // ending or an empty line.
        if (rng.OneIn(2)) text.erase(end - 1, 1);
        else text.insert(end - 1, rng.OneIn(2) ? "\r" : "\n");
      }
      break;
  }
}

void Mutator::Mutate(std::string& text, const std::string& other, Rng& rng, int stack) const {
  // A stack of 4 gives 1 to 4 edits; 0 or less counts as 1.
  const int edits = 1 + static_cast<int>(rng.Below(static_cast<size_t>(std::max(stack, 1))));
  for (int e = 0; e < edits; ++e) {
    // Of ten picks, three are byte edits, one is a splice and six follow the format.
    const size_t pick = rng.Below(10);
    if (pick < 3) ByteEdit(text, rng);
    else if (pick < 4) Splice(text, other, rng);
    else if (kind_ == InputKind::Json) JsonEdit(text, rng);
    else LineEdit(text, rng);
    // Cut after each edit, so repeated growth cannot pile up across the stack.
    if (text.size() > maxSize_) text.resize(maxSize_);
  }
}

}  // namespace fuzz
