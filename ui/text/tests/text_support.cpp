/*
 * Lets tests see what the text engine produces without a window or a renderer. A logger registered
 * during static initialisation feeds a ring of messages that take_log_lines reads, with a
 * process-wide count of those already handed out. Painting goes through the engine's own quads and
 * glyph pages, so a grey image reflects the same positions and coverage a renderer would get.
 * PrivateFonts changes the process environment for a moment, so it should not be made while
 * another thread reads that environment.
 */
#include "ui/text/tests/text_support.h"

#include <fontconfig/fontconfig.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <fstream>
#include <mutex>

#include "logging/logger.h"

namespace harvel::ui::text::testing {

namespace {

// Built on first call, which makes it usable from the static capture_logger below whatever the
// order of initialisation. The ring holds the last 256 messages, and the pattern keeps the bare
// message, without time or level, so tests can compare text.
std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log_sink() {
    static auto sink = [] {
        auto ring = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
        ring->set_pattern("%v");
        return ring;
    }();
    return sink;
}

// Made before the engine first logs, so the log's routing takes it over
// and keeps our sink beside its own.
struct CaptureLogger {
    CaptureLogger() {
        // The name must equal log_target in text_engine.cpp and the one used in take_log_lines, or
        // the engine's lines go elsewhere.
        auto logger = std::make_shared<spdlog::logger>("harvel::ui::text", log_sink());
        spdlog::register_logger(logger);
    }
} const capture_logger;

}  // namespace

// Returns null when the engine can't be created, which callers must check. Otherwise the fonts are
// built and the mode is smooth and left to right, so layout works at once.
std::unique_ptr<TextEngine> system_engine(std::string_view language, TextEngineOptions options) {
    auto engine = TextEngine::create(std::move(options));
    if (!engine) return nullptr;
    (*engine)->refresh_fonts(language);
    (*engine)->configure_text_path(language, true, false);
    return std::move(*engine);
}

PrivateFonts::PrivateFonts(const std::vector<std::filesystem::path>& files) {
    folder_ = temp_.path() / "fonts";
    std::filesystem::create_directories(folder_);
    for (const auto& file : files) {
        // Each link keeps the file's own name, so two files of the same name from different
        // folders make this throw.
        std::filesystem::create_symlink(file, folder_ / file.filename());
    }
    // The configuration names one folder and includes no other file, so installed fonts stay out
    // of the results. Its own cache folder keeps the scan from touching the user's font cache.
    const auto conf = temp_.write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" +
                                                    folder_.string() + "</dir><cachedir>" +
                                                    (temp_.path() / "cache").string() +
                                                    "</cachedir></fontconfig>\n");
    const char* before = std::getenv("FONTCONFIG_FILE");
    ::setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    finder_ = std::make_shared<FontFinder>();
    if (before) ::setenv("FONTCONFIG_FILE", before, 1); else ::unsetenv("FONTCONFIG_FILE");
}

PrivateFonts::~PrivateFonts() = default;

// An empty file gives an empty string, not none.
std::optional<std::string> read_font_file(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    // The size is checked before it is used: on an error file_size returns the largest value,
    // which would be a huge allocation.
    if (error || !in) return std::nullopt;
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // Catches a file that became shorter between the size query and the read.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return std::nullopt;
    return bytes;
}

// Gives the first entry with this exact name, or an empty path when there is none. The error-code
// overloads make a missing root end its own loop without throwing, and the search goes on to the
// next root.
std::filesystem::path system_font(std::string_view file_name) {
    for (const char* root : {"/usr/share/fonts", "/usr/share/wine/fonts"}) {
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().filename() == file_name) return it->path();
        }
    }
    return {};
}

std::vector<std::string> take_log_lines() {
    logging::logger("harvel::ui::text")->set_level(spdlog::level::info);
    auto lines = log_sink()->last_formatted();
    // The ring keeps its lines; hand out only the new ones.
    static std::size_t seen = 0;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::vector<std::string> fresh;
    if (lines.size() < seen) seen = 0;
    for (std::size_t i = seen; i < lines.size(); ++i) {
        // spdlog ends each formatted message with a line break, which is stripped from this copy.
        std::string line = lines[i];
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        fresh.push_back(line);
    }
    seen = lines.size();
    return fresh;
}

std::size_t GreyImage::inked() const {
    std::size_t n = 0;
    for (auto p : pixels) n += p != 0;
    return n;
}

GreyImage paint_line(TextEngine& engine, const LaidOutLine& line) {
    std::vector<GlyphQuad> quads;
    const float ppp = line.pixels_per_point;
    // Has to come before the page pixels are read, as this call is what puts the glyphs on the
    // pages.
    engine.glyph_quads(line, 2, 2, 0xffffffff, quads);
    GreyImage image;
    image.width = static_cast<int>(line.width_px + 6 * ppp);
    image.height = static_cast<int>(line.height_px + 6 * ppp);
    image.pixels.assign(static_cast<std::size_t>(image.width * image.height), 0);
    for (const auto& q : quads) {
        const auto& page = engine.pages().page_pixels(q.page);
        // Quads are in points and fall on whole pixels; rounding removes the float error of going
        // back.
        const int x0 = static_cast<int>(std::lround(q.x0 * ppp));
        const int y0 = static_cast<int>(std::lround(q.y0 * ppp));
        const int w = static_cast<int>(std::lround((q.x1 - q.x0) * ppp));
        const int h = static_cast<int>(std::lround((q.y1 - q.y0) * ppp));
        const int u = static_cast<int>(std::lround(q.u0 * glyph_page_size));
        const int v = static_cast<int>(std::lround(q.v0 * glyph_page_size));
        for (int row = 0; row < h; ++row) {
            for (int col = 0; col < w; ++col) {
                const int x = x0 + col, y = y0 + row;
                if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
                // A page has four bytes per pixel, and the coverage is in the fourth.
                const auto alpha = page[((v + row) * glyph_page_size + u + col) * 4 + 3];
                auto& dst = image.pixels[static_cast<std::size_t>(y * image.width + x)];
                // Overlapping glyphs add up to at most 255: 200 and 100 give 255, where a plain
                // byte would wrap to 44.
                dst = static_cast<std::uint8_t>(std::min(255, dst + alpha));
            }
        }
    }
    return image;
}

void save_image(const GreyImage& image, std::string_view name) {
    const char* folder = std::getenv("HARVEL_TEXT_IMAGES");
    if (!folder) return;
    std::ofstream out(std::filesystem::path(folder) / (std::string(name) + ".pgm"), std::ios::binary);
    out << "P5\n" << image.width << " " << image.height << "\n255\n";
    // Coverage is inverted so that ink shows dark on white.
    for (auto p : image.pixels) out.put(static_cast<char>(255 - p));
}

// The row count is not checked against the page, so it must not exceed glyph_page_size.
GreyImage page_image(const TextEngine& engine, std::uint16_t page, int rows) {
    GreyImage image{glyph_page_size, rows, {}};
    const auto& rgba = engine.pages().page_pixels(page);
    for (int i = 0; i < glyph_page_size * rows; ++i) image.pixels.push_back(rgba[i * 4 + 3]);
    return image;
}

std::vector<std::uint32_t> glyph_ids(const LaidOutLine& line) {
    std::vector<std::uint32_t> ids;
    for (const auto& g : line.glyphs) ids.push_back(g.glyph);
    return ids;
}

}  // namespace harvel::ui::text::testing
