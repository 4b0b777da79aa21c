// The list written out and read back in, list files imported on their job
// threads and reported in start order, and dropped texts sorted, on a
// window-less App over real files, a tmpfs and the loopback server.

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/app_rig.h"
#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "model/display_texts.h"
#include "model/transfer/links_in_file.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "testing/tiny_disk.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so the CRLF line ends of an exported list reach the comparison unchanged. A
// path that cannot be opened reads as no text rather than failing the test.
std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What the frame context was asked, and what reached the grabber's sink,
// in one order.
struct Recorded {
    // Only what the context is asked lands here. The grabber's sources are added by events_of, on
    // a copy.
    std::vector<std::string> events;
    std::vector<PickerRequest> pickers;
};

// The App gets this in place of a real frame context. It opens no window and no dialog, it only
// notes what was asked.
class RecordingContext final : public FrameContext {
public:
    // The record is shared with the rig, so a test can still read it once the context belongs to
    // the App.
    explicit RecordingContext(std::shared_ptr<Recorded> recorded) : recorded_(std::move(recorded)) {}
    // Repaint requests are dropped: nothing here draws frames by itself, a test makes each frame
    // by calling report_imports.
    void request_repaint_after(std::chrono::milliseconds) override {}
    void show_window() override { recorded_->events.push_back("show window"); }
    void request_picker(PickerRequest request) override { recorded_->pickers.push_back(std::move(request)); }

private:
    std::shared_ptr<Recorded> recorded_;
};

class ImportsRig : public test::AppRig {
protected:
    // Each app made by one rig writes to the same record, so a test that makes several apps has to
    // clear the events between them.
    std::unique_ptr<App> recording_app() {
        return make_app({}, system_clock(), false, std::make_shared<RecordingContext>(recorded));
    }
    // Until every import under way has its answer (a loaded machine reads
    // 64 MiB slowly), without taking them.
    static void wait_for_imports(const App& app) {
        // Reaching the limit is not reported here. The wait just ends, and the test's own checks
        // then meet an import that has no answer.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // Polls the slots without emptying them, so the finished imports stay in running for
        // report_imports to take. With no import running the loop ends at once.
        while (std::chrono::steady_clock::now() < give_up &&
               std::ranges::any_of(app.imports.running, [](const RunningImport& running) { return running.slot->busy(); }))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Frames until the imports read so far are in the grabber; how many.
    static std::size_t frames_until_admitted(App& app) {
        // Starts at one for the report_imports call in the loop's first clause. An import that
        // fits in that frame gives 1, and one still admitting after it gives 2 or more.
        std::size_t frames = 1;
        for (app.report_imports(); app.importing(); app.report_imports()) ++frames;
        return frames;
    }
    // Takes one file the whole way: start the job, wait for its read to end, then run frames until
    // its links or its message are in the app.
    static void import_now(App& app, const fs::path& path) {
        app.start_list_import(path);
        wait_for_imports(app);
        frames_until_admitted(app);
    }
    // What reached the grabber: its sources, each as "grabber: " and its
    // name, after what the frame context was asked.
    std::vector<std::string> events_of(const App& app) const {
        // Works on a copy, so calling this twice does not add the grabber's lines to the record
        // twice. It also means the grabber's lines come last, whatever the real order in time was.
        std::vector<std::string> events = recorded->events;
        // A grabber that is still being filled from a large file has no source yet and so adds no
        // line.
        if (!app.grabber || app.grabber->source.empty()) return events;
        std::string_view source = app.grabber->source;
        // Splits the joined sources at ", ". For "first.txt, second.txt" the gap is at 9, which
        // gives "grabber: first.txt"; 11 characters are removed, no gap is left, and the rest
        // becomes "grabber: second.txt". A file name that itself holds ", " would be split too, so
        // the tests use names without one.
        for (std::size_t gap = source.find(", "); ; gap = source.find(", ")) {
            events.push_back("grabber: " + std::string(source.substr(0, gap)));
            if (gap == std::string_view::npos) break;
            source.remove_prefix(gap + 2);
        }
        return events;
    }
    // The grabber's links with the list marks they were admitted with.
    struct Grabbed {
        // The grabber's whole source text, which names several files when more than one import
        // went into it.
        std::string label;
        std::vector<GrabberEntry> entries;
        // Runs parallel to entries: the mark at an index belongs to the entry at the same index.
        std::vector<bool> in_list;
    };
    // Gives no element without a grabber and exactly one with it, so a test can check the size
    // before it reads the front.
    static std::vector<Grabbed> grabbed_of(const App& app) {
        if (!app.grabber) return {};
        Grabbed grabbed{app.grabber->source, {}, {}};
        for (std::size_t i = 0; i < app.grabber->links().size(); ++i) {
            grabbed.entries.push_back(app.grabber->entry(i));
            grabbed.in_list.push_back(app.grabber->links()[i].in_list);
        }
        return {grabbed};
    }
    // Joins title and text as "Export: ..." so one comparison covers both. The text is optional,
    // and without it only the title and the colon remain.
    std::string message_text(const App& app) const {
        return app.message ? app.message->title + ": " + app.message->text.value_or("") : "(none)";
    }

    std::shared_ptr<Recorded> recorded = std::make_shared<Recorded>();
};

// The tmpfs comes first, before the rig starts any thread.
struct OnATmpfs {
    // Holds either the mounted disk or the reason the mount failed, which SetUp shows when it
    // skips.
    std::expected<harvel::testing::TinyDisk, std::string> disk = harvel::testing::TinyDisk::mount(1 << 20);
};

// The order of the bases matters. C++ constructs them as listed, so the disk is mounted before the
// rig exists, and destroys them in reverse, so the rig is gone before the disk is.
class list_export : public OnATmpfs, public ImportsRig {
protected:
    void SetUp() override {
        // A machine that may not mount skips these tests instead of failing them. A skip in SetUp
        // keeps the test body from running, so the bodies can use disk without checking it.
        if (!disk) GTEST_SKIP() << disk.error();
    }
    // The two rows of the golden file: the first as the browser sent it.
    void add_two_rows(App& app) {
        auto first = model::Item::create(app.next_id++, *engine::Url::parse("http://a.example/one.zip"),
                                         folder.path() / "one.zip", {});
        ipc::IpcRequest origin;
        origin.referer = "http://a.example/page";
        origin.user_agent = "Agent/1.0";
        origin.cookies = "";
        first.origin = origin;
        app.items.push_back(std::move(first));
        // This row gets no origin, unlike the first, so its referring page has to come back from
        // an import as absent.
        app.items.push_back(model::Item::create(app.next_id++, *engine::Url::parse("ftp://b.example/pub/two.iso"),
                                                folder.path() / "two.iso", {}));
    }
};

TEST_F(list_export, TheEf2FileIsTheGoldenOnePrivateAndImportsBack) {
    auto app = recording_app();
    add_two_rows(*app);
    const fs::path path = disk->path() / "downloads.ef2";
    harvel::testing::write_file(path, "an older, longer file that others could read");
    // The path is already taken by a file with mode 0644. The export has to replace the old text
    // and also end at mode 600, so keeping the old file's mode would fail the check below.
    fs::permissions(path, fs::perms(0644));

    // The flag picks the form: true writes the .ef2 form, false further down writes plain
    // addresses, one to a line.
    app->export_list(path, true);
    EXPECT_FALSE(app->message) << message_text(*app);
    EXPECT_EQ(file_text(path), file_text(fs::path(HARVEL_TEST_DATA) / "two_rows.ef2"));
    // Asks the stat program for the octal mode. Its output ends in a newline, which the expected
    // text includes.
    const auto mode = harvel::testing::program_output({"stat", "-c", "%a", path.string()});
    ASSERT_TRUE(mode) << mode.error();
    EXPECT_EQ(mode->output, "600\n");

    import_now(*app, path);
    const auto grabbed = grabbed_of(*app);
    ASSERT_EQ(grabbed.size(), 1u) << message_text(*app);
    const Grabbed& back = grabbed.front();
    EXPECT_EQ(back.label, "downloads.ef2");
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.entries[0].address, "http://a.example/one.zip");
    EXPECT_EQ(back.entries[0].page, "http://a.example/page");
    EXPECT_EQ(back.entries[0].user_agent, "Agent/1.0");
    EXPECT_EQ(back.entries[0].cookies, std::nullopt);
    EXPECT_EQ(back.entries[1].address, "ftp://b.example/pub/two.iso");
    EXPECT_EQ(back.entries[1].page, std::nullopt);
    // Both rows are still in the app's list while their own export is read back, so both links
    // arrive marked as already listed.
    EXPECT_EQ(back.in_list, (std::vector<bool>{true, true}));

    const fs::path text = disk->path() / "downloads.txt";
    app->export_list(text, false);
    // Each address ends in CRLF, the last one included.
    EXPECT_EQ(file_text(text), "http://a.example/one.zip\r\nftp://b.example/pub/two.iso\r\n");
    app->items.clear();
    app->export_list(text, false);
    EXPECT_EQ(file_text(text), "");
}

TEST_F(list_export, ALinkOrAReadOnlyFolderGivesTheMessage) {
    auto app = recording_app();
    add_two_rows(*app);
    const fs::path target = disk->path() / "elsewhere.ef2";
    harvel::testing::write_file(target, "kept");
    const fs::path link = disk->path() / "link.ef2";
    // The export is pointed at a symbolic link. It must refuse the link itself, and the file
    // behind it must keep its text.
    fs::create_symlink(target, link);
    app->export_list(link, true);
    EXPECT_EQ(message_text(*app), "Export: The list could not be saved: Too many levels of symbolic links");
    EXPECT_EQ(file_text(target), "kept");

    // Root writes into any folder of a writable file system: the tmpfs
    // itself goes read-only.
    ASSERT_EQ(::mount(nullptr, disk->path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    // Clears the first failure's message. Otherwise a second export that said nothing would leave
    // the old text standing.
    app->message.reset();
    app->export_list(disk->path() / "new.ef2", true);
    EXPECT_EQ(message_text(*app), "Export: The list could not be saved: Read-only file system");
    ::mount(nullptr, disk->path().c_str(), nullptr, MS_REMOUNT, nullptr);
}

using list_import = ImportsRig;

TEST_F(list_import, ThePickersCarryTheirIdsTitlesAndNames) {
    auto app = recording_app();
    // Each call should leave one request with the frame context, in call order, so the checks
    // below go by index.
    app->pick_export_file(true);
    app->pick_export_file(false);
    app->pick_import_file(true);
    app->pick_import_file(false);
    ASSERT_EQ(recorded->pickers.size(), 4u);
    const auto& p = recorded->pickers;
    // std::tie compares several fields in one check, and std::tuple gives the expected values in
    // the same order.
    EXPECT_EQ(std::tie(p[0].id, p[0].kind, p[0].title, p[0].proposed_name),
              std::tuple("app-export-ef2", PickerRequest::Kind::SaveFile, "Export", "downloads.ef2"));
    EXPECT_EQ(std::tie(p[1].id, p[1].proposed_name), std::tuple("app-export-txt", "downloads.txt"));
    EXPECT_EQ(std::tie(p[2].id, p[2].kind, p[2].title, p[2].ef2),
              std::tuple("app-import", PickerRequest::Kind::OpenFile, "Import", true));
    EXPECT_FALSE(p[3].ef2);
}

TEST_F(list_import, EachFileEndsInItsLinksOrOneMessage) {
    server->put("/page.html", harvel::testing::Body::bytes(
                                  "<html><body><a href=\"https://files.example/a.zip\">a</a> "
                                  "<a href='ftp://files.example/b.iso'>b</a></body></html>"));
    // The page is fetched from the loopback server by a real download, so the import reads a file
    // just as the program saved it.
    const auto saved = wait(start(into_folder(server->url("/page.html")), options()));
    ASSERT_TRUE(saved) << saved.error().text();
    const fs::path page = folder.path() / "page.html";
    ASSERT_TRUE(fs::exists(page));

    // The second record has its fields in quotes. The closing quote must end the address, not
    // become part of it.
    const fs::path csv = folder.write("list.csv", "name,address\nfirst,http://a.example/1.zip\n"
                                                  "\"second\",\"https://b.example/2.iso\"\n");
    // Not valid UTF-8. The byte C3 opens a two-byte character, but 28, a "(", cannot continue it.
    // C3 alone is replaced by U+FFFD, which is EF BF BD in UTF-8, so the address ends in
    // "%EF%BF%BD(x".
    const fs::path invalid = folder.write("odd.txt", "\xff\xfe\x01 http://a.example/\xc3\x28x");
    const fs::path none = folder.write("none.txt", "nothing to fetch here");
    fs::create_directory(folder.path() / "folder.txt");
    std::string exact(model::transfer::list_file_limit, ' ');
    // The address is 20 characters long and replaces 20 spaces that begin 21 before the end. The
    // size stays exactly at the limit, with one space after the address. A read that stopped short
    // of the limit would lose the link.
    exact.replace(exact.size() - 21, 20, "http://a.example/end");
    const fs::path big = folder.write("exact.txt", exact);
    // One byte over the limit, which is enough for the file to be refused.
    exact += ' ';
    const fs::path bigger = folder.write("bigger.txt", exact);

    struct Case {
        fs::path file;
        std::vector<std::string> links;  // none: the message below
        std::string message;
    };
    const std::vector<Case> cases{
        {page, {"https://files.example/a.zip", "ftp://files.example/b.iso"}, ""},
        {csv, {"http://a.example/1.zip", "https://b.example/2.iso"}, ""},
        {invalid, {"http://a.example/%EF%BF%BD(x"}, ""},
        {big, {"http://a.example/end"}, ""},
        {none, {}, "Import: No web addresses were found in none.txt."},
        {folder.path() / "folder.txt", {}, "Import: The file could not be read: not a regular file"},
        {folder.path() / "gone.txt", {}, "Import: The file could not be read: No such file or directory"},
        {bigger, {},
         "Import: " + i18n::format_named(i18n::tr("{file} is too large to be a list of addresses ({size}). Import "
                                                  "reads text files, web pages and .ef2 exports of up to {limit}."),
                                         {{"file", i18n::isolate_auto("bigger.txt")},
                                          {"size", model::size_text(model::transfer::list_file_limit + 1)},
                                          {"limit", model::size_text(model::transfer::list_file_limit)}})},
    };
    auto app = recording_app();
    // One app serves all the cases, so the grabber and the message are cleared first. A link or a
    // message left from the case before could otherwise pass for this one's.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        app->grabber.reset();
        app->message.reset();
        import_now(*app, c.file);
        // A failed import has to leave the running list just as a successful one does.
        EXPECT_TRUE(app->imports.running.empty());
        if (c.links.empty()) {
            EXPECT_TRUE(grabbed_of(*app).empty());
            EXPECT_EQ(message_text(*app), c.message);
            continue;
        }
        EXPECT_EQ(message_text(*app), "Link grabber: This is not available in this build yet");
        const auto grabbed = grabbed_of(*app);
        ASSERT_EQ(grabbed.size(), 1u);
        EXPECT_EQ(grabbed[0].label, c.file.filename().string());
        std::vector<std::string> addresses;
        for (const GrabberEntry& entry : grabbed[0].entries) addresses.push_back(entry.address);
        EXPECT_EQ(addresses, c.links);
    }
    // Relies on the too-large file being the last case, since the message read here is the one
    // that case left. The isolation put around the name must still leave it findable as plain
    // text.
    EXPECT_NE(message_text(*app).find("bigger.txt"), std::string::npos);
}

TEST_F(list_import, ImportsAreReportedInTheOrderTheyStarted) {
    // The first takes longer to read than the second.
    std::string slow;
    // Grows line by line until the text reaches 1 MiB, against a single address in the other file.
    for (int n = 0; slow.size() < (1u << 20); ++n) slow += "http://slow.example/" + std::to_string(n) + "\n";
    const fs::path first = folder.write("first.txt", slow);
    const fs::path second = folder.write("second.txt", "http://quick.example/");
    auto app = recording_app();
    app->start_list_import(first);
    app->start_list_import(second);
    // Both stay in the running list until a frame reports them, even if a read has already ended.
    EXPECT_EQ(app->imports.running.size(), 2u);
    wait_for_imports(*app);
    frames_until_admitted(*app);
    // The sources are joined in the order the links went in, so a quick second file that overtook
    // the slow first one would show up here.
    EXPECT_EQ(events_of(*app), (std::vector<std::string>{"grabber: first.txt", "grabber: second.txt"}));
    EXPECT_TRUE(app->imports.running.empty());
}

// Links enough to take the window thread many frames: each on a line.
std::string many_links(std::size_t count) {
    std::string text;
    // The number in each address is its line's position, so a lost, doubled or moved link shows in
    // a comparison.
    for (std::size_t n = 0; n < count; ++n) text += "https://many.example/" + std::to_string(n) + ".zip\n";
    return text;
}

std::vector<std::string> addresses_of(const Grabber& grabber) {
    std::vector<std::string> addresses;
    for (std::size_t i = 0; i < grabber.links().size(); ++i) addresses.push_back(grabber.entry(i).address);
    return addresses;
}

// Must stay more than one frame admits. If a single report_imports call took them all, the tests
// that stop midway would fail at their importing() check.
constexpr std::size_t many = 20'000;

TEST_F(list_import, ALargeImportIsAdmittedOverFramesAndToldOnce) {
    test::LogLines log;
    const fs::path file = folder.write("many.txt", many_links(many));
    auto app = recording_app();
    app->start_list_import(file);
    wait_for_imports(*app);
    // Exactly one frame, made by hand. The file is fully read by now, so what remains is only
    // moving its links into the grabber.
    app->report_imports();
    ASSERT_TRUE(app->importing());
    ASSERT_TRUE(app->grabber);
    EXPECT_GT(app->grabber->links().size(), 0u);
    EXPECT_LT(app->grabber->links().size(), many);
    EXPECT_EQ(message_text(*app), "(none)") << "told once every link is in";
    EXPECT_EQ(app->grabber->source, "");

    // The count leaves out the frame above. More than 1 therefore means at least three frames for
    // the whole import.
    EXPECT_GT(frames_until_admitted(*app), 1u);
    const std::vector<std::string> addresses = addresses_of(*app->grabber);
    ASSERT_EQ(addresses.size(), many);
    EXPECT_EQ(addresses.front(), "https://many.example/0.zip");
    EXPECT_EQ(addresses.back(), "https://many.example/" + std::to_string(many - 1) + ".zip");
    EXPECT_EQ(app->grabber->source, "many.txt");
    EXPECT_EQ(message_text(*app), "Link grabber: This is not available in this build yet");
    EXPECT_TRUE(app->later_notices.empty());
    // One line for the whole import, not one for each frame, and the next check has it carry the
    // full total of 20000.
    EXPECT_EQ(log.count("links under \"many.txt\" held"), 1u);
    EXPECT_TRUE(log.has(std::to_string(many) + " links under"));
}

TEST_F(list_import, AGrabberClosedMidwayLosesNoLinkAndACancelDropsTheRest) {
    test::LogLines log;
    const fs::path file = folder.write("many.txt", many_links(many));
    auto app = recording_app();
    app->settings.grabber_check = false;

    // Queued midway: the links in so far become rows, the rest fills the grabber again.
    app->start_list_import(file);
    wait_for_imports(*app);
    app->report_imports();
    ASSERT_TRUE(app->importing());
    // Ends this grabber while links are still waiting. The import itself goes on, and the next
    // frames open a new grabber for the rest.
    app->close_grabber(App::GrabberEnd::Queue);
    const std::size_t queued = app->items.size();
    EXPECT_GT(queued, 0u);
    EXPECT_FALSE(app->grabber);
    frames_until_admitted(*app);
    ASSERT_TRUE(app->grabber);
    std::vector<std::string> all;
    for (const model::Item& row : app->items) all.push_back(row.url.text());
    // Rows first, then the new grabber's links. Put together they must equal the file's own order,
    // so a link that is lost, doubled or moved at the seam breaks the comparison.
    for (const std::string& address : addresses_of(*app->grabber)) all.push_back(address);
    std::vector<std::string> expected;
    for (std::size_t n = 0; n < many; ++n) expected.push_back("https://many.example/" + std::to_string(n) + ".zip");
    // Compared as a plain bool, so a failure prints the two counts and not 20,000 addresses twice.
    EXPECT_TRUE(all == expected) << all.size() << " links of " << many;
    EXPECT_EQ(log.count("links under \"many.txt\" held"), 1u);

    // Cancelled midway: the rest is dropped with the grabber, and said so.
    app->close_grabber(App::GrabberEnd::Cancel);
    app->start_list_import(file);
    wait_for_imports(*app);
    app->report_imports();
    ASSERT_TRUE(app->importing());
    app->close_grabber(App::GrabberEnd::Cancel);
    // The cancel ends the import at once, with no further frame needed.
    EXPECT_FALSE(app->importing());
    // One more frame, to see that no waiting link brings the grabber back.
    app->report_imports();
    EXPECT_FALSE(app->grabber);
    EXPECT_EQ(app->items.size(), queued);
    EXPECT_TRUE(log.has("link grabber: cancelled with "));
    EXPECT_TRUE(log.has(" of the " + std::to_string(many) + " links of \"many.txt\" in it"));
    // Still the one line from the first import: a cancelled one never reaches the point where its
    // links are reported as held.
    EXPECT_EQ(log.count("links under \"many.txt\" held"), 1u);
}

TEST_F(list_import, AnImportWithoutAThreadFailsInsteadOfWaiting) {
    // Goes below the App to the import functions themselves, because the thread starter can be
    // passed in there and made to fail.
    ListImports imports;
    start_list_import(imports, folder.write("a.txt", "http://a.example/"), WakeFunction(nullptr),
                      [](const std::string&, launch::Job) -> std::expected<void, std::string> {
                          return std::unexpected("no threads left");
                      });
    // Nothing waits before this call. The refused thread has to be an answer already, since no job
    // exists that could deliver one later.
    const auto finished = take_finished_imports(imports);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_FALSE(finished[0].result);
    EXPECT_TRUE(imports.running.empty());
}

using drops = ImportsRig;

// Links held by the grabber, whose window is not in this build yet.
constexpr const char* grabber_missing = "Link grabber: This is not available in this build yet";

TEST_F(drops, EachDroppedTextTakesItsRoad) {
    const fs::path list = folder.write("LINKS.TXT", "http://listed.example/a http://listed.example/b");
    fs::create_directory(folder.path() / "x.txt");
    // A smallest torrent in bencoding: a file of 1 byte in pieces of 16384 bytes needs one piece,
    // so "pieces" holds a single 20-byte hash. The two closing letters end the info dictionary and
    // the outer one.
    const fs::path torrent = folder.write(
        "Show.TORRENT", "d4:infod6:lengthi1e4:name1:x12:piece lengthi16384e6:pieces20:" + std::string(20, 'p') + "ee");
    const std::string quoted_torrent = "\"" + torrent.string() + "\"";
    const std::string missing_torrent = (folder.path() / "missing.torrent").string();
    const std::string magnet = "MAGNET:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567";
    const std::string one_link = server->url("/file.bin");
    // Builds the expected message with the same translation and isolation calls as the program's
    // texts use. The item is named exactly as it was dropped, with its full path.
    auto nothing_in = [&](const std::string& item) {
        return "Harvel: " + i18n::format_named(i18n::tr("Nothing to download in {item}: drop links, a .torrent file, "
                                                        "or a list of addresses (.txt, .ef2)."),
                                               {{"item", i18n::isolate_auto(item)}});
    };

    struct Case {
        const char* what;
        std::vector<std::string> dropped;
        // Counted straight after the drop, before a frame has taken the finished imports out of
        // the running list.
        std::size_t imports = 0;
        std::size_t rows = 0;
        // Zero in each case below, since a dropped torrent or magnet becomes a row directly and
        // none is left pending.
        std::size_t torrents = 0;
        std::vector<std::string> events{};
        std::string message = "(none)";
    };
    const std::vector<Case> cases{
        {"a list file in capitals starts an import", {list.string()}, 1, 0, 0, {"grabber: LINKS.TXT"}, grabber_missing},
        {"a folder named x.txt is nothing", {(folder.path() / "x.txt").string()}, 0, 0, 0, {},
         nothing_in((folder.path() / "x.txt").string())},
        {"an existing quoted .TORRENT becomes a torrent row at once", {quoted_torrent}, 0, 1, 0},
        {"a missing .torrent is nothing", {missing_torrent}, 0, 0, 0, {}, nothing_in(missing_torrent)},
        {"a magnet in capitals becomes a torrent row at once", {magnet}, 0, 1, 0},
        {"one link becomes a row", {" " + one_link + "\n"}, 0, 1, 0},
        {"two links go to the grabber after the window shows",
         {"https://a.example/1", "ftp://b.example/2"}, 0, 0, 0, {"show window", "grabber: Dropped links"}, grabber_missing},
        {"a link and a list file", {one_link, list.string()}, 1, 1, 0, {"grabber: LINKS.TXT"}, grabber_missing},
        {"plain words are nothing", {"just some words"}, 0, 0, 0, {}, nothing_in("just some words")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto app = recording_app();
        // The app is new for each case, but the record is shared through the rig and still holds
        // the previous case's events.
        recorded->events.clear();
        app->take_dropped(c.dropped);
        EXPECT_EQ(app->imports.running.size(), c.imports);
        wait_for_imports(*app);
        // A single frame is enough here, as the dropped list file holds only two links.
        app->report_imports();
        EXPECT_EQ(app->items.size(), c.rows);
        EXPECT_EQ(app->pending_torrent_adds.size(), c.torrents);
        EXPECT_EQ(events_of(*app), c.events);
        EXPECT_EQ(message_text(*app), c.message);
    }
}

TEST_F(drops, LaterDropsJoinTheOpenGrabber) {
    auto app = recording_app();
    app->take_dropped({"https://a.example/1", "https://a.example/2"});
    // The address ending in 2 is in both drops, so four dropped links must leave three entries.
    app->take_dropped({"https://a.example/2", "https://a.example/3"});
    EXPECT_EQ(message_text(*app), grabber_missing);
    const auto grabbed = grabbed_of(*app);
    ASSERT_EQ(grabbed.size(), 1u);
    EXPECT_EQ(grabbed[0].entries.size(), 3u);
    // The window is shown for each drop, while the source they share is named once.
    EXPECT_EQ(events_of(*app), (std::vector<std::string>{"show window", "show window", "grabber: Dropped links"}));
}

TEST_F(drops, DroppedLinksKeepTheirTextAndAreMarkedWhenListed) {
    auto app = recording_app();
    app->items.push_back(model::Item::create(app->next_id++, *engine::Url::parse("https://a.example/1"),
                                             folder.path() / "1", {}));
    // Differs from the listed address in surrounding spaces, in the case of scheme and host, and
    // in its fragment. None of these may keep it from being recognised as listed, yet the entry
    // must hold the text as dropped.
    app->take_dropped({"  HTTPS://A.EXAMPLE/1#x ", "https://a.example/2"});
    const auto grabbed = grabbed_of(*app);
    ASSERT_EQ(grabbed.size(), 1u);
    const Grabbed& hand_over = grabbed.front();
    EXPECT_EQ(hand_over.entries.size(), 2u);
    EXPECT_EQ(hand_over.entries[0].address, "  HTTPS://A.EXAMPLE/1#x ");
    EXPECT_EQ(hand_over.in_list, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace harvel::app
