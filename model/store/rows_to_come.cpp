// A run is read apart as the start reads its rows; a run holding a row that
// is no JSON is read again row by row, so that only that row is left out.

#include "model/store/rows_to_come.h"

#include <algorithm>
#include <chrono>

#include "i18n/tr.h"
#include "json/located_json.h"
#include "logging/logger.h"
#include "model/store/detail/rows_apart.h"
#include "model/store/list_paths.h"

namespace harvel::model::store {

namespace {

std::int64_t seconds_since_1970() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

bool blank_between_rows(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The read rows of one run, in order, its refused rows at their places.
void take_run(detail::RowsApart& apart, std::string_view text, ArrivedRows& arrived) {
    std::size_t refused = 0;
    for (std::size_t index = 0; index < apart.rows.size(); ++index) {
        if (refused < apart.refused.size() && apart.refused[refused].index == index) {
            detail::RefusedRow& row = apart.refused[refused++];
            if (!arrived.first_fault) arrived.first_fault = json::describe(row.fault, text);
            arrived.refused.push_back({arrived.rows.size(), std::move(row.text)});
            continue;
        }
        arrived.rows.push_back(std::move(apart.rows[index]));
    }
}

}  // namespace

RowsToCome::RowsToCome(std::filesystem::path path, detail::MappedText text, RowsLeft rows)
    : path_(std::move(path)),
      text_(std::move(text)),
      unscanned_(rows.unscanned),
      estimate_(rows.unscanned ? rows.estimate : rows.rows.size()),
      spans_(std::move(rows.rows)),
      scanned_(!rows.unscanned) {}

std::size_t RowsToCome::scan() const {
    if (!scanned_.load(std::memory_order_acquire)) {
        spans_ = detail::rows_between(without_byte_order_mark(text_.text()), *unscanned_);
        scanned_.store(true, std::memory_order_release);
    }
    return spans_.size();
}

ArrivedRows RowsToCome::read(std::size_t from, std::size_t to) const {
    if (from >= to) return {};
    const std::string_view text = without_byte_order_mark(text_.text());
    const detail::TextRelease release = [this](std::string_view part) { text_.release(part); };
    const std::vector<detail::TextSpan> run(spans_.begin() + static_cast<std::ptrdiff_t>(from),
                                            spans_.begin() + static_cast<std::ptrdiff_t>(to));
    ArrivedRows arrived;
    arrived.rows.reserve(run.size());
    if (auto apart = detail::read_rows_apart(text, run, release)) {
        take_run(*apart, text, arrived);
    } else {
        for (const detail::TextSpan& span : run) {
            if (auto one = detail::read_rows_apart(text, {span}, release)) {
                take_run(*one, text, arrived);
                continue;
            }
            ++arrived.left_out;
            logging::logger("harvel::model")
                ->warn("a row of the list is no JSON and is left out (bytes {} to {})", span.begin, span.end);
        }
    }
    if (!arrived.refused.empty() || arrived.left_out > 0) arrived.copy = keep_copy();
    arrived.logins = adjust_arriving_rows(arrived.rows);
    return arrived;
}

std::vector<KeptRow> RowsToCome::as_kept(std::size_t from, std::optional<std::uint64_t> after_id) const {
    const std::string_view text = without_byte_order_mark(text_.text());
    if (!scanned_.load(std::memory_order_acquire)) {
        // The rows with the separators between them, as the file has them.
        std::string_view rows = text.substr(unscanned_->begin, unscanned_->end - unscanned_->begin);
        while (!rows.empty() && blank_between_rows(rows.front())) rows.remove_prefix(1);
        while (!rows.empty() && blank_between_rows(rows.back())) rows.remove_suffix(1);
        if (rows.empty()) return {};
        return {KeptRow{after_id, std::string(rows)}};
    }
    std::vector<KeptRow> kept;
    kept.reserve(spans_.size() - std::min(from, spans_.size()));
    for (std::size_t index = from; index < spans_.size(); ++index) {
        const detail::TextSpan span = spans_[index];
        kept.push_back(KeptRow{after_id, std::string(text.substr(span.begin, span.end - span.begin))});
    }
    return kept;
}

// The file as it was read, before a save writes over it: the mapped bytes
// are the file's at the start, whatever was saved since.
std::optional<std::filesystem::path> RowsToCome::keep_copy() const {
    const std::lock_guard guard(copy_lock_);
    if (!copy_) {
        const std::filesystem::path aside = corrupt_path(path_, seconds_since_1970());
        copy_.emplace();
        if (detail::copy_bytes_to(aside, text_.text())) *copy_ = aside;
    }
    return *copy_;
}

std::optional<std::string> arrival_report(const std::filesystem::path& path,
                                          const std::optional<std::string>& first_fault, std::size_t refused,
                                          std::size_t left_out, const std::optional<std::filesystem::path>& copy) {
    if (refused == 0 && left_out == 0) return std::nullopt;
    const std::string file = path.filename().string();
    const std::string kept = copy ? i18n::format_named(i18n::tr("a copy is kept as {copy}"),
                                                       {{"copy", copy->filename().string()}})
                                  : i18n::tr("no copy of it could be kept");
    std::string text;
    if (first_fault) {
        text = i18n::format_named(i18n::tr("{file} has parts this version cannot read (first: {fault})"),
                                  {{"file", file}, {"fault", *first_fault}}) +
               "; " + kept;
    }
    if (refused > 0) {
        if (!text.empty()) text += "; ";
        text += i18n::tr_n(refused, "{n} row is kept as it stands", "{n} rows are kept as they stand");
    }
    if (left_out > 0) {
        if (!text.empty()) text += "; ";
        text += i18n::tr_n(left_out, "{n} row that is no JSON is left out", "{n} rows that are no JSON are left out");
        if (!first_fault) text += "; " + kept;
    }
    return text;
}

}  // namespace harvel::model::store
