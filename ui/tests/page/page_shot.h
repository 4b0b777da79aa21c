#pragma once
// The test side of a page program: one Xvfb of the test suite's own, the
// program run on it with `--shot`, and the PNG it wrote read back as RGB.
// A suite skips, saying why, where Xvfb is missing.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testing/temp_folder.h"
#include "ui/testing/xvfb_rig.h"

namespace harvel::ui::page {

struct Shot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // rows top to bottom

    std::array<int, 3> at(int x, int y) const;
};

std::expected<Shot, std::string> read_shot(const std::filesystem::path& png);

// Runs `program --shot png` with `environment` ("NAME=value" each) added,
// waits for it to end by itself and reads the picture; the program's
// output goes to `log`.
std::expected<Shot, std::string> take_shot(const std::string& program, const std::filesystem::path& png,
                                           const std::filesystem::path& log,
                                           const std::vector<std::string>& environment = {});

// The physical pixel edge of a point coordinate: rounded half away from zero.
int pixel(float points, float zoom);

// A suite whose tests share one Xvfb; each test skips where a program the
// display needs is missing, and fails where it did not come up. Base is ::testing::Test or a parameterised test.
template <typename Base = ::testing::Test>
class OnXvfb : public Base {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<harvel::testing::TempFolder>();
        auto started = testing::XvfbRig::start(folder_->path(), "1600x1200x24");
        if (started) {
            rig_ = std::move(*started);
        } else {
            no_display_ = started.error();
        }
    }
    static void TearDownTestSuite() {
        rig_.reset();
        folder_.reset();
    }
    void SetUp() override {
        if (!rig_) HARVEL_WITHOUT_DISPLAY(no_display_);
    }

    // The program's picture, kept in the working folder as `file_name`
    // (each test its own, since ctest runs them at once).
    static std::expected<Shot, std::string> shot(const std::string& program, const std::string& file_name,
                                                 const std::vector<std::string>& environment = {}) {
        const auto png = std::filesystem::current_path() / file_name;
        return take_shot(program, png, folder_->path() / (file_name + ".log"), environment);
    }

private:
    inline static std::unique_ptr<harvel::testing::TempFolder> folder_;
    inline static std::unique_ptr<testing::XvfbRig> rig_;
    inline static harvel::testing::DisplayFailure no_display_;
};

}  // namespace harvel::ui::page
