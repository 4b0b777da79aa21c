#pragma once
// What a page's table keeps between frames while the Options window is
// open: its selected row (an index that may have fallen past the list)
// and the first row shown.

#include <cstdint>
#include <optional>

namespace harvel::app::options {

struct TableView {
    std::optional<std::uint64_t> selected;
    std::uint64_t top = 0;
};

}  // namespace harvel::app::options
