#pragma once
// What a recycling list asks of its owner: the number of rows and the filling of one item's cell.
#include "engine/core/MonoBehaviour.h"

namespace game {

// The cell component the list fetches from each item once, when the item is made. Owners derive
// their own cell class and ignore cells of other classes (or none: an item without a cell).
class LoopScrollCell : public engine::MonoBehaviour {};

class ILoopScrollDataSource {
 public:
  virtual ~ILoopScrollDataSource() = default;
  virtual int Count() const = 0;
  // Fill `cell` (maybe null) with row `index`, 0-based and below Count().
  virtual void Bind(LoopScrollCell* cell, int index) = 0;
};

}  // namespace game
