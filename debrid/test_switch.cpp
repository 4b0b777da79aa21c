// Reading the switch file: a base that is not https, a pin that is not a
// loopback address, or anything unreadable refuses the whole file.

#include "debrid/test_switch.h"

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "debrid/services/realdebrid/records.h"
#include "logging/logger.h"

namespace harvel::debrid {

namespace {

using Json = nlohmann::json;

bool loopback(const std::string& address) {
    return address.starts_with("127.") || address == "::1";
}

std::expected<std::vector<std::uint8_t>, std::string> der_of(const std::string& pem) {
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                        &BIO_free);
    const std::unique_ptr<X509, decltype(&X509_free)> certificate(
        PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), &X509_free);
    if (!certificate) return std::unexpected("its CA is no PEM certificate");
    unsigned char* bytes = nullptr;
    const int length = i2d_X509(certificate.get(), &bytes);
    if (length <= 0) return std::unexpected("its CA is no PEM certificate");
    std::vector<std::uint8_t> der(bytes, bytes + length);
    OPENSSL_free(bytes);
    return der;
}

std::expected<Url, std::string> https_base(const Json& text) {
    auto url = Url::parse(text.get<std::string>());
    if (!url || url->scheme() != "https") return std::unexpected("a base is not an https address");
    return *std::move(url);
}

std::expected<TestSwitch, std::string> switch_of(const Json& file) {
    TestSwitch made;
    const Json& bases = file.at("bases");
    if (!bases.is_array() || bases.size() != 6) return std::unexpected("it needs six bases");
    std::array<Url*, 6> slots{&made.endpoints.realdebrid_rest, &made.endpoints.realdebrid_oauth,
                              &made.endpoints.alldebrid,       &made.endpoints.premiumize,
                              &made.endpoints.torbox,          &made.endpoints.megadebrid};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        auto base = https_base(bases[i]);
        if (!base) return std::unexpected(base.error());
        *slots[i] = *std::move(base);
    }
    for (std::size_t i = 0; i < service_count; ++i) {
        made.web_domains[i] = file.at("domains").at(i).get<std::string>();
        made.token_pages[i] = file.at("token_pages").at(i).get<std::string>();
    }
    made.realdebrid_client_id = file.at("realdebrid_client_id").get<std::string>();
    for (const auto& [host, address] : file.at("pins").items()) {
        const std::string text = address.get<std::string>();
        if (!loopback(text)) return std::unexpected("a pin is not a loopback address");
        made.pins.push_back({host, {text}});
    }
    auto root = der_of(file.at("ca_pem").get<std::string>());
    if (!root) return std::unexpected(root.error());
    made.extra_roots.push_back(*std::move(root));
    return made;
}

std::optional<TestSwitch> read_process_switch() {
    const char* name = std::getenv(test_switch_variable);
    if (!name || !*name) return std::nullopt;
    auto read = read_test_switch(name);
    if (read) return *std::move(read);
    logging::logger("debrid")->warn("{} is ignored: {}", test_switch_variable, read.error());
    return std::nullopt;
}

}  // namespace

std::expected<TestSwitch, std::string> read_test_switch(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::unexpected("its file can't be read");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return switch_of(Json::parse(text.str()));
    } catch (const Json::exception&) {
        return std::unexpected("its file is not the switch's JSON");
    }
}

const std::optional<TestSwitch>& test_switch() {
    static const std::optional<TestSwitch> read = read_process_switch();
    return read;
}

Endpoints program_endpoints() {
    if (const auto& active = test_switch()) return active->endpoints;
    return service_endpoints();
}

void add_test_network(engine::DownloadOptions& options) {
    const auto& active = test_switch();
    if (!active) return;
    options.pinned_hosts.insert(options.pinned_hosts.end(), active->pins.begin(), active->pins.end());
    options.extra_roots.insert(options.extra_roots.end(), active->extra_roots.begin(), active->extra_roots.end());
}

}  // namespace harvel::debrid

namespace harvel::debrid {

std::string_view program_web_domain(ServiceKind kind) {
    if (const auto& active = test_switch()) return active->web_domains[static_cast<std::size_t>(kind)];
    return service_traits(kind).web_domain;
}

std::string_view program_token_page(ServiceKind kind) {
    if (const auto& active = test_switch()) return active->token_pages[static_cast<std::size_t>(kind)];
    return service_traits(kind).token_page;
}

std::string_view program_realdebrid_client_id() {
    if (const auto& active = test_switch()) return active->realdebrid_client_id;
    return realdebrid::program_client_id;
}

}  // namespace harvel::debrid
