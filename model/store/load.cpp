// Loading at start. The file is read whole; what it is decides the road:
// a list read whole is taken; a list with refused parts is first linked to
// the damaged-file name, then its refused settings or queues come from the
// newest backup where they read; a text that is no list is moved aside and
// the backups are tried; a file that cannot be read is left alone and never
// written over. No road fails: the end of every one is a list.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>

#include "i18n/tr.h"
#include "model/store/detail/mapped_text.h"
#include "model/store/kept_file.h"
#include "model/store/list_places.h"
#include "model/store/list_paths.h"
#include "model/store/list_settings.h"
#include "model/store/list_writer.h"
#include "model/store/loaded_rows.h"
#include "model/store/store.h"
#include "model/store/unsaved_rows.h"
#include "model/store/unreadable.h"

#include <unistd.h>

namespace harvel::model::store {

namespace fs = std::filesystem;

namespace {

constexpr unsigned backup_count = 3;

std::int64_t seconds_now() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string file_name_of(const fs::path& path) { return path.filename().string(); }

// The id past every row of the unsaved rows.
std::uint64_t ids_past(const UnsavedRows& unsaved) {
    std::uint64_t past = unsaved.next_id;
    for (const Item& row : unsaved.rows) {
        if (row.id != std::numeric_limits<std::uint64_t>::max()) past = std::max(past, row.id + 1);
    }
    return past;
}

// The "next_id" a list file written by this program names near its start
// ({"version":N,"next_id":M,...}); a backup is never read whole for it.
std::optional<std::uint64_t> next_id_written_in(const fs::path& path) {
    constexpr std::size_t head_bytes = 128;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string head(head_bytes, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(file.gcount()));
    constexpr std::string_view key = "\"next_id\":";
    std::size_t at = head.find(key);
    if (at == std::string::npos) return std::nullopt;
    at += key.size();
    while (at < head.size() && head[at] == ' ') ++at;
    std::uint64_t id = 0;
    const auto [end, fault] = std::from_chars(head.data() + at, head.data() + head.size(), id);
    if (fault != std::errc{}) return std::nullopt;
    return id;
}

// A mapped text's parts go back to the system once the rows are read.
detail::TextRelease releasing(const detail::MappedText& mapped) {
    return [&mapped](std::string_view part) { mapped.release(part); };
}

// The files in the order they are trusted: the list file, then its backups
// newest first. Each is read at most once.
class ListSources {
public:
    explicit ListSources(const fs::path& path) : paths_{path, last_backup_path(path), backup_path(path, 1), backup_path(path, 2)} {}

    const fs::path& path(std::size_t index) const { return paths_[index]; }

    std::expected<ListRead, std::string>* read(std::size_t index) {
        auto& slot = reads_[index];
        if (!slot) {
            auto bytes = detail::map_whole_file(paths_[index]);
            if (!bytes) return nullptr;
            slot = read_list_parts(bytes->text(), releasing(*bytes));
        }
        return &*slot;
    }

    // The first backup after `index` that gives a list.
    std::optional<std::size_t> first_list_after(std::size_t index) {
        for (std::size_t at = index + 1; at <= backup_count; ++at) {
            if (auto got = read(at); got != nullptr && got->has_value()) return at;
        }
        return std::nullopt;
    }

private:
    std::array<fs::path, backup_count + 1> paths_;
    std::array<std::optional<std::expected<ListRead, std::string>>, backup_count + 1> reads_;
};

class Recovery {
public:
    Recovery(const fs::path& path, std::size_t first_rows) : path_(path), first_rows_(first_rows), sources_(path) {}

    LoadedList run() {
        LoadedList loaded;
        auto found = find_list();
        if (!found) {
            hold_backup_rotation(path_);
            loaded.report = report();
            return loaded;
        }
        ListFile list = std::move(*found);
        adjust_loaded_rows(list.rows, list.settings);
        if (list.version < list_version) migrate_old_queues(list.queues);
        upgrade_loaded_settings(list.settings);
        give_taken_ids_fresh_ones(list.rows, list.next_id);
        loaded.next_id = list.next_id;
        loaded.rows = std::move(list.rows);
        loaded.kept_rows = std::move(list.kept_rows);
        loaded.columns = std::move(list.columns);
        loaded.settings = std::move(list.settings);
        loaded.queues = std::move(list.queues);
        loaded.report = report();
        loaded.rest = std::move(rest_);
        return loaded;
    }

private:
    std::optional<ListFile> find_list() {
        auto bytes = detail::map_whole_file(path_);
        if (bytes) {
            std::vector<RowPlace> places;
            auto read = read_list_placing(bytes->text(), releasing(*bytes), first_rows_, &places);
            if (read) {
                // The first save need not read the whole file again to
                // know that it is a list.
                if (bytes->identity()) {
                    remember_read_list(path_, *bytes->identity());
                    // Its rows' bytes, for the first save to copy.
                    if (auto file = KeptFile::open(path_, *bytes->identity())) {
                        keep_rows_read(path_, std::move(file), std::move(places));
                    }
                }
                RowsLeft rest = std::move(read->rest);
                ListFile list = take(0, std::move(*read), bytes->text());
                if (!rest.empty()) rest_ = std::make_shared<const RowsToCome>(path_, std::move(*bytes), std::move(rest));
                return list;
            }
            set_aside(bytes->text(), read.error());
        } else if (bytes.error() != ENOENT) {
            mark_unreadable_at_start(path_);
        }
        auto backup = sources_.first_list_after(0);
        if (!backup) {
            if (damage_) notes_.push_back(i18n::tr("the list starts empty"));
            return std::nullopt;
        }
        if (damage_) {
            notes_.push_back(i18n::format_named(i18n::tr("the list comes from {backup}"),
                                                {{"backup", file_name_of(sources_.path(*backup))}}));
        }
        ListRead read = std::move(**sources_.read(*backup));
        return take(*backup, std::move(read), std::nullopt);
    }

    // A text that is no list: moved to the damaged-file name, else copied
    // there; when neither works it stays, and is never written over.
    void set_aside(std::string_view bytes, const std::string& fault) {
        const fs::path aside = corrupt_path(path_, seconds_now());
        std::string kept;
        std::error_code error;
        fs::rename(path_, aside, error);
        if (!error || detail::copy_bytes_to(aside, bytes)) {
            kept = i18n::format_named(i18n::tr("it is kept as {copy}"), {{"copy", file_name_of(aside)}});
        } else {
            mark_unreadable_at_start(path_);
            kept = i18n::tr("it could not be set aside, so it is left as it is");
        }
        damage_ = true;
        notes_.push_back(i18n::format_named(i18n::tr("{file} could not be read ({fault}); {kept}"),
                                            {{"file", file_name_of(path_)}, {"fault", fault}, {"kept", kept}}));
    }

    ListFile take(std::size_t index, ListRead read, std::optional<std::string_view> bytes) {
        ListFile list = std::move(read.list);
        const ListFaults& faults = read.faults;
        if (!faults.any()) return list;
        std::string head = i18n::format_named(i18n::tr("{file} has parts this version cannot read (first: {fault})"),
                                              {{"file", file_name_of(sources_.path(index))}, {"fault", *faults.first}});
        if (index == 0 && bytes) head += "; " + keep_copy(*bytes);
        notes_.push_back(std::move(head));
        if (!list.kept_rows.empty()) {
            notes_.push_back(i18n::tr_n(list.kept_rows.size(), "{n} row is kept as it stands",
                                        "{n} rows are kept as they stand"));
        }
        if (faults.settings) {
            replace(index, [](const ListRead& r) { return !r.faults.settings; },
                    [&](ListRead& r) { list.settings = std::move(r.list.settings); }, i18n::tr("the settings come from {backup}"),
                    i18n::tr("the settings are the defaults"));
        }
        if (!faults.settings_fields.empty()) replace_fields(index, faults, list.settings);
        if (faults.queues) {
            replace(index, [](const ListRead& r) { return !r.faults.queues; },
                    [&](ListRead& r) { list.queues = std::move(r.list.queues); }, i18n::tr("the queues come from {backup}"),
                    i18n::tr("the queues are the defaults"));
        }
        if (faults.columns) notes_.push_back(i18n::tr("the columns are the defaults"));
        return list;
    }

    // Refused fields take the newest backup's settings, where they read,
    // as their fallback; the fields that read stay as they are.
    void replace_fields(std::size_t index, const ListFaults& faults, Settings& settings) {
        const Settings* fallback = nullptr;
        std::string source = i18n::tr("their defaults are taken");
        for (std::size_t at = index + 1; at <= backup_count && fallback == nullptr; ++at) {
            auto got = sources_.read(at);
            if (got == nullptr || !got->has_value() || (*got)->faults.settings) continue;
            fallback = &(*got)->list.settings;
            source = i18n::format_named(i18n::tr("their values come from {backup}"),
                                        {{"backup", file_name_of(sources_.path(at))}});
        }
        std::vector<ReplacedSetting> replaced = faults.settings_fields;
        if (fallback != nullptr) {
            if (auto again = settings_from_text_tolerant(faults.settings_text, *fallback)) {
                settings = std::move(again->settings);
                replaced = std::move(again->replaced);
                place_in_file(replaced, faults.settings_start);
            }
        }
        notes_.push_back(i18n::format_named(i18n::tr("settings replaced: {settings}; {source}"),
                                            {{"settings", replaced_settings_text(replaced)}, {"source", source}}));
    }

    // The file before it is written over: linked to the damaged-file name,
    // else copied there.
    std::string keep_copy(std::string_view bytes) {
        const fs::path aside = corrupt_path(path_, seconds_now());
        if (::link(path_.c_str(), aside.c_str()) == 0 || detail::copy_bytes_to(aside, bytes)) {
            return i18n::format_named(i18n::tr("a copy is kept as {copy}"), {{"copy", file_name_of(aside)}});
        }
        mark_unreadable_at_start(path_);
        return i18n::tr("no copy could be kept, so it is left as it is");
    }

    template <class Reads, class Take>
    void replace(std::size_t index, Reads reads, Take take_from, const std::string& from_text,
                 const std::string& default_text) {
        for (std::size_t at = index + 1; at <= backup_count; ++at) {
            auto got = sources_.read(at);
            if (got == nullptr || !got->has_value() || !reads(**got)) continue;
            take_from(**got);
            notes_.push_back(i18n::format_named(from_text, {{"backup", file_name_of(sources_.path(at))}}));
            return;
        }
        notes_.push_back(default_text);
    }

    std::optional<std::string> report() const {
        if (notes_.empty()) return std::nullopt;
        std::string text;
        for (const std::string& note : notes_) {
            if (!text.empty()) text += "; ";
            text += note;
        }
        return text;
    }

    const fs::path& path_;
    std::size_t first_rows_;
    std::shared_ptr<const RowsToCome> rest_;
    ListSources sources_;
    bool damage_ = false;
    std::vector<std::string> notes_;
};

}  // namespace

LoadedList load(std::size_t first_rows) {
    auto path = list_path();
    if (!path) return LoadedList{};
    return load_from(*path, first_rows);
}

LoadedList load_from(const fs::path& path, std::size_t first_rows) {
    remove_dead_temp_files(path);
    std::vector<fs::path> strays;
    auto unsaved = unsaved_rows_files(path, &strays);
    // Rows to merge back need every row in place first.
    LoadedList loaded = Recovery(path, unsaved.empty() ? first_rows : every_row).run();
    for (auto& file : unsaved) {
        auto rows = read_unsaved_rows(file, loaded.settings);
        if (rows) {
            loaded.next_id = std::max(loaded.next_id, ids_past(*rows));
            loaded.unsaved.push_back({std::move(file), std::move(rows)});
        } else {
            loaded.unsaved.push_back({set_aside_unsaved_rows(file), std::move(rows)});
        }
    }
    for (const fs::path& file : strays) {
        loaded.unsaved.push_back({set_aside_unsaved_rows(file),
                                  std::unexpected(i18n::tr("its name does not carry the time it was written"))});
    }
    // A row added now must not take an id that a backup or a file of
    // unsaved rows still gives to another row, or bringing that one back
    // would meet it.
    for (unsigned n = 0; n < backup_count; ++n) {
        const fs::path backup = n == 0 ? last_backup_path(path) : backup_path(path, n);
        if (auto written = next_id_written_in(backup)) loaded.next_id = std::max(loaded.next_id, *written);
    }
    return loaded;
}

}  // namespace harvel::model::store
