// The code host's build settings come in as definitions on this file alone
// (app/CMakeLists.txt), so changing them rebuilds nothing else.

#include "app/crashui/code_host.h"

#include <cstdlib>

#include "engine/net/adapter_rules.h"
#include "engine/url.h"

#ifndef HARVEL_CODE_HOST_API
#define HARVEL_CODE_HOST_API ""
#endif
#ifndef HARVEL_CODE_HOST_WEB
#define HARVEL_CODE_HOST_WEB ""
#endif
#ifndef HARVEL_CODE_HOST_REPOSITORY
#define HARVEL_CODE_HOST_REPOSITORY ""
#endif

namespace harvel::app {
namespace {

std::string without_trailing_slash(std::string_view address) {
    while (address.ends_with('/')) address.remove_suffix(1);
    return std::string(address);
}

}  // namespace

std::optional<CodeHost> test_code_host(std::string_view address) {
    auto url = engine::Url::parse(address);
    if (!url || (url->scheme() != "http" && url->scheme() != "https")) return std::nullopt;
    // An address that parses is still refused unless its host is a loopback one, so the signature
    // sent by the search stays on this computer.
    if (!engine::is_loopback_host(url->host())) return std::nullopt;
    const std::string base = without_trailing_slash(address);
    return CodeHost{base, base, std::string(test_code_host_repository)};
}

std::optional<std::string> local_test_code_host() {
    const char* test = std::getenv(std::string(test_code_host_variable).c_str());
    if (test == nullptr || !test_code_host(test)) return std::nullopt;
    return std::string(test);
}

std::optional<CodeHost> code_host() {
    // A non-empty variable decides alone. When test_code_host refuses its address the result is
    // none and not the build's settings, so a mistyped test address never reaches the real host.
    // An empty value counts as unset.
    if (const char* test = std::getenv(std::string(test_code_host_variable).c_str()); test != nullptr && *test)
        return test_code_host(test);
    CodeHost built{without_trailing_slash(HARVEL_CODE_HOST_API), without_trailing_slash(HARVEL_CODE_HOST_WEB),
                   HARVEL_CODE_HOST_REPOSITORY};
    // The search needs the API address and the repository, the form the web address and the
    // repository, so a partial set counts as none.
    if (built.api.empty() || built.web.empty() || built.repository.empty()) return std::nullopt;
    return built;
}

}  // namespace harvel::app
