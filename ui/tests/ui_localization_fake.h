#pragma once
// A localization service over a fixed table for screen tests: a key without an entry gives the key.
#include <map>
#include <string>

#include "core/LocalizationAccess.h"
#include "core/LocalizationService.h"

namespace game::ui_test {

class TableLocalization : public LocalizationService {
 public:
  std::map<std::string, std::string, std::less<>> table;
  int lookups = 0;

  void Initialize(const ServiceArgs&) override {}
  engine::Event<>& LanguageChanged() override { return changed_; }
  engine::Task<std::string> GetStringAsync(std::string key) override {
    ++lookups;
    co_return Translate(key);
  }
  std::string Translate(std::string_view key) override {
    auto it = table.find(key);
    return it != table.end() ? it->second : std::string(key);
  }
  GameLanguage CurrentLanguage() override { return GameLanguage::English; }

 private:
  engine::Event<> changed_;
};

// Installs the table as the located localization service while it lives.
class LocatedLocalization {
 public:
  explicit LocatedLocalization(TableLocalization* loc) {
    s_current = loc;
    LocalizationAccess::SetSource(&Located);
  }
  ~LocatedLocalization() {
    LocalizationAccess::SetSource(nullptr);
    s_current = nullptr;
  }
  // Again, after something else (the game's type registration) installed its own source.
  void Reinstall() { LocalizationAccess::SetSource(&Located); }
  LocatedLocalization(const LocatedLocalization&) = delete;
  LocatedLocalization& operator=(const LocatedLocalization&) = delete;

 private:
  static LocalizationService* Located() { return s_current; }
  static inline TableLocalization* s_current = nullptr;
};

}  // namespace game::ui_test
