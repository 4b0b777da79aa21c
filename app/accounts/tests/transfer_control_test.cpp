// Removing a download that went through a TorBox account deletes, in the
// background and once the list without it is saved, the account's web
// downloads made from that very link; other services' downloads, direct
// ones, removals with premium links off and removals whose save failed ask
// nothing.

#include <gtest/gtest.h>

#include "app/accounts/tests/accounts_rig.h"
#include "app/tests/app_rig.h"

namespace harvel::app::accounts::test {
namespace {

using model::ServiceKind;

constexpr const char* tb_hosts = "GET /v1/api/webdl/hosters";
constexpr const char* rd_hosts = "GET /rest/1.0/hosts/domains";
constexpr const char* tb_list = "GET /v1/api/webdl/mylist";
constexpr const char* tb_control = "POST /v1/api/webdl/controlwebdownload";

// Wraps `data` in TorBox's success envelope. The text goes in as raw JSON, so a caller passes a
// whole value: "null", "{}" or a list in brackets.
std::string tb(const std::string& data) { return R"({"success":true,"error":null,"detail":"ok","data":)" + data + "}"; }

// One entry of the web download list. `original` is put between quotes unescaped, so it must hold
// no quote or backslash.
std::string listed(std::uint64_t id, const std::string& original) {
    return R"({"id":)" + std::to_string(id) + R"(,"name":"f","original_url":")" + original + R"("})";
}

// An app with one TorBox and one Real-Debrid account, each taking links of its own test host, so
// that the host of a row's link decides which service its removal concerns.
class RemovedFromTheService : public app::test::AppRig {
protected:
    RemovedFromTheService() {
        // The host lists must be in place before the app is made, because `app_with_accounts`
        // waits for them. They are fallbacks rather than queued answers, since a test may make a
        // second app that asks again.
        standin().reset();
        standin().fallback(tb_hosts, StandinAnswer::json(tb(R"([{"domains":["tb.host.test"]}])")));
        standin().fallback(rd_hosts, StandinAnswer::json(R"(["rd.host.test"])"));
        app = app_with_accounts();
    }

    std::unique_ptr<App> app_with_accounts() {
        auto made = make_app();
        made->settings.debrid_accounts = {
            {.id = 1, .service = ServiceKind::TorBox, .enabled = true, .user = "ann", .state = "",
             .secret = R"({"kind":"token","token":"tb-key"})"},
            {.id = 2, .service = ServiceKind::RealDebrid, .enabled = true, .user = "", .state = "",
             .secret = R"({"kind":"token","token":"rd-key"})"}};
        made->run_command();
        const auto takes = [&made](const char* link) {
            return made->premium_links.registry.account_for_link(engine::Url::parse(link).value()).has_value();
        };
        // Removing a row before the registry knows both hosts would find no account for its link,
        // and a test that expects no request would then pass for the wrong reason.
        EXPECT_TRUE(eventually([&] { return takes("https://tb.host.test/") && takes("https://rd.host.test/"); }));
        return made;
    }

    // Frames (which save the list) until `condition` holds.
    bool ticked_until(const std::function<bool()>& condition) {
        // Every try runs a frame first: the service is asked only after a save, and waiting
        // without frames would never bring one about.
        return eventually([&] {
            app->run_command();
            return condition();
        });
    }

    // Puts the row straight into the list, without `add_item` and its duplicate or file name
    // steps, so a test can hold several rows of the same link.
    std::uint64_t row(const std::string& link, bool direct = false) {
        app->items.push_back(model::Item::create(app->next_id++, engine::Url::parse(link).value(),
                                                 folder.path() / ("row" + std::to_string(app->next_id)), {}));
        app->items.back().direct = direct;
        return app->items.back().id;
    }

    std::unique_ptr<App> app;
};

TEST_F(RemovedFromTheService, EveryWebDownloadOfTheLinkIsDeletedAndNoOtherOne) {
    const std::string link = "https://tb.host.test/f/Abc";
    // Entries 11 and 14 are the link itself: the case of a host doesn't count, and 443 is the
    // default port of https. Entry 13 differs in the case of its path, which does count, and 12
    // can't be parsed and must be passed over without ending the run.
    standin().queue(tb_list, StandinAnswer::json(tb(
                                 "[" + listed(11, "https://TB.Host.test/f/Abc") + "," + listed(12, "not an address") +
                                 "," + listed(13, "https://tb.host.test/f/abc") + "," +
                                 listed(14, "https://tb.host.test:443/f/Abc") + "]")));
    standin().fallback(tb_control, StandinAnswer::json(tb("null")));
    // Asked of nothing: a direct row, a Real-Debrid one, and one while the
    // switch is off.
    app->remove_download(row(link, true), false);
    app->remove_download(row("https://rd.host.test/f/Abc"), false);
    app->settings.debrid_on = false;
    app->remove_download(row(link), false);
    // Back on before any frame has run, so the count below holds only if the switch is read when
    // the row is removed, not when the list is saved.
    app->settings.debrid_on = true;
    const std::uint64_t id = row(link);
    app->remove_download(id, false);
    EXPECT_FALSE(app->find_item(id)) << "the row goes at once";

    ASSERT_TRUE(ticked_until([] { return standin().count(tb_control) >= 2; }));
    const auto asked = standin().requests_to(tb_list);
    // Four rows were removed and one list was asked for: the direct row, the Real-Debrid one and
    // the one removed with the switch off caused no request.
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].value("bypass_cache"), "true");
    EXPECT_EQ(asked[0].authorization, "Bearer tb-key");
    const auto deletes = standin().requests_to(tb_control);
    ASSERT_EQ(deletes.size(), 2U);
    // Deletes go out one by one in the order of the list, 11 before 14.
    EXPECT_EQ(deletes[0].body, R"({"operation":"delete","webdl_id":11})");
    EXPECT_EQ(deletes[1].body, R"({"operation":"delete","webdl_id":14})");
    // Compares just the 16 characters of "application/json", so a charset after it does no harm.
    EXPECT_EQ(deletes[0].content_type.substr(0, 16), "application/json");
    EXPECT_EQ(standin().count("POST /rest/1.0/torrents/delete"), 0U);
    EXPECT_EQ(log_lines_with("the link stays in the service's list"), 0U);
}

TEST_F(RemovedFromTheService, AFailingDeleteStopsTheLaterOnesWithOneWarning) {
    const std::string link = "https://tb.host.test/f/x";
    // Both entries match the link, but the first delete gets a 502, so a second request would show
    // that the run went on after a failure.
    standin().queue(tb_list, StandinAnswer::json(tb("[" + listed(21, link) + "," + listed(22, link) + "]")));
    standin().queue(tb_control, StandinAnswer::html_502());
    const std::size_t before = log_lines_with("debrid: the link stays in the service's list: ");
    app->remove_download(row(link), false);
    // The warning is the last thing the clean-up does, so once it is logged the number of deletes
    // below is final.
    ASSERT_TRUE(ticked_until([&] { return log_lines_with("debrid: the link stays in the service's list: ") > before; }));
    EXPECT_EQ(log_lines_with("debrid: the link stays in the service's list: Service(ServiceDown)"), 1U);
    EXPECT_EQ(standin().count(tb_control), 1U);
    expect_nowhere("tb-key");
}

TEST_F(RemovedFromTheService, AListTheServiceNoLongerHasIsNoFailure) {
    standin().queue(tb_list, StandinAnswer::json(
                                 R"({"success":false,"error":"ITEM_NOT_FOUND","detail":"gone","data":null})"));
    const std::size_t before = log_lines_with("the link stays in the service's list");
    app->remove_download(row("https://tb.host.test/f/y"), false);
    // A clean-up that ends well logs nothing, so the request itself is all there is to wait for
    // here.
    ASSERT_TRUE(ticked_until([] { return standin().count(tb_list) >= 1; }));
    // A second removal's warning shows the first one logged nothing.
    standin().queue(tb_list, StandinAnswer::json(tb("{}")));
    app->remove_download(row("https://tb.host.test/f/z"), false);
    ASSERT_TRUE(ticked_until([&] { return log_lines_with("the link stays in the service's list") > before; }));
    // Exactly one more line than before, and the next check ties it to the second removal: an
    // object where a list belongs can't be read.
    EXPECT_EQ(log_lines_with("the link stays in the service's list"), before + 1);
    EXPECT_EQ(log_lines_with("the link stays in the service's list: Service(Other(\"an answer Harvel can't read\"))"),
              1U);
}

// A removal whose save fails may come back (a channel's is undone): the
// service keeps its copy.
TEST_F(RemovedFromTheService, ARemovalThatIsNotSavedLeavesTheServicesCopy) {
    // A file where the list's folder would be: no save can reach the disk.
    harvel::testing::write_file(folder.path() / "not a folder", "");
    // Takes effect only for an app made afterwards, which is why the fixture's first app is
    // replaced on the next line.
    adjust_links = [this](AppLinks& links) { links.list_path = folder.path() / "not a folder" / "downloads.json"; };
    app = app_with_accounts();
    standin().fallback(tb_list, StandinAnswer::json(tb("[" + listed(31, "https://tb.host.test/f/kept") + "]")));
    standin().fallback(tb_control, StandinAnswer::json(tb("null")));
    app->remove_download(row("https://tb.host.test/f/kept"), false);
    // Shows that a save was tried and failed; without it, the zero counts below could merely mean
    // that no save had come yet.
    EXPECT_TRUE(ticked_until([&] { return app->last_save_error.has_value(); }));
    // That no request is made can't be waited for, so twenty more frames give a wrong one the
    // chance to appear.
    for (int frame = 0; frame < 20; ++frame) app->run_command();
    EXPECT_EQ(standin().count(tb_list), 0U);
    EXPECT_EQ(standin().count(tb_control), 0U);
}

}  // namespace
}  // namespace harvel::app::accounts::test
