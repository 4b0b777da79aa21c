// Applying a theme by name and the name the window starts with.

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "logging/logger.h"
#include "ui/theme/apply.h"
#include "ui/theme/publication.h"

namespace harvel::ui::theme {
namespace {

TEST(ApplyTheme, AnUnknownNamePublishesTheClassicLookWithOneProblemAndALogLine) {
    Theme other = classic_theme();
    // The changed id makes this record differ from the classic one, so the address check below can
    // only pass if apply really replaced it.
    other.id = "before";
    publish(other);
    // Room for eight lines, though one is expected, lets the size check notice extra ones.
    auto lines = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
    const auto log = logging::logger("harvel::theme");
    log->sinks().push_back(lines);

    const auto problems = apply("no-such");

    // Takes the sink off before any check, because a failing ASSERT leaves the test at once and
    // would leave the sink on the shared logger.
    log->sinks().pop_back();
    EXPECT_EQ(problems, std::vector<std::string>{"no-such: no such theme"});
    // Addresses are compared, not values: an equal copy of the classic record would fail.
    EXPECT_EQ(&current(), &classic_theme());
    // The name asked for is kept even though the classic look stands in for it.
    EXPECT_EQ(current_name(), "no-such");
    const auto logged = lines->last_raw(8);
    ASSERT_EQ(logged.size(), 1u);
    const auto& line = logged.front();
    EXPECT_EQ(line.level, spdlog::level::warn);
    EXPECT_EQ(std::string(line.payload.begin(), line.payload.end()),
              "theme no-such: no-such: no such theme; the classic look instead");
}

TEST(ApplyTheme, TheClassicNamesPublishTheClassicRecordItselfWithoutProblems) {
    for (const std::string name : {"", "classic"}) {
        Theme other = classic_theme();
        other.id = "before";
        publish(other);
        EXPECT_TRUE(apply(name).empty()) << name;
        EXPECT_EQ(&current(), &classic_theme()) << name;
        EXPECT_EQ(current_name(), name);
    }
}

TEST(ApplyTheme, TheThemeVariableOverridesTheSettingUnlessEmpty) {
    struct Case {
        std::optional<std::string_view> variable;
        std::string expected;
    };
    // No value stands for an unset variable. Both it and an empty one leave the setting "aero" in
    // force.
    const Case cases[] = {
        {std::nullopt, "aero"},
        {"", "aero"},
        {"native", "native"},
        {"my theme", "my theme"},
    };
    for (const auto& c : cases) EXPECT_EQ(env_theme("aero", c.variable), c.expected);
}

}  // namespace
}  // namespace harvel::ui::theme
