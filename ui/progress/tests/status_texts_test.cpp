// What the status page says about a row, by its state: the status value
// in each status (and the web-page error case), the downloaded text with
// its percent, the rate and the Pause/Resume button.

#include <gtest/gtest.h>

#include "engine/error.h"
#include "model/display_texts.h"
#include "ui/progress/status/status_texts.h"

namespace harvel::ui::progress {
namespace {

model::Item row_of(model::Status status) {
    model::Item row = model::Item::create(7, *engine::Url::parse("http://user:secret@127.0.0.1:8080/big.bin"),
                                          "/tmp/big.bin", model::Category{});
    row.status = status;
    return row;
}

TEST(progress_status_texts, StatusAndButtonFollowTheRow) {
    struct Case {
        model::Status status;
        std::optional<std::string> error;
        std::string text;
        std::string caption;
        bool enabled;
    };
    const Case cases[] = {
        {model::Status::Queued, {}, "Waiting", "&Pause", false},
        {model::Status::Downloading, {}, "Connecting...", "&Pause", true},
        {model::Status::Stopped, {}, "Paused", "&Resume", true},
        {model::Status::Error, std::string("the server answered 404 Not Found"),
         "Error: the server answered 404 Not Found", "&Resume", true},
        {model::Status::Error, {}, "Error: unknown", "&Resume", true},
        {model::Status::Complete, {}, "Complete", "&Pause", false},
    };
    for (const Case& c : cases) {
        model::Item row = row_of(c.status);
        row.error = c.error;
        EXPECT_EQ(status_text(row, {}), c.text) << c.text;
        const PauseButton button = pause_button(row);
        EXPECT_EQ(button.caption, c.caption) << c.text;
        EXPECT_EQ(button.enabled, c.enabled) << c.text;
        EXPECT_EQ(button.resumes, c.status != model::Status::Downloading) << c.text;
    }
}

TEST(progress_status_texts, AllBytesInIsFinishingAndAWebPageIsAParagraph) {
    model::Item row = row_of(model::Status::Downloading);
    row.size = 1000;
    row.downloaded = 1000;
    EXPECT_EQ(status_text(row, {}), "Finishing...");
    EXPECT_EQ(rate_text(row, {}), model::speed_text(0)) << "without a run the rate is 0";
    row.status = model::Status::Stopped;
    EXPECT_EQ(rate_text(row, {}), "") << "only a download has a rate";

    model::Item page = row_of(model::Status::Error);
    page.error = "the server sent a web page";
    page.ended_error_kind = engine::DownloadError{engine::DownloadError::WebPage{}}.kind();
    EXPECT_TRUE(error_paragraph_mode(page, {}));
    EXPECT_TRUE(web_page_case(page, {}));
    EXPECT_EQ(status_text(page, {}), "Error");
    page.ended_error_kind = engine::DownloadError{engine::DownloadError::HttpStatus{404}}.kind();
    EXPECT_FALSE(error_paragraph_mode(page, {}));
}

TEST(progress_status_texts, ATorrentWithNoWayToAPeerSaysWhatItsRowSays) {
    model::Item row = row_of(model::Status::Downloading);
    row.torrent = model::TorrentSpec{};
    const app::RowLive live{.transfer = true, .no_peer_source = torrent::PeerSearch{.dht_on = false}};
    EXPECT_EQ(status_text(row, live), app::item_status_text(row, live));
    EXPECT_EQ(status_text(row, {.transfer = true}), "Connecting...");
}

TEST(progress_status_texts, DownloadedCarriesThePercentOnlyWithASizeAndTheAddressNoPassword) {
    model::Item row = row_of(model::Status::Downloading);
    row.downloaded = 384 * 1024;
    EXPECT_EQ(downloaded_text(row, true).find('%'), std::string::npos);
    row.size = 1024 * 1024;
    EXPECT_TRUE(downloaded_text(row, true).ends_with(" ( 37.50 % )")) << downloaded_text(row, true);
    EXPECT_EQ(address_line(row, {}).find("secret"), std::string::npos) << address_line(row, {});
    EXPECT_EQ(resume_text(row), "");
    row.resumable = false;
    EXPECT_EQ(resume_text(row), "No");
}

}  // namespace
}  // namespace harvel::ui::progress
