// The program's premium-link accounts at work against the services'
// stand-in: the App's registry rebuilt (and the host lists asked again)
// only when an account's id, service, secret or the network changes, a
// run's failures logged once, the download options carrying the taking
// account's unlocker, the labels the windows show, and the command line's
// look-up from saved settings.

#include <gtest/gtest.h>

#include "app/accounts/cli_unlocker.h"
#include "app/accounts/premium_links.h"
#include "app/accounts/run_job.h"
#include "app/accounts/tests/accounts_rig.h"
#include "app/tests/app_rig.h"
#include "i18n/bidi.h"
#include "model/network/shared_network.h"

namespace harvel::app::accounts::test {
namespace {

using model::ServiceKind;

constexpr const char* tb_hosts = "GET /v1/api/webdl/hosters";
constexpr const char* rd_hosts = "GET /rest/1.0/hosts/domains";
constexpr const char* unrestrict = "POST /rest/1.0/unrestrict/link";
constexpr const char* file_link = "https://files.host.test/f/abc";

// The saved form of a token credential, such as {"kind":"token","token":"tb-1"}. The token isn't
// escaped, so it must not hold quotes or backslashes.
std::string token_secret(const std::string& token) { return R"({"kind":"token","token":")" + token + R"("})"; }

model::DebridAccount account(std::uint64_t id, ServiceKind service, std::string user, std::string token) {
    return {.id = id, .service = service, .enabled = true, .user = std::move(user), .state = "", .secret = token_secret(token)};
}

// `domains` is pasted in as JSON, so it has to be a whole array with its brackets.
std::string tb_hosts_answer(const std::string& domains) {
    return R"({"success":true,"error":null,"detail":"ok","data":[{"domains":)" + domains + "}]}";
}

engine::Url url(const char* text) { return engine::Url::parse(text).value(); }

class PremiumLinksAtWork : public app::test::AppRig {
protected:
    PremiumLinksAtWork() { standin().reset(); }
};

TEST_F(PremiumLinksAtWork, TheRegistryIsRebuiltOnlyWhenAnAccountsSecretOrTheNetworkChanges) {
    // Fallbacks, not queued answers, because the same list is asked for several times in this
    // test.
    standin().fallback(tb_hosts, StandinAnswer::json(tb_hosts_answer(R"(["files.host.test"])")));
    standin().fallback(rd_hosts, StandinAnswer::json(R"(["other.example"])"));
    auto app = make_app();
    app->settings.debrid_accounts = {account(1, ServiceKind::TorBox, "ann", "tb-1"),
                                     account(2, ServiceKind::RealDebrid, "bo", "rd-1")};
    app->run_command();  // the first frame always builds them
    ASSERT_TRUE(standin().wait_for(tb_hosts, 1));
    ASSERT_TRUE(standin().wait_for(rd_hosts, 1));
    // wait_for() shows that the request arrived, not that its answer has been put into the
    // registry, so the result is polled for.
    ASSERT_TRUE(eventually([&] { return app->premium_links.registry.account_for_link(url(file_link)).has_value(); }));

    // Remembered to tell a rebuild from none: the value changes when the registry is rebuilt and
    // stays put otherwise.
    const std::uint64_t asked = app->premium_links.latest->load();
    // A new Settings object with equal contents must not count as a change, so the comparison
    // can't rest on which object it is.
    app->settings = model::Settings(app->settings);  // saved again, unchanged
    app->settings.debrid_accounts[0].user = "ann again";
    app->settings.debrid_accounts[1].state = "premium, 3 days left";
    app->run_command();
    EXPECT_EQ(app->premium_links.latest->load(), asked) << "a user or state text alone rebuilds nothing";

    app->settings.debrid_accounts[0].secret = token_secret("tb-2");  // a new sign-in
    app->run_command();
    // The second frame finds nothing new. One changed secret asks both services again, once each,
    // which the count of 2 for Real-Debrid further down confirms.
    app->run_command();
    ASSERT_TRUE(standin().wait_for(tb_hosts, 2));
    ASSERT_TRUE(standin().wait_for(rd_hosts, 2));
    const auto renewed = app->premium_links.latest->load();
    EXPECT_NE(renewed, asked);
    ASSERT_TRUE(eventually([&] {
        // The client is checked for null first, as the account may be absent from the registry at
        // the moment of the look.
        const auto client = app->premium_links.registry.client_by_account(1);
        return client && client->account().credential == model::Credential(model::TokenCredential{"tb-2"});
    }));

    // Switching an account off is a change too: the remaining service is asked a third time, while
    // the one switched off stays at 2 requests and loses its client.
    app->settings.debrid_accounts[1].enabled = false;
    app->run_command();
    ASSERT_TRUE(standin().wait_for(tb_hosts, 3));
    ASSERT_TRUE(eventually([&] { return !app->premium_links.registry.client_by_account(2); }));
    EXPECT_EQ(standin().count(rd_hosts), 2U);

    // The accounts stay as they are here; the proxy settings alone must move the value. No request
    // is waited for, since the lists would now be asked for through that proxy.
    app->settings.proxy_mode = 3;
    app->settings.proxy_host = "127.0.0.1";
    app->settings.proxy_port = "9";
    app->run_command();
    EXPECT_NE(app->premium_links.latest->load(), renewed);
}

TEST_F(PremiumLinksAtWork, AccountsThatDoNotReadAsACredentialTakeNoLinks) {
    auto broken = account(3, ServiceKind::TorBox, "cy", "x");
    // This text isn't a credential in the saved form, so the account is left out without an error,
    // just like the disabled one below; only id 5 remains.
    broken.secret = "keychain:gone";
    auto off = account(4, ServiceKind::RealDebrid, "di", "rd");
    off.enabled = false;
    const auto made = registry_accounts({broken, off, account(5, ServiceKind::AllDebrid, "ed", "ad")});
    ASSERT_EQ(made.size(), 1U);
    EXPECT_EQ(made[0].id, 5U);
    EXPECT_EQ(made[0].kind, ServiceKind::AllDebrid);
    EXPECT_EQ(made[0].credential, model::Credential(model::TokenCredential{"ad"}));
}

TEST_F(PremiumLinksAtWork, TwoAccountsFailingInARunGiveOneWarningNamingTheFirst) {
    standin().fallback(tb_hosts, StandinAnswer::html_502());
    standin().fallback(rd_hosts, StandinAnswer::html_502());
    // Log lines pile up over the whole test program, so the new ones are counted against what was
    // there before.
    const std::size_t before = log_lines_with("debrid host lists:");
    auto app = make_app();
    app->settings.debrid_accounts = {account(1, ServiceKind::TorBox, "ann", "tb-secret-1"),
                                     account(2, ServiceKind::RealDebrid, "bo", "rd-secret-1")};
    app->run_command();
    // Real-Debrid is second in the list. Its request is waited for so that both accounts have been
    // asked in this run, though just one warning may follow.
    ASSERT_TRUE(standin().wait_for(rd_hosts, 1));
    ASSERT_TRUE(eventually([&] { return log_lines_with("debrid host lists:") > before; }));
    EXPECT_EQ(log_lines_with("debrid host lists: (TorBox, Service(ServiceDown))"), 1U);
    // One line more, not two: the second account's failure adds no warning of its own.
    EXPECT_EQ(log_lines_with("debrid host lists:"), before + 1);
    expect_nowhere("tb-secret-1");
    expect_nowhere("rd-secret-1");
}

TEST_F(PremiumLinksAtWork, ADownloadOnAListedHostGoesThroughTheAccountUnlessDirectOrSwitchedOff) {
    standin().fallback(rd_hosts, StandinAnswer::json(R"(["files.host.test"])"));
    // The unlocked address points at the rig's own file server, so the bytes of the download come
    // from there and not from the host in the link.
    standin().fallback(unrestrict, StandinAnswer::json(R"({"filename":"got.bin","filesize":)" +
                                                           std::to_string(engine::test::file_size) +
                                                           R"(,"chunks":2,"download":")" + server->url("/file.bin") +
                                                           R"("})"));
    auto app = make_app();
    // The empty user name matters below: the label is then the bare service name, without
    // brackets.
    app->settings.debrid_accounts = {account(7, ServiceKind::RealDebrid, "", "rd-1")};
    app->run_command();
    ASSERT_TRUE(eventually([&] { return app->premium_links.registry.account_for_link(url(file_link)).has_value(); }));

    // Asks for the options afresh on each call, so it follows the app's present settings; `direct`
    // stands for a download told to go past the accounts.
    const auto resolver = [&](bool direct) {
        return app->download_options(url(file_link), std::nullopt, {}, direct).first.link_resolver;
    };
    ASSERT_TRUE(resolver(false));
    EXPECT_EQ(resolver(false)->name(), "Real-Debrid");
    EXPECT_FALSE(resolver(true));
    EXPECT_FALSE(app->download_options(url("https://elsewhere.example/f"), std::nullopt, {}, false).first.link_resolver);
    EXPECT_EQ(accounts::debrid_service_label(app->premium_view(), url(file_link)), "Real-Debrid");

    app->items.push_back(model::Item::create(app->next_id++, url(file_link), folder.path() / "abc", {}));
    const std::uint64_t id = app->items.back().id;
    app->start_download(id, false);
    tick_until_idle(*app, id);
    ASSERT_EQ(app->find_item(id)->status, model::Status::Complete) << app->find_item(id)->error.value_or("");
    EXPECT_EQ(app::test::file_sha256(app->find_item(id)->dest), engine::test::source_sha256());
    // Building the options several times above unlocked nothing: the one request belongs to the
    // download itself, and it carries the original link and the account's token.
    ASSERT_EQ(standin().count(unrestrict), 1U);
    EXPECT_EQ(standin().requests_to(unrestrict)[0].value("link"), file_link);
    EXPECT_EQ(standin().requests_to(unrestrict)[0].authorization, "Bearer rd-1");

    // No frame is run after this line, so the switch has to be read when the options and the label
    // are asked for, not when the registry is built.
    app->settings.debrid_on = false;
    EXPECT_FALSE(resolver(false));
    EXPECT_FALSE(accounts::debrid_service_label(app->premium_view(), url(file_link)));
}

TEST(PremiumLinkLabels, NameTheServiceAndTheAccountsLabelAsOneLeftToRightRun) {
    // Declared first and so destroyed last, after the context and the registry made with it.
    engine::Runtime runtime(1);
    const auto context = runtime.block_on(new_service_context(*JobSetup::program())).value();
    debrid::AccountRegistry registry;
    // The view is made while the registry is still empty and yet sees what is added later, so it
    // needs no rebuilding when accounts or hosts change. The pairs are account ids with their
    // labels, and the last value is the on switch.
    PremiumLinkView view{registry, {{1, "ann"}, {2, ""}}, true};
    EXPECT_FALSE(debrid_service_label(view, url(file_link))) << "no account takes it yet";
    registry.set_accounts({{model::TokenCredential{"a"}, 1, ServiceKind::TorBox},
                           {model::TokenCredential{"b"}, 2, ServiceKind::MegaDebrid}},
                          context);
    // Hosts are set by hand, so no service is asked. An account takes a link only through a host
    // listed for it.
    registry.set_hosts(1, {"files.host.test"});
    registry.set_hosts(2, {"mega.example"});
    // The name in brackets is isolated as left-to-right text, so it keeps its order inside a
    // right-to-left sentence. Account 2 has an empty label and shows no brackets at all.
    EXPECT_EQ(debrid_service_label(view, url(file_link)), "TorBox (" + i18n::isolate_ltr("ann") + ")");
    EXPECT_EQ(debrid_service_name(view, url(file_link)), "TorBox");
    EXPECT_EQ(debrid_service_label(view, url("https://mega.example/x")), "Mega-Debrid");
    // The accounts and hosts stay in the registry; the switch alone makes all three look-ups come
    // back empty.
    view.on = false;
    EXPECT_FALSE(debrid_service_label(view, url(file_link)));
    EXPECT_FALSE(debrid_service_name(view, url(file_link)));
    EXPECT_FALSE(debrid_account_for_link(view, url(file_link), false));
}

class CommandLineLookUp : public AccountsTest {
protected:
    // Outlives the unlockers it makes: their clients hold its channels.
    engine::Runtime runtime{2};
    // Takes the settings by value, so each look-up works on its own copy and the test can go on
    // changing the original.
    CliUnlock look_up(model::Settings settings) {
        return runtime.block_on(unlocker_from_settings(std::move(settings), model::net_config_snapshot(), url(file_link)));
    }
};

TEST_F(CommandLineLookUp, GivesTheTakingAccountOrSaysWhichServiceFailed) {
    model::Settings settings;
    settings.debrid_accounts = {account(1, ServiceKind::TorBox, "ann", "tb-1"),
                                account(2, ServiceKind::RealDebrid, "bo", "rd-1")};
    settings.debrid_on = false;
    // A null unlocker inside a successful result means that no account takes the link; it is not
    // an error.
    EXPECT_EQ(look_up(settings).value(), nullptr);
    EXPECT_TRUE(standin().requests().empty()) << "switched off: nothing is asked";

    settings.debrid_on = true;
    // Each look-up asks the services anew, so every round queues one answer for each service.
    standin().queue(tb_hosts, StandinAnswer::html_502());
    standin().queue(rd_hosts, StandinAnswer::html_502());
    // Both services fail, and the message names the first in the order of the accounts.
    EXPECT_EQ(look_up(settings).error(),
              "TorBox didn't say which file hosts it takes (it isn't responding)");

    // The same failure of the first service is passed over here, because the second account takes
    // the link and there is something to return.
    standin().queue(tb_hosts, StandinAnswer::html_502());
    standin().queue(rd_hosts, StandinAnswer::json(R"(["files.host.test"])"));
    const auto through = look_up(settings);
    ASSERT_TRUE(through.has_value() && *through) << (through ? "none" : through.error());
    EXPECT_EQ((*through)->name(), "Real-Debrid");

    // Both services answer and neither lists the host, so the result is null without an error;
    // only a failed look-up leaves the question open and is reported.
    standin().queue(tb_hosts, StandinAnswer::json(tb_hosts_answer(R"(["other.example"])")));
    standin().queue(rd_hosts, StandinAnswer::json("[]"));
    EXPECT_EQ(look_up(settings).value(), nullptr);
}

}  // namespace
}  // namespace harvel::app::accounts::test
