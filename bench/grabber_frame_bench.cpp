// One frame of the link grabber's window without a display, over 100,000
// links in 1,000 packages (every tenth a web page, "Hide web pages" on):
// the grabber's frame update, the look-ups it would start and the body
// drawn. Two frames: an unchanged one, and one in which a look-up's answer
// came (a size, a name) and a link's box was ticked, as while the links
// are checked. The aim: a frame costs what its drawn rows cost, however
// many links the grabber holds. Prints Google Benchmark's figures;
// asserts nothing.
//
//   grabber_frame_bench

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/grabber/grabber.h"
#include "ui/grabber/grabber_window.h"
#include "ui/memory/widget_ui.h"
#include "ui/testing/headless_window.h"
#include "bench/english_text.h"
#include "ui/text/text_engine.h"

using namespace harvel;

namespace {

constexpr std::size_t link_count = 100'000;
constexpr std::size_t pages = 1'000;

std::vector<app::GrabberEntry> offered() {
    std::vector<app::GrabberEntry> links;
    links.reserve(link_count);
    for (std::size_t n = 0; n < link_count; ++n) {
        const std::size_t page = (n * 7) % pages;
        app::GrabberEntry entry;
        entry.page = "https://site" + std::to_string(page % 37) + ".example/pages/" + std::to_string(page) + "/";
        entry.address = "https://files" + std::to_string(n % 97) + ".example/d/" + std::to_string(n) + "/file-" +
                        std::to_string(n) + (n % 10 == 0 ? ".html" : ".zip");
        links.push_back(std::move(entry));
    }
    return links;
}

std::shared_ptr<app::ResultSlot<app::ProbeOutcome>> answered(std::uint64_t size, std::string name) {
    auto slot = app::ResultSlot<app::ProbeOutcome>::make_empty();
    slot->fill(engine::LinkSummary{size, *engine::Url::parse("https://files.example/"), std::move(name),
                                   std::nullopt, false});
    return slot;
}

enum class Mode { unchanged, answers_coming };

void GrabberFrame(benchmark::State& state, Mode mode) {
    auto engine = harvel::bench::english_text_engine();
    if (!engine) {
        state.SkipWithError("no text engine");
        return;
    }
    ui::testing::HeadlessWindow window(ui::grabber::grabber_size.width, ui::grabber::grabber_size.height);
    app::Grabber grabber(app::GrabberSettings{{}, "/downloads", true, false});
    grabber.add_links(offered(), "Links from the browser", nullptr);
    const auto body = ui::memory::memory_body(engine.get(), [&](ui::memory::WidgetUi& ui) {
        benchmark::DoNotOptimize(ui::grabber::grabber_body(grabber, ui, {0, 0}));
    });
    window.frame(body);
    std::size_t next = 1;
    for (auto _ : state) {
        if (mode == Mode::answers_coming) {
            next = next % (link_count - 1) + 1;
            grabber.start_probe(next, answered(next * 1000, "renamed-" + std::to_string(next) + ".zip"));
            auto& link = grabber.edited_links()[next - 1];
            link.checked = !link.checked;
            grabber.recount(link.package);
        }
        benchmark::DoNotOptimize(grabber.frame_update());
        benchmark::DoNotOptimize(grabber.probe_jobs());
        benchmark::DoNotOptimize(grabber.page_read_jobs());
        window.frame(body);
    }
}

}  // namespace

BENCHMARK_CAPTURE(GrabberFrame, unchanged, Mode::unchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(GrabberFrame, answers_coming, Mode::answers_coming)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
