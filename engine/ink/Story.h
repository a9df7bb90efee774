#pragma once
// Plays a story compiled to ink's JSON format: line by line, with the tags of each line, the choices
// where the story branches, and its global variables. A story never throws and never crashes on bad
// input: a failure is logged, recorded in currentErrors(), and ends the story (canContinue() false).
// One story is used from one thread at a time.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ink/InkValue.h"

namespace engine::ink {

struct Choice {
  std::string text;
  int index = 0;                  // position in currentChoices()
  std::vector<std::string> tags;  // tags written in the choice's text
  std::string targetPath;         // where choosing it leads
};

class Story;

// The story's global variables, by the names the story declares.
class VariablesState {
 public:
  // None when the story declares no such global.
  Value Get(std::string_view name) const;
  // Refused (false, logged) for a name the story does not declare, or a None/void value.
  bool Set(std::string_view name, const Value& value);
  bool Has(std::string_view name) const;
  // Declared globals in name order.
  std::vector<std::string> names() const;

 private:
  friend class Story;
  explicit VariablesState(Story& story) : story_(story) {}
  Story& story_;
};

class Story {
 public:
  // A story that fails to load logs why and cannot continue; the reason is in currentErrors().
  explicit Story(std::string_view compiledJson);
  ~Story();
  Story(const Story&) = delete;
  Story& operator=(const Story&) = delete;

  bool loaded() const;
  int inkVersion() const;

  bool canContinue() const;
  // The next line of text (ending in "\n" unless the story ends mid-line). Empty, with a logged
  // error, when the story cannot continue.
  std::string Continue();
  // Every line up to the next choice or the end, concatenated.
  std::string ContinueMaximally();
  const std::string& currentText() const;
  const std::vector<std::string>& currentTags() const;
  const std::vector<Choice>& currentChoices() const;
  // Refused (false, logged) when the index is not one of currentChoices().
  bool ChooseChoiceIndex(int index);
  // Jumps to a knot or "knot.stitch", dropping the call stack. Refused (false, logged) for a missing path.
  bool ChoosePathString(std::string_view path);
  // Back to the beginning with fresh globals and visit counts (the seed is kept).
  void ResetState();

  VariablesState& variablesState() { return variables_; }
  const VariablesState& variablesState() const { return variables_; }

  // Seed of shuffles and RANDOM(); a story with the same seed and the same choices plays the same.
  int storySeed() const;
  void SetStorySeed(int seed);

  // A Continue that runs this many steps without ending its line fails (endless loops in bad data).
  // Default one million.
  void SetMaxStepsPerContinue(int steps);

  // An external function the story declares (EXTERNAL name(...)). Unbound externals fall back to an
  // ink function of the same name where the story has one; otherwise calling one is an error.
  using ExternalFunction = std::function<Value(const std::vector<Value>& args)>;
  void BindExternalFunction(std::string_view name, ExternalFunction fn);

  bool hasError() const;
  const std::vector<std::string>& currentErrors() const;

 private:
  friend class VariablesState;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  VariablesState variables_;
};

}  // namespace engine::ink
