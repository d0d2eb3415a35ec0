#pragma once

#include <cstddef>

#include "script/engine/Cell.h"

namespace tormix::script {

// The interpreter's stack of cells: one block that never moves, so that addresses into it
// stay valid, whose cells are made when the stack first reaches them. A run that stays
// shallow touches a few pages of it, not the whole block.
class ValueStack {
 public:
  // `cells` may be reached by the checked pushes; `reserve` more lie beyond for what is
  // pushed between two checks.
  ValueStack(std::size_t cells, std::size_t reserve);
  ~ValueStack();
  ValueStack(const ValueStack&) = delete;
  ValueStack& operator=(const ValueStack&) = delete;

  Cell* Base() const { return base_; }
  // Pushes up to here need no Reach.
  Cell* Ready() const { return made_ - reserve_; }
  // Makes the cells up to `top` and the reserve beyond it; false when `top` is past the
  // usable end (the stack overflows).
  bool Reach(const Cell* top);

 private:
  Cell* base_;
  std::size_t cells_;
  std::size_t reserve_;
  Cell* made_;
};

}  // namespace tormix::script
