#pragma once
// A caller's say over where a download's first request goes, such as a
// premium-link service that turns a file host's link into a direct one.
// The engine asks it before the first request and when an address has to
// be found again; how it reaches its answer is the caller's business.

#include <asio/awaitable.hpp>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "engine/async/cancellation.h"
#include "engine/request/first_answer.h"
#include "engine/url.h"
#include "engine/web/site_error.h"

namespace harvel::engine {

class LinkResolver {
public:
    // Takes a message for the download's log and an optional progress
    // fraction (0..1) for the progress record; resolver_report_sink makes it.
    using ReportSink = std::function<void(std::string, std::optional<float>)>;
    // Nothing to say (the address is asked as it is), the failure that ends
    // the download, or where to ask first.
    using Answer = std::variant<std::monostate, SiteError, FirstRequestHint>;

    virtual ~LinkResolver() = default;

    // The service's name, shown with its reports.
    virtual std::string name() const = 0;
    // Should answer promptly once `cancel` is cancelled; the engine then
    // ignores the answer.
    virtual asio::awaitable<Answer> ask(Url address, ReportSink report,
                                        CancellationToken cancel) = 0;
    // The log line that says what a hint of this resolver means.
    virtual std::string describe(const FirstRequestHint& hint) const = 0;
};

}  // namespace harvel::engine
