/*
 * Merges two argument lists into a command and decides whether the stored browser's cookies are
 * added to them. Each argument passes check_argument before it is appended, so at a failure the
 * ones before it are already in the command.
 */
#include "tools/proc/cookie_args.h"

#include <algorithm>

#include "tools/proc/tool_arguments.h"

namespace harvel::tools {
namespace {

bool holds(const ArgumentList& arguments, std::string_view option) {
    return std::ranges::find(arguments, option) != arguments.end();
}

bool names_own_cookies(const ArgumentList& arguments) {
    return holds(arguments, "--cookies") || holds(arguments, "--cookies-from-browser") ||
           holds(arguments, "--no-cookies-from-browser");
}

std::expected<void, ProcError> add_checked(ToolCommand& command, const std::string& argument) {
    auto checked = check_argument(argument);
    if (!checked) return std::unexpected(std::move(checked.error()));
    command.arguments.push_back(std::move(*checked));
    return {};
}

}  // namespace

std::expected<void, ProcError> add_cookie_args(ToolCommand& command, const ArgumentList& first,
                                               const ArgumentList& second, const std::optional<std::string>& browser) {
    ArgumentList cookies;
    // One cookie option in either list, even the one that refuses browser cookies, overrides the
    // stored choice for the whole run.
    if (browser && !names_own_cookies(first) && !names_own_cookies(second))
        cookies = {"--cookies-from-browser", *browser};
    for (const ArgumentList* list : {&first, &second}) {
        for (const std::string& argument : *list) {
            // Dropped only when the browser's cookies are being added: {"-j", "--no-warnings"}
            // with "firefox" becomes "-j", "--cookies-from-browser", "firefox".
            if (!cookies.empty() && argument == "--no-warnings") continue;
            if (auto added = add_checked(command, argument); !added) return added;
        }
    }
    for (const std::string& argument : cookies)
        if (auto added = add_checked(command, argument); !added) return added;
    return {};
}

bool uses_browser_cookies(const ArgumentList& arguments, const std::optional<std::string>& browser) {
    // Without arguments the stored choice alone decides. Otherwise an explicit refusal outranks
    // the stored browser, which is why it is tested first.
    if (arguments.empty()) return browser.has_value();
    if (holds(arguments, "--no-cookies-from-browser")) return false;
    if (browser) return true;
    return holds(arguments, "--cookies") || holds(arguments, "--cookies-from-browser");
}

}  // namespace harvel::tools
