#pragma once
// The head of an answer read as curl hands it over, line by line: interim
// 1xx heads dropped, folded lines joined, and the body length the head
// announces, kept only when every Content-Length says the same.

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "engine/client_error.h"
#include "engine/http/headers.h"

namespace harvel::engine {

struct HeadLines {
    std::uint16_t status = 0;  // of the head being read; 0 when unreadable
    HeaderList lines;

    // One line, its line end already cut. True when it ends a final (not
    // 1xx) head, whose status and lines are then these.
    bool add(std::string_view line);
};

// None when no Content-Length is given or one is not a number; an error
// when two disagree.
std::expected<std::optional<std::uint64_t>, ClientError> announced_length(const HeaderList& headers);

}  // namespace harvel::engine
