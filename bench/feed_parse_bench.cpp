// The feed reader over a 5 MiB RSS 2.0 document of 5,000 items, beside
// xmllint --noout over the same file in the same run. Target: no slower
// than xmllint. Then the peak resident size that a 5 MiB body of empty
// elements adds: the node limit refuses it before any tree is built
// (target: at most 16 MiB above the body).

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/feeds/feed_parser.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t body_size = 5 * 1024 * 1024;
constexpr int rounds = 5;

// VmHWM of this process, in KiB.
long peak_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    }
    return -1;
}

std::string feed_of_items(std::size_t items) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\" "
                       "xmlns:torrent=\"http://xmlns.ezrss.it/0.1/\"><channel><title>Bench</title>\n";
    const std::string filler(body_size / items - 370, 'd');
    for (std::size_t i = 0; i < items; ++i) {
        const std::string n = std::to_string(i);
        text += "<item><title>Show S01E" + n + " 1080p</title><link>https://tracker.test/page/" + n +
                "</link><guid isPermaLink=\"false\">guid-" + n +
                "</guid><pubDate>Mon, 02 Jan 2023 10:00:00 +0000</pubDate><enclosure url=\"https://tracker.test/get/" +
                n + ".torrent\" length=\"1024\" type=\"application/x-bittorrent\"/><torrent:contentLength>1024"
                "</torrent:contentLength><description>" + filler + "</description></item>\n";
    }
    return text + "</channel></rss>\n";
}

template <class Run>
double best_ms(Run run) {
    double best = 1e18;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        run();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main() {
    std::string flood;
    flood.reserve(body_size + 16);
    flood = "<rss>";
    while (flood.size() < body_size) flood += "<a/>";
    const long before = peak_kib();
    const auto refused = harvel::app::feeds::parse_feed(flood);
    const long after = peak_kib();
    std::printf("5 MiB of <a/>: %s, peak resident size %ld KiB above the body's (target at most 16384)\n",
                refused ? "read" : refused.error().c_str(), after - before);

    const std::string document = feed_of_items(5000);
    const harvel::testing::TempFolder folder;
    const auto file = folder.write("feed.xml", document);
    std::size_t articles = 0;
    const double ours = best_ms([&] {
        const auto parsed = harvel::app::feeds::parse_feed(document);
        articles = parsed ? parsed->articles.size() : 0;
    });
    const double xmllint = best_ms([&] { (void)harvel::testing::program_output({"xmllint", "--noout", file.string()}); });
    std::printf("%.1f MiB, %zu articles: parse_feed %.1f ms, xmllint --noout %.1f ms (best of %d; target: no slower)\n",
                static_cast<double>(document.size()) / (1024 * 1024), articles, ours, xmllint, rounds);
    return 0;
}
