// A row is looked for first where it stood in the last file, which finds
// every row of a list that only changed in place; rows that moved, came or
// went are found through the digests. The digests, and the rows to write
// anew, are shared among a few threads: the rows do not change while the
// window thread saves.

#include "model/store/row_texts.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

#include "json/record_writer.h"
#include "model/store/detail/split_work.h"

namespace harvel::model::store {

namespace {

// Rows not where they stood before this many are looked for by digest:
// rows came, went or moved, and the rest stand elsewhere now.
constexpr std::size_t row_misses_before_search = 16;

// The first fault in the rows' order, whichever thread meets it.
class FirstRowFault {
public:
    void note(std::size_t at, std::string words) {
        std::lock_guard guard(lock_);
        if (!words_ || at < at_) {
            at_ = at;
            words_ = std::move(words);
        }
    }
    std::optional<std::string> take() { return std::move(words_); }

private:
    std::mutex lock_;
    std::size_t at_ = 0;
    std::optional<std::string> words_;
};

bool hashed_before(const RowPlace& place, const RowDigest& bytes) {
    return place.bytes.high != bytes.high ? place.bytes.high < bytes.high : place.bytes.low < bytes.low;
}

// The place of the bytes `text` in the sorted `seed`, when they stand there.
const RowPlace* seeded_place(const std::vector<RowPlace>& seed, std::string_view text) {
    const RowDigest bytes = bytes_digest(text);
    auto found = std::lower_bound(seed.begin(), seed.end(), bytes, hashed_before);
    if (found == seed.end() || found->bytes != bytes || found->length != text.size()) return nullptr;
    return &*found;
}

}  // namespace

void RowTexts::seed(std::shared_ptr<const KeptFile> file, std::vector<RowPlace> places) {
    std::ranges::sort(places, [](const RowPlace& a, const RowPlace& b) { return hashed_before(a, b.bytes); });
    seed_file_ = std::move(file);
    seed_ = std::move(places);
}

const RowPlace* RowTexts::kept_place(const RowDigest& digest, std::size_t& misses) {
    // Rows changed in place are cheaper to write again than to look for.
    if (++misses <= row_misses_before_search) return nullptr;
    if (by_digest_.empty()) {
        by_digest_.reserve(digests_.size());
        for (std::size_t kept = 0; kept < digests_.size(); ++kept) by_digest_.emplace(digests_[kept], kept);
    }
    auto found = by_digest_.find(digest);
    return found == by_digest_.end() ? nullptr : &places_[found->second];
}

std::expected<RowPieces, std::string> RowTexts::pieces_of(std::span<const Item* const> rows) {
    if (file_ && file_->changed()) {
        // Its bytes are no longer what was written: every row is written anew.
        file_.reset();
        digests_.clear();
        places_.clear();
        by_digest_.clear();
    }
    if (file_ || (seed_file_ && seed_file_->changed())) {
        seed_file_.reset();
        seed_ = {};
    }
    std::vector<RowDigest> digests(rows.size());
    std::vector<char> in_place(rows.size(), 0);
    detail::split_work(rows.size(), [&](std::size_t begin, std::size_t end) {
        std::string scratch;
        for (std::size_t at = begin; at < end; ++at) {
            digests[at] = row_digest(*rows[at], scratch);
            in_place[at] = at < digests_.size() && digests_[at] == digests[at];
        }
    });

    RowPieces made;
    made.pieces.resize(rows.size());
    std::vector<std::size_t> unwritten;
    std::size_t misses = 0;
    bool copied = false;
    for (std::size_t at = 0; at < rows.size(); ++at) {
        const RowPlace* place = in_place[at] ? &places_[at] : kept_place(digests[at], misses);
        if (place != nullptr) {
            made.pieces[at].place = *place;
            copied = true;
        } else {
            unwritten.push_back(at);
        }
    }

    FirstRowFault fault;
    std::atomic<bool> seeded = false;
    detail::split_work(unwritten.size(), [&](std::size_t begin, std::size_t end) {
        // Written into room that is used again, then kept at its size: a
        // text grown in place would keep up to twice its bytes.
        std::string written;
        for (std::size_t next = begin; next < end; ++next) {
            const std::size_t at = unwritten[next];
            written.clear();
            json::IndentedWriter writer(written, row_depth);
            json::write_value(writer, *rows[at]);
            if (writer.fault()) {
                fault.note(at, *writer.fault());
                return;
            }
            if (const RowPlace* place = seed_.empty() ? nullptr : seeded_place(seed_, written)) {
                made.pieces[at].place = *place;
                seeded.store(true, std::memory_order_relaxed);
            } else {
                made.pieces[at].text = std::make_shared<const std::string>(written);
            }
        }
    });
    if (auto words = fault.take()) return std::unexpected(std::move(*words));

    made.made = ++made_;
    if (copied) made.source = file_;
    // Copies come from one file: with no file written yet, the one read.
    if (seeded.load()) made.source = seed_file_;
    made_digests_ = std::move(digests);
    return made;
}

void RowTexts::written(std::uint64_t made, std::shared_ptr<const KeptFile> file, std::vector<RowPlace> places) {
    if (made != made_ || places.size() != made_digests_.size()) return;
    file_ = std::move(file);
    digests_ = std::move(made_digests_);
    made_digests_.clear();
    places_ = std::move(places);
    by_digest_.clear();
    seed_file_.reset();
    seed_ = {};
}

}  // namespace harvel::model::store
