// .torrent bytes through the intake: the engine's metainfo reader and our
// check of the raw names, then the listing and the magnet link. Bytes the
// check passes must list and give a link.

#include "fuzz/fuzz_input.h"
#include "torrent/metainfo/metainfo.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text_of(data, size);
    const bool passes = !torrent::check_torrent_bytes(bytes);
    const auto info = torrent::read_torrent_info(bytes);
    if (passes != info.has_value()) __builtin_trap();
    if (passes && !torrent::magnet_from_torrent(bytes)) __builtin_trap();
    (void)torrent::single_file_path_of(bytes);
    return 0;
}
