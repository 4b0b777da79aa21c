// A real browser posting as link pages do: headless Chromium opens a page
// of http://localhost, whose script fetches the listener and reports what
// it could read to the page's own server.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>

#include "cnl_rig.h"
#include "engine/whatwg/form_urlencode.h"
#include "testing/child_process.h"
#include "testing/http_server.h"

namespace harvel::cnl::test {
namespace {

using ::testing::ElementsAre;

// The page's reports, "/report?form=…", "/report?json=…" and
// "/report?parts=…", as they arrive.
struct Reports {
    std::mutex mutex;
    std::condition_variable arrived;
    std::map<std::string, std::string> texts;

    bool wait_for(std::size_t count) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(90), [&] { return texts.size() >= count; });
    }
};

std::string page(std::uint16_t listener_port) {
    const std::string target = "http://127.0.0.1:" + std::to_string(listener_port) + "/flash/add";
    return R"(<!doctype html><title>links</title><script>
const report = (name, text) => fetch('/report?' + name + '=' + encodeURIComponent(text));
const form = 'urls=' + encodeURIComponent('https://a.example/1\r\nhttps://a.example/2') + '&package=Page';
fetch(')" + target + R"(', {method: 'POST', headers: {'content-type': 'application/x-www-form-urlencoded'}, body: form})
  .then(r => r.text()).then(t => report('form', t), e => report('form', 'refused: ' + e.name))
  .then(() => fetch(')" + target + R"(', {method: 'POST', headers: {'content-type': 'application/json'},
                                          body: JSON.stringify({urls: 'https://a.example/3'})}))
  .then(r => r.text()).then(t => report('json', t), e => report('json', 'refused: ' + e.name))
  .then(() => {
    const parts = new FormData();
    parts.append('urls', 'https://a.example/4');
    parts.append('package', 'Parts');
    return fetch(')" + target + R"(', {method: 'POST', body: parts});
  })
  .then(r => r.text()).then(t => report('parts', t), e => report('parts', 'refused: ' + e.name));
</script>)";
}

TEST(Browser, AFetchFromAPageIsReadAcrossOriginsAndAPreflightedOneIsRefused) {
    const auto chromium = testing::find_program("chromium");
    if (!chromium) GTEST_SKIP() << "chromium is not installed; the real-browser case needs it";
    Rig rig;
    ASSERT_TRUE(rig.listener);
    auto server = testing::HttpServer::start();
    ASSERT_TRUE(server) << server.error().message();
    (*server)->put("/page.html", testing::Body::bytes(page(rig.listener->address().port())));
    (*server)->set_route("/page.html", {.content_type = "text/html; charset=utf-8"});
    (*server)->put("/report", testing::Body::bytes("ok"));
    Reports reports;
    (*server)->set_request_hook([&](const testing::RequestContext& request, testing::RouteOptions&) {
        if (request.head.path() != "/report") return;
        const std::lock_guard lock(reports.mutex);
        for (auto& [name, value] : engine::form_urlencoded_pairs(request.head.query())) reports.texts[name] = value;
        reports.arrived.notify_all();
    });

    testing::TempFolder profile;
    std::vector<std::string> arguments = {chromium->string(), "--headless=new", "--no-first-run", "--disable-gpu",
                                          "--no-default-browser-check", "--user-data-dir=" + profile.path().string(),
                                          "http://localhost:" + std::to_string((*server)->port()) + "/page.html"};
    if (::geteuid() == 0) arguments.insert(arguments.begin() + 1, "--no-sandbox");
    auto browser = testing::ChildProcess::spawn(arguments, profile.path() / "chromium.log");
    ASSERT_TRUE(browser) << browser.error();

    ASSERT_TRUE(reports.wait_for(3)) << testing::read_file(profile.path() / "chromium.log");
    EXPECT_EQ(reports.texts["form"], "success\r\n");
    EXPECT_EQ(reports.texts["json"], "refused: TypeError");
    // FormData goes as multipart/form-data, which needs no preflight.
    EXPECT_EQ(reports.texts["parts"], "success\r\n");
    const auto posts = rig.recorder->taken();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].site, "localhost");
    EXPECT_EQ(posts[0].package, "Page");
    EXPECT_THAT(posts[0].links, ElementsAre("https://a.example/1", "https://a.example/2"));
    EXPECT_EQ(posts[1].package, "Parts");
    EXPECT_THAT(posts[1].links, ElementsAre("https://a.example/4"));
}

}  // namespace
}  // namespace harvel::cnl::test
