// A gallery page read by Debian's gallery-dl through its generic extractor,
// which asks the page's host on port 80 whatever port the address names:
// nginx listens on port 80 of a private network namespace, which the test
// enters by running itself again inside one. Three pictures are saved, a
// second run counts them as already there, and a limit of two saves two.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/namespace_rerun.h"
#include "testing/nginx_server.h"
#include "testing/temp_folder.h"
#include "tools/gallery/tests/gallery_test_support.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;
using namespace gallery_test;

constexpr const char* page_namespace = "HARVEL_GALLERY_PAGE_NAMESPACE";
const std::vector<std::string> page_pictures = {"p1.jpg", "p2.jpg", "p3.jpg"};

std::vector<std::string> saved_names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A page showing `pictures`, the ones in `present` on the disk.
void write_page(testing::TempFolder& root, const std::string& name, const std::vector<std::string>& pictures,
                const std::vector<std::string>& present) {
    fs::create_directories(root.path() / "pics");
    std::string page = "<html><head><title>Album</title></head><body>\n";
    for (const auto& picture : pictures) page += "<img src=\"/pics/" + picture + "\">\n";
    root.write("pics/" + name, page + "</body></html>\n");
    for (const auto& picture : present) root.write("pics/" + picture, picture + std::string(5000, 'p'));
}

TEST(GalleryPage, PicturesSavedOnceUpToTheLimitAndPastAMissingOne) {
    if (!testing::inside_namespace_rerun(page_namespace)) {
        const auto run =
            testing::rerun_in_network_namespace(page_namespace, "GalleryPage.PicturesSavedOnceUpToTheLimitAndPastAMissingOne");
        if (!run.available) GTEST_SKIP() << run.output;
        EXPECT_TRUE(run.passed) << run.output;
        return;
    }
    ASSERT_TRUE(testing::ip_command("link set lo up"));
    testing::TempFolder root;
    write_page(root, "album.html", page_pictures, page_pictures);
    write_page(root, "broken.html", {"p1.jpg", "gone.jpg"}, {});
    auto nginx = testing::NginxServer::start(root.path(), {.http_port = 80});
    ASSERT_TRUE(nginx) << nginx.error();
    const std::string address = "generic:http://127.0.0.1/pics/album.html";
    testing::TempFolder out;

    const fs::path all = out.path() / "all";
    for (const char* counts : {"gallery-dl saved 3 files (0 already there)", "gallery-dl saved 0 files (3 already there)"}) {
        auto job = start_gallery_job(gallery_request(system_gallery_dl, address, all, out.path()));
        ASSERT_TRUE(job) << job.error().text();
        const VideoStatus end = wait_for_end(*job);
        ASSERT_TRUE(std::holds_alternative<VideoDone>(end.state)) << job_log(end);
        EXPECT_NE(job_log(end).find(counts), std::string::npos) << job_log(end);
        EXPECT_EQ(job->files().size(), page_pictures.size()) << job_log(end);
    }
    EXPECT_EQ(saved_names(all), page_pictures);
    for (const auto& name : page_pictures) {
        EXPECT_EQ(testing::read_file(all / name), testing::read_file(root.path() / "pics" / name)) << name;
    }

    auto limited = gallery_request(system_gallery_dl, address, out.path() / "two", out.path());
    limited.limit = 2;
    auto job = start_gallery_job(std::move(limited));
    ASSERT_TRUE(job) << job.error().text();
    const VideoStatus end = wait_for_end(*job);
    ASSERT_TRUE(std::holds_alternative<VideoDone>(end.state)) << job_log(end);
    EXPECT_NE(job_log(end).find("gallery-dl saved 2 files (0 already there)"), std::string::npos) << job_log(end);
    EXPECT_EQ(saved_names(out.path() / "two"), (std::vector<std::string>{"p1.jpg", "p2.jpg"}));

    // A picture the server does not have, after one it sends.
    auto broken = start_gallery_job(
        gallery_request(system_gallery_dl, "generic:http://127.0.0.1/pics/broken.html", out.path() / "g", out.path()));
    ASSERT_TRUE(broken) << broken.error().text();
    const VideoStatus failed = wait_for_end(*broken);
    const std::string log = job_log(failed);
    ASSERT_TRUE(std::holds_alternative<VideoDone>(failed.state)) << log;
    EXPECT_NE(log.find("gallery-dl saved 1 file (0 already there)"), std::string::npos) << log;
    EXPECT_NE(log.find("Some files failed: "), std::string::npos) << log;
    EXPECT_NE(log.find("gone.jpg"), std::string::npos) << log;
    EXPECT_EQ(saved_names(out.path() / "g"), (std::vector<std::string>{"p1.jpg"}));
}

}  // namespace
}  // namespace harvel::tools
