#pragma once
// The device variant the game is built for: 0 portrait, 1 and 2 landscape variants. The UI builds
// each panel from the prefab of this variant.

namespace game {

class IPlatformContext {
 public:
  virtual ~IPlatformContext() = default;
  virtual bool IsPortrait() const = 0;
  virtual int Variant() const = 0;
};

class PlatformContext final : public IPlatformContext {
 public:
  // Created once, on the first request from any thread; this build is variant 1.
  static PlatformContext& Instance();

  explicit PlatformContext(int variant) : variant_(variant) {}
  bool IsPortrait() const override { return variant_ == 0; }
  int Variant() const override { return variant_; }

 private:
  int variant_;
};

}  // namespace game
