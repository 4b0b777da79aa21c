// The search is one GET with the host's JSON media type and a user agent
// of its own, under one deadline over the answer and its body.

#include "app/crashui/issue_search.h"

#include <asio/this_coro.hpp>

#include <algorithm>

#include "app/tasks/deadline.h"
#include "engine/request/page_body.h"
#include "engine/url.h"
#include "engine/whatwg/form_urlencode.h"

namespace harvel::app {

std::string issue_search_query(std::string_view repository, std::string_view text) {
    std::string query = "repo:";
    query += repository;
    // The quotes ask the host for the text as one phrase and not for its separate words.
    query += " is:issue in:body \"";
    query += text;
    query += '"';
    return query;
}

std::string issue_search_address(const CodeHost& host, std::string_view text) {
    // The query is encoded as a whole, so its spaces, colons and quotes stay inside the one q
    // parameter. At most five items are asked for, and best_issue picks from these alone.
    return host.api + "/search/issues?q=" + engine::form_urlencode(issue_search_query(host.repository, text)) +
           "&sort=updated&per_page=5";
}

std::optional<IssueSearch> decode_issue_search(std::string_view body) {
    auto read = json::read_record<IssueSearch>(body);
    if (!read) return std::nullopt;
    return std::move(*read);
}

std::optional<Found> best_issue(IssueSearch search) {
    // The comparison looks at the state alone, and the stable sort keeps the host's order within
    // each group. Closed 7, open 5, open 9 become open 5, open 9, closed 7, and issue 5 is
    // returned.
    std::stable_sort(search.items.begin(), search.items.end(), [](const Found& a, const Found& b) {
        return (a.state == "open") > (b.state == "open");
    });
    if (search.items.empty()) return std::nullopt;
    return std::move(search.items.front());
}

// The text, client, host and limits are taken by value, since the coroutine's body runs only once
// it is awaited and references could be dangling by then.
asio::awaitable<std::optional<Found>> crash_issue_search(std::string text, engine::HttpClient client,
                                                         CodeHost host, IssueSearchLimits limits) {
    auto address = engine::Url::parse(issue_search_address(host, text));
    if (!address) co_return std::nullopt;
    // One deadline lives across both waits and its token goes to each, so a slow answer leaves
    // less time for the body.
    const Deadline deadline(co_await asio::this_coro::executor, limits.deadline);
    engine::Request request;
    request.url = std::move(*address);
    request.headers["Accept"] = "application/vnd.github+json";
    request.headers["User-Agent"] = std::string(issue_search_user_agent);
    auto sending = client.send(std::move(request), deadline.token());
    auto answer = co_await std::move(sending);
    if (!answer || (answer->head.status >= 400 && answer->head.status <= 599)) co_return std::nullopt;
    // One byte more than the limit is asked for, so that a body of exactly max_body bytes is told
    // from a longer one. With the default of 8388608 the reading may go to 8388609, and that size
    // is refused.
    auto reading = engine::read_page_body(std::move(*answer), deadline.token(), limits.max_body + 1);
    auto body = co_await std::move(reading);
    if (!body || body->size() > limits.max_body) co_return std::nullopt;
    auto search = decode_issue_search(std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
    if (!search) co_return std::nullopt;
    co_return best_issue(std::move(*search));
}

}  // namespace harvel::app
