// Complete lines are read as a whole text would be: no address spans a
// line break, and a line break never falls inside a UTF-8 sequence, so
// each run of lines is converted, read for EF2 records and scanned on its
// own. Scanning stops once a record is found, as records win.

#include "model/transfer/links_in_file.h"

#include <algorithm>

#include "engine/naming/unicode_text.h"
#include "i18n/regular_file.h"
#include "model/transfer/detail/scan_candidates.h"
#include "model/transfer/link_keys.h"

namespace harvel::model::transfer {
namespace {

constexpr std::size_t chunk_bytes = 1u << 20;

LinksFileError file_error(const i18n::RegularFileError& error) {
    if (error.refusal == i18n::FileRefusal::TooLarge) return TooLarge{error.size};
    return Io{error.text()};
}

}  // namespace

void StreamedLinks::feed(std::string_view bytes) {
    carry_.append(bytes);
    const std::size_t last_break = carry_.rfind('\n');
    if (last_break == std::string::npos) return;
    lines(std::string_view(carry_).substr(0, last_break + 1), false);
    carry_.erase(0, last_break + 1);
}

FoundLinks StreamedLinks::finish() {
    lines(carry_, true);
    carry_.clear();
    seen_ = {};
    return records_.empty() ? std::move(scanned_) : std::move(records_);
}

// `text` ends with a line break unless it is the last of the file.
void StreamedLinks::lines(std::string_view text, bool last) {
    if (!mark_checked_) {
        text = detail::without_byte_order_mark(text);
        mark_checked_ = true;
    }
    std::string converted;
    if (!engine::is_valid_utf8(text)) {
        converted = engine::utf8_lossy(text);
        text = converted;
    }
    for (std::size_t start = 0; start < text.size() || (last && start == text.size());) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (auto record = ef2_.line(text.substr(start, end - start))) records_.push(*record);
        start = end + 1;
    }
    if (!records_.empty()) {
        seen_ = {};
        scanned_ = {};
        return;
    }
    scan(text);
}

// A kept link's key again: a magnet link's info hash, else the browser
// form up to its fragment, as `seen_key` gives for it.
std::string StreamedLinks::scanned_key(std::uint32_t index) const {
    const auto batch = std::ranges::upper_bound(firsts_, index) - firsts_.begin() - 1;
    const std::string_view url = scanned_.batches[static_cast<std::size_t>(batch)].url(index - firsts_[batch]);
    if (auto hash = magnet_hash(url)) return "magnet:" + *hash;
    return std::string(url.substr(0, url.find('#')));
}

void StreamedLinks::scan(std::string_view text) {
    const KeyIndex::KeyOf key_of = [this](std::uint32_t index) { return scanned_key(index); };
    detail::scan_candidates(text, [&](std::string candidate, bool magnet) {
        auto accepted = detail::accepted_candidate(std::move(candidate), magnet);
        const auto next = static_cast<std::uint32_t>(scanned_count_);
        if (!accepted || seen_.insert(accepted->key, next, key_of)) return;
        FoundLink found;
        found.url = std::move(accepted->text);
        scanned_.push(found);
        if (scanned_.batches.size() > firsts_.size()) firsts_.push_back(next);
        ++scanned_count_;
    });
}

LinksFileResult links_in_file(const std::filesystem::path& path) {
    auto file = i18n::open_regular(path, list_file_limit);
    if (!file) return std::unexpected(file_error(file.error()));
    StreamedLinks links;
    auto read = i18n::read_chunks(file->fd.get(), list_file_limit, chunk_bytes,
                                  [&](std::string_view bytes) { links.feed(bytes); });
    if (!read) return std::unexpected(file_error(read.error()));
    return links.finish();
}

}  // namespace harvel::model::transfer
