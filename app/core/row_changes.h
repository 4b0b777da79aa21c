#pragma once
// The count of row changes made off the window thread: a background job
// that changed rows bumps it, and the next frame saves the list. A bump
// that asks for attention also keeps the window waking every 250 ms until
// the frame has seen it.

#include <cstdint>

namespace harvel::app {

void bump_row_changes(bool attention = false);

struct RowChanges {
    std::uint64_t count = 0;
    bool attention = false;  // taken: the next look sees it cleared
};
RowChanges take_row_changes();

}  // namespace harvel::app
