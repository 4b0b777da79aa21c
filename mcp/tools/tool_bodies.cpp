// Refusals that need no answer (a bad address, no ids) come first; the
// status filter is checked only once the list has arrived, so a closed
// program is reported before a wrong word.

#include "mcp/tools/tool_bodies.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "engine/state/address_text.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ipc/answers/answer_reading.h"
#include "ipc/connection.h"
#include "mcp/tools/address_check.h"

namespace harvel::mcp {
namespace {

using Json = nlohmann::json;

// The schema text for `limit` tells the assistant the same number.
constexpr std::uint64_t default_list_limit = 100;
constexpr std::string_view list_query = "list";
constexpr std::string_view white_space = " \t\n\r\v\f";
// Compared exactly with the status in each row, so the spelling and case must be those of the
// program's list. The schema and the tool's description name the same five.
constexpr std::array<std::string_view, 5> status_names{"Queued", "Downloading", "Stopped", "Complete", "Error"};

// Gives a view into the caller's text, which must outlive it. For "  a b " the first kept index is
// 2 and the last 4, so the length is 4 - 2 + 1 = 3 and the inner space survives. All white space
// gives an empty view.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(white_space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(white_space) - first + 1);
}

// Enough for the status words, which are plain ASCII; bytes outside A to Z compare as they are.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::ranges::equal(a, b, {}, lower, lower);
}

// Searching needs full Unicode lower case, since file names may be in any script. The root locale
// keeps the result the same on every system: under Turkish rules "I" would not become "i".
std::string lower_case(std::string_view text) {
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

ToolResult success(std::string text) { return {std::move(text), false}; }
ToolResult failure(std::string text) { return {std::move(text), true}; }

std::string status_names_list() {
    std::string list = "[";
    for (std::string_view name : status_names) {
        // Longer than the opening bracket means a name is already there, so the comma goes before
        // each name but the first.
        if (list.size() > 1) list += ", ";
        list += ipc::quoted_debug(name);
    }
    return list + "]";
}

// The filter's name as the list writes it, none for no filter, or the
// failure for a word that is no status.
std::expected<std::optional<std::string_view>, ToolResult> status_filter(const std::optional<std::string>& given) {
    // An absent or blank filter means no filter, not an error. " stopped " is trimmed and matches
    // "Stopped"; the view handed back points into status_names, not into the argument, so it does
    // not depend on the argument's lifetime.
    if (!given) return std::nullopt;
    const std::string_view word = trimmed(*given);
    if (word.empty()) return std::nullopt;
    for (std::string_view name : status_names) {
        if (equal_ignoring_ascii_case(word, name)) return name;
    }
    return std::unexpected(failure(i18n::format_named(i18n::tr("Unknown status {given}: use one of {names}."),
                                                      {{"given", ipc::quoted_debug(word)},
                                                       {"names", status_names_list()}})));
}

// Absent, empty and all-white-space values stay out of the request; others
// go as given, spaces and all.
std::optional<std::string> given_text(std::optional<std::string> value) {
    if (!value || trimmed(*value).empty()) return std::nullopt;
    return value;
}

}  // namespace

Json download_json(const ipc::DownloadInfo& row) {
    Json json{{"added", row.added ? Json(*row.added) : Json(nullptr)},
              {"category", row.category},
              {"downloaded", row.downloaded},
              {"file", row.file},
              {"id", row.id},
              {"path", row.path},
              {"size", row.size ? Json(*row.size) : Json(nullptr)},
              {"speed", row.speed},
              {"status", row.status},
              {"url", row.url}};
    // Added after the rest, yet still written in byte order, because this JSON type keeps its keys
    // sorted.
    if (row.error) json["error"] = *row.error;
    if (row.extraction) json["extraction"] = *row.extraction;
    return json;
}

// Works in a fixed order: read, filter, count, sort, cut, write. An unreadable answer or an
// unknown status ends it with an error result.
ToolResult list_result(const ListArgs& args, std::string_view answer) {
    auto list = ipc::read_list_answer(answer);
    if (!list) {
        return failure(i18n::format_named(i18n::tr("unreadable answer: {reason}"),
                                          {{"reason", json::describe(list.error(), answer)}}));
    }
    auto status = status_filter(args.status);
    if (!status) return status.error();
    // Lowered once here, while each row's file and url are lowered as they are compared. A blank
    // search becomes empty and filters nothing.
    const std::string search = args.search ? lower_case(trimmed(*args.search)) : std::string();
    // Pointers into `list`, which must stay alive and unchanged until the rows are written.
    std::vector<const ipc::DownloadInfo*> kept;
    for (const ipc::DownloadInfo& row : list->downloads) {
        // Two layers: `*status` is the optional name, `**status` the name itself.
        if (*status && row.status != **status) continue;
        if (!search.empty() && lower_case(row.file).find(search) == std::string::npos &&
            lower_case(row.url).find(search) == std::string::npos) {
            continue;
        }
        kept.push_back(&row);
    }
    // Taken before the cut, so 250 matches under a limit of 100 report matching 250 with 100 rows.
    const std::size_t matching = kept.size();
    // Newest first is decided by id, the highest leading, and not by the `added` time.
    std::ranges::stable_sort(kept, std::greater{}, [](const ipc::DownloadInfo* row) { return row->id; });
    const std::uint64_t limit = args.limit.value_or(default_list_limit);
    // Compared before the cast, so a huge limit is never narrowed; a limit of 0 leaves no rows.
    if (kept.size() > limit) kept.resize(static_cast<std::size_t>(limit));
    Json rows = Json::array();
    for (const ipc::DownloadInfo* row : kept) rows.push_back(download_json(*row));
    // The speed is the one given for the whole list, whatever the filters left out.
    Json result{{"downloads", std::move(rows)}, {"matching", matching}, {"speed", list->speed}};
    return success(result.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// The arguments move into `finish`, because filtering happens after this function has returned. A
// bad status therefore cannot refuse the call here.
ToolStart mcp_list_downloads(ListArgs args) {
    ToolPlan plan;
    plan.request.query = std::string(list_query);
    plan.finish = [args = std::move(args)](std::string answer) { return list_result(args, answer); };
    return plan;
}

ToolStart mcp_add_download(AddArgs args) {
    const std::string address(trimmed(args.url));
    // What the assistant is told never repeats a password it gave.
    const std::string shown = engine::address_with_hidden_password(address);
    // The real address is checked, but the message carries the one with its password hidden.
    if (auto refusal = address_refusal(address)) {
        return std::unexpected(
            failure(i18n::format_named(i18n::tr("{address} isn't an address Harvel downloads: {reason}."),
                                       {{"address", ipc::quoted_debug(shown)}, {"reason", *refusal}})));
    }
    ToolPlan plan;
    plan.request.url = address;
    plan.request.dir = given_text(std::move(args.folder));
    plan.request.name = given_text(std::move(args.file_name));
    plan.request.later = args.later;
    plan.request.silent = true;
    // Keeps only the hidden form of the address. An answer that the user is being asked wins over
    // `later`, since nothing has been queued or started at that point.
    plan.finish = [address = shown, later = args.later](std::string answer) {
        const std::string_view said =
            trimmed(answer) == ipc::answer_asked
                ? "Harvel's window asks the user whether to add {address}. Until they answer, list_downloads "
                  "shows it as a stopped download; it goes if they cancel."
            : later ? "Added {address} to the main queue (not started). list_downloads shows it."
                    : "Added {address} and started it. list_downloads shows its progress.";
        // The sentence is translated with {address} still in it and filled in afterwards; filling
        // first would make the lookup text differ for each address.
        return success(i18n::format_named(i18n::tr(said), {{"address", address}}));
    };
    return plan;
}

// Shared by the tools that take ids; only the action word differs. The program's answer is passed
// on untouched as a success, so ids it skipped show in the text and not in is_error.
ToolStart mcp_act_on_ids(std::vector<std::uint64_t> ids, std::string_view action) {
    if (ids.empty()) return std::unexpected(failure(i18n::tr("No download ids given (list_downloads shows them).")));
    ToolPlan plan;
    plan.request.action = std::string(action);
    plan.request.ids = std::move(ids);
    plan.finish = [](std::string answer) { return success(std::move(answer)); };
    return plan;
}

ToolStart mcp_extract_downloads(ExtractArgs args) {
    auto plan = mcp_act_on_ids(std::move(args.ids), "extract");
    // A refusal for missing ids has no plan to write to, hence the test. The password is not run
    // through given_text, so one made of spaces is kept.
    if (plan) plan->request.password = std::move(args.password);
    return plan;
}

ToolStart mcp_start_queue() {
    ToolPlan plan;
    plan.request.start_queue = true;
    // The answer's text is not used; `finish` is for an answer that arrived.
    plan.finish = [](std::string) { return success(i18n::tr("Started the main download queue.")); };
    return plan;
}

}  // namespace harvel::mcp
