#pragma once
// The draw-list rig of the painting tests: a bare ImGui context (its
// default atlas built, never drawn) with one window whose draw list the
// primitives paint into, a theme published with colours a test can tell
// apart, and the physical pixels the painted triangles cover.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include <imgui.h>

#include "ui/theme/theme.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::widgets::testing {

// Every colour of the light palette distinct (role index + 1 in red and
// green, opaque), dark mode off, then `change` applied and published.
void publish_test_theme(const std::function<void(theme::Theme&)>& change = {});

class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Painter painter(float pixels_per_point = 1) { return Painter{list_, pixels_per_point, &record_}; }
    ImDrawList& list() { return *list_; }
    PaintRecord& record() { return record_; }
    // Empties the draw list and the record for the next case.
    void clear();

    // Physical pixel (column, row) → the colour of the last opaque triangle
    // whose interior holds the pixel's centre. Triangles with a vertex of
    // alpha 0 (ImGui's fringes) are left out.
    std::map<std::pair<int, int>, std::uint32_t> covered_pixels(float pixels_per_point) const;
    // The rows (or columns) of those pixels.
    std::vector<int> covered_rows(float pixels_per_point) const;
    std::vector<int> covered_columns_in_row(float pixels_per_point, int row) const;

private:
    ImGuiContext* context_ = nullptr;
    ImDrawList* list_ = nullptr;
    PaintRecord record_;
};

}  // namespace harvel::ui::widgets::testing
