// The update check's timing and the clipboard's downloads, the rules the
// window's stages follow, as tables.
#include "app/stages/window_stage_rules.h"

#include <gtest/gtest.h>

namespace harvel::app {
namespace {

TEST(UpdateCheckRule, FiveSecondsAfterTheStartThenDaily) {
    constexpr std::int64_t start = 1'700'000'000;
    struct Case {
        const char* what;
        UpdateCheckTimes times;
        bool on;
        std::int64_t now;
        bool due;
    };
    // In `times`, the first flag marks that a check was made, the second that one is running; the
    // start and the last check follow. The day is counted from the last check at start + 5, not
    // from the start: 86,399 s later is too early, 86,400 s is due. With the clock put back, the
    // difference is -5 s and nothing is due.
    const Case cases[] = {
        {"4 s after the start", {false, false, start, 0}, true, start + 4, false},
        {"5 s after the start", {false, false, start, 0}, true, start + 5, true},
        {"checks off", {false, false, start, 0}, false, start + 60, false},
        {"a check running", {false, true, start, 0}, true, start + 60, false},
        {"checked, a second short of a day", {true, false, start, start + 5}, true, start + 5 + 86'399, false},
        {"checked, a day later", {true, false, start, start + 5}, true, start + 5 + 86'400, true},
        {"checked, the clock put back", {true, false, start, start + 5}, true, start, false},
    };
    for (const Case& c : cases) EXPECT_EQ(update_check_due(c.times, c.on, c.now), c.due) << c.what;
}

TEST(ClipboardRule, AnAddressWithACapturedTypeAloneBecomesARequest) {
    model::Settings settings;
    settings.auto_types = "ZIP MP4 ISO";
    struct Case {
        const char* text;
        bool taken;
    };
    // The text has to be one address and nothing else: a leading space, trailing words or a
    // no-break space refuse it. The type is matched without regard to case, and a query after the
    // name does not hide it.
    const Case cases[] = {
        {"https://files.example/disk.iso", true},
        {"http://files.example/a/Clip.MP4?x=1", true},
        {"ftp://files.example/pack.zip", true},
        {"https://files.example/page.html", false},
        {"https://files.example/disk.iso and more", false},
        {" https://files.example/disk.iso", false},
        {"https://files.example/disk\u00a0.iso", false},
        {"file:///home/user/disk.iso", false},
        {"disk.iso", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const auto request = clipboard_request(c.text, settings);
        EXPECT_EQ(request.has_value(), c.taken) << c.text;
        if (request) {
            // Comparing whole requests shows that no field but the address was filled in.
            ipc::IpcRequest only_the_address;
            only_the_address.url = std::string(c.text);
            EXPECT_EQ(*request, only_the_address);
        }
    }
}

}  // namespace
}  // namespace harvel::app
