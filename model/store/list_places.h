#pragma once
// Reading a list file with where each row read stands in its bytes, for
// the first save to copy the rows it would write the same.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "model/store/kept_file.h"
#include "model/store/list_file.h"

namespace harvel::model::store {

// `read_list_parts`, with the places of the rows read in `places`, in the
// file's order, when they were read apart (none otherwise).
std::expected<ListRead, std::string> read_list_placing(std::string_view bytes,
                                                       const detail::TextRelease& release,
                                                       std::size_t first_rows,
                                                       std::vector<RowPlace>* places);

}  // namespace harvel::model::store
