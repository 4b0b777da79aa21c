// The sentences of the HTTP client's failures, the adapter binding's
// refusals, and the tidying of system error texts they all share.

#include "app/errors/client_cause.h"
#include "app/errors/error_sentences.h"
#include "app/errors/sentence_fill.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"

namespace harvel::app::errors {

std::string tidy_os_error(std::string_view text) {
    constexpr std::string_view marker = " (os error ";
    // The tail is cut only when the text ends with ")", so an error number quoted in mid-sentence
    // stays. "Access denied. (os error 5)" is first cut to "Access denied.", then trimmed, and
    // then loses its full stop.
    if (text.ends_with(')')) {
        if (const auto at = text.rfind(marker); at != std::string_view::npos) text = text.substr(0, at);
    }
    // Trimming has to come before the full stops are dropped: a space after the last stop would
    // hide it from ends_with.
    text = i18n::trim_unicode_space(text);
    while (text.ends_with('.')) text.remove_suffix(1);
    return std::string(text);
}

std::optional<std::string> shown_cause(const engine::ClientError& error) {
    if (error.causes.empty()) return std::nullopt;
    std::string cause = tidy_os_error(error.causes.back());
    // A cause with "://" is dropped whole rather than shortened, and the sentence then stands
    // without parentheses.
    if (cause.empty() || cause.find("://") != std::string::npos) return std::nullopt;
    return cause;
}

std::string net_error_text(const engine::ClientError& error) {
    using Category = engine::ClientError::Category;
    std::string problem;
    // The time-out flag is tested before the category, so a connection attempt that timed out is
    // reported as no answer in time, not as a failed connection. Categories without a branch end
    // as "network error".
    if (error.timed_out) {
        problem = i18n::tr("the server did not answer in time");
    } else if (error.category == Category::Connect) {
        problem = i18n::tr("cannot connect to the server");
    } else if (error.category == Category::Body || error.category == Category::Decode) {
        problem = i18n::tr("the connection was lost while receiving data");
    } else if (error.category == Category::Redirect) {
        problem = i18n::tr("too many redirects");
    } else {
        problem = i18n::tr("network error");
    }
    const auto cause = shown_cause(error);
    if (!cause) return problem;
    return fill(i18n::tr("{problem} ({cause})"), {{"problem", problem}, {"cause", *cause}});
}

std::string adapter_error_text(const engine::AdapterError& error) {
    using i18n::tr;
    // The adapter's label goes in unisolated in each sentence, while the address and the refused
    // feature are isolated.
    struct Visitor {
        std::string operator()(const engine::AdapterError::Down& e) const {
            return fill(tr("the network adapter {adapter} is not connected"),
                        {{"adapter", e.label}});
        }
        std::string operator()(const engine::AdapterError::Family& e) const {
            return fill(tr("{ip} can't be reached through {adapter}: it has no address of that "
                           "kind (IPv4 or IPv6)"),
                        {{"ip", e.ip, true}, {"adapter", e.label}});
        }
        std::string operator()(const engine::AdapterError::Unbound& e) const {
            return fill(tr("a server on this computer sent the download elsewhere, which would "
                           "not go through {adapter}"),
                        {{"adapter", e.label}});
        }
        std::string operator()(const engine::AdapterError::NotSupported& e) const {
            return fill(tr("{what} can't go through a chosen network adapter ({adapter}) yet"),
                        {{"what", e.what, true}, {"adapter", e.label}});
        }
    };
    return std::visit(Visitor{}, error.reason);
}

}  // namespace harvel::app::errors
