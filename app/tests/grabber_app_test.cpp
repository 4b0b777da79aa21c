// The link grabber in the App: links from the browser (whole or in parts),
// look-ups and page reads against the loopback server within their limits,
// and the choice turned into rows of the first queue.

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <future>
#include <map>
#include <mutex>

#include "app/tests/app_rig.h"
#include "app/tests/loopback_channel.h"
#include "ipc/client.h"
#include "model/grabber/grabber_links.h"

namespace harvel::app {
namespace {

using namespace std::chrono_literals;

// Follows links from the browser or a paste into the grabber, through their look-ups, and out
// again as rows. The first tests call accept_links_part on a plain list of pending batches with
// given instants. Each grabber_app test starts from lookups_off_app, brings links in by
// apply_request, the loopback channel, grab_links or paste, and runs grabber_lookups as the frames
// would. A manual clock drives the expiry of batches, and GatedServer holds answers back so that
// look-ups can be counted while in flight.
ipc::IpcRequest part(std::string batch, std::uint32_t index, std::uint32_t count, std::vector<std::string> links) {
    ipc::IpcRequest request;
    request.links = std::move(links);
    request.links_part = ipc::LinksPart{std::move(batch), index, count};
    return request;
}

// page is the address of the page the link stood on; links with the same page end up in one
// package.
GrabberEntry entry(std::string address, std::optional<std::string> page = std::nullopt) {
    GrabberEntry made;
    made.address = std::move(address);
    made.page = std::move(page);
    return made;
}

// No grabber and an empty one both give an empty list, so tests assert app->grabber first where
// the difference matters.
std::vector<std::string> grabbed(const App& app) {
    std::vector<std::string> addresses;
    if (!app.grabber) return addresses;
    for (std::size_t i = 0; i < app.grabber->links().size(); ++i) addresses.push_back(app.grabber->entry(i).address);
    return addresses;
}

TEST(grabber_parts, PartsJoinInOrderWithinTheirLimits) {
    const Clock::Instant t0{};
    struct Step {
        ipc::IpcRequest request;
        std::chrono::seconds at;
        std::string outcome;  // "complete: links", "waiting n/m" or "rejected"
    };
    // Feeds the steps into one pending list, new for each run, and turns each outcome into a text,
    // so seen holds one entry per step.
    const auto run = [&](std::vector<Step> steps) {
        std::vector<PendingLinks> pending;
        std::vector<std::string> seen;
        for (Step& step : steps) {
            // The request is moved out of the step, so a list of steps can be run once.
            auto outcome = accept_links_part(pending, std::move(step.request), t0 + step.at);
            if (auto* done = std::get_if<link_parts::Complete>(&outcome)) {
                std::string text = "complete:";
                for (const std::string& link : done->request.links) text += " " + link;
                // Appended when the joined request has a referer, which shows whose fields the
                // batch kept.
                if (done->request.referer) text += " from " + *done->request.referer;
                seen.push_back(text);
            } else if (auto* waiting = std::get_if<link_parts::Waiting>(&outcome)) {
                seen.push_back("waiting " + std::to_string(waiting->filled) + "/" + std::to_string(waiting->count));
            } else {
                seen.push_back("rejected");
            }
        }
        return seen;
    };
    auto with_referer = [](ipc::IpcRequest request, std::string referer) {
        request.referer = std::move(referer);
        return request;
    };
    struct Case {
        std::string what;
        std::vector<Step> steps;
        std::vector<std::string> seen;
    };
    // One of the malformed parts: a batch name of 65 characters is refused, as is one with an
    // underscore. The count must be from 1 to 256 and the index below it, so 3 of 3 is refused and
    // 255 of 256 is accepted.
    const std::string long_batch(65, 'a');
    // Links join by index while other fields come from the part that arrived first: 2, 0, 1 gives
    // a b c with the referer of part 2. A batch is known by its name and count together, so p with
    // one part completes alone while p with two still waits. At 61 s the first part is gone, b
    // starts a new batch at 1/2, and a completes it at 62 s. Four batches may wait: p5 pushes out
    // p1, p2 still completes, and p1's second part then starts from nothing.
    std::vector<Case> cases = {
        {"2, 0, 1 complete on the third, in part order, with the first-arrived part's fields",
         {{with_referer(part("p", 2, 3, {"c"}), "https://first.example/"), 0s, ""},
          {with_referer(part("p", 0, 3, {"a"}), "https://zero.example/"), 0s, ""},
          {part("p", 1, 3, {"b"}), 0s, ""}},
         {"waiting 1/3", "waiting 2/3", "complete: a b c from https://first.example/"}},
        {"a part sent twice keeps its second copy",
         {{part("p", 1, 2, {"old"}), 0s, ""}, {part("p", 1, 2, {"new"}), 0s, ""}, {part("p", 0, 2, {"a"}), 0s, ""}},
         {"waiting 1/2", "waiting 1/2", "complete: a new"}},
        {"malformed parts",
         {{part(long_batch, 0, 1, {"x"}), 0s, ""},
          {part("a_b", 0, 1, {"x"}), 0s, ""},
          {part("p", 0, 257, {"x"}), 0s, ""},
          {part("p", 0, 0, {"x"}), 0s, ""},
          {part("p", 3, 3, {"x"}), 0s, ""},
          {part("p", 255, 256, {"x"}), 0s, ""}},
         {"rejected", "rejected", "rejected", "rejected", "rejected", "waiting 1/256"}},
        {"another count does not join the batch",
         {{part("p", 0, 2, {"a"}), 0s, ""}, {part("p", 0, 1, {"z"}), 0s, ""}, {part("p", 1, 2, {"b"}), 0s, ""}},
         {"waiting 1/2", "complete: z", "complete: a b"}},
        {"61 s of quiet: the batch is gone and starts again",
         {{part("p", 0, 2, {"a"}), 0s, ""}, {part("p", 1, 2, {"b"}), 61s, ""}, {part("p", 0, 2, {"a"}), 62s, ""}},
         {"waiting 1/2", "waiting 1/2", "complete: a b"}},
        {"a fifth page drops the first",
         {{part("p1", 0, 2, {"a"}), 0s, ""},
          {part("p2", 0, 2, {"a"}), 1s, ""},
          {part("p3", 0, 2, {"a"}), 2s, ""},
          {part("p4", 0, 2, {"a"}), 3s, ""},
          {part("p5", 0, 2, {"a"}), 4s, ""},
          {part("p2", 1, 2, {"b"}), 5s, ""},
          {part("p1", 1, 2, {"b"}), 6s, ""}},
         {"waiting 1/2", "waiting 1/2", "waiting 1/2", "waiting 1/2", "waiting 1/2", "complete: a b", "waiting 1/2"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(std::move(c.steps)), c.seen);
    }
}

TEST(grabber_parts, PendingLinksStayWithinTheirBound) {
    test::LogLines log("harvel::linkparts");
    std::vector<PendingLinks> pending;
    // Each page brings 20,000 links in its first of two parts. The fourth would make 80,000, so
    // the oldest page goes and 60,000 remain.
    const std::vector<std::string> many(20'000, "https://a.example/x");
    const Clock::Instant t0{};
    for (std::uint32_t page = 0; page < 4; ++page) {
        // The instants are one second apart, which makes p0 the oldest. The newcomer is kept and
        // told to wait even when another page has to go for it.
        auto outcome = accept_links_part(pending, part("p" + std::to_string(page), 0, 2, many), t0 + std::chrono::seconds(page));
        EXPECT_TRUE(std::holds_alternative<link_parts::Waiting>(outcome));
    }
    EXPECT_EQ(pending.size(), 3u) << "80,000 links are past the bound";
    EXPECT_EQ(pending.front().batch, "p1");
    EXPECT_EQ(log.count("a page's links dropped, 1 of 2 parts in (more pages' links came meanwhile)"), 1u);
}

class grabber_app : public test::AppRig {
protected:
    // Pass a ManualClock to control when batches expire. Tests that want look-ups set
    // grabber_check back to true after this returns and before the first grabber_lookups.
    std::unique_ptr<App> lookups_off_app(std::shared_ptr<Clock> clock = system_clock()) {
        auto app = make_app({}, std::move(clock));
        // The automation's links reach the grabber only with a window.
        app->windowless = false;
        // With the check off, grabber_lookups asks no server, so tests about parts and rows see no
        // requests for their example addresses.
        app->settings.grabber_check = false;
        return app;
    }
};

TEST_F(grabber_app, BrowserPartsOpenOneGrabberAndExpiredOnesAreLogged) {
    test::LogLines log("harvel::linkparts");
    auto clock = std::make_shared<test::ManualClock>();
    auto app = lookups_off_app(clock);
    // The part with index 2 comes first, so its referer and cookies hold for the whole batch.
    auto first = part("page", 2, 3, {"https://a.example/c.zip"});
    first.referer = "https://a.example/list";
    first.cookies = "k=v";
    app->apply_request(std::move(first));
    app->apply_request(part("page", 0, 3, {"https://a.example/a.zip", "https://b.example/a.zip"}));
    // Two of three parts are in; the grabber opens with the last one and not before.
    EXPECT_FALSE(app->grabber);
    app->apply_request(part("page", 1, 3, {"https://a.example/b.zip"}));
    ASSERT_TRUE(app->grabber);
    EXPECT_EQ(grabbed(*app), (std::vector<std::string>{"https://a.example/a.zip", "https://b.example/a.zip",
                                                       "https://a.example/b.zip", "https://a.example/c.zip"}));
    // The cookies go to links on the referer's host, a.example. The link on b.example, second in
    // the list, gets none.
    EXPECT_EQ(app->grabber->entry(0).cookies, "k=v");
    EXPECT_EQ(app->grabber->entry(1).cookies, std::nullopt) << "another host gets no cookies";
    EXPECT_EQ(app->grabber->source, "Links from the browser");
    EXPECT_TRUE(log.has("a page's 4 links came in 3 parts"));

    app->apply_request(part("late", 0, 2, {"https://a.example/late.zip"}));
    clock->advance(60s);
    // The clock alone drops nothing here: the late batch, now 60 s old, is found expired when this
    // next part comes in.
    app->apply_request(part("other", 0, 2, {"https://a.example/other.zip"}));
    EXPECT_TRUE(log.has("a page's links dropped, 1 of 2 parts came"));
    // Neither the expired batch nor the waiting one has put a link into the open grabber.
    EXPECT_EQ(app->grabber->links().size(), 4u);
}

TEST_F(grabber_app, PartsThroughTheChannelJoinExpireAndMakeRoom) {
    test::LogLines log("harvel::linkparts");
    auto clock = std::make_shared<test::ManualClock>();
    auto app = lookups_off_app(clock);
    test::LoopbackChannel channel(*request_sender, folder.path());
    const ipc::Client client(channel.endpoint_file());
    // The channel answers a request without a reply at once; the frames
    // then take it from the queue.
    const auto send = [&](ipc::IpcRequest request) {
        // exchange blocks until it is answered, so it runs on a thread of its own while this one
        // keeps the App's frames going. A failed send becomes a text that the check below then
        // shows.
        auto asked = std::async(std::launch::async, [&client, request] {
            auto answer = client.exchange(request, ipc::answer_wait);
            return answer ? *answer : "(send failed)";
        });
        while (asked.wait_for(5ms) != std::future_status::ready) app->run_command();
        EXPECT_EQ(asked.get(), "ok");
    };
    // The ok from send does not mean that a frame has applied the part, so tests wait here for its
    // effect. The condition is asked once more at the end, which gives false after 30 s without
    // it.
    const auto frames_until = [&](const std::function<bool()>& done) {
        const auto give_up = std::chrono::steady_clock::now() + 30s;
        while (!done() && std::chrono::steady_clock::now() < give_up) {
            app->run_command();
            std::this_thread::sleep_for(5ms);
        }
        return done();
    };
    // count is captured by value because the returned condition runs after pending has returned;
    // app is captured by reference.
    const auto pending = [&](std::size_t count) { return [&, count] { return app->pending_links.size() == count; }; };
    send(part("three", 2, 3, {"https://a.example/3"}));
    send(part("three", 0, 3, {"https://a.example/1"}));
    // Two parts of one batch make a single pending entry.
    ASSERT_TRUE(frames_until(pending(1)));
    send(part("three", 1, 3, {"https://a.example/2"}));
    ASSERT_TRUE(frames_until([&] { return app->grabber.has_value(); }));
    EXPECT_EQ(grabbed(*app),
              (std::vector<std::string>{"https://a.example/1", "https://a.example/2", "https://a.example/3"}));
    EXPECT_TRUE(app->pending_links.empty());

    send(part("twice", 1, 2, {"https://b.example/old"}));
    send(part("twice", 1, 2, {"https://b.example/new"}));
    send(part("twice", 0, 2, {"https://b.example/0"}));
    // The grabber is already open, so the second batch adds its two links to the three there.
    ASSERT_TRUE(frames_until([&] { return app->grabber->links().size() == 5; }));
    EXPECT_EQ(grabbed(*app).back(), "https://b.example/new");

    send(part("late", 0, 2, {"https://c.example/late"}));
    // The part must be in the pending list before the clock moves, or it would be stamped with the
    // later time and not expire.
    ASSERT_TRUE(frames_until(pending(1)));
    clock->advance(60s);
    // Five unfinished pages with room for four. The late batch has expired by now, so it does not
    // count against them and page-1 is the one pushed out.
    for (int page = 1; page <= 5; ++page) send(part("page-" + std::to_string(page), 0, 3, {"https://d.example/x"}));
    ASSERT_TRUE(frames_until([&] {
        return log.has("a page's links dropped, 1 of 3 parts in (more pages' links came meanwhile)");
    }));
    // The two log lines tell the reasons apart: this one is for the batch that ran out of time,
    // the next for the page that made room.
    EXPECT_EQ(log.count("a page's links dropped, 1 of 2 parts came"), 1u);
    EXPECT_EQ(log.count("a page's links dropped, 1 of 3 parts in (more pages' links came meanwhile)"), 1u);
    EXPECT_EQ(app->pending_links.size(), 4u);
    EXPECT_EQ(app->pending_links.front().batch, "page-2");
}

TEST_F(grabber_app, ListedLinksAndTheShowWord) {
    auto app = lookups_off_app();
    // The row has the same address as the first link of the request below.
    add_row(*app, "/file.bin");
    ipc::IpcRequest request;
    request.links = {server->url("/file.bin"), server->url("/new.bin")};
    app->apply_request(std::move(request));
    ASSERT_TRUE(app->grabber);
    EXPECT_EQ(app->grabber->packages[app->grabber->links()[0].package].name, "Already in the list");
    EXPECT_FALSE(app->grabber->links()[0].checked);
    EXPECT_TRUE(app->grabber->links()[1].checked);

    app->close_grabber(App::GrabberEnd::Cancel);
    EXPECT_FALSE(app->grabber);
    // Cancel adds nothing: the one row is the one from before.
    EXPECT_EQ(app->items.size(), 1u);
    // The command opens a grabber without links, ready for a paste.
    app->execute_command(command_of(CommandKind::LinkGrabber), command_targets({}, false, 0));
    ASSERT_TRUE(app->grabber);
    EXPECT_TRUE(app->grabber->links().empty());
}

// Rows made from two packages of a grabber, with the list's package
// numbers before them.
TEST_F(grabber_app, TheChoiceBecomesGroupedRowsOfTheFirstQueueAndStartsThem) {
    auto app = lookups_off_app();
    model::Item& old = add_row(*app, "/old.bin");
    // Package 5 is the highest number in the list, so the new packages get 6 and 7.
    old.package = model::PackageTag{5, "old", false, false};

    // The two volumes of one archive share a package named set. The guide and the magnet have no
    // name in common but come from the same page, so they form the second package.
    const GrabberEntry volume1 = entry(server->url("/set.part1.rar"));
    const GrabberEntry volume2 = entry(server->url("/set.part2.rar"));
    const GrabberEntry doc = entry(server->url("/docs/guide.pdf"), server->url("/docs/"));
    const GrabberEntry magnet =
        entry("magnet:?xt=urn:btih:3333333333333333333333333333333333333333&dn=film", server->url("/docs/"));
    app->grab_links(std::vector{volume1, volume2, doc, magnet}, "Test");
    ASSERT_EQ(app->grabber->packages.size(), 2u);
    app->grabber->packages[0].folder = (folder.path() / "sets").string();
    // Marks the folder as chosen. The second package has none, and its PDF goes to the category's
    // folder instead.
    app->grabber->packages[0].folder_set = true;
    app->grabber->packages[0].password = "pw";
    // Gives the second volume a size as a look-up would. Its row then has name_from_url false,
    // while the first volume, without a size, keeps it true.
    app->grabber->edited_links()[1].size = 42;
    // Ends the grabber and makes the rows in package order behind the old one, so items 1 to 4 are
    // both volumes, the guide and the magnet.
    app->close_grabber(App::GrabberEnd::Start);

    EXPECT_FALSE(app->grabber);
    ASSERT_EQ(app->items.size(), 5u) << "the magnet is a row at once";
    const model::Item& a = app->items[1];
    const model::Item& b = app->items[2];
    const model::Item& c = app->items[3];
    const model::Item& magnet_row = app->items[4];
    EXPECT_EQ(a.package->id, 6u);
    EXPECT_EQ(a.package->name, "set");
    EXPECT_TRUE(a.package->extract);
    EXPECT_EQ(c.package->id, 7u);
    EXPECT_EQ(a.dest.parent_path(), folder.path() / "sets");
    EXPECT_EQ(c.dest.parent_path().filename(), "Documents") << "no folder of its own: the category's";
    EXPECT_TRUE(a.name_from_url);
    EXPECT_FALSE(b.name_from_url) << "its size was looked up";
    EXPECT_EQ(b.size, 42u);
    // The group number is the id of the choice's first row, and it spans both packages.
    EXPECT_EQ(a.group, a.id);
    EXPECT_EQ(c.group, a.id);
    EXPECT_TRUE(test::log_has(a, "Added by Link grabber"));
    // The three downloads join the first queue in list order; the magnet's row is not among them.
    EXPECT_EQ(app->queues.front().items, (std::vector<std::uint64_t>{a.id, b.id, c.id}));
    EXPECT_FALSE(app->queues.front().running) << "Start starts the grabber's rows, not the queue";
    EXPECT_TRUE(app->is_running(a.id));
    EXPECT_TRUE(app->is_running(c.id));
    EXPECT_FALSE(app->is_running(app->items[0].id)) << "the list's older row stays as it was";
    ASSERT_TRUE(magnet_row.torrent);
    EXPECT_EQ(magnet_row.torrent->hash, "3333333333333333333333333333333333333333");
    ASSERT_TRUE(magnet_row.package);
    EXPECT_EQ(magnet_row.package->id, 7u);
    EXPECT_EQ(magnet_row.group, a.id);
    EXPECT_TRUE(test::pending_torrents(*app).empty());
    // Kept apart from the row, under the package number 6.
    EXPECT_EQ(app->package_passwords.at(6), "pw");

    app->save_list_now();
    // The save is written in the background, so the file is read after the saver has gone idle.
    ASSERT_TRUE(app->list_saver()->wait_idle(std::chrono::steady_clock::now() + 10s));
    std::ifstream in(folder.path() / "downloads.json");
    const std::string saved((std::istreambuf_iterator<char>(in)), {});
    // The quotes are part of the search, so it looks for pw as a whole JSON string and not for the
    // letters inside another word.
    EXPECT_EQ(saved.find("\"pw\""), std::string::npos) << "the password stays in memory";
}

TEST_F(grabber_app, APastedLinkTheListHoldsIsMarkedAndLeftUnticked) {
    // The mark must not depend on the online check, so both settings get an App and a grabber of
    // their own.
    for (const bool check : {true, false}) {
        SCOPED_TRACE(check ? "the online check on" : "the online check off");
        auto app = lookups_off_app();
        app->settings.grabber_check = check;
        const std::string listed = server->url("/listed.zip");
        add_row(*app, "/listed.zip");
        app->execute_command(command_of(CommandKind::LinkGrabber), command_targets({}, false, 0));
        ASSERT_TRUE(app->grabber);
        app->grabber->paste(listed + "\n" + server->url("/new.zip"));
        ASSERT_EQ(app->grabber->links().size(), 2u);
        // One frame is enough: the mark on the listed link comes from the list and needs no
        // server's answer. With the check on, the new link is at Checking after it.
        app->grabber_lookups();
        const auto& old = app->grabber->links()[0];
        EXPECT_TRUE(old.in_list);
        EXPECT_FALSE(old.checked);
        EXPECT_EQ(model::grabber::link_check_text(old), "Already in the list");
        EXPECT_TRUE(app->grabber->links()[1].checked);
        EXPECT_FALSE(app->grabber->links()[1].in_list);
        EXPECT_EQ(app->grabber->links()[1].check.kind,
                  check ? model::grabber::LinkCheckKind::Checking : model::grabber::LinkCheckKind::NotLookedUp)
            << "the new one is looked up only with the check on";
    }
}

TEST_F(grabber_app, OneLinkIsNoGroupAndQueueDoesNotStart) {
    auto app = lookups_off_app();
    app->grab_links(std::vector{entry(server->url("/one.zip"))}, "Test");
    app->close_grabber(App::GrabberEnd::Queue);
    ASSERT_EQ(app->items.size(), 1u);
    // A group takes at least two links; a single one leaves the field empty.
    EXPECT_EQ(app->items[0].group, std::nullopt);
    // The list held no packages before, so numbering starts at 1.
    EXPECT_EQ(app->items[0].package->id, 1u);
    EXPECT_FALSE(app->queues.front().running);
    EXPECT_EQ(app->queues.front().items.size(), 1u);
}

// A server whose answers wait at a gate, so that the look-ups in flight
// can be counted per host.
class GatedServer {
public:
    GatedServer() {
        harvel::testing::ServerOptions options;
        // More threads than the eight look-ups expected, so the peak measured is the grabber's
        // limit and not the server's.
        options.threads = 16;
        server = std::move(*harvel::testing::HttpServer::start(options));
        server->set_request_hook([this](const harvel::testing::RequestContext& context, harvel::testing::RouteOptions&) {
            // The Host header keeps the two names of this one server apart, so localhost and the
            // loopback address are counted as separate hosts.
            const std::string host(context.head.header("Host").value_or(""));
            std::unique_lock lock(mutex_);
            // Counted under the mutex, with both peaks updated before the wait, so a request held
            // at the gate is already in the numbers.
            const std::size_t now = ++in_flight_[host];
            peak_[host] = std::max(peak_[host], now);
            total_peak_ = std::max(total_peak_, total());
            changed_.notify_all();
            // The wait gives up the mutex, which lets further requests in to be counted while this
            // one is held.
            changed_.wait(lock, [&] { return open_; });
            --in_flight_[host];
        });
    }
    // Opens the gate first, or handlers still waiting at it would never finish when the server is
    // taken down.
    ~GatedServer() { open(); }
    // The gate stays open from here on, so later requests pass without waiting.
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool wait_for_in_flight(std::size_t count) {
        std::unique_lock lock(mutex_);
        // Returns as soon as count is reached, or false after 30 s. More than count passes as
        // well, so the exact limit is checked through the peaks.
        return changed_.wait_for(lock, 30s, [&] { return total() >= count; });
    }
    std::map<std::string, std::size_t> peaks() const {
        std::lock_guard lock(mutex_);
        return peak_;
    }
    std::size_t total_peak() const {
        std::lock_guard lock(mutex_);
        return total_peak_;
    }
    std::unique_ptr<harvel::testing::HttpServer> server;

private:
    // Call with mutex_ held, as it walks in_flight_ while handlers change it.
    std::size_t total() const {
        std::size_t sum = 0;
        for (const auto& [host, count] : in_flight_) sum += count;
        return sum;
    }
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::size_t> in_flight_;
    std::map<std::string, std::size_t> peak_;
    std::size_t total_peak_ = 0;
    bool open_ = false;
};

// Frames of the grabber's own work until no link is checking any more.
void frames_until_checked(App& app) {
    // Running out of time is not reported here; the caller's checks on the links then fail.
    const auto give_up = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < give_up) {
        app.grabber_lookups();
        // Done when no link is still checking and no job is left, so answers that have arrived are
        // taken in before this returns.
        if (!app.grabber->frame_update() && app.grabber->probe_jobs().empty()) return;
        std::this_thread::sleep_for(10ms);
    }
}

TEST_F(grabber_app, LookUpsRunFourPerHostAndEightInAll) {
    GatedServer gated;
    std::vector<GrabberEntry> offered;
    // Twenty links on one host name and six on the other, both more than four, so each host meets
    // its own limit and together they meet the eight.
    for (int i = 0; i < 20; ++i) {
        const std::string path = "/f" + std::to_string(i) + ".bin";
        gated.server->put(path, harvel::testing::Body::bytes("data"));
        offered.push_back(entry(gated.server->url(path)));
    }
    for (int i = 0; i < 6; ++i) {
        const std::string path = "/g" + std::to_string(i) + ".bin";
        gated.server->put(path, harvel::testing::Body::bytes("data"));
        offered.push_back(entry("http://localhost:" + std::to_string(gated.server->port()) + path));
    }
    auto app = lookups_off_app();
    app->settings.grabber_check = true;
    app->grab_links(offered, "Pasted");
    app->grabber_lookups();
    ASSERT_TRUE(gated.wait_for_in_flight(8));
    // A further frame while all eight are held must start nothing more; the peaks read below would
    // show it.
    app->grabber_lookups();
    gated.open();
    frames_until_checked(*app);
    // Exactly four for each of the two names: a lower peak would mean that room went unused.
    for (const auto& [host, peak] : gated.peaks()) EXPECT_EQ(peak, 4u) << host;
    EXPECT_EQ(gated.total_peak(), 8u);
    for (const auto& link : app->grabber->links()) EXPECT_EQ(model::grabber::link_check_text(link), "Online");
    // 20 + 6 = 26, so each link was asked for once and those that had to wait were not dropped.
    EXPECT_EQ(gated.server->requests().size(), 26u);
}

TEST_F(grabber_app, ServerAnswersBecomeStatusesAndPagesAreRead) {
    harvel::testing::RouteOptions named;
    named.content_disposition = "attachment; filename=\"Report 2024.pdf\"";
    server->set_route("/named", named);
    server->put("/named", harvel::testing::Body::bytes(std::string(1234, 'x')));
    std::string page = "<html><body>";
    // Fifteen rounds with one link on each of two host names make the 30 links awaited below.
    for (int i = 0; i < 15; ++i) {
        page += "<a href=\"/p" + std::to_string(i) + ".zip\">a</a>";
        page += "<a href=\"http://localhost:" + std::to_string(server->port()) + "/q" + std::to_string(i) +
                ".zip\">b</a>";
    }
    page += "</body></html>";
    harvel::testing::RouteOptions html;
    html.content_type = "text/html";
    server->set_route("/page", html);
    server->put("/page", harvel::testing::Body::bytes(page));
    harvel::testing::RouteOptions moved;
    moved.redirect.emplace();
    // The link is followed to /named and takes its file name and size of 1234 from there.
    moved.redirect->target = "/named";
    server->set_route("/moved", moved);

    auto app = lookups_off_app();
    app->settings.grabber_check = true;
    std::vector<GrabberEntry> offered;
    // The status in the query is what the server answers with. The link's name still comes from
    // the path, so these six stay file.bin.
    for (const std::string target : {"/file.bin?status=401", "/file.bin?status=403", "/file.bin?status=404",
                                     "/file.bin?status=410", "/file.bin?status=429", "/file.bin?status=503",
                                     "/named", "/moved", "/page"})
        offered.push_back(entry(server->url(target)));
    app->grab_links(offered, "Pasted");
    frames_until_checked(*app);
    std::vector<std::string> statuses;
    // Stops at the offered links, because the page's own may already stand behind them.
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const auto& link = app->grabber->links()[i];
        statuses.push_back(model::grabber::link_check_text(link) + " " + link.name +
                           (link.size ? " " + std::to_string(*link.size) : ""));
    }
    EXPECT_EQ(statuses, (std::vector<std::string>{
                            "Needs a login file.bin", "Refused (403) file.bin", "Offline (404) file.bin",
                            "Offline (410) file.bin", "Busy, try later file.bin", "Busy, try later file.bin",
                            "Online Report 2024.pdf 1234", "Online Report 2024.pdf 1234",
                            "Online page " + std::to_string(page.size())}));

    // The page's 30 links come in once the read delivered.
    const auto give_up = std::chrono::steady_clock::now() + 60s;
    // 9 offered links and 30 from the page make 39. The read runs on after the look-up has said
    // Online, so frames go on until its links are there.
    while (app->grabber->links().size() < offered.size() + 30 && std::chrono::steady_clock::now() < give_up) {
        app->grabber_lookups();
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(app->grabber->links().size(), offered.size() + 30);
    // Index 8 is the page itself. It is unticked, since the links read from it are what is wanted.
    EXPECT_FALSE(app->grabber->links()[8].checked);
    // The first link behind the offered ones remembers the page it was read from, which also puts
    // the page's links into a package of their own.
    EXPECT_EQ(app->grabber->entry(offered.size()).page, server->url("/page"));
    EXPECT_EQ(app->grabber->packages.size(), 2u) << "the pasted links, then the page's";
}

TEST_F(grabber_app, NothingIsAskedWithLookUpsOff) {
    auto app = lookups_off_app();
    app->grab_links(std::vector{entry(server->url("/file.bin"))}, "Pasted");
    // Several frames, so a look-up put off by one frame would show as well.
    for (int frame = 0; frame < 3; ++frame) app->grabber_lookups();
    EXPECT_TRUE(server->requests().empty());
    EXPECT_EQ(model::grabber::link_check_text(app->grabber->links()[0]), "");
}

}  // namespace
}  // namespace harvel::app
