// .torrent bytes as the tracker rewrites read them (our own bencode
// reader, depth-bounded), and the same bytes as a magnet link's query. A
// rewrite must read back: stripping again changes nothing, and a merged
// torrent lists its trackers.

#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "torrent/trackers/magnet_trackers.h"
#include "torrent/trackers/tracker_lists.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text_of(data, size);
    (void)torrent::torrent_trackers(bytes);
    for (const bool refuse_udp : {false, true}) {
        const auto stripped = torrent::strip_unusable_trackers(bytes, refuse_udp);
        if (stripped && torrent::strip_unusable_trackers(*stripped, refuse_udp) != stripped) __builtin_trap();
    }
    const std::vector<std::string> extra{"http://extra.example.org/announce"};
    if (const auto merged = torrent::merged_tracker_list(bytes, extra)) {
        if (torrent::torrent_trackers(*merged).empty()) __builtin_trap();
    }
    (void)torrent::filter_magnet_trackers(bytes, true);
    (void)torrent::magnet_trackers(bytes);
    return 0;
}
