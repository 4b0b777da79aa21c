#include "app/answers/list_answer.h"

#include <cmath>
#include <limits>
#include <string>

#include "app/core/app.h"
#include "app/core/row_run.h"
#include "ipc/answers/answer_fields.h"
#include "engine/naming/unicode_text.h"
#include "engine/state/address_text.h"
#include "i18n/text_pieces.h"
#include "json/choice_sink.h"
#include "model/categories/category_names.h"
#include "model/categories/category_tables.h"

namespace harvel::app {
namespace {

// Room per download in the answer's text, so that a long list grows its
// text once or twice rather than a dozen times.
constexpr std::size_t bytes_per_download = 256;

// Texts go in unchecked; only when the writer refuses one (a Linux file
// name may hold any bytes) is the answer built again with every text made
// valid, so the common answer scans its texts once.
class Texts {
public:
    explicit Texts(bool checked) : checked_(checked) {}
    std::string operator()(std::string text) const {
        if (!checked_ || i18n::is_utf8(text)) return text;
        return engine::utf8_lossy(text);
    }

private:
    bool checked_;
};

std::string status_word(model::Status status) {
    return std::string(json::ChoiceNames<model::Status>::names.at(static_cast<std::size_t>(status)));
}

double live_speed(const model::Item& item) {
    const RowRun* run = row_run(item);
    return run ? run->speed : 0.0;
}

ipc::DownloadInfo download_info(const model::Item& item, bool for_paired_device, const Texts& checked_text) {
    ipc::DownloadInfo info;
    info.id = item.id;
    info.file = checked_text(item.file_name);
    // The row keeps its password to download with; no answer shows it.
    info.url = checked_text(for_paired_device ? engine::address_without_password(item.url.text())
                                              : engine::address_with_hidden_password(item.url.text()));
    if (!for_paired_device) info.path = checked_text(item.dest.string());
    info.status = status_word(item.status);
    info.size = item.size;
    info.downloaded = item.downloaded;
    info.speed = speed_figure(live_speed(item));
    if (item.added) info.added = checked_text(*item.added);
    info.category = checked_text(item.category.english_name());
    if (item.status == model::Status::Error && item.error) info.error = checked_text(*item.error);
    return info;
}

void add_extraction(ipc::DownloadInfo& info, const extractq::ExtractQueue& queue, const Texts& checked_text) {
    if (auto state = extractq::extraction_state(queue, info.id)) info.extraction = checked_text(std::move(*state));
}

ipc::ListAnswer built(App& app, bool for_paired_device, std::optional<std::uint64_t> free, bool checked);

}  // namespace

std::uint64_t speed_figure(double bytes_per_second) {
    constexpr auto top = std::numeric_limits<std::uint64_t>::max();
    if (std::isnan(bytes_per_second) || bytes_per_second <= 0) return 0;
    // 2^64 itself is the first double past the range.
    if (bytes_per_second >= std::ldexp(1.0, std::numeric_limits<std::uint64_t>::digits)) return top;
    return static_cast<std::uint64_t>(bytes_per_second);
}

ipc::ListAnswer list_answer(App& app, bool for_paired_device, std::optional<std::uint64_t> free) {
    return built(app, for_paired_device, free, true);
}

std::string list_answer_text(App& app, bool for_paired_device, std::optional<std::uint64_t> free) {
    std::string out;
    out.reserve(ipc::answer_start_size + app.items.size() * bytes_per_download);
    json::CompactWriter writer(out);
    json::write_value(writer, built(app, for_paired_device, free, false));
    if (!writer.fault()) return out;
    return ipc::write_answer(list_answer(app, for_paired_device, free)).value_or(std::string());
}

namespace {

ipc::ListAnswer built(App& app, bool for_paired_device, std::optional<std::uint64_t> free, bool checked) {
    const Texts checked_text(checked);
    ipc::ListAnswer answer;
    answer.downloads.reserve(app.items.size());
    double total = 0;
    for (const model::Item& item : app.items) {
        answer.downloads.push_back(download_info(item, for_paired_device, checked_text));
        add_extraction(answer.downloads.back(), app.extract_queue, checked_text);
        if (item.job) total += live_speed(item);
    }
    answer.speed = speed_figure(total);
    for (const model::Queue& queue : app.queues) {
        answer.queues.push_back({checked_text(queue.name), queue.running, queue.items});
    }
    for (const model::Category& key : model::category_keys()) {
        answer.categories.push_back({checked_text(key.english_name()), checked_text(model::category_name(key))});
    }
    answer.free = free;
    return answer;
}

}  // namespace

}  // namespace harvel::app
