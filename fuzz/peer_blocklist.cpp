// A downloaded peer blocklist as the converter reads it (DAT or P2P lines,
// plain or gzip), then the kept form as the session reads it back from its
// file. The kept form must convert to itself, range for range.

#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fuzz/fuzz_input.h"
#include "torrent/blocklist/blocklist_convert.h"
#include "torrent/session/blocklist_load.h"

using namespace harvel;

namespace {

// The session reads its list from a file: one in memory, rewritten for
// each input.
const std::filesystem::path& kept_file(std::string_view text) {
    static const int fd = ::memfd_create("blocklist.p2p", MFD_CLOEXEC);
    static const std::filesystem::path path = "/proc/self/fd/" + std::to_string(fd);
    if (::ftruncate(fd, 0) != 0) __builtin_trap();
    for (std::size_t put = 0; put < text.size();) {
        const ssize_t wrote = ::pwrite(fd, text.data() + put, text.size() - put, static_cast<off_t>(put));
        if (wrote <= 0) __builtin_trap();
        put += static_cast<std::size_t>(wrote);
    }
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text_of(data, size);
    const auto converted = torrent::convert_blocklist(bytes);
    (void)torrent::read_blocklist_file(kept_file(bytes));
    if (!converted) return 0;
    const auto again = torrent::convert_blocklist(converted->text);
    if (!again || again->text != converted->text || again->ranges != converted->ranges || again->skipped != 0)
        __builtin_trap();
    const auto loaded = torrent::read_blocklist_file(kept_file(converted->text));
    if (!loaded || loaded->ranges != converted->ranges) __builtin_trap();
    return 0;
}
