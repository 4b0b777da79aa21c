/*
 * Splits a list in two with one pass that copies each element into exactly one group. Both public
 * functions hand the shared template their own test: one parses the text and asks the caller about
 * the address, the other asks the disk and then compares the extension.
 */
#include "app/helpers/partitions.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "engine/naming/unicode_text.h"

namespace harvel::app {
namespace {

using namespace std::string_view_literals;

constexpr std::array address_list_extensions{"txt"sv, "ef2"sv, "htm"sv, "html"sv, "csv"sv};

template <class T, class First>
Partition<T> partition(std::span<const T> things, First goes_first) {
    Partition<T> groups;
    for (const T& thing : things) (goes_first(thing) ? groups.first : groups.second).push_back(thing);
    return groups;
}

bool is_address_list(const std::filesystem::path& path) {
    std::error_code error;
    // With an error code, a missing or unreadable path gives false instead of throwing, and so
    // lands in the second group.
    if (!std::filesystem::is_regular_file(path, error)) return false;
    const std::string extension = path.extension().native();
    // The extension keeps its dot, so "list." yields only "." and is refused here; ".TXT" loses
    // the dot below and is looked up as "txt".
    if (extension.size() < 2 || !engine::is_valid_utf8(extension)) return false;
    return std::ranges::find(address_list_extensions, engine::ascii_lower(extension.substr(1))) !=
           address_list_extensions.end();
}

}  // namespace

Partition<std::string> partition_supported_links(std::span<const std::string> texts,
                                                 const std::function<bool(const engine::Url&)>& is_supported) {
    return partition(texts, [&](const std::string& text) {
        auto address = engine::Url::parse(engine::trim_white_space(text));
        return address && is_supported(*address);
    });
}

Partition<std::filesystem::path> partition_address_lists(std::span<const std::filesystem::path> paths) {
    return partition(paths, is_address_list);
}

}  // namespace harvel::app
