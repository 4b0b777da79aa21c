// A fetched feed document, which any feed server writes: the one pass
// before the tree, the tree, and the walk into articles. A document that
// parses must give articles each with an id.

#include <cstdlib>

#include "app/feeds/feed_parser.h"
#include "fuzz/fuzz_input.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = app::feeds::parse_feed(fuzz::text_of(data, size));
    if (parsed) {
        for (const auto& article : parsed->articles) {
            if (article.id.empty()) std::abort();
        }
    }
    return 0;
}
