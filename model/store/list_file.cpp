// The list file's members read by the common record rules, each row and the
// replaceable members through an isolated value so that one refusal does
// not end the read; and the file written in its one layout.

#include "model/store/list_file.h"

#include <algorithm>
#include <functional>
#include <new>
#include <memory>
#include <utility>

#include "json/isolated_value.h"
#include "json/record_writer.h"
#include "json/value_sink.h"
#include "model/store/detail/item_spans.h"
#include "model/store/list_places.h"
#include "model/store/detail/list_layout.h"
#include "model/settings/settings_form.h"
#include "model/store/list_settings.h"

namespace harvel::model::store {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The members in the array form's order.
constexpr std::array<json::MemberRule, 6> list_members{{
    {"next_id", {}, true},
    {"items", {}, true},
    {"columns"},
    {"settings"},
    {"queues"},
    {"version"},
}};

// About the fewest bytes of a row this program writes (the members it
// always writes, with their names); shorter rows only make the list grow
// as it reads.
constexpr std::size_t least_row_text = 256;

enum Member : std::size_t { NextId, Items, Columns, SettingsMember, Queues, Version };

class ListSink;

// The rows, each read on its own; a refused one is kept as its text after
// the last row that read.
class RowsSink final : public json::ValueSink, public json::ElementSink {
public:
    RowsSink(ListSink& owner, std::string_view text, detail::RowsApart* apart)
        : owner_(owner), text_size_(text.size()), apart_(apart), row_value_(text), row_sink_(row_) {}

    json::JsonRead<json::ElementSink*> open_array(const json::JsonNode& opening) override;
    json::JsonRead<void> scalar(json::JsonNode& value) override {
        return std::unexpected(json::invalid_type(value, "a sequence"));
    }
    json::JsonRead<json::ValueSink*> element(std::size_t at) override;
    json::JsonRead<void> end_array(std::size_t end) override;

private:
    void row_done(json::IsolatedValue& value);
    void reserve_rows();
    void take_apart();

    ListSink& owner_;
    std::size_t text_size_;
    detail::RowsApart* apart_;  // the rows already read, when they were read apart
    std::size_t last_end_ = 0;
    json::IsolatedValue row_value_;
    Item row_;
    json::RecordSink<Item> row_sink_;
};

class ListSink final : public json::RecordSinkBase {
public:
    ListSink(std::string_view text, detail::RowsApart* apart)
        : RecordSinkBase("ListFile", list_members), text_(text), apart_(apart) {}

    ListRead read;
    bool took_apart = false;  // the rows read apart stand in `read`

    json::JsonRead<json::ValueSink*> member(const json::JsonMember& key) override {
        value_from_ = key.key_end;
        return RecordSinkBase::member(key);
    }
    json::JsonRead<json::ElementSink*> open_array(const json::JsonNode& opening) override {
        value_from_ = opening.at;
        return RecordSinkBase::open_array(opening);
    }

    void note(const json::JsonReadError& error) {
        if (!read.faults.first) read.faults.first = json::describe(error, text_);
    }
    void value_ended(std::size_t end) { value_from_ = end; }

protected:
    std::unique_ptr<json::ValueSink> make_member(std::size_t index) override {
        ListFile& list = read.list;
        switch (index) {
            case NextId:
                return json::sink_for(list.next_id);
            case Items:
                return std::make_unique<RowsSink>(*this, text_, std::exchange(apart_, nullptr));
            case Columns:
                return isolated(json::sink_for(list.columns), [this](json::IsolatedValue& value) {
                    if (!refused(value, read.faults.columns)) return;
                    read.list.columns.reset();
                });
            case SettingsMember:
                return isolated(settings_shape_sink(), [this](json::IsolatedValue& value) {
                    if (!refused(value, read.faults.settings)) take_settings(value.text());
                });
            case Queues:
                return isolated(json::sink_for(list.queues), [this](json::IsolatedValue& value) {
                    if (refused(value, read.faults.queues)) read.list.queues.clear();
                });
            default:
                return isolated(json::sink_for(list.version), [this](json::IsolatedValue& value) {
                    if (refused(value, read.faults.version)) read.list.version = 0;
                });
        }
    }

private:
    // A field that does not read is noted without its value's words.
    void take_settings(std::string_view value_text) {
        auto fields = settings_from_text_tolerant(value_text, Settings::defaults());
        if (!fields) {
            read.faults.settings = true;
            json::JsonReadError at_file = fields.error();
            at_file.offset += static_cast<std::size_t>(value_text.data() - text_.data());
            note(at_file);
            return;
        }
        read.list.settings = std::move(fields->settings);
        if (fields->replaced.empty()) return;
        ListFaults& faults = read.faults;
        const json::TextPlace start = place_of(text_, value_text);
        place_in_file(fields->replaced, start);
        if (!faults.first) faults.first = replaced_settings_text({fields->replaced.front()});
        faults.settings_fields = std::move(fields->replaced);
        faults.settings_text = std::string(value_text);
        faults.settings_start = start;
    }

    bool refused(json::IsolatedValue& value, bool& mark) {
        value_ended(value.end());
        if (!value.fault()) return false;
        mark = true;
        note(*value.fault());
        return true;
    }

    std::unique_ptr<json::ValueSink> isolated(std::unique_ptr<json::ValueSink> inner,
                                              std::function<void(json::IsolatedValue&)> done) {
        member_inner_ = std::move(inner);
        auto value = std::make_unique<json::IsolatedValue>(text_);
        value->start(*member_inner_, value_from_, std::move(done));
        return value;
    }

    std::string_view text_;
    detail::RowsApart* apart_;
    std::size_t value_from_ = 0;
    std::unique_ptr<json::ValueSink> member_inner_;
};

json::JsonRead<json::ElementSink*> RowsSink::open_array(const json::JsonNode& opening) {
    last_end_ = opening.at;
    if (apart_ != nullptr) {
        take_apart();
        return this;
    }
    reserve_rows();
    return this;
}

// The rows in their slots, the refused ones kept at their places and noted
// in the order a read one by one meets them.
void RowsSink::take_apart() {
    ListFile& list = owner_.read.list;
    list.rows = std::move(apart_->rows);
    std::size_t kept = 0;
    std::size_t refused = 0;
    std::optional<std::uint64_t> after;
    for (std::size_t index = 0; index < list.rows.size(); ++index) {
        if (refused < apart_->refused.size() && apart_->refused[refused].index == index) {
            detail::RefusedRow& row = apart_->refused[refused++];
            owner_.note(row.fault);
            list.kept_rows.push_back(KeptRow{after, std::move(row.text)});
            continue;
        }
        after = list.rows[index].id;
        if (kept != index) list.rows[kept] = std::move(list.rows[index]);
        ++kept;
    }
    list.rows.resize(kept);
    owner_.took_apart = true;
}

// Room for as many rows as the text could hold, so that a long list is
// never moved while it grows (moving holds it twice). The room no row
// fills is address space the system never backs with memory; where it
// will not give that much, the list grows as it reads.
void RowsSink::reserve_rows() {
    try {
        owner_.read.list.rows.reserve(text_size_ / least_row_text);
    } catch (const std::bad_alloc&) {
    }
}

json::JsonRead<json::ValueSink*> RowsSink::element(std::size_t) {
    row_ = Item{};
    row_value_.start(row_sink_, last_end_, [this](json::IsolatedValue& value) { row_done(value); });
    return &row_value_;
}

json::JsonRead<void> RowsSink::end_array(std::size_t end) {
    owner_.value_ended(end);
    return {};
}

void RowsSink::row_done(json::IsolatedValue& value) {
    last_end_ = value.end();
    ListFile& list = owner_.read.list;
    if (!value.fault()) {
        list.rows.push_back(std::move(row_));
        return;
    }
    owner_.note(*value.fault());
    std::optional<std::uint64_t> after;
    if (!list.rows.empty()) after = list.rows.back().id;
    list.kept_rows.push_back(KeptRow{after, std::string(value.text())});
}

// The parts written straight from the records.
class RecordParts final : public detail::ListParts {
public:
    RecordParts(std::span<const Item> rows, std::span<const KeptRow> kept_rows, const std::optional<Layout>& columns,
                const Settings& settings, std::span<const Queue> queues)
        : rows_(rows), kept_rows_(kept_rows), columns_(columns), settings_(settings), queues_(queues) {}

    void items(json::CompactWriter& writer) override {
        detail::KeptPlaces kept(kept_rows_, [&writer](const KeptRow& row) { writer.raw(row.text); });
        kept.first();
        for (const Item& row : rows_) {
            if (!row.origin->private_window) json::write_value(writer, row);
            kept.after(row.id);
        }
        kept.rest();
    }
    void columns(json::CompactWriter& writer) override { json::write_value(writer, columns_ ? *columns_ : default_layout()); }
    void settings(json::CompactWriter& writer) override { write_settings(writer, settings_); }
    void queues(json::CompactWriter& writer) override { detail::write_queues(writer, queues_); }

private:
    std::span<const Item> rows_;
    std::span<const KeptRow> kept_rows_;
    const std::optional<Layout>& columns_;
    const Settings& settings_;
    std::span<const Queue> queues_;
};

// About how many rows `unscanned` holds, if its rows are as long as `first`.
std::size_t rows_guessed_in(const std::vector<detail::TextSpan>& first, detail::TextSpan unscanned) {
    if (first.empty()) return 0;
    const std::size_t first_bytes = std::max<std::size_t>(1, first.back().end - first.front().begin);
    const double share = static_cast<double>(unscanned.end - unscanned.begin) / static_cast<double>(first_bytes);
    return std::max<std::size_t>(1, static_cast<std::size_t>(share * static_cast<double>(first.size())));
}

}  // namespace

std::string_view without_byte_order_mark(std::string_view bytes) {
    if (bytes.starts_with(byte_order_mark)) bytes.remove_prefix(byte_order_mark.size());
    return bytes;
}

std::expected<ListRead, std::string> read_list_parts(std::string_view bytes, const detail::TextRelease& release,
                                                     std::size_t first_rows) {
    return read_list_placing(bytes, release, first_rows, nullptr);
}

std::expected<ListRead, std::string> read_list_placing(std::string_view bytes, const detail::TextRelease& release,
                                                       std::size_t first_rows, std::vector<RowPlace>* places) {
    if (places != nullptr) places->clear();
    const std::string_view text = without_byte_order_mark(bytes);
    // The rows read apart on a few threads; what they do not settle (a row
    // that is no JSON, a text whose rows the parser never reaches as the
    // scan found them) is read again the common way.
    if (auto spans = detail::item_spans(text, first_rows)) {
        // The scan brought what it passed in; the rows take it back run by run.
        const std::size_t scanned_to = spans->unscanned ? spans->unscanned->begin : spans->close;
        if (release) release(text.substr(spans->open, scanned_to - spans->open));
        RowsLeft rest;
        if (spans->unscanned) {
            rest.unscanned = spans->unscanned;
            rest.estimate = rows_guessed_in(spans->rows, *spans->unscanned);
        } else if (spans->rows.size() > first_rows) {
            const auto split = spans->rows.begin() + static_cast<std::ptrdiff_t>(first_rows);
            rest.rows.assign(split, spans->rows.end());
            spans->rows.erase(split, spans->rows.end());
        }
        std::vector<RowDigest> hashes;
        if (auto apart = detail::read_rows_apart(text, spans->rows, release, places != nullptr ? &hashes : nullptr)) {
            ListSink sink(text, &*apart);
            auto read = json::read_json_around(text, sink, spans->open + 1, spans->close);
            if (sink.took_apart) {
                if (!read) return std::unexpected(json::describe(read.error(), text));
                sink.read.rest = std::move(rest);
                if (places != nullptr) {
                    const std::size_t mark = bytes.size() - text.size();
                    places->reserve(spans->rows.size());
                    for (std::size_t at = 0; at < spans->rows.size(); ++at) {
                        const detail::TextSpan& span = spans->rows[at];
                        places->push_back(RowPlace{mark + span.begin, static_cast<std::uint32_t>(span.end - span.begin),
                                                   hashes[at]});
                    }
                }
                return std::move(sink.read);
            }
        }
    }
    ListSink sink(text, nullptr);
    if (auto read = json::read_json(text, sink); !read) return std::unexpected(json::describe(read.error(), text));
    return std::move(sink.read);
}

std::optional<ListFile> read_list(std::string_view bytes) {
    auto read = read_list_parts(bytes);
    if (!read) return std::nullopt;
    return std::move(read->list);
}

std::expected<std::string, std::string> list_text(std::uint64_t next_id, std::span<const Item> rows,
                                                  std::span<const KeptRow> kept_rows,
                                                  const std::optional<Layout>& columns,
                                                  const Settings& settings, std::span<const Queue> queues) {
    std::string out;
    json::IndentedWriter writer(out);
    RecordParts parts(rows, kept_rows, columns, settings, queues);
    detail::write_list_layout(writer, next_id, parts);
    if (writer.fault()) return std::unexpected(*writer.fault());
    return out;
}

}  // namespace harvel::model::store
