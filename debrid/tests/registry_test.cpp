// The registry: which account takes a link by its host list, which takes
// torrents, clients kept across an account change, and service ids.

#include <gtest/gtest.h>

#include "debrid/registry.h"
#include "debrid/shared_failures.h"
#include "debrid/tests/standin_rig.h"

namespace harvel::debrid::test {
namespace {

class RegistryTest : public StandinRig {
  protected:
    static ServiceAccount account(std::uint64_t id, ServiceKind kind, std::string token = "t") {
        return ServiceAccount{token_credential(std::move(token)), id, kind};
    }

    std::optional<std::uint64_t> taker(std::string_view link) const {
        const auto match = registry.account_for_link(constant_url(link));
        return match ? std::optional(match->id) : std::nullopt;
    }

    AccountRegistry registry;
};

TEST_F(RegistryTest, AHostListEntryTakesItsHostItsSubDomainsAndNothingElse) {
    registry.set_accounts({account(7, ServiceKind::AllDebrid)}, context);
    registry.set_hosts(7, {"  Rapid-Files.TEST. ", "   ", ""});
    for (const char* taken : {"https://rapid-files.test/f", "http://www.rapid-files.test/f",
                              "https://cdn.eu.rapid-files.test/f", "https://rapid-files.test./f",
                              "https://WWW.Rapid-Files.Test/f"})
        EXPECT_EQ(taker(taken), std::optional<std::uint64_t>(7)) << taken;
    for (const char* left : {"https://myrapid-files.test/f", "ftp://rapid-files.test/f",
                             "https://rapid-files.test.other/f", "https://files.test/f"})
        EXPECT_EQ(taker(left), std::nullopt) << left;
}

TEST_F(RegistryTest, TheEarlierAccountTakesAHostBothListAndAnAccountWithoutAListIsPassedOver) {
    registry.set_accounts({account(1, ServiceKind::RealDebrid), account(2, ServiceKind::TorBox),
                           account(3, ServiceKind::Premiumize)},
                          context);
    registry.set_hosts(3, {"host.test"});
    registry.set_hosts(2, {"host.test"});
    const auto match = registry.account_for_link(constant_url("https://host.test/a"));
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(*match, (AccountMatch{2, ServiceKind::TorBox}));
}

TEST_F(RegistryTest, TheSameAccountsAndContextKeepTheirClientsAndANewContextMakesNewOnes) {
    const std::vector<ServiceAccount> accounts{account(1, ServiceKind::RealDebrid, "a"),
                                               account(2, ServiceKind::AllDebrid, "b")};
    registry.set_accounts(accounts, context);
    registry.set_hosts(1, {"one.test"});
    registry.set_hosts(2, {"two.test"});
    const auto first = registry.client_by_account(1);
    first->cached_token() = CachedToken{"kept", clock->now()};

    registry.set_accounts(accounts, context);
    EXPECT_EQ(registry.client_by_account(1), first);
    EXPECT_EQ(registry.client_by_account(1)->cached_token()->token, "kept");

    // A changed secret makes a new client but keeps the host list; a
    // removed account loses its list.
    registry.set_accounts({account(1, ServiceKind::RealDebrid, "changed")}, context);
    EXPECT_NE(registry.client_by_account(1), first);
    EXPECT_FALSE(registry.client_by_account(1)->cached_token().has_value());
    EXPECT_EQ(taker("https://one.test/x"), std::optional<std::uint64_t>(1));
    EXPECT_EQ(registry.client_by_account(2), nullptr);
    registry.set_accounts(accounts, context);
    EXPECT_EQ(taker("https://two.test/x"), std::nullopt);

    const auto before = registry.client_by_account(2);
    registry.set_accounts(accounts, make_context(network_for(*standin)));
    EXPECT_NE(registry.client_by_account(2), before);
}

TEST_F(RegistryTest, TheFirstTorrentAccountSkipsMegaDebrid) {
    registry.set_accounts({account(1, ServiceKind::MegaDebrid), account(2, ServiceKind::MegaDebrid)}, context);
    registry.set_hosts(1, {"host.test"});
    EXPECT_EQ(registry.first_torrent_account(), std::nullopt);
    registry.set_accounts({account(1, ServiceKind::MegaDebrid), account(5, ServiceKind::Premiumize),
                           account(6, ServiceKind::RealDebrid)},
                          context);
    EXPECT_EQ(registry.first_torrent_account(), (std::optional(AccountMatch{5, ServiceKind::Premiumize})));
}

TEST(ServiceIds, OnlyAsciiLettersDigitsHyphensAndUnderscoresPass) {
    for (const char* good : {"abc", "A-1_z", "0", "___", "x-Y-9"}) EXPECT_EQ(check_service_id(good), good);
    for (const char* bad : {"", "a/b", "a b", "caf\xC3\xA9", "..", "a%2F", "id\n"}) {
        const auto checked = check_service_id(bad);
        ASSERT_FALSE(checked.has_value()) << bad;
        EXPECT_EQ(checked.error(), Failure(other_error("the service gave an id Harvel can't use")));
    }
}

TEST(SharedFailures, NotSupportedBecomesTheUnsupportedHostText) {
    EXPECT_EQ(unsupported_host_error(NotSupported{}), other_error("this file host isn't supported"));
    EXPECT_EQ(unsupported_host_error(error_of(ErrorKind::HostDown)), error_of(ErrorKind::HostDown));
    EXPECT_EQ(no_file_error(), other_error("the service gave no file for this link"));
}

}  // namespace
}  // namespace harvel::debrid::test
