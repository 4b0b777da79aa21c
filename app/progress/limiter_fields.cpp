/*
 * Turns the typed KBytes/sec texts into byte limits and back, and moves them between a download
 * and its window's record. `load_limiter` fills the fields on its first call; after that the two
 * commit functions read them and leave a request in a pending slot, which `take_pending` hands
 * out.
 */
#include "app/progress/limiter_fields.h"

#include <limits>

namespace harvel::app::progress {

namespace {

constexpr std::uint64_t kilobyte = 1024;
constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();

}  // namespace

std::string digits_only(std::string_view text) {
    std::string kept;
    for (const char c : text)
        if (c >= '0' && c <= '9') kept.push_back(c);
    return kept;
}

std::uint64_t limit_bytes(std::string_view text) {
    std::uint64_t kb = 0;
    for (const char c : digits_only(text)) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, since unsigned overflow would wrap. With 1844674407370955161
        // so far, a 5 still fits and gives exactly 2^64 - 1, while a 6 saturates.
        if (kb > (most - digit) / 10) return most;
        kb = kb * 10 + digit;
    }
    return kb > most / kilobyte ? most : kb * kilobyte;
}

std::string limit_kb_text(std::uint64_t bytes_per_sec) {
    // The division drops the remainder: 1536 shows as 1 and would read back as 1024. Zero bytes
    // show as 1 too.
    return std::to_string(bytes_per_sec < kilobyte ? 1 : bytes_per_sec / kilobyte);
}

void load_limiter(ProgressWindow& window, const model::Item& row, std::optional<std::uint64_t> live_limit) {
    if (window.limiter_loaded) return;
    // Set even when the row has no limit at all, so later frames leave the user's typing alone.
    window.limiter_loaded = true;
    if (row.torrent && row.torrent->upload_limit) {
        window.limit_upload = true;
        window.upload_text = limit_kb_text(*row.torrent->upload_limit);
    }
    if (live_limit) {
        window.use_limiter = true;
        window.limit_text = limit_kb_text(*live_limit);
    } else if (row.own_limit) {
        window.use_limiter = true;
        window.limit_text = limit_kb_text(*row.own_limit);
        window.remember_limit = true;
    }
}

void commit_limit(ProgressWindow& window, const LimitEdits& edits) {
    const std::uint64_t bytes = limit_bytes(window.limit_text);
    const bool waits_for_a_number = bytes == 0 && window.use_limiter;
    // Typing alone asks for nothing: "20" typed over "10" goes out as 20480 only once the box is
    // committed or a switch changes.
    const bool asked = window.use_limiter != edits.use_before || edits.remember_changed ||
                       (edits.committed && window.use_limiter);
    if (!asked || waits_for_a_number) return;
    window.pending_limit = SetLimit{.enabled = window.use_limiter, .bytes_per_sec = bytes, .remember = window.remember_limit};
}

void commit_upload_limit(ProgressWindow& window, bool limit_before, bool committed) {
    const std::uint64_t bytes = limit_bytes(window.upload_text);
    const bool asked = window.limit_upload != limit_before || (committed && window.limit_upload);
    if (!asked || (bytes == 0 && window.limit_upload)) return;
    window.pending_upload_limit = SetUploadLimit{.enabled = window.limit_upload, .bytes_per_sec = bytes};
}

}  // namespace harvel::app::progress
