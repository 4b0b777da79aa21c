// A list file's text as an import reads it: an export's records, or a
// text, web page or CSV scanned for addresses; read in pieces, as a file
// is, it must give what the whole text gives.

#include <cstdlib>

#include "engine/naming/unicode_text.h"
#include "fuzz/fuzz_input.h"
#include "model/transfer/links_in_file.h"
#include "model/transfer/links_in_text.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text_of(data, size);
    const std::string whole = engine::is_valid_utf8(text) ? std::string(text) : engine::utf8_lossy(text);
    const auto found = model::transfer::links_in_text(whole);
    model::transfer::StreamedLinks streamed;
    const std::size_t piece = 1 + size % 13;
    for (std::size_t at = 0; at < text.size(); at += piece) streamed.feed(text.substr(at, piece));
    if (streamed.finish().all() != found) std::abort();
    return 0;
}
