#pragma once
// The connections table's rows: the snapshot's connections by number, each
// with its number counted from 1, its bytes and its state in words. Pure,
// tested without a display.

#include <span>
#include <string>
#include <vector>

#include "engine/download.h"

namespace harvel::ui::progress {

struct ConnectionRow {
    std::uint32_t id = 0;
    std::string number;      // "1" for id 0
    std::string downloaded;  // size_text_precise
    std::string info;
    bool operator==(const ConnectionRow&) const = default;
};

// "Connecting...", "Receiving data...", "Retrying: {error}", nothing,
// "Error: {error}", "{host} allows {n} connection(s)".
std::string connection_info(const engine::ConnectionState& state);

std::vector<ConnectionRow> connection_rows(std::span<const engine::ConnectionInfo> connections);

}  // namespace harvel::ui::progress
