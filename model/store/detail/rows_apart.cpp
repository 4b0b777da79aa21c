// Each row is parsed as a text of its own and its offsets moved by its
// place in the file, so faults read as the common read gives them. The
// parts of the text a run has read are released as it goes, which keeps
// the text from standing beside every row built from it.

#include "model/store/detail/rows_apart.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "json/isolated_value.h"
#include "json/value_sink.h"
#include "model/store/detail/split_work.h"

namespace harvel::model::store::detail {

namespace {

// Releasing in steps this large costs few system calls and holds little.
constexpr std::size_t release_step = std::size_t{1} << 20;

}  // namespace

std::optional<RowsApart> read_rows_apart(std::string_view text, const std::vector<TextSpan>& spans,
                                         const TextRelease& release, std::vector<RowDigest>* hashes) {
    RowsApart apart;
    apart.rows.resize(spans.size());
    if (hashes != nullptr) hashes->assign(spans.size(), RowDigest{});
    std::atomic<bool> not_json = false;
    std::mutex refused_lock;
    split_work(spans.size(), [&](std::size_t begin, std::size_t end) {
        Item row;
        json::RecordSink<Item> sink(row);
        std::size_t released_to = begin < end ? spans[begin].begin : 0;
        for (std::size_t index = begin; index < end && !not_json.load(std::memory_order_relaxed); ++index) {
            const TextSpan span = spans[index];
            const std::string_view row_text = text.substr(span.begin, span.end - span.begin);
            if (hashes != nullptr) (*hashes)[index] = bytes_digest(row_text);
            row = Item{};
            json::IsolatedValue value(row_text);
            bool taken = false;
            value.start(sink, 0, [&](json::IsolatedValue& done) {
                taken = true;
                if (!done.fault()) {
                    // The log is read entry by entry and would keep the
                    // room its growing left: kept at its length instead.
                    row.log.shrink_to_fit();
                    apart.rows[index] = std::move(row);
                    return;
                }
                json::JsonReadError fault = *done.fault();
                fault.offset += span.begin;
                const std::lock_guard guard(refused_lock);
                apart.refused.push_back(RefusedRow{index, std::move(fault), std::string(done.text())});
            });
            if (!json::read_json(row_text, value) || !taken) {
                not_json = true;
                return;
            }
            if (release && span.end - released_to >= release_step) {
                release(text.substr(released_to, span.end - released_to));
                released_to = span.end;
            }
        }
        if (release && begin < end) release(text.substr(released_to, spans[end - 1].end - released_to));
    });
    if (not_json) return std::nullopt;
    std::ranges::sort(apart.refused, {}, &RefusedRow::index);
    return apart;
}

}  // namespace harvel::model::store::detail
