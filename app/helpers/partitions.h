#pragma once
// Dropped and posted things split into two groups, order kept in each:
// links the engine can fetch and other text, address-list files and other
// files.

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/url.h"

namespace harvel::app {

template <class T>
using Partition = std::pair<std::vector<T>, std::vector<T>>;

// First: texts that, without surrounding white space, parse as an absolute
// address the test accepts; each text is kept as given.
Partition<std::string> partition_supported_links(std::span<const std::string> texts,
                                                 const std::function<bool(const engine::Url&)>& is_supported);
// First: existing files whose extension is txt, ef2, htm, html or csv in
// any ASCII case; folders, missing files and other names go second.
Partition<std::filesystem::path> partition_address_lists(std::span<const std::filesystem::path> paths);

}  // namespace harvel::app
