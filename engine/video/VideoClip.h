#pragma once
// A video's data, headless: no frames are decoded, only the length is kept, which is what playback
// on the simulated clock needs.
//
// File "<name>.video" under assets/ (the clip's name is the file's stem):
//   {"length": 12.5}
// "length" is in seconds (required, finite, above 0).
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

class VideoClip final : public Object {
 public:
  VideoClip() = default;

  double length() const { return length_; }

  // A clip made at run time, owned by the world. Null, with an error logged, for a length that is not
  // a finite number above 0.
  static VideoClip* Create(std::string name, double lengthSeconds);
  // A clip from its description (the file format); null, with an error logged, when the text is not one.
  static std::unique_ptr<VideoClip> Parse(std::string name, std::string_view description);

 private:
  double length_ = 0.0;
};

}  // namespace engine
