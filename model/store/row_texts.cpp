// A row is looked for first where it stood in the last save, which finds
// every row of a list that only changed in place; rows that moved, came or
// went are found through the digests. The digests, and the rows to write
// anew, are shared among a few threads: the rows do not change while the
// window thread saves.

#include "model/store/row_texts.h"

#include <mutex>
#include <optional>

#include "json/record_writer.h"
#include "model/store/detail/split_work.h"

namespace harvel::model::store {

namespace {

// Rows not where they stood before this many are looked for by digest:
// rows came, went or moved, and the rest stand elsewhere now.
constexpr std::size_t misses_before_search = 16;

// The first fault in the rows' order, whichever thread meets it.
class FirstFault {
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

}  // namespace

SharedText RowTexts::kept_text(const RowDigest& digest, std::size_t& misses) {
    // Rows changed in place are cheaper to write again than to look for.
    if (++misses <= misses_before_search) return nullptr;
    if (by_digest_.empty()) {
        by_digest_.reserve(digests_.size());
        for (std::size_t kept = 0; kept < digests_.size(); ++kept) by_digest_.emplace(digests_[kept], texts_[kept]);
    }
    auto found = by_digest_.find(digest);
    return found == by_digest_.end() ? nullptr : found->second;
}

std::expected<std::vector<SharedText>, std::string> RowTexts::texts_of(std::span<const Item* const> rows) {
    std::vector<RowDigest> digests(rows.size());
    std::vector<char> in_place(rows.size(), 0);
    detail::split_work(rows.size(), [&](std::size_t begin, std::size_t end) {
        std::string scratch;
        for (std::size_t at = begin; at < end; ++at) {
            digests[at] = row_digest(*rows[at], scratch);
            in_place[at] = at < digests_.size() && digests_[at] == digests[at];
        }
    });

    // The texts are taken here, on one thread: counting the owners of a
    // text from several threads at once measured slower.
    std::vector<SharedText> texts(rows.size());
    std::vector<std::size_t> unwritten;
    std::size_t misses = 0;
    for (std::size_t at = 0; at < rows.size(); ++at) {
        texts[at] = in_place[at] ? texts_[at] : kept_text(digests[at], misses);
        if (!texts[at]) unwritten.push_back(at);
    }

    FirstFault fault;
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
            texts[at] = std::make_shared<const std::string>(written);
        }
    });
    if (auto words = fault.take()) return std::unexpected(std::move(*words));

    digests_ = std::move(digests);
    texts_ = texts;
    by_digest_.clear();
    return texts;
}

}  // namespace harvel::model::store
