/*
 * Turns command arguments and the stored network settings into what the tools run with. The
 * program finders turn a missing tools folder or tool into an error or an empty result.
 * lookup_video takes a yt-dlp path that is already found, builds the console's settings itself and
 * adds the cancel flag to them. The remaining functions shape subtitles, listing range and file
 * stem from plain values. No state is kept here; the adapter binding and the DNS setting are read
 * from the model when asked for.
 */
#include "cli/video_inputs.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "cli/download_inputs.h"
#include "cli/free_output_name.h"
#include "engine/async/blocking_pool.h"
#include "engine/naming/sanitize.h"
#include "engine/naming/unicode_text.h"
#include "i18n/tr.h"
#include "model/network/tool_network.h"
#include "tools/find_tool.h"
#include "tools/tools_folder.h"
#include "tools/work_folder.h"

namespace harvel::cli {
namespace {

bool equals_in_any_case(std::string_view text, std::string_view word) {
    // Texts of different length compare unequal. The casts matter because std::tolower is
    // undefined for a negative char, which a byte of a UTF-8 text can be.
    return std::ranges::equal(text, word, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

tools::relay::ToolNetwork stored_tool_network() {
    return {.binding = model::tool_network().value_or(engine::AdapterBinding::none()), .dns = model::tool_dns()};
}

}  // namespace

std::expected<std::filesystem::path, CommandError> find_video_program() {
    const auto tools = tools::tools_folder();
    if (!tools) return std::unexpected(CommandError(i18n::tr("no data folder")));
    auto ytdlp = tools::find_ytdlp(*tools);
    if (!ytdlp) return std::unexpected(CommandError(i18n::tr("yt-dlp is not installed (install-ytdlp)")));
    return std::move(ytdlp->exe);
}

std::optional<std::filesystem::path> find_ffmpeg_program() {
    const auto tools = tools::tools_folder();
    if (!tools) return std::nullopt;
    auto ffmpeg = tools::find_ffmpeg(*tools);
    if (!ffmpeg) return std::nullopt;
    return std::move(ffmpeg->exe);
}

ToolJobSettings tool_job_settings(std::shared_ptr<engine::Runtime> runtime, std::uint32_t connections,
                                  const engine::AdapterBinding& binding) {
    engine::DownloadOptions options = cli_download_options(connections);
    options.adapter = binding;
    return {std::move(runtime), std::move(options)};
}

tools::ToolSettings console_tool_settings() {
    // The binding is read once here, while relay_source is handed over as a function, so calling
    // it later reads the model again.
    return {.network = {.binding = model::tool_network().value_or(engine::AdapterBinding::none()),
                        .proxy = {},
                        .relay_source = stored_tool_network,
                        .pac = {.dns = model::tool_dns()}},
            .cookie_browser = std::nullopt};
}

asio::awaitable<std::expected<tools::DeclaredLookup, tools::ProcError>> lookup_video(
    engine::Runtime& runtime, std::filesystem::path ytdlp, std::string page, engine::DownloadOptions options,
    const std::atomic<bool>* cancel) {
    // The closure owns the path, the address and the options, but holds the runtime by reference
    // and the flag by pointer: both must outlive the awaited look-up.
    auto look_up = [&runtime, ytdlp = std::move(ytdlp), page = std::move(page), options = std::move(options), cancel] {
        const tools::DeclaredFetch fetch{.runtime = runtime, .options = options};
        tools::ToolSettings settings = console_tool_settings();
        settings.cancel = cancel;
        return tools::lookup_declared_video(ytdlp, page, tools::PageContext{}, fetch, settings, tools::work_folder());
    };
    co_return co_await engine::run_blocking(std::move(look_up));
}

// "en, ALL,,none" gives "en" and "all". "none" drops just its own piece, so "none,en" still asks
// for "en"; repeated languages stay repeated.
tools::SubtitleChoice subs_from_args(std::string_view subs, bool auto_subs, bool embed_subs) {
    tools::SubtitleChoice choice{.langs = {}, .automatic = auto_subs, .embed = embed_subs};
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = subs.find(',', start);
        // Without a further comma the length is far too large, and substr cuts it to the end of
        // the text.
        const std::string_view piece = engine::trim_white_space(subs.substr(start, comma - start));
        if (!piece.empty() && !equals_in_any_case(piece, "none")) {
            choice.langs.emplace_back(equals_in_any_case(piece, "all") ? std::string_view("all") : piece);
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return choice;
}

std::vector<tools::PlaylistEntry> available_entries(std::vector<tools::PlaylistEntry> entries) {
    std::erase_if(entries, [](const tools::PlaylistEntry& entry) { return entry.unavailable; });
    return entries;
}

// From 5 with a count of 3 gives 5 to 7, both included. A count of 0 is read as 1, so the range is
// never empty.
ListingRange listing_range(std::uint64_t from, std::optional<std::uint64_t> count) {
    const std::uint64_t first = std::max<std::uint64_t>(from, 1);
    if (!count) return {first, std::nullopt};
    const std::uint64_t more = std::max<std::uint64_t>(*count, 1) - 1;
    // The distance left above the first entry caps the addition, so a huge count ends at the
    // largest number instead of wrapping to a last entry before the first.
    const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - first;
    return {first, first + std::min(more, room)};
}

std::string video_file_stem(const std::filesystem::path& folder, std::string_view title, std::string_view ext,
                            const tools::StemTest& own_work) {
    const std::string name = engine::sanitize_file_name(title) + "." + std::string(ext);
    const std::filesystem::path path = free_path_in_folder(folder, name, own_work);
    // An empty path or one ending in a separator has no file name to take a stem from.
    if (!path.has_filename()) return "video";
    // Just the last extension goes: "a.b.mp4" becomes "a.b", so dots of the title survive.
    const std::string stem = path.filename().stem().string();
    return stem.empty() ? "video" : stem;
}

}  // namespace harvel::cli
