#include "torrent/session/blocklist_load.h"

#include "engine/net/outside_link_ranges.h"
#include "torrent/blocklist/blocklist_convert.h"
#include "torrent/blocklist/blocklist_lines.h"

namespace harvel::torrent {
namespace {

lt::address engine_address(const BlocklistAddress& address) {
    if (address.v6) return lt::address_v6(address.bytes);
    return lt::address_v4({address.bytes[0], address.bytes[1], address.bytes[2], address.bytes[3]});
}

// The reader keeps a reference to `list`, which must therefore stay in place until the last line
// has been fed.
BlocklistLineReader blocking_reader(Blocklist& list) {
    return BlocklistLineReader([&list](const BlocklistRange& range) {
        list.filter.add_rule(engine_address(range.first), engine_address(range.last), lt::ip_filter::blocked);
    });
}

std::optional<Blocklist> counted(Blocklist list, const BlocklistLineReader& reader) {
    if (reader.ranges() == 0) return std::nullopt;
    list.ranges = reader.ranges();
    list.skipped = reader.skipped();
    return list;
}

}  // namespace

std::optional<Blocklist> read_blocklist_file(const std::filesystem::path& path, lt::ip_filter base) {
    Blocklist list{std::move(base)};
    BlocklistLineReader reader = blocking_reader(list);
    const auto fed = feed_blocklist_file(path, reader);
    if (!fed || !*fed) return std::nullopt;
    return counted(std::move(list), reader);
}

lt::ip_filter outside_links_filter() {
    lt::ip_filter filter;
    for (const engine::AddressTextRange& range : engine::refused_outside_link_ranges())
        filter.add_rule(lt::make_address(range.first), lt::make_address(range.last), lt::ip_filter::blocked);
    return filter;
}

lt::ip_filter loopback_only_filter() {
    lt::ip_filter filter;
    filter.add_rule(lt::make_address("0.0.0.0"), lt::make_address("255.255.255.255"), lt::ip_filter::blocked);
    filter.add_rule(lt::make_address("::"), lt::make_address("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"),
                    lt::ip_filter::blocked);
    // Must come last: added before the full IPv4 range, it would be blocked again by it.
    filter.add_rule(lt::make_address("127.0.0.0"), lt::make_address("127.255.255.255"), 0);
    return filter;
}

}  // namespace harvel::torrent
