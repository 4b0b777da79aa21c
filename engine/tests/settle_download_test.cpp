// The stage after the first connection, against the loopback server: what
// the first answer says (size, ranges, connections, checksum, validators,
// what later requests send), the file's name, and the destination made real
// (folder, disk check, claim, part file at its size).

#include "engine/tasks/settle_download.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <future>

#include "engine/naming/destination_claim.h"
#include "engine/request/download_context.h"
#include "engine/state/sidecar_paths.h"
#include "engine/tests/rig/disk.h"
#include "engine/tests/rig/request_step.h"
#include "testing/generated_body.h"

namespace harvel::engine {
namespace {

using harvel::testing::Body;
using harvel::testing::DigestAlgo;
using harvel::testing::digest_of;
using harvel::testing::generated_bytes;
using namespace std::chrono_literals;

// The same seed and length regenerate the served bytes, so tests can compare bodies and digests
// without keeping a copy.
constexpr std::uint64_t seed = 5;
constexpr std::uint64_t file_size = 100'000;

using Settled = std::expected<SettledDownload, DownloadError>;

// The stage only asks whether a browser-like client is there; this stands
// for one without building it.
std::shared_ptr<BrowserClient> some_browser_client() {
    // Uses the aliasing constructor: the shared pointer owns an int but points to it as a
    // BrowserClient. It is good only for a comparison with null and for being passed along.
    // Calling anything through it would be undefined behaviour.
    auto owner = std::make_shared<int>(0);
    return std::shared_ptr<BrowserClient>(owner, reinterpret_cast<BrowserClient*>(owner.get()));
}

// Collects the body until a read succeeds with no chunk in it, which marks the end. An error, a
// cancel included, is returned and drops the bytes gathered so far. The body is held by reference
// and must outlive the coroutine.
asio::awaitable<std::expected<std::string, DownloadError>> read_to_end(ResponseBody& body,
                                                                        CancellationToken cancel) {
    std::string bytes;
    for (;;) {
        auto reading = next_chunk_or_cancel(body, cancel);
        BodyRead chunk = co_await std::move(reading);
        if (!chunk) co_return std::unexpected(chunk.error());
        if (!*chunk) co_return bytes;
        bytes.append((*chunk)->begin(), (*chunk)->end());
    }
}

// co_spawn wants a result it can default-construct.
asio::awaitable<std::optional<Settled>> settle_boxed(FirstAnswer answer, DownloadRequest request,
                                                     DownloadOptions options,
                                                     std::shared_ptr<DownloadShared> shared,
                                                     CancellationToken cancel, DiskQuery disk) {
    auto settling = settle_download(std::move(answer), std::move(request), std::move(options),
                                    std::move(shared), std::move(cancel), std::move(disk));
    Settled settled = co_await std::move(settling);
    co_return std::optional<Settled>(std::move(settled));
}

// The test framework builds a new fixture for each test, so server, folder, client and shared
// state start fresh. The cases of one table, however, run against the same ones.
class SettleDownload : public ::testing::Test {
protected:
    SettleDownload() { server->put("/file.bin", Body::generated(seed, file_size)); }
    // Ends the runtime before the client, so that nothing still held by the runtime is left with a
    // destroyed client. Left to themselves the members would go in the reverse of their
    // declaration, which is the client first.
    ~SettleDownload() override {
        test::settle_transfer_thread();
        runtime.reset();
        client.reset();
        test::settle_transfer_thread();
    }

    std::string url(const std::string& target) const { return server->url(target); }

    // Sends a real GET to the loopback server and packs the response as the stage receives it. The
    // headers are copied into the request and then moved into the answer, where the stage finds
    // what was asked. It throws on failure because the ASSERT macros cannot be used in a function
    // that returns a value.
    FirstAnswer first_answer(const std::string& target, HeaderMap headers = {}) {
        Request request = test::get(url(target));
        request.headers = headers;
        PlainClient plain(*client, std::make_shared<ServerInfo>());
        auto response = runtime->run(plain.send(std::move(request), cancel));
        if (!response) throw std::runtime_error("no answer: " + test::describe(response.error()));
        // The elapsed time is a fixed 7ms and not a measured one, so that results derived from it
        // do not depend on the speed of the machine.
        FirstAnswer answer{std::move(*response), std::move(headers), 7ms, plain, nullptr,
                           std::nullopt, std::make_shared<GetSet>(), false};
        return answer;
    }

    // Runs the stage to its end and unpacks the boxed result. An empty DiskQuery is passed on when
    // the test does not replace the disk's answer.
    Settled settle(FirstAnswer answer, Destination where,
                   DownloadOptions options = DownloadOptions::defaults(), DiskQuery disk = {}) {
        // Must come before the answer is moved away below, since the request takes the first
        // visited address from it.
        DownloadRequest request{answer.response.visited.front(), std::move(where), {}};
        auto settled = runtime->run(settle_boxed(std::move(answer), std::move(request),
                                                 std::move(options), shared, cancel,
                                                 std::move(disk)));
        return std::move(*settled);
    }

    Settled settle_in(const std::string& target, const std::filesystem::path& into,
                      HeaderMap headers = {}) {
        return settle(first_answer(target, std::move(headers)), {Destination::Folder{into}});
    }

    // Reads the body through to its end, so it can be called once for each settled download.
    std::string body_of(SettledDownload& settled) {
        auto read = runtime->run(read_to_end(*settled.body, cancel));
        if (!read) throw std::runtime_error(read.error().text());
        return *read;
    }

    // Returns a copy made under the lock, so a test can look at it while other threads go on
    // writing progress.
    DownloadProgress progress() {
        std::lock_guard lock(shared->progress_mutex);
        return shared->progress;
    }

    harvel::testing::TempFolder folder;
    std::unique_ptr<harvel::testing::HttpServer> server = test::start_server();
    std::optional<test::Runtime> runtime{std::in_place};
    std::optional<HttpClient> client{test::step_client()};
    // One shared state serves all the cases of a test, so its log grows from case to case and its
    // progress shows the latest one.
    std::shared_ptr<DownloadShared> shared =
        std::make_shared<DownloadShared>(*Url::parse("http://127.0.0.1/"));
    CancellationToken cancel;
};

TEST_F(SettleDownload, TheFirstAnswerGivesSizeAndRangeSupport) {
    // A set error means the stage must fail with exactly that text, and the other expectations of
    // the case are then not looked at. An empty size means that the answer does not tell it.
    struct Case {
        std::string name;
        std::string target;
        std::optional<std::string> range;
        std::optional<std::uint64_t> size;
        bool proven = false;
        bool announced = false;
        std::optional<std::string> error{};
    };
    // A 206 from byte 0 proves ranges even when its total is a star, which leaves only the size
    // unknown. A 206 from byte 100 is refused, since its body lacks the first 100 bytes.
    // Accept-Ranges is read token by token: in " none , Bytes " the second token, trimmed and
    // compared without regard to capitals, is enough, while bytesx is another word.
    const Case cases[] = {
        {"200 with its length", "/file.bin", {}, file_size, false, true},
        {"200 without a length", "/file.bin?framing=chunked", {}, {}, false, true},
        {"206 from 0 with its total", "/file.bin", "bytes=0-", file_size, true, true},
        {"206 from 0 without a total",
         "/file.bin?status=206&header=Content-Range:bytes%200-19/*", {}, {}, true, true},
        {"206 from 100", "/file.bin", "bytes=100-", {}, false, false,
         "server sent an unexpected range: probe started at 100"},
        {"206 with an unreadable range", "/file.bin?status=206&header=Content-Range:bytes%20x",
         {}, {}, false, false, "server sent an unexpected range: bytes x"},
        {"Accept-Ranges tokens with blanks and capitals",
         "/file.bin?ranges=0&header=Accept-Ranges:%20none%20,%20Bytes%20", {}, file_size, false,
         true},
        {"bytesx is not bytes", "/file.bin?ranges=0&header=Accept-Ranges:bytesx", {}, file_size,
         false, false},
        {"no Accept-Ranges", "/file.bin?ranges=0", {}, file_size, false, false},
        {"any other status", "/file.bin?status=404", {}, {}, false, false,
         "server answered 404 Not Found"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderMap headers;
        if (c.range) headers["Range"] = *c.range;
        // A folder of its own for each case keeps the expected name at file.bin, whatever an
        // earlier case left behind.
        const auto into = folder.path() / std::to_string(index++);
        Settled settled = settle_in(c.target, into, headers);
        if (c.error) {
            ASSERT_FALSE(settled.has_value());
            EXPECT_EQ(settled.error().text(), *c.error);
            EXPECT_FALSE(std::filesystem::exists(into));  // nothing was made
            continue;
        }
        ASSERT_TRUE(settled.has_value()) << settled.error().text();
        const AnswerFacts& facts = settled->facts;
        EXPECT_EQ(facts.size, c.size);
        EXPECT_EQ(facts.ranges_proven, c.proven);
        EXPECT_EQ(facts.ranges_announced, c.announced);
        // The range belonged to the first request alone. Later requests that repeated it would ask
        // for the wrong bytes.
        EXPECT_FALSE(facts.later_headers.contains("Range"));

        const auto& where = settled->destination;
        EXPECT_EQ(where.destination, into / "file.bin");
        EXPECT_EQ(where.part, part_path(into / "file.bin"));
        // With an unknown size the part file is made all the same, but empty.
        EXPECT_EQ(std::filesystem::file_size(where.part), c.size.value_or(0));
        EXPECT_TRUE(is_destination_claimed(where.destination));
        const DownloadProgress now = progress();
        EXPECT_EQ(now.status, DownloadStatus::Downloading);
        EXPECT_EQ(now.path, where.destination);
        EXPECT_EQ(now.size, c.size);
        // Gives 1 when a 206 has proven ranges, 2 when they are unproven but the size is known,
        // and 0 otherwise. The chunked 200 announces ranges yet gives 0, because it has no size,
        // and the answer without Accept-Ranges gives 2, because it has one.
        EXPECT_EQ(now.resumable, c.proven ? 1 : c.size ? 2 : 0);
    }
}

TEST_F(SettleDownload, ConnectionsAndTakeOverTime) {
    struct Case {
        std::string name;
        std::chrono::nanoseconds elapsed;
        bool browser_like;
        std::optional<std::uint32_t> learned;
        std::uint32_t connections;
        std::chrono::nanoseconds take_over;
    };
    // The take-over time is twice the first request's time but at least 20ms: 7ms gives 14ms and
    // is raised to 20ms, while 15ms gives 30ms. The count starts at 8. A learned 3 lowers it, a
    // learned 12 does not raise it, 0 is passed over, and a browser-like client brings it down to
    // 1.
    const Case cases[] = {
        {"a fast first request", 7ms, false, {}, 8, 20ms},
        {"twice the first request", 15ms, false, {}, 8, 30ms},
        {"the browser-like client", 1ms, true, {}, 1, 20ms},
        {"a learned limit of 0 is no limit", 1ms, false, 0u, 8, 20ms},
        {"a learned limit lowers the count", 1ms, false, 3u, 3, 20ms},
        {"a learned limit above the count", 1ms, false, 12u, 8, 20ms},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirstAnswer answer = first_answer("/file.bin");
        // Replaces the fixed time set by the helper.
        answer.elapsed = c.elapsed;
        if (c.browser_like) answer.browser_client = some_browser_client();
        // The hint carries the address that finally answered, along with the learned limit.
        if (c.learned) answer.hint = FirstRequestHint{answer.response.head.url, {}, {}, c.learned};
        const bool browser_like = c.browser_like;
        Settled settled = settle(std::move(answer),
                                 {Destination::Folder{folder.path() / std::to_string(index++)}});
        ASSERT_TRUE(settled.has_value()) << settled.error().text();
        EXPECT_EQ(settled->facts.connections, c.connections);
        EXPECT_EQ(settled->facts.take_over_after, c.take_over);
        EXPECT_EQ(settled->browser_client != nullptr, browser_like);
    }
}

TEST_F(SettleDownload, TheLogSaysWhereItConnected) {
    server->put("/small.bin", Body::bytes("hello"));
    struct Case {
        std::string target;
        std::string line;
    };
    // After a redirect the line names the final address and says so. The 100,000 bytes of that
    // file are divided by 1024 and shown as 97.66 KB. The query is part of the address that is
    // logged.
    const Case cases[] = {
        {"/small.bin", "Connected to " + url("/small.bin") + ": 200 OK, size 5 bytes"},
        {"/small.bin?redirect=1&redirect_to=/file.bin",
         "Connected to " + url("/file.bin") + " (redirected): 200 OK, size 97.66 KB"},
        {"/small.bin?framing=chunked",
         "Connected to " + url("/small.bin?framing=chunked") + ": 200 OK, size unknown"},
    };
    int index = 0;
    for (const Case& c : cases) {
        Settled settled = settle_in(c.target, folder.path() / std::to_string(index++));
        ASSERT_TRUE(settled.has_value()) << settled.error().text();
        // Earlier cases wrote to the same log, so only its last line belongs to this one.
        EXPECT_EQ(progress().log.back().text, c.line);
    }
}

TEST_F(SettleDownload, TheNameComesFromTheAnswerOrItsFirstBytes) {
    // The length of 24 is given because the text holds zero bytes, at which a plain C string would
    // end. The literal is split after \x18 because the f of ftyp is a hexadecimal digit and would
    // be read as part of the escape.
    const std::string mp4 = std::string("\0\0\0\x18" "ftypmp42\0\0\0\0mp42isom", 24) +
                            std::string(200, '\x01');
    server->put("/watch.php", Body::bytes(mp4));
    server->put("/get.php", Body::bytes("%PDF-1.4 a document"));
    struct Case {
        std::string target;
        std::string name;
        std::string body;
    };
    // A name in Content-Disposition replaces the one from the address. With a type that says
    // nothing, the first bytes turn watch.php into watch.mp4. When neither gives anything better,
    // the name in the address stays.
    const Case cases[] = {
        {"/get.php?content_disposition=attachment;%20filename=%22report.pdf%22", "report.pdf",
         "%PDF-1.4 a document"},
        {"/watch.php?content_type=application/octet-stream", "watch.mp4", mp4},
        {"/file.bin", "file.bin", generated_bytes(seed, 0, file_size)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Settled settled = settle_in(c.target, folder.path());
        ASSERT_TRUE(settled.has_value()) << settled.error().text();
        EXPECT_EQ(settled->destination.destination, folder.path() / c.name);
        // Whatever was read to tell the type or look for a page is still
        // the start of the body.
        EXPECT_TRUE(body_of(*settled) == c.body);
    }
}

TEST_F(SettleDownload, APageWhereAFileBelongsIsRefused) {
    const std::string page = "<!DOCTYPE html><html><body>please wait</body></html>";
    server->put("/file.zip", Body::bytes(page));
    // The address promises an archive, but the body starts as HTML.
    Settled refused = settle_in("/file.zip", folder.path() / "zip");
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().is<DownloadError::WebPage>());
    // The refusal comes before the destination is made real, so not even the folder exists.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "zip"));

    // The same bytes as a page the user asked for are the file.
    server->put("/notes.html", Body::bytes(page));
    const auto path = folder.path() / "notes.html";
    // Here the name and the announced type both say HTML, so a page is what was wanted. The check
    // for pages is then off and the page flag is on.
    Settled kept = settle(first_answer("/notes.html?content_type=text/html"),
                          {Destination::ExactFile{path}});
    ASSERT_TRUE(kept.has_value()) << kept.error().text();
    EXPECT_FALSE(kept->web_page_check);
    EXPECT_TRUE(kept->page_flag);
    EXPECT_EQ(body_of(*kept), page);

    server->put("/data.zip", Body::bytes("PK\x03\x04 an archive"));
    // Uses the folder name that the refused download left unmade. For a file that is no page the
    // two flags are the other way round: the check stays on for what follows.
    Settled binary = settle_in("/data.zip", folder.path() / "zip");
    ASSERT_TRUE(binary.has_value()) << binary.error().text();
    EXPECT_TRUE(binary->web_page_check);
    EXPECT_FALSE(binary->page_flag);
}

TEST_F(SettleDownload, TheExpectedChecksum) {
    const std::vector<std::uint8_t> sha256 =
        digest_of(DigestAlgo::Sha256, generated_bytes(seed, 0, file_size));
    std::vector<std::uint8_t> wrong = sha256;
    // Flipping the bits of one byte gives a digest of the right length that is certain to differ.
    wrong[0] ^= 0xff;
    // Differs from the announced digests in algorithm as well as value, so the result shows
    // clearly which source won. It does not match the file either, which does no harm here because
    // this stage compares no bytes.
    const Hash chosen{HashAlgo::Md5, std::vector<std::uint8_t>(16, 7)};
    struct Case {
        std::string name;
        std::string target;
        std::optional<std::string> range;
        std::optional<Hash> option;
        std::optional<Hash> expected;
    };
    // Both header forms lead to the same Hash. The options' checksum takes precedence over an
    // announced one, and the same target asked for with bytes=0- must give none.
    const Case cases[] = {
        {"none announced", "/file.bin", {}, {}, {}},
        {"Repr-Digest", "/file.bin?repr_digest=sha-256", {}, {}, Hash{HashAlgo::Sha256, sha256}},
        {"Digest", "/file.bin?digest=sha-256", {}, {}, Hash{HashAlgo::Sha256, sha256}},
        // Taken as announced: verification then tells the file is wrong.
        {"a wrong digest", "/file.bin?digest=sha-256&wrong_digest=1", {}, {},
         Hash{HashAlgo::Sha256, wrong}},
        {"the options' checksum wins", "/file.bin?repr_digest=sha-256", {}, chosen, chosen},
        {"a 206 answer's digest is not the file's", "/file.bin?repr_digest=sha-256", "bytes=0-",
         {}, {}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderMap headers;
        if (c.range) headers["Range"] = *c.range;
        DownloadOptions options = DownloadOptions::defaults();
        options.checksum = c.option;
        Settled settled = settle(first_answer(c.target, headers),
                                 {Destination::Folder{folder.path() / std::to_string(index++)}},
                                 options);
        ASSERT_TRUE(settled.has_value()) << settled.error().text();
        EXPECT_EQ(settled->facts.checksum, c.expected);
    }
}

TEST_F(SettleDownload, WhatTheSidecarRecords) {
    DownloadOptions options = DownloadOptions::defaults();
    options.server_time = true;
    // The modification time is given in seconds since 1970 and comes back below as a date in the
    // header's form. The fixed Date lies 6,400 seconds after it.
    const std::string target =
        "/file.bin?etag=%22v1%22&last_modified=1700000000&content_type=application/x-thing"
        "&header=Date:Wed,%2015%20Nov%202023%2000:00:00%20GMT";
    Settled settled =
        settle(first_answer(target), {Destination::Folder{folder.path()}}, options);
    ASSERT_TRUE(settled.has_value()) << settled.error().text();
    const AnswerFacts& facts = settled->facts;
    // The quotes are part of the tag and are kept. The host is recorded beside it without the
    // port.
    EXPECT_EQ(facts.validators.etag, "\"v1\"");
    EXPECT_EQ(facts.validators.etag_host, "127.0.0.1");
    EXPECT_EQ(facts.validators.last_modified, "Tue, 14 Nov 2023 22:13:20 GMT");
    EXPECT_EQ(facts.server_time, std::chrono::system_clock::time_point(1700000000s));
    EXPECT_EQ(facts.content_type, "application/x-thing");

    // Without the option the file keeps its own time.
    Settled plain = settle_in(target, folder.path() / "plain");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->facts.server_time, std::nullopt);
}

TEST_F(SettleDownload, WhatLaterRequestsSend) {
    struct Case {
        std::string name;
        std::optional<std::string> range;
        bool turned_into_get;
        bool body_repeated;
        bool single;
    };
    // Repeating a body over several connections is held back until ranges are proven, so the first
    // case is limited to a single one and the 206 in the second lifts that. In the third, ranges
    // are just as unproven, but the request has become a GET with no body to repeat, so the limit
    // does not apply.
    const Case cases[] = {
        {"a body repeated before ranges are proven", {}, false, true, true},
        {"a body repeated after a 206", "bytes=0-", false, true, false},
        {"a redirect made the request a GET", {}, true, false, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Content-Type describes the body and must go when the body goes. X-Asked stands for a
        // header that has nothing to do with the body and must stay in each case.
        HeaderMap headers{{"Content-Type", "application/x-www-form-urlencoded"}, {"X-Asked", "1"}};
        if (c.range) headers["Range"] = *c.range;
        FirstAnswer answer = first_answer("/file.bin", headers);
        // Membership of the final address in this set is what tells the stage that a redirect
        // turned the request into a GET.
        if (c.turned_into_get) answer.get_set->insert(answer.response.head.url);
        DownloadOptions options = DownloadOptions::defaults();
        // The helper itself sent a plain GET. The body in the options is what the stage goes by
        // when it decides what to repeat.
        options.body = std::vector<std::uint8_t>{'a', '=', '1'};
        Settled settled = settle(std::move(answer),
                                 {Destination::Folder{folder.path() / std::to_string(index++)}},
                                 options);
        ASSERT_TRUE(settled.has_value()) << settled.error().text();
        const AnswerFacts& facts = settled->facts;
        EXPECT_EQ(facts.later_body.has_value(), c.body_repeated);
        EXPECT_EQ(facts.later_headers.contains("Content-Type"), c.body_repeated);
        EXPECT_EQ(facts.later_headers.at("X-Asked"), "1");
        EXPECT_FALSE(facts.later_headers.contains("Range"));
        EXPECT_EQ(facts.final_get, c.turned_into_get);
        EXPECT_EQ(facts.single, c.single);
    }
}

TEST_F(SettleDownload, TheDiskCheckRefusesBeforeAnyPartFileExists) {
    constexpr std::uint64_t MiB = 1024 * 1024;
    struct Case {
        std::string name;
        std::uint64_t total;
        DiskSpaceInfo volume;
        std::string error;
    };
    // The first file is 5,000,000,000 bytes, or 4.66 GB, above the 4 GB a file may have on vfat,
    // although 1 TB is free. The second needs 100 MB plus the 128 MB kept free, 228 MB in all, and
    // only 200 MB are there.
    const Case cases[] = {
        {"too big for FAT", 5'000'000'000, {"vfat", 1ull << 40},
         "4.66 GB is too big for this vfat drive (files up to 4 GB)"},
        {"not enough space", 100 * MiB, {"ext4", 200 * MiB},
         "not enough disk space: 100.00 MB needed plus 128.00 MB kept free, 200.00 MB free"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The total in Content-Range sets the size, so a huge file can be claimed without a server
        // that holds one.
        const std::string target =
            "/file.bin?status=206&header=Content-Range:bytes%200-19/" + std::to_string(c.total);
        DiskQuery disk;
        // Stands in for the real volume and gives the case's answer for whatever path is asked
        // about. The volume is captured by value, so the query does not depend on the loop
        // variable.
        disk.query = [volume = c.volume](const std::filesystem::path&) {
            return std::optional(volume);
        };
        const auto into = folder.path() / c.name;
        Settled settled = settle(first_answer(target), {Destination::Folder{into}},
                                 DownloadOptions::defaults(), disk);
        ASSERT_FALSE(settled.has_value());
        EXPECT_EQ(settled.error().text(), c.error);
        // The order shows here: the folder is made first, then the disk is checked, and only then
        // is the part file created.
        EXPECT_TRUE(std::filesystem::is_empty(into));  // the folder, but no part file
    }

    // A volume that gives no answer checks nothing.
    DiskQuery silent;
    silent.query = [](const std::filesystem::path&) { return std::optional<DiskSpaceInfo>(); };
    Settled settled = settle(first_answer("/file.bin"), {Destination::Folder{folder.path()}},
                             DownloadOptions::defaults(), silent);
    EXPECT_TRUE(settled.has_value());
}

TEST_F(SettleDownload, AStopDoesNotWaitForTheDiskQuery) {
    // The first promise tells the test that the query has begun, and the second holds the query
    // until the test lets it go.
    std::promise<void> asked;
    std::promise<void> answer;
    // Shared because the query is stored as a copyable function, and a plain future cannot be
    // copied into it.
    auto answered = answer.get_future().share();
    DiskQuery hung;
    hung.query = [&asked, answered](const std::filesystem::path&) {
        asked.set_value();
        answered.wait();
        // One free byte would be refused for lack of space, so a Cancelled error cannot have come
        // from this answer.
        return std::optional<DiskSpaceInfo>(DiskSpaceInfo{"ext4", 1});
    };
    const auto into = folder.path() / "stopped";
    DownloadRequest request{*Url::parse(url("/file.bin")), {Destination::Folder{into}}, {}};
    // Spawned and not run through the settle helper, which would block this thread until the stage
    // had finished and leave nobody to cancel it.
    auto settling = runtime->spawn(settle_boxed(first_answer("/file.bin"), std::move(request),
                                                DownloadOptions::defaults(), shared, cancel, hung));
    // Cancelling earlier could stop the stage before it reached the disk, and the test would then
    // prove nothing about the query.
    asked.get_future().wait();
    cancel.cancel();
    // The query is still blocked at this point. A stage that waited for it would hang here, so
    // returning at all is part of what is tested.
    const std::optional<Settled> settled = settling.get();
    // Lets the blocked query finish, since otherwise its thread would wait for ever.
    answer.set_value();
    ASSERT_FALSE(settled->has_value());
    EXPECT_TRUE(settled->error().is<DownloadError::Cancelled>());
    EXPECT_TRUE(std::filesystem::is_empty(into));
}

TEST_F(SettleDownload, ThePartFileIsMadeAtItsSizeWithoutTakingTheSpace) {
    constexpr std::uint64_t size = 64 * 1024 * 1024;
    std::vector<std::filesystem::path> hooked;
    // The hook writes to a local vector by reference, which holds because the stage runs to its
    // end inside the settle call below.
    auto hook = std::make_shared<const std::function<void(const std::filesystem::path&)>>(
        [&hooked](const std::filesystem::path& part) { hooked.push_back(part); });
    DownloadOptions options = DownloadOptions::defaults();
    options.part_file_hook = hook;
    const std::string target =
        "/file.bin?status=206&header=Content-Range:bytes%200-19/" + std::to_string(size);
    Settled settled = settle(first_answer(target), {Destination::Folder{folder.path()}}, options);
    ASSERT_TRUE(settled.has_value()) << settled.error().text();
    const auto& part = settled->destination.part;
    // The hook is called exactly once, and with the path of the part file, not that of the
    // finished one.
    EXPECT_EQ(hooked, std::vector<std::filesystem::path>{part});
    struct stat facts {};
    ASSERT_EQ(::stat(part.c_str(), &facts), 0);
    EXPECT_EQ(static_cast<std::uint64_t>(facts.st_size), size);
    // st_blocks counts units of 512 bytes whatever the block size of the file system. Less than
    // the full 64 MiB means that the length was set without the space being filled.
    EXPECT_LT(static_cast<std::uint64_t>(facts.st_blocks) * 512, size);  // a hole
}

TEST_F(SettleDownload, DestinationsThatCannotBeUsed) {
    const auto file = folder.write("a file", "x");
    // The name has 247 + 4 = 251 bytes and would itself fit into 255. The suffix of the part file
    // is what takes it over.
    const auto long_name = folder.path() / (std::string(247, 'n') + ".bin");
    const std::string too_long =
        "the path is too long (a name may have 255 bytes and a whole path 4095): ";
    // Grows by 41 bytes a step, separator included, and so ends between 4080 and 4120 bytes. Each
    // folder name stays far below 255, which leaves the length of the whole path as the only limit
    // in play. The path is only spelled out here, not created.
    std::filesystem::path deep = folder.path();
    while (deep.native().size() < 4080) deep /= std::string(40, 'd');
    struct Case {
        std::string name;
        Destination where;
        std::string error;
    };
    // A regular file cannot hold a folder, so the first case fails when its folder is made. The
    // other two messages name the file the user would get, not the longer part file that broke the
    // limit.
    const Case cases[] = {
        {"a folder below a file", {Destination::Folder{file / "sub"}},
         "the folder " + (file / "sub").string() +
             " is not available (drive removed or network share offline?)"},
        {"no room for the part file's suffix", {Destination::ExactFile{long_name}},
         too_long + long_name.string()},
        {"a folder that leaves no room for a name", {Destination::Folder{deep}},
         too_long + (deep / "file.bin").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settled settled = settle(first_answer("/file.bin"), c.where);
        ASSERT_FALSE(settled.has_value());
        EXPECT_EQ(settled.error().text(), c.error);
    }
}

TEST_F(SettleDownload, ADestinationHeldByAnotherDownload) {
    const auto held = folder.path() / "report.pdf";
    // Stands for the bytes the other download has already fetched, so the test can tell whether
    // they were touched.
    harvel::testing::write_file(part_path(held), "the other download's bytes");
    // The claim lasts as long as this object, so it has to stay in scope until the end of the
    // test.
    std::optional<DestinationClaim> other = claim_destination(held);
    ASSERT_TRUE(other.has_value());

    // An exact path leaves no other name to move to, so the held destination is an error.
    Settled exact = settle(first_answer("/file.bin"), {Destination::ExactFile{held}});
    ASSERT_FALSE(exact.has_value());
    EXPECT_EQ(exact.error().text(), "already being downloaded: " + held.string());
    // The claim is refused before the part file is opened, since creating it anew would have wiped
    // the other download's progress.
    EXPECT_EQ(harvel::testing::read_file(part_path(held)), "the other download's bytes");

    // A name that may change moves on to a free one.
    Settled named = settle(first_answer("/file.bin"), {Destination::NamedFile{held}});
    ASSERT_TRUE(named.has_value()) << named.error().text();
    // No report.pdf exists on disk, so the claim or the part file is enough to make the name count
    // as taken.
    EXPECT_EQ(named->destination.destination, folder.path() / "report (1).pdf");

    // With replace, an existing finished file keeps its name.
    const auto finished = folder.write("done.bin", "old");
    DownloadOptions replace = DownloadOptions::defaults();
    replace.replace_existing = true;
    // The name is free of claims and only the finished file is in the way. With replace set that
    // is no reason to move on to a numbered name.
    Settled replaced = settle(first_answer("/file.bin"), {Destination::NamedFile{finished}}, replace);
    ASSERT_TRUE(replaced.has_value()) << replaced.error().text();
    EXPECT_EQ(replaced->destination.destination, finished);
}

}  // namespace
}  // namespace harvel::engine
