// `gallery-get` as a user runs it: the built harvel-cli with a data folder
// of its own and Debian's gallery-dl found on PATH, against nginx.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/namespace_rerun.h"
#include "testing/nginx_server.h"
#include "testing/temp_folder.h"
#include "tools/programs.h"

namespace harvel::cli {
namespace {

namespace fs = std::filesystem;

// The code stays -1 when the program did not start or gave no exit code in time. A process that
// exits reports 0 to 255, so -1 can't be mistaken for its own code.
struct GalleryRan {
    int code = -1;
    std::string out;
    std::string err;
};

// One nginx and its served folder are shared by the suite, while GoogleTest builds a new fixture
// object for each test, giving it empty data, output and log folders. Tests go through run(),
// which starts harvel-cli, waits for it and hands back its exit code and both streams.
class GalleryGet : public ::testing::Test {
  protected:
    // Runs once before the suite's first test. The picture is 5000 bytes plus the 7 of "picture",
    // and the JSON test counts on that total of 5007.
    static void SetUpTestSuite() {
        fs::create_directories(root_.path() / "pics");
        root_.write("pics/a.jpg", std::string(5000, 'a') + "picture");
        root_.write("pics/page.html", "<html><body>nothing here</body></html>");
        auto started = testing::NginxServer::start(root_.path());
        ASSERT_TRUE(started) << started.error();
        // Ownership passes to the raw static pointer, which TearDownTestSuite deletes. That stops
        // the server before the static folder it serves is destroyed at program end.
        nginx_ = started->release();
    }
    static void TearDownTestSuite() { delete nginx_; }

    // An empty `path` leaves the program no gallery-dl to find. The shell and env are given by
    // absolute path, so that setting reaches harvel-cli without disturbing the launch.
    GalleryRan run(const std::vector<std::string>& arguments,
                   const std::string& path = "/usr/bin:/bin", const std::string& language = "en") {
        // Numbered files keep a second run in the same test from overwriting the first run's
        // output.
        const std::string n = std::to_string(++runs_);
        const fs::path out = logs_.path() / ("out-" + n);
        const fs::path err = logs_.path() / ("err-" + n);
        // In the script "sh" is $0 and the two file names are $1 and $2; `shift 2` leaves the env
        // command in "$@". `exec` replaces the shell with it, so the exit code waited for is the
        // program's own. Arguments pass as separate words and need no quoting.
        std::vector<std::string> line{"/bin/sh",
                                      "-c",
                                      R"(out=$1 err=$2; shift 2; exec "$@" >"$out" 2>"$err")",
                                      "sh",
                                      out.string(),
                                      err.string(),
                                      "/usr/bin/env",
                                      "QRV_DATA_DIR=" + data_.path().string(),
                                      "PATH=" + path,
                                      "LANGUAGE=" + language,
                                      // LANGUAGE counts only beside a messages locale other than C.
                                      std::string(language == "fa" ? "LC_ALL=fa_IR.UTF-8" : "LC_ALL=C.UTF-8"),
                                      HARVEL_CLI_PROGRAM};
        line.insert(line.end(), arguments.begin(), arguments.end());
        auto child = testing::ChildProcess::spawn(line, logs_.path() / ("log-" + n));
        EXPECT_TRUE(child) << (child ? "" : child.error());
        // A failed EXPECT does not end the method, and reading through an empty result would be
        // undefined, so the default with code -1 goes back instead.
        if (!child) return {};
        GalleryRan ran;
        // The wait must come before the files are read, or they could still be incomplete.
        ran.code = child->wait_for_exit(std::chrono::minutes(3)).value_or(-1);
        ran.out = testing::read_file(out);
        ran.err = testing::read_file(err);
        return ran;
    }

    // Records a chosen gallery-dl under the data folder that run() hands to the program, so it has
    // to be called before run(). A failing ASSERT here leaves this method and not the calling
    // test.
    void choose_gallery_dl(const std::string& version, const fs::path& exe) const {
        tools::Programs programs;
        programs.gallery_dl = tools::Installed{version, exe};
        const fs::path tools_folder = data_.path() / "tools";
        fs::create_directories(tools_folder);
        ASSERT_TRUE(programs.save(tools_folder));
    }

    static inline testing::TempFolder root_;
    static inline testing::NginxServer* nginx_ = nullptr;
    testing::TempFolder data_;
    testing::TempFolder out_;
    testing::TempFolder logs_;
    int runs_ = 0;
};

TEST_F(GalleryGet, SavesIntoTheGalleryFolder) {
    const auto ran = run({"gallery-get", nginx_->http_url("/pics/a.jpg"), "-o", out_.path().string()});
    ASSERT_EQ(ran.code, 0) << ran.out << ran.err;
    const fs::path folder = out_.path() / "127.0.0.1 - pics";
    EXPECT_EQ(ran.out, "saved into " + folder.string() + "\n");
    EXPECT_NE(ran.err.find(" so far"), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("gallery-dl saved 1 file (0 already there)\n"), std::string::npos)
        << ran.err;
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(folder)) saved.push_back(entry.path());
    // Has to be an ASSERT, since saved[0] is read next. The saved file's name is left open; its
    // number and its bytes are what count.
    ASSERT_EQ(saved.size(), 1U);
    EXPECT_EQ(testing::read_file(saved[0]), testing::read_file(root_.path() / "pics/a.jpg"));
}

TEST_F(GalleryGet, ARelativeOutputFolderCountsTheFilesSavedInIt) {
    // The path is relative to the test's own working directory, so it names the same folder for
    // the child only while both share that directory.
    const fs::path relative = fs::relative(out_.path(), fs::current_path());
    ASSERT_TRUE(relative.is_relative()) << relative;
    const auto ran = run({"gallery-get", nginx_->http_url("/pics/a.jpg"), "-o", relative.string()});
    ASSERT_EQ(ran.code, 0) << ran.out << ran.err;
    EXPECT_EQ(ran.err.find("outside the gallery's folder"), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("gallery-dl saved 1 file (0 already there)\n"), std::string::npos)
        << ran.err;
    // The folder is printed as an absolute path even though a relative one was given.
    EXPECT_EQ(ran.out, "saved into " + (out_.path() / "127.0.0.1 - pics").string() + "\n");
}

TEST_F(GalleryGet, JsonPrintsOneObject) {
    const auto ran = run({"--json", "gallery-get", nginx_->http_url("/pics/a.jpg"), "-o", out_.path().string()});
    ASSERT_EQ(ran.code, 0) << ran.out << ran.err;
    const auto object = nlohmann::json::parse(ran.out);
    EXPECT_EQ(object, (nlohmann::json{{"bytes", 5007}, {"folder", (out_.path() / "127.0.0.1 - pics").string()}}));
    // The first newline is also the last character, so the output is exactly one line.
    EXPECT_EQ(ran.out.find('\n'), ran.out.size() - 1);
    EXPECT_EQ(ran.err.find(" so far"), std::string::npos);
}

// Four runs that must fail with code 1 and a sentence naming the cause. They share one output
// folder, and the checks that it is empty mean that a refused gallery leaves not even a folder
// behind.
TEST_F(GalleryGet, Refusals) {
    const auto unreadable = run({"gallery-get", nginx_->http_url("/pics/page.html"), "-o", out_.path().string()});
    EXPECT_EQ(unreadable.code, 1);
    EXPECT_NE(unreadable.err.find("gallery-dl can't read this address"), std::string::npos) << unreadable.err;
    EXPECT_TRUE(fs::is_empty(out_.path()));
    // In Persian the refusal is the catalogue's sentence.
    const auto persian =
        run({"gallery-get", nginx_->http_url("/pics/page.html"), "-o", out_.path().string()},
            "/usr/bin:/bin", "fa");
    EXPECT_EQ(persian.code, 1);
    EXPECT_NE(
        persian.err.find("gallery-dl این نشانی را نمی‌تواند بخواند"),
        std::string::npos)
        << persian.err;
    // The Persian sentence must replace the English one, not stand beside it.
    EXPECT_EQ(persian.err.find("can't read"), std::string::npos) << persian.err;

    // The empty PATH hides the system's gallery-dl and this data folder holds no copy, so the
    // refusal names the command that installs one.
    const auto missing = run({"gallery-get", nginx_->http_url("/pics/a.jpg"), "-o", out_.path().string()}, "");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("gallery-dl is not installed: run install-gallery-dl"), std::string::npos)
        << missing.err;

    // An adapter that is not there lets nothing out.
    const auto no_adapter =
        run({"gallery-get", nginx_->http_url("/pics/a.jpg"), "-o", out_.path().string(), "--adapter", "no-such-nic"});
    EXPECT_EQ(no_adapter.code, 1);
    EXPECT_NE(no_adapter.err.find("no-such-nic"), std::string::npos) << no_adapter.err;
    EXPECT_TRUE(fs::is_empty(out_.path()));
}

// The check for being inside the rerun and the call that starts it must use this same name, or the
// rerun would not recognise itself.
constexpr const char* page_namespace = "HARVEL_CLI_GALLERY_PAGE_NAMESPACE";

// A page of pictures no site extractor knows, read through gallery-dl's
// generic extractor, which asks the page's host on port 80 whatever port
// the address names: nginx listens on port 80 of a private network
// namespace, which the test enters by running itself again inside one.
TEST(GalleryPage, APageOfPicturesIsSavedWithAndWithoutTheGenericPrefix) {
    // The outer process starts this test again, reports how that went and returns; the rest of the
    // body runs in the inner process.
    if (!testing::inside_namespace_rerun(page_namespace)) {
        // The text is the suite and test name, so renaming the test means changing it here too.
        const auto run = testing::rerun_in_network_namespace(
            page_namespace, "GalleryPage.APageOfPicturesIsSavedWithAndWithoutTheGenericPrefix", std::chrono::seconds(240));
        // A machine that can't make the namespace skips the test; a rerun that ran and did not
        // pass fails it.
        if (!run.available) GTEST_SKIP() << run.output;
        EXPECT_TRUE(run.passed) << run.output;
        return;
    }
    ASSERT_TRUE(testing::ip_command("link set lo up"));
    testing::TempFolder root;
    fs::create_directories(root.path() / "gal");
    std::string page = "<html><head><title>Album</title></head><body>\n";
    std::vector<std::string> names;
    // Odd pictures are linked relative to the page and even ones from the server's root, as
    // "picture1.jpg" and "/gal/picture2.jpg", so both kinds of link must be resolved.
    for (int i = 1; i <= 10; ++i) {
        const std::string name = "picture" + std::to_string(i) + ".jpg";
        names.push_back(name);
        std::string bytes;
        // Length and content both depend on i, so files swapped under each other's names are
        // noticed: picture 1 has 4097 bytes and starts with byte 7, picture 10 has 4970 and starts
        // with byte 70.
        for (int k = 0; k < 4000 + 97 * i; ++k) bytes += static_cast<char>((k * 31 + i * 7) & 0xff);
        root.write("gal/" + name, bytes);
        page += "<img src=\"" + (i % 2 ? name : "/gal/" + name) + "\">\n";
    }
    root.write("gal/index.html", page + "</body></html>\n");
    // Sorted as text, which puts "picture10.jpg" before "picture2.jpg". A directory is listed in
    // no set order, so the saved names are sorted the same way before they are compared.
    std::ranges::sort(names);
    auto nginx = testing::NginxServer::start(root.path(), {.http_port = 80});
    ASSERT_TRUE(nginx) << nginx.error();
    for (const char* address : {"generic:http://127.0.0.1/gal/", "http://127.0.0.1/gal/"}) {
        SCOPED_TRACE(address);
        // New folders for each address, so the second can't pass on files the first one saved.
        testing::TempFolder data;
        testing::TempFolder out;
        testing::TempFolder logs;
        const fs::path err = logs.path() / "err";
        auto child = testing::ChildProcess::spawn(
            {"/bin/sh", "-c", R"(err=$1; shift; exec "$@" 2>"$err")", "sh", err.string(), "/usr/bin/env",
             "QRV_DATA_DIR=" + data.path().string(), "PATH=/usr/bin:/bin", HARVEL_CLI_PROGRAM, "gallery-get", address,
             "-o", out.path().string()},
            logs.path() / "log");
        ASSERT_TRUE(child) << child.error();
        ASSERT_EQ(child->wait_for_exit(std::chrono::minutes(3)).value_or(-1), 0) << testing::read_file(err);
        const fs::path folder = out.path() / "127.0.0.1 - gal";
        std::vector<std::string> saved;
        for (const auto& entry : fs::directory_iterator(folder)) saved.push_back(entry.path().filename().string());
        std::ranges::sort(saved);
        EXPECT_EQ(saved, names) << testing::read_file(err);
        for (const auto& name : names)
            EXPECT_EQ(testing::read_file(folder / name), testing::read_file(root.path() / "gal" / name)) << name;
    }
}

// The chosen program is a script that exits with 9, so a run that used it for the download could
// not save the picture. The script prints nothing, so the 1.19.0 in the message comes from the
// saved record.
TEST_F(GalleryGet, TooOldChoiceGivesWayToTheSystems) {
    const fs::path old = data_.path() / "old-gallery-dl";
    testing::write_file(old, "#!/bin/sh\nexit 9\n");
    ::chmod(old.c_str(), 0755);
    choose_gallery_dl("1.19.0", old);
    const auto ran = run({"gallery-get", nginx_->http_url("/pics/a.jpg"), "-o", out_.path().string()});
    ASSERT_EQ(ran.code, 0) << ran.out << ran.err;
    EXPECT_NE(ran.err.find("your gallery-dl 1.19.0 (" + old.string() +
                           ") is too old: Harvel needs 1.20.0 or newer: using the system's, /usr/bin/gallery-dl\n"),
              std::string::npos)
        << ran.err;

    // The old choice is still recorded in the same data folder, but with an empty PATH there is no
    // system copy to fall back on, so the age of the chosen one becomes the error.
    const auto without = run({"gallery-get", nginx_->http_url("/pics/a.jpg"), "-o", out_.path().string()}, "");
    EXPECT_EQ(without.code, 1);
    EXPECT_NE(without.err.find("is too old: Harvel needs 1.20.0 or newer; run install-gallery-dl for Harvel's own copy"),
              std::string::npos)
        << without.err;
}

}  // namespace
}  // namespace harvel::cli
