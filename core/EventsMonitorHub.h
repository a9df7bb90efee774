#pragma once
// Contract of the text-line hub: libraries of lines by kind, and the event carrying each shown line.
#include <string>
#include <typeindex>
#include <vector>

#include "core/IGameService.h"
#include "engine/core/Event.h"

namespace game {

// A library of lines: a shown line is resolved to localized text and passed to LineShown's listeners.
class TextLibrary {
 public:
  virtual ~TextLibrary() = default;
  virtual void Show(int lineId) = 0;
  virtual void Show(int lineId, const std::string& argument) = 0;
  // The line formatted with several arguments. Libraries whose lines take at most one argument may
  // keep this default, which hands the first argument (if any) to the forms above.
  virtual void Show(int lineId, const std::vector<std::string>& arguments) {
    if (arguments.empty()) Show(lineId);
    else Show(lineId, arguments.front());
  }
};

class EventsMonitorHub : public virtual IGameService {
 public:
  virtual engine::Event<const std::string&>& LineShown() = 0;
  // The library of that kind, or null.
  template <class Library>
  Library* Get() {
    return dynamic_cast<Library*>(GetLibrary(std::type_index(typeid(Library))));
  }
  virtual TextLibrary* GetLibrary(std::type_index kind) = 0;
};

}  // namespace game
