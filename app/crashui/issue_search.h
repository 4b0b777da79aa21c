#pragma once
// Whether a crash was reported already: one search of the code host's
// issues whose body holds the crash's signature, and the best match kept
// for the crash window (an open issue before a closed one, otherwise the
// host's order, the most recently updated first). Only the signature line
// leaves the computer. Every failure, from no network to an answer that
// does not decode, simply means that no issue was found.

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/crashui/code_host.h"
#include "engine/http/client.h"
#include "json/record_sink.h"

namespace harvel::app {

struct Found {
    std::uint64_t number = 0;
    std::string title;
    std::string html_url;
    std::string state;

    bool operator==(const Found&) const = default;
};

struct IssueSearch {
    std::vector<Found> items;
};

struct IssueSearchLimits {
    // Answer and body together.
    std::chrono::milliseconds deadline{120'000};
    // A longer answer counts as none.
    std::size_t max_body = 8 * 1024 * 1024;
};

inline constexpr std::string_view issue_search_user_agent = "Harvel crash reporter";

// "repo:<repository> is:issue in:body \"<text>\"", the text unchanged.
std::string issue_search_query(std::string_view repository, std::string_view text);
// The API address, "/search/issues?q=", the form-encoded query,
// "&sort=updated&per_page=5".
std::string issue_search_address(const CodeHost& host, std::string_view text);

// The body read strictly: every item needs its four fields once, each of
// its kind; none when it does not decode.
std::optional<IssueSearch> decode_issue_search(std::string_view body);
// The first open item, else the first; none for no items.
std::optional<Found> best_issue(IssueSearch search);

asio::awaitable<std::optional<Found>> crash_issue_search(std::string text, engine::HttpClient client,
                                                         CodeHost host, IssueSearchLimits limits = {});

}  // namespace harvel::app

namespace harvel::json {

template <>
struct RecordFields<app::Found> {
    using F = app::Found;
    static constexpr std::string_view name = "Found";
    static constexpr std::tuple fields{required_field<&F::number>("number"), required_field<&F::title>("title"),
                                       required_field<&F::html_url>("html_url"),
                                       required_field<&F::state>("state")};
};

template <>
struct RecordFields<app::IssueSearch> {
    using S = app::IssueSearch;
    static constexpr std::string_view name = "Search";
    static constexpr std::tuple fields{required_field<&S::items>("items")};
};

}  // namespace harvel::json
