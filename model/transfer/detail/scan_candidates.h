#pragma once
// The scan of free text before any address is judged: each candidate cut
// out of the text, trimmed and with "&amp;" undone, and whether it is a
// magnet link. The tests hold every candidate against Node's reading.

#include <functional>
#include <string>
#include <string_view>

namespace harvel::model::transfer::detail {

using CandidateSink = std::function<void(std::string candidate, bool magnet)>;

void scan_candidates(std::string_view text, const CandidateSink& take);

}  // namespace harvel::model::transfer::detail
