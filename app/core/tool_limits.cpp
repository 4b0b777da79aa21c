// The global limit over the tool rows. The streams the program fetches
// itself draw from the global limiter beside the engine's downloads, so
// they need no share. yt-dlp and gallery-dl take a fixed rate when they
// start: each job that fetches by itself gets an equal part (the engine's
// transfers counting as one more taker while any runs), a job whose part
// drops is stopped and started again with the smaller one, and every byte
// it fetches is charged to the global limiter, so the engine's transfers
// take only what the tools leave and the sum stays within the limit.

#include <algorithm>

#include "app/core/app.h"
#include "i18n/tr.h"

namespace harvel::app {
namespace {

constexpr std::uint64_t tool_bytes_per_kb = 1024;
// No tool is given less than this, however many share the limit.
constexpr std::uint64_t least_tool_share = 1024;

std::uint64_t tool_kb_rate(std::uint64_t kb) {
    return std::max<std::uint64_t>(kb, 1) * tool_bytes_per_kb;
}

bool in_restart_list(const std::vector<std::uint64_t>& ids, std::uint64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

App::SpeedLimits App::speed_limits(std::uint64_t id) const {
    std::optional<std::uint64_t> own;
    if (const auto found = limit_overrides.find(id); found != limit_overrides.end()) {
        own = found->second;
    } else if (const auto row =
                   std::find_if(items.begin(), items.end(),
                                [id](const model::Item& item) { return item.id == id; });
               row != items.end()) {
        own = row->own_limit;
    }
    SpeedLimits limits;
    if (own) {
        limits.per_download = own;
    } else if (settings.speed_limit_on) {
        limits.per_download = tool_kb_rate(settings.speed_limit_kb);
    }
    if (settings.global_limit_on) limits.global = tool_kb_rate(settings.global_limit_kb);
    return limits;
}

std::vector<std::uint64_t> App::running_tool_rows() const {
    std::vector<std::uint64_t> ids;
    for (const model::Item& item : items) {
        if (const RowRun* run = row_run(item); run && tool_job_running(*run))
            ids.push_back(item.id);
    }
    return ids;
}

std::optional<std::uint64_t> App::download_speed_cap(std::uint64_t id) const {
    const std::optional<std::uint64_t> per_download = speed_limits(id).per_download;
    const std::optional<std::uint64_t> global = limiter ? limiter->rate() : std::nullopt;
    if (!global) return per_download;
    // A job stopped to start again with a smaller share still counts: left
    // out, the first of several restarts would take a larger share than the
    // next ones leave it, and be stopped again.
    std::uint64_t sharing = 1;
    bool engine_takes = false;
    for (const model::Item& item : items) {
        if (item.id == id) continue;
        const RowRun* run = row_run(item);
        if (in_restart_list(restart_list, item.id) || (run && tool_job_running(*run) && tool_fetches_itself(*run))) {
            ++sharing;
        } else if (run && (tool_job_running(*run) || !holds_tool_job(*run))) {
            engine_takes = true;
        }
    }
    if (engine_takes) ++sharing;
    const std::uint64_t share = std::max(*global / sharing, least_tool_share);
    return per_download ? std::min(*per_download, share) : share;
}

bool App::rate_cap_lowered(const model::Item& row) const {
    const std::optional<std::uint64_t> cap = download_speed_cap(row.id);
    if (!cap) return false;
    const auto started = tool_rates.find(row.id);
    if (started == tool_rates.end() || !started->second) return true;
    return *cap < *started->second;
}

std::optional<std::uint64_t> App::register_tool_limits(std::uint64_t id) {
    if (const auto found = std::find(restart_list.begin(), restart_list.end(), id);
        found != restart_list.end()) {
        restart_list.erase(found);
    } else {
        limit_overrides.erase(id);
    }
    tool_limits[id] = speed_limits(id);
    const std::optional<std::uint64_t> rate = download_speed_cap(id);
    tool_rates[id] = rate;
    return rate;
}

void App::reshare_global_limit(std::uint64_t id) {
    const model::Item* started = find_item(id);
    if (!limiter || !limiter->rate() || !started || !started->job) return;
    std::vector<std::uint64_t> lowered;
    for (const std::uint64_t other : running_tool_rows()) {
        const model::Item& row = *find_item(other);
        if (other != id && tool_fetches_itself(*row_run(row)) && rate_cap_lowered(row)) lowered.push_back(other);
    }
    if (!lowered.empty()) restart_for_speed_limit(lowered);
}

bool App::limits_changed(const model::Item& row) const {
    const auto stored = tool_limits.find(row.id);
    return stored == tool_limits.end() || stored->second != speed_limits(row.id);
}

void App::restart_for_speed_limit(const std::vector<std::uint64_t>& ids) {
    for (const std::uint64_t id : ids) {
        model::Item* item = find_item(id);
        // A job that already ended is not stopped: its end stands.
        RowRun* run = item ? row_run(*item) : nullptr;
        if (run && tool_job_running(*run) && !in_restart_list(restart_list, id)) {
            stop_transfer(*run);
            item->log_line(i18n::tr("Stopped: the speed limit changed; starting again with it"));
        }
        if (!in_restart_list(restart_list, id)) restart_list.push_back(id);
    }
}

void App::restart_limited_downloads() {
    std::vector<std::uint64_t> changed;
    for (const std::uint64_t id : running_tool_rows()) {
        const model::Item& row = *find_item(id);
        if (!limits_changed(row)) continue;
        RowRun& run = *row_run(row);
        if (tool_fetches_itself(run)) {
            changed.push_back(id);
        } else {
            // The program's own transfers take a new limit as they run.
            tool_limits[id] = speed_limits(id);
            const std::optional<std::uint64_t> own = tool_limits[id].per_download;
            set_transfer_speed_limit(run, own.has_value(), own.value_or(0));
        }
    }
    if (!changed.empty()) restart_for_speed_limit(changed);
}

void App::charge_tool_fetch(model::Item& row) {
    RowRun* run = row_run(row);
    if (!run || !tool_fetches_itself(*run)) return;
    const std::uint64_t start = run->charged_bytes.value_or(row.downloaded);
    run->charged_bytes = row.downloaded;
    // A tool that starts a new format counts afresh: nothing to charge.
    if (limiter && row.downloaded > start) (void)limiter->consume(row.downloaded - start);
}

}  // namespace harvel::app
