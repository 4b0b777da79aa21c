#pragma once
// The pywal source: which of pywal's colour files the applied theme was
// read from, its modification time and the last change handled. Set when
// an applied theme came from that file, cleared at every apply.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace harvel::ui::theme {

struct PywalSource {
    std::filesystem::path path;
    std::filesystem::file_time_type modified;
    std::uint64_t change_marker = 0;

    bool operator==(const PywalSource&) const = default;
};

std::optional<PywalSource> pywal_source();
void set_pywal_source(std::optional<PywalSource> source);

}  // namespace harvel::ui::theme
