#pragma once
// Why a tool's run was ended although it still ran: it went on for the
// bound without any progress (an ffmpeg that neither reads its input nor
// writes its file), in words through the catalogue.

#include <cstdint>
#include <string>

namespace harvel::tools {

struct ToolStalled {
    std::string tool;
    std::uint64_t seconds = 0;

    // "{tool} made no progress for {n} seconds and was stopped".
    std::string text() const;
};

}  // namespace harvel::tools
