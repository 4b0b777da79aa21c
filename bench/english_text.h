#pragma once
// The text engine the frame benchmarks draw with: the English fonts and
// the left-to-right text path, as the window sets them at its start. None
// when the engine cannot start (no fonts).

#include <memory>

#include "ui/text/text_engine.h"

namespace harvel::bench {

inline std::unique_ptr<ui::text::TextEngine> english_text_engine() {
    auto engine = ui::text::TextEngine::create({});
    if (!engine) return nullptr;
    (*engine)->refresh_fonts("en");
    (*engine)->configure_text_path("en", true, false);
    return std::move(*engine);
}

}  // namespace harvel::bench
