// The Brotli stream unpacked in chunks and checked as UTF-8, and each table
// entry kept only when its range falls on character boundaries.

#include "i18n/embedded_catalogs.h"

#include <brotli/decode.h>
#include <unicode/utf8.h>

#include <climits>
#include <cstdio>
#include <memory>

#include "i18n/text_pieces.h"

namespace harvel::i18n {

namespace {

constexpr std::size_t unpack_chunk = 64 * 1024;

// Appends to text one chunk at a time. The whole stream is handed over at once, so a decoder that
// asks for more input has met a truncated stream.
std::expected<void, std::string> unpack_into(std::span<const std::uint8_t> stream,
                                             std::string& text) {
    const std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!decoder) return std::unexpected("no memory for the decoder");
    std::size_t available_in = stream.size();
    const std::uint8_t* next_in = stream.data();
    for (;;) {
        const std::size_t used = text.size();
        text.resize(used + unpack_chunk);
        std::size_t available_out = unpack_chunk;
        auto* next_out = reinterpret_cast<std::uint8_t*>(text.data() + used);
        const BrotliDecoderResult result = BrotliDecoderDecompressStream(
            decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        // Cuts off the part of the chunk the decoder left unused, so the next round appends
        // straight after the real output. With 1,000 bytes written, available_out is 64,536 and
        // the text grows by 1,000.
        text.resize(used + unpack_chunk - available_out);
        if (result == BROTLI_DECODER_RESULT_SUCCESS) return {};
        if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
        if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) return std::unexpected("the stream is cut short");
        return std::unexpected(BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
    }
}

// The end of the text counts as a boundary and is tested first, because there is no byte to read
// there. Elsewhere a UTF-8 continuation byte (10xxxxxx) means the offset cuts a character: in C3
// A9, offset 1 is refused.
bool on_boundary(std::string_view text, std::size_t offset) {
    return offset == text.size() || (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80;
}

}  // namespace

std::expected<std::vector<CatalogSource>, std::string> unpack_catalogs(
    std::span<const std::uint8_t> stream, std::span<const PackedCatalog> table, std::string& text) {
    text.clear();
    if (auto unpacked = unpack_into(stream, text); !unpacked) return std::unexpected(unpacked.error());
    if (!is_utf8(text)) return std::unexpected("the unpacked text is not UTF-8");
    std::vector<CatalogSource> sources;
    const std::string_view whole = text;
    for (const PackedCatalog& entry : table) {
        // The two range tests come first so that on_boundary gets offsets no larger than the text.
        // An empty range (start equal to end) passes and gives a source with an empty text.
        if (entry.end > whole.size() || entry.start > entry.end || !on_boundary(whole, entry.start) ||
            !on_boundary(whole, entry.end))
            continue;
        // These views point into text, which has its final size by now; changing it later would
        // leave them dangling.
        sources.push_back(CatalogSource{.code = std::string(entry.code),
                                        .app = whole.substr(entry.start, entry.end - entry.start)});
    }
    return sources;
}

namespace {

// Built in place, so the sources' views into the text stay where they point.
struct Embedded {
    Embedded() {
        // On failure sources stays empty, so callers get an empty list, not an error.
        auto unpacked = unpack_catalogs(packed_catalog_stream(), packed_catalog_table(), text);
        if (unpacked) {
            sources = std::move(*unpacked);
        } else {
            std::fprintf(stderr, "translations: unpacking failed (%s)\n", unpacked.error().c_str());
        }
    }
    std::string text;
    std::vector<CatalogSource> sources;
};

}  // namespace

const std::vector<CatalogSource>& embedded_catalogs() {
    // A function-local static is initialised once, and threads that call during the unpacking wait
    // for it.
    static const Embedded embedded;
    return embedded.sources;
}

}  // namespace harvel::i18n
