#include "torrent/session/blocklist_load.h"

#include <sstream>
#include <string>

#include "engine/naming/unicode_text.h"
#include "torrent/session/session_files.h"

namespace harvel::torrent {
namespace {

std::optional<lt::address_v4> v4_of(std::string_view text) {
    boost::system::error_code error;
    const auto address = lt::make_address_v4(std::string(engine::trim_white_space(text)), error);
    if (error) return std::nullopt;
    return address;
}

}  // namespace

std::optional<Blocklist> read_blocklist(std::string_view text) {
    Blocklist list;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        const std::string_view trimmed = engine::trim_white_space(line);
        if (trimmed.empty() || trimmed.starts_with('#')) continue;
        // The label may hold colons itself: the range follows the last one.
        const auto colon = trimmed.rfind(':');
        const std::string_view range = colon == std::string_view::npos ? trimmed : trimmed.substr(colon + 1);
        const auto dash = range.find('-');
        const auto first = dash == std::string_view::npos ? std::nullopt : v4_of(range.substr(0, dash));
        const auto last = dash == std::string_view::npos ? std::nullopt : v4_of(range.substr(dash + 1));
        if (!first || !last || first->to_uint() > last->to_uint()) {
            ++list.skipped;
            continue;
        }
        list.filter.add_rule(*first, *last, lt::ip_filter::blocked);
        ++list.ranges;
    }
    if (list.ranges == 0) return std::nullopt;
    return list;
}

std::optional<Blocklist> read_blocklist_file(const std::filesystem::path& path) {
    const auto text = read_whole_file(path);
    if (!text) return std::nullopt;
    return read_blocklist(*text);
}

}  // namespace harvel::torrent
