// The feed reader over a 5 MiB RSS 2.0 document of 5,000 items, beside
// xmllint --noout over the same file in the same run. Target: no slower
// than xmllint. Then the peak resident size that a 5 MiB body of empty
// elements adds: the node limit refuses it before any tree is built
// (target: at most 16 MiB above the body). Then a 4.7 MB feed of one
// element with 100,000 attributes (target: refused or read in under a
// second), and a download on a two-worker runtime, as the program runs
// one, alone and beside two such feeds fetched and read at the same time
// (target: no speed lost).

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "app/feeds/feed_fetch_job.h"
#include "app/feeds/feed_parser.h"
#include "app/tasks/capped_fetch.h"
#include "engine/async/runtime.h"
#include "testing/http_server.h"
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

// One element, `attributes` of them, about `size` bytes in all.
std::string wide_feed(std::size_t attributes, std::size_t size) {
    std::string text = "<rss";
    text.reserve(size + 64);
    const std::size_t each = size / attributes;
    for (std::size_t i = 0; i < attributes; ++i) {
        const std::string name = " a" + std::to_string(i) + "='";
        text += name;
        text.append(each > name.size() + 1 ? each - name.size() - 1 : 1, 'v');
        text += '\'';
    }
    return text + "/>";
}

constexpr std::uint64_t download_size = 24 * 1024 * 1024;
constexpr std::uint64_t download_rate = 8 * 1024 * 1024;  // bytes per second

// The download's speed in MiB/s through the engine on `runtime`.
double download_speed(harvel::engine::Runtime& runtime, const harvel::testing::HttpServer& server,
                      const std::filesystem::path& folder) {
    const auto start = Clock::now();
    const auto fetched = runtime.block_on(harvel::app::fetch_capped_in(
        folder, {}, {}, *harvel::engine::Url::parse(server.url("/file.bin")), download_size));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!std::holds_alternative<std::vector<std::uint8_t>>(fetched)) return 0;
    return static_cast<double>(download_size) / (1024 * 1024) / seconds;
}

void wide_feeds_beside_a_download() {
    const std::string wide = wide_feed(100'000, 4'700'000);
    const auto start = Clock::now();
    const auto read = harvel::app::feeds::parse_feed(wide);
    std::printf("%.1f MB, one element of 100,000 attributes: %s in %.0f ms (target: under 1000)\n",
                static_cast<double>(wide.size()) / 1e6, read ? "read" : read.error().text.c_str(),
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());

    auto server = harvel::testing::HttpServer::start();
    if (!server) return;
    (*server)->put("/wide.xml", harvel::testing::Body::bytes(wide));
    (*server)->put("/file.bin", harvel::testing::Body::generated(7, download_size));
    (*server)->set_route("/file.bin", {.rate = download_rate});
    const harvel::testing::TempFolder folder;
    harvel::engine::Runtime runtime(2);
    const double alone = download_speed(runtime, **server, folder.path());
    auto results = std::make_shared<harvel::app::feeds::FeedResults>();
    for (std::uint64_t id = 1; id <= 2; ++id) {
        harvel::app::feeds::start_feed_fetch(runtime.executor(), {id, (*server)->url("/wide.xml"), {}, folder.path()},
                                             results, harvel::app::wake_calling([] {}));
    }
    const double beside = download_speed(runtime, **server, folder.path());
    std::size_t ended = 0;
    const auto give_up = Clock::now() + std::chrono::minutes(10);
    while (ended < 2 && Clock::now() < give_up) {
        ended += results->take().size();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::printf("a download at %.1f MiB/s alone, %.1f MiB/s beside two such feeds (%zu of 2 read; target: no loss)\n",
                alone, beside, ended);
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
                refused ? "read" : refused.error().text.c_str(), after - before);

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
    wide_feeds_beside_a_download();
    return 0;
}
