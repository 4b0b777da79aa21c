#include "torrent/session/blocklist_load.h"

#include <string>

#include "torrent/blocklist/blocklist_lines.h"
#include "torrent/session/session_files.h"

namespace harvel::torrent {
namespace {

lt::address engine_address(const BlocklistAddress& address) {
    if (address.v6) return lt::address_v6(address.bytes);
    return lt::address_v4({address.bytes[0], address.bytes[1], address.bytes[2], address.bytes[3]});
}

}  // namespace

std::optional<Blocklist> read_blocklist(std::string_view text) {
    Blocklist list;
    BlocklistLineReader reader([&list](const BlocklistRange& range) {
        list.filter.add_rule(engine_address(range.first), engine_address(range.last), lt::ip_filter::blocked);
    });
    reader.feed(text);
    reader.finish();
    if (reader.ranges() == 0) return std::nullopt;
    list.ranges = reader.ranges();
    list.skipped = reader.skipped();
    return list;
}

std::optional<Blocklist> read_blocklist_file(const std::filesystem::path& path) {
    const auto text = read_whole_file(path);
    if (!text) return std::nullopt;
    return read_blocklist(*text);
}

}  // namespace harvel::torrent
