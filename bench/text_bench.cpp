// The text engine's frame costs, printed for a reader (run by hand):
// laying out and painting 2,000 different 20-character labels in a cold
// and a warm frame, the glyph pages a Latin and CJK gallery needs, the
// first Hangul character in an English interface from layout to the frame
// that draws it, and a font-set rebuild after a language change.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

#include "ui/text/text_engine.h"

using namespace harvel::ui::text;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::vector<std::string> labels(std::size_t count) {
    static const char* words[] = {"Download", "queue", "paused", "segment", "finished", "speed",
                                  "limit", "folder", "retry", "server", "address", "name"};
    std::vector<std::string> out;
    for (std::size_t i = 0; out.size() < count; ++i) {
        std::string label = std::string(words[i % 12]) + " " + words[(i / 12) % 12] + " " +
                            std::to_string(i);
        label.resize(20, '.');
        out.push_back(label);
    }
    return out;
}

double frame(TextEngine& engine, const std::vector<std::string>& texts) {
    const auto start = Clock::now();
    engine.begin_frame();
    // A painter's draw list keeps its memory between frames; so does this.
    static std::vector<GlyphQuad> quads;
    quads.clear();
    float y = 0;
    for (const auto& text : texts) {
        auto line = engine.layout(Font{"tahoma", 8}, text, false);
        engine.glyph_quads(*line, 0, y, 0xffffffffu, quads);
        y += 14;
    }
    engine.take_dirty_pages();
    return ms_since(start);
}

std::unique_ptr<TextEngine> engine_for(std::string_view language) {
    auto engine = TextEngine::create({});
    if (!engine) {
        std::fprintf(stderr, "text engine: %s\n", user_text(engine.error()).c_str());
        std::exit(1);
    }
    (*engine)->refresh_fonts(language);
    (*engine)->configure_text_path(language, true, false);
    (*engine)->set_pixels_per_point(1.25f);
    return std::move(*engine);
}

}  // namespace

int main() {
    auto engine = engine_for("en");
    const auto texts = labels(2000);
    std::printf("2,000 labels, first frame of the process: %.2f ms\n", frame(*engine, texts));
    // Cold: no line and no glyph kept (as after a zoom change), the fonts'
    // tables already read.
    double cold = 1e9;
    for (int i = 0; i < 5; ++i) {
        engine->set_pixels_per_point(i % 2 ? 1.25f : 1.5f);
        cold = std::min(cold, frame(*engine, texts));
    }
    engine->set_pixels_per_point(1.25f);
    frame(*engine, texts);
    std::printf("2,000 labels, cold frame: %.2f ms, best of 5 (target 30)\n", cold);
    double warm = 1e9;
    for (int i = 0; i < 20; ++i) warm = std::min(warm, frame(*engine, texts));
    std::printf("2,000 labels, warm frame: %.2f ms, best of 20 (target 2)\n", warm);

    std::vector<std::string> gallery = labels(200);
    std::string cjk;
    for (char32_t c = 0x4E00; c < 0x4E00 + 600; ++c) {
        char utf8[4] = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F)), 0};
        cjk += utf8;
        if (cjk.size() >= 60) gallery.push_back(std::exchange(cjk, {}));
    }
    for (int i = 0; i < 3; ++i) {
        frame(*engine, gallery);
        engine->wait_for_fallbacks(std::chrono::seconds(30));
    }
    std::printf("Latin + CJK gallery: %zu glyph pages, %.1f MiB (target 16)\n",
                engine->pages().page_count(), engine->pages().bytes() / 1048576.0);

    auto english = engine_for("en");
    const auto start = Clock::now();
    auto first = english->layout(Font{"tahoma", 8}, "\uD55C", false);
    english->wait_for_fallbacks(std::chrono::seconds(30));
    english->begin_frame();
    auto drawn = english->layout(Font{"tahoma", 8}, "\uD55C", false);
    std::vector<GlyphQuad> quads;
    english->glyph_quads(*drawn, 0, 0, 0xffffffffu, quads);
    std::printf("first Hangul character, layout to the frame that draws it: %.2f ms (target 100)%s\n",
                ms_since(start), quads.empty() || !first->missing.size() ? " (not drawn?)" : "");

    const auto rebuild = Clock::now();
    english->refresh_fonts("ja");
    std::printf("font set rebuild, English to Japanese: %.2f ms (target 50)\n", ms_since(rebuild));
    const auto again = Clock::now();
    english->refresh_fonts("en");
    std::printf("font set rebuild, Japanese to English: %.2f ms\n", ms_since(again));
    return 0;
}
