#include "cli/torrent_commands.h"

#include <algorithm>
#include <asio/co_spawn.hpp>
#include <asio/experimental/deferred.hpp>
#include <asio/experimental/parallel_group.hpp>
#include <asio/signal_set.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "cli/download_inputs.h"
#include "cli/output.h"
#include "cli/private_torrent_session.h"
#include "cli/stop_signals.h"
#include "cli/torrent_json.h"
#include "cli/torrent_progress.h"
#include "i18n/control_characters.h"
#include "i18n/format_named.h"
#include "i18n/size_texts.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "logging/console_log.h"
#include "torrent/create/torrent_file_job.h"
#include "torrent/intake/file_choice.h"
#include "torrent/intake/list_limit.h"
#include "torrent/intake/lookup_progress.h"
#include "torrent/intake/torrent_targets.h"
#include "torrent/metainfo/metainfo.h"
#include "torrent/session/engine_calls.h"
#include "torrent/session/listed_start.h"
#include "torrent/session/torrent_ops.h"
#include "torrent/trackers/magnet_trackers.h"
#include "torrent/trackers/tracker_lists.h"
#include "torrent/watch/peerless.h"

namespace harvel::cli {
namespace {

using Clock = std::chrono::steady_clock;
using SessionSlot = std::unique_ptr<PrivateTorrentSession>;
using Body = std::function<asio::awaitable<CommandOutcome>(std::shared_ptr<SessionSlot>)>;

void print(std::string text) { write_console({Stream::Out, std::move(text)}); }

// The command's failures, from a message or from the torrent layer; what
// came from a torrent may hold control characters, printed escaped.
CommandOutcome fail(std::string message) { return command_failure(i18n::escape_control_characters(message)); }
// A sentence of the catalogue filled with values from outside: the values
// escaped, the isolates that keep them apart in a Persian line kept.
CommandOutcome fail_with(std::string_view sentence, std::initializer_list<i18n::NamedValue> values) {
    std::vector<std::string> escaped;
    std::vector<i18n::NamedValue> named;
    escaped.reserve(values.size());
    for (const i18n::NamedValue& value : values) escaped.push_back(i18n::escape_control_characters(value.value));
    for (std::size_t i = 0; i < values.size(); ++i) named.push_back({values.begin()[i].name, escaped[i]});
    return command_failure(i18n::format_named(sentence, named));
}
CommandOutcome fail(const torrent::TorrentError& error) { return fail(torrent::torrent_error_display(error)); }

// The session's records reach the console as `get`'s do (warnings, unless
// QRV_LOG says otherwise); under --json nothing but JSON.
void start_torrent_log(bool json) {
    logging::LineDestination console = &write_log_line;
    if (json) console = [](std::string_view) {};
    (void)logging::init_console_logging(std::move(console), std::nullopt);
}

// The body, or a stop signal first: then the session stops in order and
// its folder goes before the signal ends the process as it would have.
asio::awaitable<CommandOutcome> with_private_session(Body body, bool json) {
    start_torrent_log(json);
    const auto executor = co_await asio::this_coro::executor;
    auto slot = std::make_shared<SessionSlot>();
    auto watch = watch_stop_signals(executor);
    auto group = asio::experimental::make_parallel_group(asio::co_spawn(executor, body(slot), asio::experimental::deferred),
                                                         watch->async_wait(asio::experimental::deferred));
    auto waiting = group.async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
    auto [order, failure, outcome, signal_error, signal_number] = co_await std::move(waiting);
    if (order[0] == 0 || signal_error) {
        slot->reset();
        if (failure) std::rethrow_exception(failure);
        co_return outcome;
    }
    if (*slot) co_await (*slot)->close();
    slot->reset();
    watch.reset();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    co_return fail(i18n::tr("stopped by a signal"));
}

torrent::TorrentSource engine_source(const TorrentSource& source) {
    if (const auto* magnet = std::get_if<TorrentMagnet>(&source)) return {magnet->link, true};
    return {std::get<TorrentBytes>(source).bytes, false};
}

std::optional<CommandOutcome> refuse_unknown_files(const torrent::TorrentInfo& info,
                                                   const std::optional<std::vector<std::uint64_t>>& files) {
    if (!files) return std::nullopt;
    const auto unknown = torrent::unknown_file_number(info, *files);
    if (!unknown) return std::nullopt;
    return fail_with(i18n::tr("there is no file {number} in this torrent: `torrent-info` lists its numbers"),
                     {{"number", i18n::ui_digits(std::to_string(*unknown))}});
}

struct Listed {
    SessionSlot* slot = nullptr;
    torrent::TorrentInfo info;
};

// How a magnet link's look-up shows itself on the console.
enum class LookupShown : std::uint8_t { Nothing, Lines, Events };

// That a magnet link's file list is being looked up, with the peers met so far.
void show_lookup_once(const torrent::MagnetLookup& progress, LookupShown shown) {
    const auto now = torrent::lookup_progress(progress);
    if (shown == LookupShown::Events) {
        print_json(lookup_progress_event(now));
    } else {
        print_err(lookup_progress_line(now));
    }
}

// Once a second until cancelled, after the line shown at the start.
asio::awaitable<void> show_lookup(std::shared_ptr<const torrent::MagnetLookup> progress, LookupShown shown) {
    asio::steady_timer ticks(co_await asio::this_coro::executor);
    for (;;) {
        ticks.expires_after(std::chrono::seconds(1));
        co_await ticks.async_wait(asio::use_awaitable);
        show_lookup_once(*progress, shown);
    }
}

// The listing of a magnet link, shown while it is looked up.
asio::awaitable<torrent::LookupAnswer> shown_lookup(std::chrono::milliseconds limit, torrent::SharedSession session,
                                                    torrent::TorrentSource source, LookupShown shown) {
    auto progress = std::make_shared<torrent::MagnetLookup>();
    if (shown == LookupShown::Nothing) {
        co_return co_await torrent::list_torrent(limit, std::move(session), std::move(source), progress);
    }
    // Shown before the look-up starts, so the first line is its start
    // whatever order the two tasks then run in.
    show_lookup_once(*progress, shown);
    const auto executor = co_await asio::this_coro::executor;
    auto group = asio::experimental::make_parallel_group(
        asio::co_spawn(executor, torrent::list_torrent(limit, std::move(session), std::move(source), progress),
                       asio::experimental::deferred),
        asio::co_spawn(executor, show_lookup(progress, shown), asio::experimental::deferred));
    auto waiting = group.async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
    auto [order, failure, answer, shower_failure] = co_await std::move(waiting);
    (void)order;
    (void)shower_failure;  // its end at the cancel
    if (shown == LookupShown::Lines) print_err("\n");
    if (failure) std::rethrow_exception(failure);
    co_return std::move(answer);
}

// The session started and the torrent listed, within the look-up limit
// and by `until` when given.
asio::awaitable<std::expected<Listed, CommandOutcome>> start_and_list(const TorrentSource& source,
                                                                      const std::shared_ptr<SessionSlot>& slot,
                                                                      std::optional<Clock::time_point> until,
                                                                      LookupShown shown) {
    auto started = co_await PrivateTorrentSession::start();
    if (!started) co_return std::unexpected(CommandOutcome(std::unexpected(std::move(started.error()))));
    *slot = std::move(*started);
    std::chrono::milliseconds limit = torrent::torrent_list_limit();
    if (until) {
        // Rounded up, so that a look-up that runs out ends at the time limit, not a little before.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now());
        limit = std::clamp(left, std::chrono::milliseconds(0), limit);
    }
    const bool magnet = std::holds_alternative<TorrentMagnet>(source);
    torrent::LookupAnswer listing = std::unexpected(torrent::TorrentError{});
    if (magnet) {
        listing = co_await shown_lookup(limit, (*slot)->session(), engine_source(source), shown);
    } else {
        listing = co_await torrent::list_torrent(limit, (*slot)->session(), engine_source(source));
    }
    if (!listing) co_return std::unexpected(fail(listing.error()));
    co_return Listed{slot.get(), std::move(*listing)};
}

std::string padded(std::uint64_t value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%*llu", width, static_cast<unsigned long long>(value));
    return text;
}

void print_listing(const torrent::TorrentInfo& info, bool json) {
    const std::uint64_t size = torrent::payload_size(info);
    if (json) {
        print_json({{"files", torrent_files_json(info.files)},
                    {"info_hash", info.info_hash},
                    {"name", info.name},
                    {"size", size}});
        return;
    }
    std::string text = i18n::escape_control_characters(info.name) + "  " + info.info_hash + "  " +
                       i18n::tr_n(size, "{n} byte", "{n} bytes") + "\n";
    std::uint64_t pads = 0;
    for (std::size_t index = 0; index < info.files.size(); ++index) {
        const torrent::TorrentFile& file = info.files[index];
        if (file.padding) {
            ++pads;
            continue;
        }
        text += padded(index, 4) + "  " + padded(file.size, 14) + "  " +
                i18n::escape_control_characters(file.path.string()) + "\n";
    }
    // The numbers are the torrent's own, which count its pad files too.
    if (pads > 0) {
        text +=
            i18n::tr_n(pads,
                       "The numbers skip {n} pad file: filler the torrent keeps between its files "
                       "to align "
                       "them to its pieces, never downloaded. --files takes the numbers shown.",
                       "The numbers skip {n} pad files: filler the torrent keeps between its files "
                       "to align "
                       "them to its pieces, never downloaded. --files takes the numbers shown.") +
            "\n";
    }
    print(std::move(text));
}

std::uint64_t whole_seconds_since(Clock::time_point start) {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count());
}

// The time limit's end: the line or event with the bytes there.
void print_stopped(Clock::time_point start, std::uint64_t downloaded, bool json) {
    const std::uint64_t elapsed = whole_seconds_since(start);
    if (json) {
        print_json({{"event", "stopped"}, {"downloaded", downloaded}, {"seconds", elapsed}});
    } else {
        print(i18n::format_named(i18n::tr("stopped after {seconds} s; {size} there"),
                                 {{"seconds", i18n::format_integer(elapsed)},
                                  {"size", i18n::size_text(downloaded)}}) +
              "\n");
    }
}

// How often the torrent's end is looked for between two progress lines: a
// torrent that ends between them is not held up until the next.
constexpr auto torrent_end_check = std::chrono::milliseconds(50);

// A line once a second until the torrent is complete, fails, or the time
// since `start` is up, and the end as soon as it comes; the speed shown is
// that of the last second.
// A torrent with no way to a peer is said so once, as a window's row says it.
void tell_peerless(const torrent::PeerSearch& search, bool json) {
    const std::string sentence = torrent::peerless_sentence(search);
    if (json) {
        print_json({{"event", "no_peer_source"}, {"text", sentence}});
    } else {
        print_err("\n" + sentence + "\n");
    }
}

asio::awaitable<CommandOutcome> follow_torrent(PrivateTorrentSession& own, const std::string& key,
                                               const std::filesystem::path& target, Clock::time_point start,
                                               std::optional<std::uint64_t> seconds, bool json,
                                               bool names_trackers) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    SpeedGauge last_second(Clock::now(), 1.0);
    auto next_line = Clock::now() + std::chrono::seconds(1);
    double speed = 0;
    bool measured = false;
    std::optional<Clock::time_point> peerless_since;
    bool peerless_told = false;
    for (;;) {
        timer.expires_after(torrent_end_check);
        co_await timer.async_wait(asio::use_awaitable);
        const auto snapshot = torrent::torrent_stats_now(*own.session(), key);
        if (!snapshot) co_return fail(snapshot.error());
        if (!torrent::has_no_peer_source(*snapshot)) {
            peerless_since.reset();
        } else if (!peerless_since) {
            peerless_since = Clock::now();
        } else if (!peerless_told && Clock::now() - *peerless_since >= torrent::peerless_wait) {
            // Trackers it named that the engine holds none of were refused.
            tell_peerless({.trackers_refused = names_trackers, .dht_on = torrent::dht_running(*own.session())}, json);
            peerless_told = true;
        }
        const bool out_of_time = seconds && whole_seconds_since(start) >= *seconds;
        const bool ended = snapshot->phase == 2 || snapshot->error || out_of_time;
        const auto now = Clock::now();
        if (!ended && now < next_line) continue;
        // An end that comes between two lines shows the last second's speed:
        // the session counts what it received about once a second, so a
        // few milliseconds since the last line would read as nothing.
        if (now >= next_line || !measured) speed = last_second.measure(snapshot->received_bytes, now);
        measured = true;
        next_line = now + std::chrono::seconds(1);
        if (json) {
            print_json(torrent_progress_event(*snapshot, speed));
        } else {
            print_err(torrent_progress_line(*snapshot, speed));
        }
        if (snapshot->phase == 2) {
            if (json) {
                print_json({{"event", "done"}, {"path", target.string()}, {"size", snapshot->total_bytes}});
            } else {
                print_err("\n");
                print(i18n::format_named(i18n::tr("saved in {folder}"), {{"folder", target.string()}}) + "\n");
            }
            co_return CommandOutcome{};
        }
        if (snapshot->error) {
            if (!json) print_err("\n");
            co_return fail(*snapshot->error);
        }
        if (out_of_time) {
            if (auto refused = co_await torrent::pause_torrent(own.session(), key)) co_return fail(*refused);
            if (!json) print_err("\n");
            print_stopped(start, snapshot->have_bytes, json);
            co_return CommandOutcome{};
        }
    }
}

asio::awaitable<CommandOutcome> get_torrent(CliCommand::TorrentGet get, bool json, std::shared_ptr<SessionSlot> slot) {
    const Clock::time_point start = Clock::now();
    auto source = torrent_source(get.source);
    if (!source) co_return fail(std::move(source.error()));
    // A .torrent's numbers are known before any session starts.
    if (const auto* bytes = std::get_if<TorrentBytes>(&*source)) {
        if (const auto info = torrent::read_torrent_info(bytes->bytes)) {
            if (auto refused = refuse_unknown_files(*info, get.files)) co_return std::move(*refused);
        }
    }
    // The time limit counts from the command's start, the look-up included.
    std::optional<Clock::time_point> until;
    if (get.seconds) until = start + std::chrono::seconds(std::min<std::uint64_t>(*get.seconds, 1u << 30));
    auto listed = co_await start_and_list(*source, slot, until, json ? LookupShown::Events : LookupShown::Lines);
    if (!listed && until && Clock::now() >= *until) {
        if (*slot) co_await (*slot)->close();
        print_stopped(start, 0, json);
        co_return CommandOutcome{};
    }
    if (!listed) co_return std::move(listed.error());
    PrivateTorrentSession& own = **listed->slot;
    const torrent::TorrentInfo& info = listed->info;
    if (auto refused = refuse_unknown_files(info, get.files)) co_return std::move(*refused);
    std::error_code error;
    const std::filesystem::path output = std::filesystem::absolute(get.output, error);
    if (error) co_return fail(error.message());
    const auto existing = torrent::torrent_file_targets(info, output);
    if (!existing.empty() && !get.use_existing) {
        co_await own.close();
        co_return fail_with(i18n::tr("files of the torrent are already there ({count}, first: {first}); add "
                                     "--use-existing to use them, or choose another folder with -o"),
                            {{"count", i18n::format_integer(existing.size())}, {"first", existing.front().string()}});
    }
    const std::filesystem::path target = torrent::torrent_target_folder(info, output);
    const auto key = co_await torrent::start_torrent_from_listing(own.session(), info, output, get.files);
    if (!key) co_return fail(key.error());
    const auto* magnet = std::get_if<TorrentMagnet>(&*source);
    const bool names_trackers =
        !torrent::torrent_trackers(info.metainfo).empty() || (magnet && !torrent::magnet_trackers(magnet->link).empty());
    auto followed = co_await follow_torrent(own, *key, target, start, get.seconds, json, names_trackers);
    if (!followed) co_return followed;
    co_await own.close();
    co_return CommandOutcome{};
}

asio::awaitable<CommandOutcome> show_torrent(CliCommand::TorrentInfo info, bool json,
                                             std::shared_ptr<SessionSlot> slot) {
    auto source = torrent_source(info.source);
    if (!source) co_return fail(std::move(source.error()));
    auto listed = co_await start_and_list(*source, slot, std::nullopt, json ? LookupShown::Nothing : LookupShown::Lines);
    if (!listed) co_return std::move(listed.error());
    print_listing(listed->info, json);
    co_await (*listed->slot)->close();
    co_return CommandOutcome{};
}

template <typename Command>
Body session_step(asio::awaitable<CommandOutcome> (*step)(Command, bool, std::shared_ptr<SessionSlot>),
                  Command command, bool json) {
    return [step, command = std::move(command), json](std::shared_ptr<SessionSlot> slot) {
        return step(command, json, std::move(slot));
    };
}

}  // namespace

asio::awaitable<CommandOutcome> run_torrent_create(CliCommand::TorrentCreate create, CommandContext context) {
    auto made = co_await torrent::create_torrent_file(create.path, create.output);
    if (!made) {
        std::vector<std::string> causes;
        if (made.error().cause) causes.push_back(*made.error().cause);
        co_return std::unexpected(CommandError(made.error().message, std::move(causes)));
    }
    if (context.json) {
        print_json({{"info_hash", *made}, {"path", create.output.string()}});
    } else {
        print(*made + "  " + create.output.string() + "\n");
    }
    co_return CommandOutcome{};
}

asio::awaitable<CommandOutcome> run_torrent_info(CliCommand::TorrentInfo info, CommandContext context) {
    // Named first: g++ 12 destroys a lambda written inside co_await twice.
    Body body = session_step(show_torrent, std::move(info), context.json);
    co_return co_await with_private_session(std::move(body), context.json);
}

asio::awaitable<CommandOutcome> run_torrent_get(CliCommand::TorrentGet get, CommandContext context) {
    Body body = session_step(get_torrent, std::move(get), context.json);
    co_return co_await with_private_session(std::move(body), context.json);
}

}  // namespace harvel::cli
