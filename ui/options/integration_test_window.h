#pragma once
// The "Test browser integration" sub-window's body: one row per check with
// its mark (✔ good, ✖ not), its text and its detail line (cut, whole on
// hover); for the first row that is not good, "How to fix it" (its guide
// section) and, where this copy may register the browsers' host, "Set it
// up"; "Close". The host refreshes the rows once a set-up attempt ended
// and starts the set-up the body asked for.

#include <cstdint>
#include <vector>

#include "app/extension/integration_checks.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::options {

struct TestPlace {
    bool portable = false;     // a portable copy registers nothing
    bool temp_folder = false;  // nor a copy in a temporary folder
};

// The captions the first bad row offers, in order: none, "How to fix it",
// "Set it up", or both.
struct TestOffer {
    bool how_to_fix = false;
    bool set_up = false;
    bool operator==(const TestOffer&) const = default;
};
TestOffer test_offer(const std::vector<app::extension::IntegrationCheck>& rows, TestPlace place);

enum class TestAnswer : std::uint8_t { keep_open, closed };

// `set_up_asked` is raised when "Set it up" was clicked.
TestAnswer integration_test(memory::WidgetUi& ui, float width, const std::vector<app::extension::IntegrationCheck>& rows,
                            float height, TestPlace place, bool& set_up_asked, memory::Point origin);

}  // namespace harvel::ui::options
