#include "ui/tests/page/page_shot.h"

#include <stb_image.h>

#include <chrono>
#include <cmath>

#include "testing/child_process.h"

namespace harvel::ui::page {

using namespace std::chrono_literals;

// Long past any draw: reached only when the program hangs.
constexpr auto program_limit = 120s;

std::array<int, 3> Shot::at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

std::expected<Shot, std::string> read_shot(const std::filesystem::path& png) {
    Shot read;
    int channels = 0;
    stbi_uc* pixels = stbi_load(png.c_str(), &read.width, &read.height, &channels, 3);
    if (!pixels) return std::unexpected("no picture at " + png.string());
    read.rgb.assign(pixels, pixels + static_cast<std::size_t>(read.width) * read.height * 3);
    stbi_image_free(pixels);
    return read;
}

std::expected<Shot, std::string> take_shot(const std::string& program, const std::filesystem::path& png,
                                           const std::filesystem::path& log,
                                           const std::vector<std::string>& environment) {
    std::vector<std::string> command{"/usr/bin/env"};
    command.insert(command.end(), environment.begin(), environment.end());
    command.insert(command.end(), {program, "--shot", png.string()});
    // In a sanitizer build the leak check's own tracer now and then
    // crashes at the exit of a program whose GL driver threads are still
    // ending ("LeakSanitizer has encountered a fatal error"): a fault of
    // the check, not of the program, which is run once more.
    for (int attempt = 1;; ++attempt) {
        std::filesystem::remove(png);
        auto child = harvel::testing::ChildProcess::spawn(command, log);
        if (!child) return std::unexpected(child.error());
        const auto code = child->wait_for_exit(program_limit);
        if (code == std::optional<int>(0)) return read_shot(png);
        const std::string said = harvel::testing::read_file(log);
        if (attempt == 1 && said.find("LeakSanitizer has encountered a fatal error") != std::string::npos)
            continue;
        return std::unexpected(program + " did not end by itself with 0: " + said);
    }
}

int pixel(float points, float zoom) {
    return static_cast<int>(std::lround(static_cast<double>(points) * static_cast<double>(zoom)));
}

}  // namespace harvel::ui::page
