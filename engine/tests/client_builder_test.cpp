// Client settings for callers outside a download: the system's proxy
// stays automatic without a binding; with one, it is checked against the
// adapter and the adapter is left out when the first hop is this computer.
#include "engine/net/client_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/url.h"

namespace harvel::engine {
namespace {

// The adapter has an IPv4 address and no IPv6 one, which is what makes the IPv6 first hops in the
// table fail.
AdapterBinding ethernet_v4() {
    const NetAdapter eth{
        .name = "eth0", .ipv4 = {asio::ip::make_address_v4("192.0.2.2")}, .index = 2};
    // The search runs over this one-element list, so the result does not depend on which adapters
    // the machine has.
    return find_adapter("eth0", std::span(&eth, 1));
}

// Sets http_proxy and https_proxy for one case (empty: unset) and clears
// the other proxy variables; everything is put back afterwards.
class SystemProxy {
public:
    // Each variable is saved and cleared first, and the new values are set only after the loop.
    // Setting them earlier would let the loop save the test's own proxy as the original and then
    // clear it.
    explicit SystemProxy(const std::string& proxy) {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            // The value is copied into a string before unsetenv, because the pointer from getenv
            // may not outlive a change to the environment.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        if (!proxy.empty()) {
            ::setenv("http_proxy", proxy.c_str(), 1);
            ::setenv("https_proxy", proxy.c_str(), 1);
        }
    }
    // A variable that was not set is removed again, not set to an empty string, since programs can
    // tell the two apart.
    ~SystemProxy() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name, value->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }

private:
    // Both spellings are listed because variable names are case-sensitive here. REQUEST_METHOD is
    // no proxy setting: web servers set it for CGI programs, where HTTP_PROXY may come from a
    // request header, so proxy code may treat it specially.
    static constexpr const char* names[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                            "HTTPS_PROXY", "all_proxy",  "ALL_PROXY",
                                            "no_proxy",    "NO_PROXY",   "REQUEST_METHOD"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Turns a result into one line the table can compare: the error's text, or whether the adapter was
// kept, followed by the proxy if there is one. "bound" needs a real adapter as well as equality,
// because settings without a binding also equal AdapterBinding::none().
std::string outcome_of(const std::expected<ClientSettings, AdapterError>& built, const Url& target,
                       const AdapterBinding& binding) {
    if (!built) return built.error().text();
    const bool bound = built->adapter.bound_adapter() != nullptr && built->adapter == binding;
    std::string outcome = bound ? "bound" : "unbound";
    // There are three ways to have no proxy: no proxy_for at all, no route for this target, or a
    // route whose inner value is empty.
    const auto route = built->proxy_for ? built->proxy_for(target) : std::nullopt;
    if (route && *route) outcome += ", proxy " + (*route)->address;
    return outcome;
}

TEST(ClientBuilder, KeepsTheAdapterRulesWithTheSystemProxy) {
    const AdapterBinding eth = ethernet_v4();
    struct Case {
        AdapterBinding binding;
        const char* system_proxy;
        const char* address;
        std::string outcome;
    };
    const Case cases[] = {
        {AdapterBinding::none(), "http://127.0.0.1:8888", "http://files.test/f",
         "unbound, proxy http://127.0.0.1:8888"},
        {AdapterBinding::none(), "", "http://files.test/f", "unbound"},
        {AdapterBinding::missing("Ethernet"), "", "http://127.0.0.1/f",
         "the network adapter Ethernet is not connected"},
        {AdapterBinding::missing("Ethernet"), "", "not an address",
         "the network adapter Ethernet is not connected"},
        {eth, "", "http://[2001:db8::1]/f",
         "2001:db8::1 can't be reached through eth0: it has no address of that kind (IPv4 or "
         "IPv6)"},
        {eth, "127.0.0.1:8888", "http://files.test/f", "unbound, proxy 127.0.0.1:8888"},
        {eth, "http://[2001:db8::9]:8080", "http://files.test/f",
         "2001:db8::9 can't be reached through eth0: it has no address of that kind (IPv4 or "
         "IPv6)"},
        {eth, "", "http://localhost:8080/f", "unbound"},
        {eth, "", "http://files.test/f", "bound"},
        {eth, "gopher://proxy.test:70", "http://files.test/f", "bound"},  // unusable: direct
        {eth, "gopher://proxy.test:70", "http://127.0.0.1/f", "unbound"},
    };
    for (const Case& c : cases) {
        // Has to live through outcome_of as well as the build, and is destroyed at the end of each
        // round, so the next case again saves the original environment.
        const SystemProxy system(c.system_proxy);
        const auto built = client_builder_for_url(DnsConfig{}, c.binding, c.address);
        const auto target = Url::parse(c.address);
        EXPECT_EQ(outcome_of(built, target.value_or(*Url::parse("http://x/")), c.binding),
                  c.outcome)
            << c.address << " via " << c.system_proxy;
        if (built) {
            // Successful settings must carry a resolver whether or not they are bound or use a
            // proxy.
            EXPECT_TRUE(built->resolver);
        }
    }
}

}  // namespace
}  // namespace harvel::engine
