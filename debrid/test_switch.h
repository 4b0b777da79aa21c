#pragma once
// The test switch QRV_TEST_DEBRID: the name of a JSON file that points the
// program at a stand-in of the services on this computer. It holds the six
// bases, the five web domains and token pages, Real-Debrid's client id,
// the stand-in's CA (PEM) and the host pins. It is read once, and ignored
// with a warning unless every base is https and every pin is a loopback
// address. No user ever sets it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "debrid/requests.h"
#include "debrid/services.h"
#include "engine/download.h"

namespace harvel::debrid {

inline constexpr const char* test_switch_variable = "QRV_TEST_DEBRID";

struct TestSwitch {
    Endpoints endpoints;
    std::array<std::string, service_count> web_domains;
    std::array<std::string, service_count> token_pages;
    std::string realdebrid_client_id;
    std::vector<std::pair<std::string, std::vector<std::string>>> pins;
    std::vector<std::vector<std::uint8_t>> extra_roots;  // DER
};

// The file read and checked; the reason when it does not hold.
std::expected<TestSwitch, std::string> read_test_switch(const std::filesystem::path& file);

// The process's switch, read once; none when unset or refused.
const std::optional<TestSwitch>& test_switch();

// The switch's bases, else the services' own.
Endpoints program_endpoints();
// Adds the switch's pins and CA to a context's network options.
void add_test_network(engine::DownloadOptions& options);
// The switch's web domain, token page and Real-Debrid client id, else the
// program's own.
std::string_view program_web_domain(ServiceKind kind);
std::string_view program_token_page(ServiceKind kind);
std::string_view program_realdebrid_client_id();

}  // namespace harvel::debrid
