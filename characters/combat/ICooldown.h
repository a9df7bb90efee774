#pragma once
// Paces attacks, skills and reactions.
namespace game {

class ICooldown {
 public:
  virtual ~ICooldown() = default;
  // 1.
  virtual bool IsReady() const = 0;
  // 2.
  virtual void SetDuration(float milliseconds) = 0;
  // 3. Starts the wait again from now.
  virtual void Restart() = 0;
  // 4. Shortens the duration; answers the new duration in ms.
  virtual float Reduce(float milliseconds) = 0;
};

}  // namespace game
