#pragma once
// Contract of the player's score, implemented by the progress controller of the persistence layer and
// found through ServiceLocator<IScoreService> (that layer installs the source when it registers).
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace game {

// The score-changed callback as a value: copies are independent, so a listener reads it, adds or
// removes its handler and writes it back. Handlers are keyed by their owner.
class ScoreChangedCallback {
 public:
  using Handler = std::function<void(int32_t)>;

  ScoreChangedCallback& Add(const void* owner, Handler handler) {
    if (handler) handlers_.emplace_back(owner, std::move(handler));
    return *this;
  }
  // Removes the last handler of that owner; nothing when there is none.
  ScoreChangedCallback& Remove(const void* owner) {
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
      if (it->first == owner) {
        handlers_.erase(std::next(it).base());
        break;
      }
    return *this;
  }
  bool Contains(const void* owner) const {
    for (const auto& h : handlers_)
      if (h.first == owner) return true;
    return false;
  }
  size_t size() const { return handlers_.size(); }
  explicit operator bool() const { return !handlers_.empty(); }
  void operator()(int32_t score) const {
    const auto snapshot = handlers_;
    for (const auto& h : snapshot) h.second(score);
  }

 private:
  std::vector<std::pair<const void*, Handler>> handlers_;
};

class IScoreService {
 public:
  virtual ~IScoreService() = default;
  virtual ScoreChangedCallback ScoreChanged() const = 0;
  virtual void set_ScoreChanged(ScoreChangedCallback callback) = 0;
  virtual void AddScore(int amount) = 0;
  // Scaled by the kill-combo multiplier.
  virtual void AddScaledScore(int amount) = 0;
  virtual int32_t Score() const = 0;
};

}  // namespace game
