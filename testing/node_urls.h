#pragma once
// Node's WHATWG `URL` as the oracle for the address reader: each text's
// `new URL(text).href`, or none where Node refuses the text. One node
// process answers the whole corpus.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace harvel::testing {

// The error says why node did not answer (not installed, failed).
// With a base, each text is read against it: `new URL(text, base)`.
std::expected<std::vector<std::optional<std::string>>, std::string> node_url_hrefs(
    std::span<const std::string> texts, const std::optional<std::string>& base = std::nullopt);

}  // namespace harvel::testing
