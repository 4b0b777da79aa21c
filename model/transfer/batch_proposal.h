#pragma once
// What a clipboard text offers to "Add batch download from clipboard":
// nothing, no links, a list of links for the link grabber, or one link
// whose file name carries a number that becomes a batch's "*" pattern.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace harvel::model::clipbatch {

struct Nothing {
    bool operator==(const Nothing&) const = default;
};
struct NoLinks {
    bool operator==(const NoLinks&) const = default;
};
struct Links {
    std::vector<std::string> links;
    bool operator==(const Links&) const = default;
};
struct Pattern {
    std::string pattern;  // the link with one "*" where its number stood
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    std::uint32_t width = 1;  // digits every number is written with; 1 adds no zeros
    bool operator==(const Pattern&) const = default;
};

using BatchProposal = std::variant<Nothing, NoLinks, Links, Pattern>;

BatchProposal from_clipboard(const std::optional<std::string>& text);

}  // namespace harvel::model::clipbatch
