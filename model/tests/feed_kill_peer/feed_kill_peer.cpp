// A program that writes the feed store as fast as it can, for the tests
// that kill it at random moments: it reads the store's number from the
// file (0 without one), then writes the next numbered store again and
// again and prints each number once its write is done.
//
//   feed_kill_peer <rss.json path>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "model/feeds/feed_file.h"
#include "model/feeds/feed_writer.h"
#include "model/tests/feed_kill_peer/numbered_store.h"

using namespace harvel;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path path = argv[1];
    std::uint64_t n = 0;
    if (std::ifstream in{path, std::ios::binary}) {
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto store = model::rss::read_store(bytes);
        if (!store) {
            std::fprintf(stderr, "unreadable store\n");
            return 1;
        }
        n = store->next_id;
    }
    for (;;) {
        ++n;
        const std::string text = model::rss::testing::numbered_text(n);
        if (auto written = model::rss::write_feed_store(path, text); !written) {
            std::fprintf(stderr, "%s\n", written.error().text.c_str());
            return 1;
        }
        std::printf("%llu\n", static_cast<unsigned long long>(n));
        std::fflush(stdout);
    }
}
