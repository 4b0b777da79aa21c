// The network tasks that need no window, against the loopback server: the
// proxy script's fetch into the scripts' cache, the link grabber's page
// read, and this build's update check.

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "app/tasks/page_read_task.h"
#include "app/tasks/pac_fetch.h"
#include "app/tasks/update_check.h"
#include "engine/tests/rig/download.h"
#include "model/network/pac_scripts.h"
#include "model/network/shared_network.h"
#include "platform/tests/scoped_environment.h"
#include "testing/generated_body.h"

namespace harvel::app {
namespace {

using harvel::testing::Body;
using namespace std::chrono_literals;

// Runs the proxy script's fetch, the page read and the update check on the rig's runtime. The
// helpers block until a task is done, so a test can check its result on the next line; the two
// starters that return early are polled instead. A direct fetch gives back the script or an error,
// while the caching task returns nothing and is judged by what the scripts' cache then holds.
// Parameters in the address tell the loopback server how to answer: redirect, stall, chunked
// framing or content type. The adapter binding and the script cache live outside the fixture.
class NetworkTasksRig : public engine::test::DownloadRig {
protected:
    // The binding is shared by the whole process, so a test that binds a missing adapter would
    // otherwise leave the tests after it without a network.
    ~NetworkTasksRig() override { model::set_adapter_binding(engine::AdapterBinding::none()); }

    std::expected<std::string, std::string> fetch(const std::string& address, pacfetch::Limits limits = {}) {
        return runtime->block_on(pacfetch::fetch_script(address, limits));
    }
    void fetch_into_cache(const std::string& address, pacfetch::Limits limits = {}) {
        runtime->block_on(pacfetch::pac_fetch_task(address, limits));
    }
    // What the page read put into its slot.
    PageEntries read_page(const std::string& address) {
        auto slot = ResultSlot<PageEntries>::make_empty();
        PageReadRequest request{.address = engine::test::url_of(address),
                                .options = options(),
                                .user_agent = "Agent/1",
                                .private_window = true};
        runtime->block_on(grabber_page_task(std::move(request), slot, WakeFunction(nullptr)));
        // An empty slot comes back as one marker entry, so a task that never answered can't pass
        // for a page without links, which is an empty list.
        GrabberEntry missing;
        missing.address = "(slot left empty)";
        return slot->take().value_or(PageEntries{missing});
    }
    std::string write_script(const std::string& name, const std::string& text) const {
        const auto path = folder.path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
};

using pac_fetch = NetworkTasksRig;
using page_read = NetworkTasksRig;
using update_check_task = NetworkTasksRig;

constexpr std::string_view script = "function FindProxyForURL(url, host) { return \"DIRECT\"; }";

TEST_F(pac_fetch, AScriptIsKeptOnlyOnceItsAddressAnswers200) {
    const std::string address = server->url("/proxy.pac");
    fetch_into_cache(address);
    // Nothing has been put at the address yet, so the server answers 404.
    EXPECT_EQ(model::pac_script_for(address), nullptr) << "a 404 keeps nothing";
    server->put("/proxy.pac", Body::bytes(std::string(script)));
    // The starter trims what the settings hold; the cache is keyed so.
    pacfetch::start(runtime->executor(), "  " + address + "\t");
    // start() returns before the fetch is done, so the cache is polled, for at most 1000 rounds of
    // 10 ms, about ten seconds.
    for (int round = 0; round < 1000 && !model::pac_script_for(address); ++round) std::this_thread::sleep_for(10ms);
    const auto kept = model::pac_script_for(address);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, script);
}

TEST_F(pac_fetch, NoProxyOfTheEnvironmentIsAsked) {
    server->put("/proxy.pac", Body::bytes(std::string(script)));
    platform::test::ScopedEnvironment environment;
    // Both spellings are set because programs differ in which one they read.
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"}) {
        environment.set(name, "http://127.0.0.1:9");  // nothing listens there
    }
    // Success shows the request went straight to the server: through any of these proxies the
    // connection would have been refused.
    EXPECT_EQ(fetch(server->url("/proxy.pac")), std::string(script));
}

TEST_F(pac_fetch, AFileAddressAndItsPathReadOneFile) {
    const std::string path = write_script("my proxy.pac", std::string(script));
    // The path of a file address is percent-decoded, so %20 becomes a space, and "localhost"
    // counts as no host. An address naming another host is no local file and comes back unchanged
    // as the path.
    EXPECT_EQ(pacfetch::local_script_path("file:///a%20b/c.pac"), std::filesystem::path("/a b/c.pac"));
    EXPECT_EQ(pacfetch::local_script_path("file://localhost/c.pac"), std::filesystem::path("/c.pac"));
    EXPECT_EQ(pacfetch::local_script_path("file://elsewhere/c.pac"), std::filesystem::path("file://elsewhere/c.pac"));
    std::string escaped = path;
    // Escapes the spaces, so "my proxy.pac" becomes "my%20proxy.pac". The search goes on from the
    // replaced spot, which no longer holds a space, so the loop ends.
    for (std::size_t at = 0; (at = escaped.find(' ', at)) != std::string::npos;) escaped.replace(at, 1, "%20");
    EXPECT_EQ(fetch("file://" + escaped), std::string(script));
    EXPECT_EQ(fetch(path), std::string(script));
    // A file that isn't there is an error, not an empty script.
    EXPECT_FALSE(fetch(path + ".missing").has_value());
}

TEST_F(pac_fetch, ALongerScriptThanTheLimitIsRefused) {
    const pacfetch::Limits limits{};
    // The limit itself is still allowed; one byte more is refused.
    server->put("/at-limit.pac", Body::generated(1, limits.max_bytes));
    server->put("/over.pac", Body::generated(1, limits.max_bytes + 1));
    EXPECT_TRUE(fetch(server->url("/at-limit.pac")).has_value());
    // The same excess by three routes: a plain answer, a chunked one that states no total length,
    // so the bytes must be counted as they arrive, and a local file.
    for (const std::string& address : {server->url("/over.pac"), server->url("/over.pac?framing=chunked"),
                                       write_script("over.pac", std::string(limits.max_bytes + 1, 'x'))}) {
        const auto fetched = fetch(address);
        ASSERT_FALSE(fetched.has_value()) << address;
        EXPECT_NE(fetched.error().find("larger than"), std::string::npos) << fetched.error();
    }
}

TEST_F(pac_fetch, AStalledServerEndsTheFetchAtTheDeadline) {
    server->put("/proxy.pac", Body::bytes(std::string(script)));
    // The server never sends its answer, so only the deadline can end the fetch. One second keeps
    // the test short and shows up in the error text.
    const auto fetched = fetch(server->url("/proxy.pac?stall_head=forever"), pacfetch::Limits{.deadline = 1s});
    ASSERT_FALSE(fetched.has_value());
    EXPECT_EQ(fetched.error(), "no answer within 1 s");
}

TEST_F(pac_fetch, AnAdapterThatIsGoneSendsNoRequest) {
    server->put("/proxy.pac", Body::bytes(std::string(script)));
    model::set_adapter_binding(engine::AdapterBinding::missing("no-such-adapter0"));
    const std::string address = server->url("/proxy.pac");
    const auto fetched = fetch(address);
    ASSERT_FALSE(fetched.has_value());
    EXPECT_NE(fetched.error().find("no-such-adapter0"), std::string::npos) << fetched.error();
    // The caching task must hold to the binding too: nothing is kept, and the server has seen no
    // request from either fetch.
    fetch_into_cache(address);
    EXPECT_EQ(model::pac_script_for(address), nullptr);
    EXPECT_TRUE(server->requests().empty());
}

std::vector<std::string> addresses(const PageEntries& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry.address);
    return out;
}

TEST_F(page_read, LinksComeInPageOrderMadeAbsoluteAgainstTheFinalAddress) {
    harvel::testing::RouteOptions html;
    html.content_type = "text/html; charset=utf-8";
    server->set_route("/dir/page.html", html);
    server->put("/start", Body::bytes("moved"));
    // The base element outranks the page's own folder, so a.zip resolves under /files/ and not
    // /dir/.
    server->put("/dir/page.html", Body::bytes(R"(<html><head><base href="/files/"></head><body>
        <a href="a.zip">a</a> <map><area href=" b.zip "></map>
        <video src="c.mp4"><source src="d.webm"></video><audio src="http://other.example/e.ogg"></audio>
        <a>no link</a><a href="http://[bad">bad</a></body></html>)"));
    const PageEntries entries =
        read_page(server->url("/start?redirect=1&redirect_to=/dir/page.html"));
    const std::string files = server->url("/files/");
    // The spaces around b.zip are trimmed and an address on another host is kept as it is. The
    // anchor without href and the one with a malformed host give no entry, and they don't stop the
    // rest.
    EXPECT_EQ(addresses(entries), (std::vector<std::string>{files + "a.zip", files + "b.zip", files + "c.mp4",
                                                            files + "d.webm", "http://other.example/e.ogg"}));
    ASSERT_FALSE(entries.empty());
    // Each entry names the page by the address reached after the redirect, not by the one asked
    // for.
    EXPECT_EQ(entries[0].page, server->url("/dir/page.html"));
    EXPECT_EQ(entries[0].user_agent, "Agent/1");
    EXPECT_TRUE(entries[0].private_window);
}

TEST_F(page_read, APageIsReadUpToItsLimitAndOtherAnswersGiveNoLinks) {
    std::string big = R"(<html><body><a href="first.bin">first</a>)";
    // The padding alone is as long as the read limit, so the second link starts beyond the cut
    // while the first lies well inside it.
    big += std::string(page_read_limit, ' ');
    big += R"(<a href="past-the-cut.bin">late</a></body></html>)";
    server->put("/big.html", Body::bytes(big));
    server->put("/file.pdf", Body::bytes("%PDF-1.4 <a href=\"x\">"));
    // A page that is cut short still gives the links found before the cut.
    EXPECT_EQ(addresses(read_page(server->url("/big.html?content_type=text/html"))),
              std::vector<std::string>{server->url("/first.bin")});
    // The body does hold a link, but the content type decides, and a PDF isn't searched.
    EXPECT_EQ(read_page(server->url("/file.pdf?content_type=application/pdf")),
              PageEntries{});
    // A failed connection also fills the slot, with an empty list.
    EXPECT_EQ(read_page("http://127.0.0.1:1/page.html"), PageEntries{});
}

TEST_F(update_check_task, TheCheckAnswersTheCustomBuildTextAndAThreadFailureIsAnInternalError) {
    auto slot = start_update_check(runtime->executor(), WakeFunction(nullptr));
    std::optional<UpdateCheckAnswer> answer;
    // Waits up to 500 times 20 ms, about ten seconds, for the answer.
    for (int round = 0; round < 500 && !answer; ++round) {
        answer = slot->take_within(20ms);
    }
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::unexpected(std::string("Updates are managed by Orvanel for this custom build.")));
    // The exception's own text doesn't reach the user; the answer is the general sentence.
    EXPECT_EQ(update_check_outcome(std::unexpected(std::make_exception_ptr(std::runtime_error("thread gone")))),
              std::unexpected(std::string("Harvel hit an internal error")));
}

}  // namespace
}  // namespace harvel::app
