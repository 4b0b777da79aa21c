#pragma once
// Shared by the proxy-script tests: asking a script about an address with
// a cache of the test's own, the answer written as one line, and a fixed
// clock.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "engine/pac/pac_find_proxy.h"
#include "engine/tests/rig/basics.h"

namespace harvel::engine::test {

// "http://a:1; DIRECT", or "error: " and the failure.
inline std::string pac_text(const PacAnswer& answer) {
    if (!answer) return "error: " + answer.error();
    std::string text;
    for (const PacProxy& entry : *answer) {
        if (!text.empty()) text += "; ";
        const std::string* address = entry.proxy_address();
        text += address ? *address : "DIRECT";
    }
    return text;
}

inline std::shared_ptr<const std::string> pac_script(std::string text) {
    return std::make_shared<const std::string>(std::move(text));
}

// Look-ups go nowhere unless a test gives a DNS choice of its own: with a
// missing adapter every name fails at once, and the system's resolver is
// never asked.
inline PacEnvironment quiet_environment() {
    return PacEnvironment{.adapter = AdapterBinding::missing("none"),
                          .cache = std::make_shared<PacCache>()};
}

inline std::string ask_pac(std::string script, std::string_view url,
                           PacEnvironment environment = quiet_environment()) {
    return pac_text(pac_find_proxy_blocking(pac_script(std::move(script)), url_of(url),
                                            std::move(environment)));
}

// Friday 15 November 2024, 23:30:15 UTC; local time two hours ahead, so
// already Saturday 16 November, 01:30:15.
// A script whose whole decision is `condition`: "PROXY yes.test:1" when it
// holds, "DIRECT" when not.
inline std::string decide(const std::string& condition, std::string_view url,
                          const PacEnvironment& environment) {
    return ask_pac("function FindProxyForURL(url, host) {\n"
                   "    return (" +
                       condition +
                       ") ? \"PROXY yes.test:1\" : \"DIRECT\";\n"
                       "}\n",
                   url, environment);
}

inline PacTime fixed_time() {
    using namespace std::chrono;
    const sys_days day = year(2024) / November / 15;
    return PacTime{.now = system_clock::time_point(day) + hours(23) + minutes(30) + seconds(15),
                   .local_offset = hours(2)};
}

}  // namespace harvel::engine::test
