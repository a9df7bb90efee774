#pragma once
// The readable record of a headless run: scenes, log lines, the frames run.
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/Debug.h"

namespace app {

class Transcript {
 public:
  Transcript(std::FILE* out, engine::LogType minimum);
  ~Transcript();
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;

  void Line(std::string_view kind, std::string_view text);
  int lines() const { return lines_; }
  int errors() const { return errors_; }

 private:
  std::FILE* out_;
  engine::LogType minimum_;
  int sink_ = 0;
  int loaded_ = 0;
  int unloaded_ = 0;
  int lines_ = 0;
  int errors_ = 0;
};

}  // namespace app
