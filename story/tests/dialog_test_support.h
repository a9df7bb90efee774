/*
 * Lets the dialog tests build a conversation from plain text and note the sound calls it makes,
 * without asset files for the definitions or real audio.
 */
#pragma once
// Shared pieces of the dialog tests: fixture stories, definitions built in code, a recording sink.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "story/DialogAssets.h"
#include "story/IDialogRunner.h"

namespace game::test {

// Binary mode keeps the bytes and line ends as they are in the file. A file that can't be opened
// gives an empty string.
inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(STORY_FIXTURES_DIR) / name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The world takes ownership of the asset, so callers get a pointer they must not delete.
inline engine::TextAsset* MakeText(std::string text) {
  return static_cast<engine::TextAsset*>(engine::World::Adopt(std::make_unique<engine::TextAsset>(std::move(text))));
}

// A definition with one story per (language, text) pair.
inline DialogDefinition* MakeDefinition(int id, std::vector<std::pair<int, std::string>> stories) {
  auto* d = engine::ScriptableObject::CreateInstance<DialogDefinition>();
  d->Id_ = id;
  for (auto& [language, text] : stories) {
    DialogLanguageAsset l;
    l.Language = language;
    l.Ink = MakeText(std::move(text));
    d->Languages_.push_back(l);
  }
  return d;
}

// Puts the three kinds of call into one list so that their order can be compared. A null set is
// noted as "setup none".
class RecordingSink : public IDialogSoundSink {
 public:
  void Setup(const DialogSoundSet* set) override { calls.push_back(set ? "setup" : "setup none"); }
  void Play(const std::string& key) override { calls.push_back("play " + key); }
  void Dispose() override { calls.push_back("dispose"); }
  std::vector<std::string> calls;
};

}  // namespace game::test
