#pragma once
// Emptying the recycle bin.

namespace quenloft {

// Empties the recycle bins of all drives without asking, without progress and without a
// sound. A failure is ignored.
void empty_recycle_bin();

}  // namespace quenloft
