#pragma once
// Where crash reports meet the code host: its API address (for the issue
// search), its web address (for the new-issue form) and the program's
// repository ("owner/name"). They are build settings, empty unless the
// build names them; a build without them searches for nothing and links
// nowhere. Tests set QRV_TEST_CODE_HOST to a stand-in's address, which
// then serves as both addresses with a repository of its own, and is
// taken only when it names this computer, so no signature ever goes
// elsewhere through it.

#include <optional>
#include <string>
#include <string_view>

namespace harvel::app {

struct CodeHost {
    std::string api;         // "https://api.host", no trailing slash
    std::string web;         // "https://host", no trailing slash
    std::string repository;  // "owner/name"

    bool operator==(const CodeHost&) const = default;
};

inline constexpr std::string_view test_code_host_variable = "QRV_TEST_CODE_HOST";
inline constexpr std::string_view test_code_host_repository = "harvel-tests/harvel";

// The stand-in an override names: none when it is empty, no address, or
// not on this computer.
std::optional<CodeHost> test_code_host(std::string_view address);

// QRV_TEST_CODE_HOST's address when it names a stand-in on this
// computer: the test switches that count only then ask it.
std::optional<std::string> local_test_code_host();

// The override when it holds, else the build's settings when all three are
// set, else none.
std::optional<CodeHost> code_host();

}  // namespace harvel::app
