/*
 * Drives an ink story one step per call and reports each step through callbacks. StartDialog loads
 * the story and steps to the first line; after that the caller alternates ContinueStory and
 * ChooseChoice until Finish marks the end. Each callback is copied before it is called, because it
 * may replace itself or start another dialog while running.
 */
#include "story/InkStoryRunner.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/EnumInfo.h"

namespace game {

namespace {
// Text of whitespace alone becomes empty, which ContinueStory relies on to skip blank lines. For "
// Hi \n" first is 1 and last is 2, giving "Hi".
std::string Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(kSpace);
  return std::string(s.substr(first, last - first + 1));
}
}  // namespace

InkStoryRunner::InkStoryRunner(const IDialogProvider* provider, IDialogTagHandler* tagHandler,
                               IDialogSoundSink* soundSink)
    : provider_(provider), tagHandler_(tagHandler), soundSink_(soundSink) {}

// Compares whole tags, so a tag with anything besides the word does not match.
bool InkStoryRunner::LineHasTag(const engine::ink::Story& story) {
  const std::string word = engine::EnumToString(DialogTagKind::Reply);
  const auto& tags = story.currentTags();
  return std::find(tags.begin(), tags.end(), word) != tags.end();
}

void InkStoryRunner::Finish() {
  // Set before the callback, so that a callback which starts the next dialog has its running state
  // kept.
  finished_ = true;
  if (onFinished_) {
    const Callback callback = onFinished_;  // may be replaced while it runs
    callback();
  }
}

void InkStoryRunner::StartDialog(int id) {
  IDialogDefinition* definition = provider_ ? provider_->GetDialog(id) : nullptr;
  // Cleared first, so a dialog that cannot start leaves 0 and not the previous id.
  dialogId_ = 0;
  engine::TextAsset* asset = definition ? definition->GetInkAsset() : nullptr;
  if (!definition || !asset || asset->text().empty()) {
    engine::Debug::Log("dialog: no story for dialog " + std::to_string(id) +
                       (definition ? " in the current language or English" : ""));
    story_.reset();
    Finish();
    return;
  }
  dialogId_ = definition->Id();
  if (soundSink_) soundSink_->Setup(&definition->Sounds());
  story_ = std::make_unique<engine::ink::Story>(asset->text());
  if (!story_->loaded()) {
    engine::Debug::LogError("dialog: the story of dialog " + std::to_string(id) + " does not load");
    Finish();
    return;
  }
  // Only a loaded story counts as running; it must be set before ContinueStory, which returns at
  // once when finished.
  finished_ = false;
  if (onStarted_) {
    const Callback callback = onStarted_;
    callback();
  }
  ContinueStory();
}

void InkStoryRunner::ContinueStory() {
  if (finished_ || !story_) return;
  engine::ink::Story& story = *story_;
  while (story.canContinue()) {
    const std::string line = Trim(story.Continue());
    // The text produced along with an error is not handed out; the check after the loop ends the
    // dialog.
    if (story.hasError()) break;
    if (line.empty()) continue;
    // The line's own tags: the callback may continue the story, and those later lines bring theirs.
    const std::vector<std::string> tags = story.currentTags();
    if (onLine_) {
      const LineCallback callback = onLine_;
      callback(LineHasTag(story), line);
    }
    ProcessTags(tags);
    return;
  }
  if (story.hasError()) {
    engine::Debug::LogError("dialog: dialog " + std::to_string(dialogId_) + " stopped on a story error: " +
                            story.currentErrors().front());
    Finish();
    return;
  }
  // No more text and no choices is the normal end of a story.
  if (story.currentChoices().empty()) {
    Finish();
    return;
  }
  if (onChoices_) {
    const ChoicesCallback callback = onChoices_;
    // Copied because the callback may call ChooseChoice, which moves the story on and changes its
    // own list.
    const std::vector<engine::ink::Choice> choices = story.currentChoices();
    callback(choices);
  }
}

void InkStoryRunner::ChooseChoice(int index) {
  if (finished_ || !story_) return;
  if (!story_->ChooseChoiceIndex(index)) {
    engine::Debug::LogError("dialog: dialog " + std::to_string(dialogId_) + " refused choice " + std::to_string(index));
    Finish();
    return;
  }
  // An accepted choice leads on to the next line within the same call.
  ContinueStory();
}

void InkStoryRunner::ProcessTags(const std::vector<std::string>& tags) {
  for (const std::string& tag : tags) {
    if (!tagHandler_) return;
    const std::optional<std::string> key = tagHandler_->GetSoundKey(tag);
    if (key && !key->empty()) {
      if (soundSink_) soundSink_->Play(*key);
      // Ends the line's tags even without a sink. With a plain tag, a sound tag and another plain
      // tag, the first is handled, the sound plays and the last is dropped.
      return;
    }
    tagHandler_->HandleTag(tag);
  }
}

void InkStoryRunner::Dispose() {
  if (soundSink_) soundSink_->Dispose();
}

}  // namespace game
