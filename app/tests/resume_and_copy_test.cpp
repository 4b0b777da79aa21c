// Whether a row has something to resume from, and the row's copy and
// referer as the list and the properties window use them.

#include <gtest/gtest.h>

#include <fstream>

#include "app/helpers/resume_check.h"
#include "engine/state/resume_state.h"
#include "engine/state/sidecar_paths.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

// Rows are created with this address, so a sidecar matches when it carries exactly this text.
const char* const own_address = "https://example.test/data.bin";

model::Item row_at(const fs::path& dest) {
    return model::Item::create(1, *engine::Url::parse(own_address), dest, {});
}

// Returns void because ASSERT_TRUE needs it. A failed save ends only this helper, and the calling
// case goes on to its expectations.
void write_sidecar(const fs::path& dest, const std::string& address) {
    engine::ResumeState state;
    state.url = address;
    state.final_url = address;
    state.dest = dest;
    ASSERT_TRUE(state.save(engine::state_path(dest)));
}

TEST(RowResume, WhatARowCanResumeFrom) {
    struct Case {
        const char* name;
        model::Status status;
        std::uint64_t downloaded;
        bool file_on_disk;
        std::optional<std::string> sidecar_address;
        bool running;
        bool can_resume;
    };
    // Each status goes by its own evidence. A complete row needs its file, and a matching sidecar
    // does not replace it; a stopped row with 100 bytes needs neither file nor sidecar. With
    // nothing downloaded the sidecar decides, and one extra question mark or a change of letter
    // case makes it foreign.
    const Case cases[] = {
        {"complete, its file there", model::Status::Complete, 100, true, std::nullopt, false, true},
        {"complete, its file deleted", model::Status::Complete, 100, false, own_address, false, false},
        {"stopped with bytes", model::Status::Stopped, 100, false, std::nullopt, false, true},
        {"nothing yet, no sidecar", model::Status::Queued, 0, true, std::nullopt, false, false},
        {"nothing yet, its own sidecar", model::Status::Queued, 0, false, own_address, false, true},
        {"nothing yet, a sidecar of another address", model::Status::Queued, 0, false,
         "https://example.test/data.bin?", false, false},
        {"nothing yet, the address in other letters", model::Status::Queued, 0, false,
         "https://example.test/DATA.bin", false, false},
        {"running", model::Status::Error, 0, false, std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps a file or sidecar of the previous one from being found.
        testing::TempFolder folder;
        const fs::path dest = folder.path() / "data.bin";
        model::Item item = row_at(dest);
        item.status = c.status;
        item.downloaded = c.downloaded;
        if (c.file_on_disk) std::ofstream(dest) << "bytes";
        if (c.sidecar_address) write_sidecar(dest, *c.sidecar_address);
        // The job alone makes the row resumable: this case has an error status, no bytes and no
        // file.
        if (c.running) item.job = model::ItemJob::create(std::make_shared<int>(0), 0);
        EXPECT_EQ(item_can_resume(item), c.can_resume) << c.name;
        // The expected match follows from the sidecar's address and not from can_resume. The two
        // part ways for the complete row with a deleted file, where the sidecar matches but
        // nothing can be resumed.
        EXPECT_EQ(item_sidecar_matches(item), c.sidecar_address == std::optional<std::string>(own_address)) << c.name;
    }
}

TEST(RowCopy, ACopyHoldsNoRunAndAnEmptyRefererIsNone) {
    model::Item item = row_at("/tmp/data.bin");
    item.job = model::ItemJob::create(std::make_shared<int>(0), 5);
    item.description = "kept";
    // The job is set before cloning, so an empty job in the copy shows that clone leaves it out
    // while the other fields carry over.
    const model::Item copy = item.clone();
    EXPECT_FALSE(copy.job);
    EXPECT_EQ(copy.description, "kept");
    EXPECT_EQ(copy.url.text(), item.url.text());

    item.set_referer("https://example.test/page");
    EXPECT_EQ(item.referer, "https://example.test/page");
    EXPECT_EQ(item.origin->referer, "https://example.test/page");
    // An empty referer is stored in two ways: no value in the row, but an empty string in origin,
    // which stays present and can still be dereferenced.
    item.set_referer("");
    EXPECT_EQ(item.referer, std::nullopt);
    EXPECT_EQ(item.origin->referer, "");
}

}  // namespace
}  // namespace harvel::app
