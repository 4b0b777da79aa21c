#pragma once
// What the application's tests read back: a file's SHA-256 to compare with
// the loopback server's source, and whether a row's log holds a line.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/tests/rig/download.h"
#include "model/records/item.h"

namespace harvel::app::test {

inline std::string file_sha256(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return engine::test::sha256_hex(bytes);
}

inline bool log_has(const model::Item& item, std::string_view text) {
    return std::any_of(item.log.begin(), item.log.end(),
                       [text](const model::LogEntry& entry) { return entry.text == text; });
}

}  // namespace harvel::app::test
