// QRV_LOG's directives: which level each target gets, the longest matching
// target winning, and the texts that are no filter and so give way to the
// built-in one.

#include "logging/log_filter.h"

#include <gtest/gtest.h>

namespace harvel::logging {
namespace {

struct Expect {
    std::string_view target;
    Level level;
};

TEST(LogFilter, LongestMatchingTargetGivesTheLevel) {
    struct Case {
        std::string_view text;
        std::vector<Expect> expected;
    };
    const Case cases[] = {
        {"debug", {{"anything", Level::debug}, {"qrv_crash::client", Level::debug}}},
        {"qrv=info", {{"qrv_remote", Level::info}, {"other", Level::off}}},
        {"warn,qrv=debug,qrv_crash=error",
         {{"qrv::probe", Level::debug}, {"qrv_crash::client", Level::err}, {"x", Level::warn}}},
        {"qrv_crash=error,qrv=debug", {{"qrv_crash::monitor", Level::err}}},
        {"qrv=info,qrv=trace", {{"qrv", Level::trace}}},
        {"ERROR, qrv_engine = Info", {}},  // blanks inside a directive: no target
        {" error , qrv_engine=Info ,", {{"qrv_engine::dns", Level::info}, {"y", Level::err}}},
        {"harvel::crashui", {{"harvel::crashui", Level::trace}, {"harvel", Level::off}}},
        {"off,qrv=warn", {{"qrv", Level::warn}, {"other", Level::off}}},
    };
    for (const Case& c : cases) {
        const auto filter = parse_log_filter(c.text);
        if (c.expected.empty()) {
            EXPECT_FALSE(filter) << c.text;
            continue;
        }
        ASSERT_TRUE(filter) << c.text;
        for (const Expect& e : c.expected) {
            EXPECT_EQ(filter->level_for(e.target), e.level) << c.text << " / " << e.target;
        }
    }
}

TEST(LogFilter, TextsThatAreNoFilter) {
    for (const std::string_view text :
         {"", ",,", "info debug", "qrv=loud", "qrv=", "=info", "qrv[span]=info", "qrv{x}=info",
          "caf\xC3\xA9=info", "\xFF", "qrv=info=debug"}) {
        EXPECT_FALSE(parse_log_filter(text)) << text;
    }
}

TEST(LogFilter, BuiltInFilterShowsOurInfoAndOthersWarnings) {
    const LogFilter filter = builtin_log_filter();
    EXPECT_EQ(filter.targets.size(), 13u);
    const Expect expected[] = {
        {"qrv_remote", Level::info},
        {"qrv_crash::client", Level::info},
        {"harvel::crashui", Level::info},
        {"qrv_ipc", Level::info},
        {"qrv_extract::zip", Level::info},
        {"other", Level::warn},
        {"weft_i18n", Level::warn},
        {"minidump_processor", Level::err},
        {"minidump_writer::linux", Level::err},
        {"unwind::dwarf", Level::err},
        {"debug_files", Level::err},
    };
    for (const Expect& e : expected) EXPECT_EQ(filter.level_for(e.target), e.level) << e.target;
}

}  // namespace
}  // namespace harvel::logging
