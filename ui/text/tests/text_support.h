#pragma once
// Shared by the text tests: engines over the system's fonts or over a
// private fontconfig folder, the lines the engine logs, and a laid-out line
// painted into a grey image (written as PGM when HARVEL_TEXT_IMAGES names a
// folder, to look at by eye).

#include <spdlog/sinks/ringbuffer_sink.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/temp_folder.h"
#include "ui/text/text_engine.h"

namespace harvel::ui::text::testing {

// An engine over the system's fontconfig with the fonts built for `language`.
std::unique_ptr<TextEngine> system_engine(std::string_view language, TextEngineOptions options = {});

// A fontconfig configuration that scans one folder only; the named system
// font files are linked into it. The finder must be made while it is set.
class PrivateFonts {
public:
    explicit PrivateFonts(const std::vector<std::filesystem::path>& files);
    ~PrivateFonts();
    const std::filesystem::path& folder() const { return folder_; }
    std::shared_ptr<const FontFinder> finder() const { return finder_; }

private:
    harvel::testing::TempFolder temp_;
    std::filesystem::path folder_;
    std::shared_ptr<const FontFinder> finder_;
};

std::filesystem::path system_font(std::string_view file_name);
// A font file read whole, as an opener that counts the opens reads it;
// none when it cannot be read.
std::optional<std::string> read_font_file(const std::filesystem::path& path);

// Lines logged by the engine since the last call.
std::vector<std::string> take_log_lines();

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::size_t inked() const;  // pixels with any coverage
};
GreyImage paint_line(TextEngine& engine, const LaidOutLine& line);
void save_image(const GreyImage& image, std::string_view name);
// The top rows of a glyph page's coverage.
GreyImage page_image(const TextEngine& engine, std::uint16_t page, int rows);

// The glyph ids of a line, left to right.
std::vector<std::uint32_t> glyph_ids(const LaidOutLine& line);

}  // namespace harvel::ui::text::testing
