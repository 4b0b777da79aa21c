// The process-wide location database; see geo_database.h.
#include "model/geo/geo_database.h"

#include <lzma.h>
#include <pthread.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace harvel::model::geo {
namespace {

// The decoder's memory: far above what the carried block's dictionary
// needs, so a damaged block can't ask for unbounded memory.
constexpr std::uint64_t decoder_memory_limit = 32ULL << 20;

struct Loaded {
    std::once_flag once;
    std::optional<GeoBlock> block;
    std::atomic<bool> ready{false};
    std::atomic<bool> preloading{false};
};

// Never destroyed: the thread "geo loader" may still fill it while the
// process ends.
Loaded& loaded() {
    static Loaded* const state = new Loaded;
    return *state;
}

const std::optional<GeoBlock>& database() {
    Loaded& state = loaded();
    std::call_once(state.once, [&state] {
        state.block = load_packed(packed_block());
        state.ready.store(true, std::memory_order_release);
    });
    return state.block;
}

}  // namespace

std::optional<GeoBlock> load_packed(std::span<const std::uint8_t> packed) {
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_stream_decoder(&stream, decoder_memory_limit, 0) != LZMA_OK) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(packed.size() * 5);  // about what xz makes of these tables
    std::array<std::uint8_t, 1 << 16> chunk{};
    stream.next_in = packed.data();
    stream.avail_in = packed.size();
    lzma_ret result = LZMA_OK;
    while (result == LZMA_OK) {
        stream.next_out = chunk.data();
        stream.avail_out = chunk.size();
        result = lzma_code(&stream, LZMA_FINISH);
        bytes.insert(bytes.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
    }
    lzma_end(&stream);
    if (result != LZMA_STREAM_END) return std::nullopt;
    bytes.shrink_to_fit();
    return read_geo_block(std::move(bytes));
}

std::optional<Country> lookup_in(const std::optional<GeoBlock>& block, const IpAddress& given) {
    if (never_has_country(given) || !block) return std::nullopt;
    const IpAddress address = given.unmapped();
    const std::uint8_t number = address.v6 ? country_number_at(*block, block->v6, address.v6_key())
                                           : country_number_at(*block, block->v4, address.v4_key());
    if (number == 0 || number > block->codes.size()) return std::nullopt;
    return Country{.number = number, .code = block->codes[number - 1u]};
}

bool is_ready() { return loaded().ready.load(std::memory_order_acquire); }

void preload() {
    Loaded& state = loaded();
    if (is_ready() || state.preloading.exchange(true)) return;
    try {
        std::thread([] {
            ::pthread_setname_np(::pthread_self(), "geo loader");
            database();
        }).detach();
    } catch (const std::system_error&) {
        state.preloading.store(false);  // the next look-up loads the database itself
    }
}

std::optional<Country> lookup(const IpAddress& address) {
    if (never_has_country(address)) return std::nullopt;
    return lookup_in(database(), address);
}

std::optional<Country> country_of(std::string_view text) {
    const auto address = parse_ip_address(text);
    if (!address) return std::nullopt;
    return lookup(*address);
}

std::string code_text(const std::array<char, 2>& code) {
    // Two bytes are UTF-8 when both are ASCII, or when they make one
    // two-byte sequence.
    const auto a = static_cast<unsigned char>(code[0]);
    const auto b = static_cast<unsigned char>(code[1]);
    const bool ascii = a < 0x80 && b < 0x80;
    const bool pair = a >= 0xc2 && a <= 0xdf && (b & 0xc0) == 0x80;
    if (!ascii && !pair) return "??";
    return std::string(code.data(), 2);
}

std::optional<Cell> flag_cell(std::uint8_t country) {
    if (country == 0 || country > 250) return std::nullopt;
    const int c = country - 1;
    return Cell{.x = (c % 16) * 32, .y = (c / 16) * 24};
}

}  // namespace harvel::model::geo
