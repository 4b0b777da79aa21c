// The renderer's choice before the window opens: the testing override, the
// words it takes, the order of attempts from the setting and the failures
// remembered, which attempts are guarded, and the data folder's markers
// and records.

#include <gtest/gtest.h>

#include "testing/temp_folder.h"
#include "ui/host/renderer/backend_choice.h"
#include "ui/host/renderer/failure_records.h"

namespace harvel::ui::host {
namespace {

using enum DrawAttempt;
namespace fs = std::filesystem;

// The value after the switch comes back unparsed, so " llvmpipe " keeps its blanks here and the
// word table below covers trimming. A blank value counts as given: it yields none although the
// environment says "egl". A switch that ends the line has no value, so there the environment
// decides.
TEST(RendererOverride, TheSwitchWinsOverTheEnvironmentAndBlanksAreNone) {
    struct Case {
        std::vector<std::string> arguments;
        const char* environment;
        std::optional<std::string> requested;
    };
    for (const Case& c : {
             Case{{"/RENDERER", "OpenGL"}, nullptr, "OpenGL"},
             Case{{"-d", "x", "--renderer", "glx"}, "egl", "glx"},
             Case{{"--renderer", " "}, "egl", std::nullopt},
             Case{{"a", "--renderer"}, "egl", "egl"},
             Case{{}, " llvmpipe ", " llvmpipe "},
             Case{{}, "", std::nullopt},
             Case{{"--renderers", "gl"}, nullptr, std::nullopt},
         }) {
        EXPECT_EQ(requested_backend(c.arguments, c.environment), c.requested)
            << (c.arguments.empty() ? "" : c.arguments.back());
    }
}

// Case and outer blanks don't matter. The "-none" forms need the offscreen flag, and even then
// "gl-none" is refused. "vulkan" is no word here, though it is a value of the setting in the table
// below.
TEST(RendererOverride, WordsAndTheTestModesNone) {
    struct Case {
        const char* word;
        bool offscreen;
        // Empty means that the word is not known.
        std::optional<DrawAttempt> attempt;
    };
    for (const Case& c : {Case{" OpenGL ", false, OpenGl}, {"gles", false, OpenGl}, {"egl", false, OpenGl},
                          {"glx", false, Hardware}, {"dx12", false, Hardware}, {"llvmpipe", false, Software},
                          {"warp", false, Software}, {"glx-none", true, None}, {"software-none", true, None},
                          {"glx-none", false, std::nullopt}, {"gl-none", true, std::nullopt},
                          {"vulkan", false, std::nullopt}, {"metal", false, std::nullopt}}) {
        EXPECT_EQ(parse_backend_name(c.word, c.offscreen), c.attempt) << c.word << " " << c.offscreen;
    }
}

// Each row runs without an override. In all of them the last attempt is left unguarded, and an
// attempt whose failure is known moves back or drops out.
TEST(RendererChoice, TheOrderFollowsTheSettingAndTheFailuresKnown) {
    struct Case {
        const char* name;
        std::optional<model::Backend> setting;
        // Positions are hardware, software, OpenGL, the same numbering the failure records use:
        // {true, false, true} is a failed hardware road and an unfit OpenGL.
        FailedFlags failed;
        std::vector<DrawAttempt> attempts;
        // A subset of the attempts, in the same order. With OpenGL and software both failed, the
        // order stays the default one but Hardware alone is guarded.
        std::vector<DrawAttempt> guarded;
        // Tells apart rows with equal attempts: Direct3d and Vulkan settings both give Hardware,
        // OpenGl, Software, yet one is Chosen and the other Default.
        ChoiceWhy why;
    };
    const auto gl = model::Backend::OpenGl;
    const auto d3d = model::Backend::Direct3d;
    for (const Case& c : {
             Case{"default", std::nullopt, {false, false, false}, {Hardware, OpenGl, Software}, {Hardware, OpenGl},
                  ChoiceWhy::Default},
             Case{"vulkan is the default", model::Backend::Vulkan, {false, false, false},
                  {Hardware, OpenGl, Software}, {Hardware, OpenGl}, ChoiceWhy::Default},
             Case{"glx chosen", d3d, {false, false, false}, {Hardware, OpenGl, Software}, {Hardware, OpenGl},
                  ChoiceWhy::Chosen},
             Case{"glx failed", std::nullopt, {true, false, false}, {OpenGl, Any}, {OpenGl},
                  ChoiceWhy::HardwareFailed},
             Case{"es unfit", std::nullopt, {false, false, true}, {Hardware, Software, OpenGl}, {Hardware, Software},
                  ChoiceWhy::Default},
             Case{"glx failed, es unfit", d3d, {true, false, true}, {Software, OpenGl}, {Software},
                  ChoiceWhy::OpenGlUnfit},
             Case{"es and software failed: not unfit", std::nullopt, {false, true, true},
                  {Hardware, OpenGl, Software}, {Hardware}, ChoiceWhy::Default},
             Case{"es chosen", gl, {false, false, false}, {OpenGl, Any}, {OpenGl}, ChoiceWhy::Chosen},
             Case{"es chosen but unfit", gl, {false, false, true}, {Any, OpenGl}, {}, ChoiceWhy::OpenGlUnfit},
             Case{"es chosen, unfit, glx failed", gl, {true, false, true}, {Software, OpenGl}, {Software},
                  ChoiceWhy::OpenGlUnfit},
         }) {
        // The empty second argument is the override. The false at the end is the offscreen flag
        // that the "-none" words need.
        const BackendChoice choice = choose_backend(c.setting, std::nullopt, c.failed, false);
        EXPECT_EQ(choice.attempts, c.attempts) << c.name;
        EXPECT_EQ(choice.guarded, c.guarded) << c.name;
        EXPECT_EQ(choice.why, c.why) << c.name;
        // Markers stay on for every row; an accepted override turns them off.
        EXPECT_TRUE(choice.markers_on) << c.name;
    }
}

// With "egl" all three failures are set and still the order starts at OpenGl. A setting of OpenGl
// likewise gives way to "llvmpipe", which puts Software first.
TEST(RendererChoice, TheOverrideGuardsNothingAndAnUnknownOneIsIgnored) {
    EXPECT_EQ(choose_backend(std::nullopt, "egl", {true, true, true}, false),
              (BackendChoice{{OpenGl, Any}, {}, false, ChoiceWhy::Override}));
    EXPECT_EQ(choose_backend(model::Backend::OpenGl, "llvmpipe", {}, false),
              (BackendChoice{{Software, OpenGl}, {}, false, ChoiceWhy::Override}));
    EXPECT_EQ(choose_backend(std::nullopt, "glx-none", {}, true),
              (BackendChoice{{None, OpenGl}, {}, false, ChoiceWhy::Override}));
    // "vulkan" parses to nothing, so the choice falls through to the setting, which is empty here.
    EXPECT_EQ(choose_backend(std::nullopt, "vulkan", {}, false).why, ChoiceWhy::Default);
}

// Member order matters: records is built from the folder's path and from failures, so both must
// stand before it.
struct Records : ::testing::Test {
    harvel::testing::TempFolder folder;
    RendererFailures failures;
    FailureRecords records{folder.path(), failures};
    fs::path file(const char* name) const { return folder.path() / name; }
};

TEST_F(Records, AStaleStartMarkerBecomesAnEndedEarlyRecord) {
    harvel::testing::write_file(file("direct3d-starting"), "");
    // This call does the conversion the remaining checks look at: it removes the marker, writes
    // the record and sets the reason in failures.
    EXPECT_EQ(records.failed_before_flags(), (FailedFlags{true, false, false}));
    EXPECT_FALSE(fs::exists(file("direct3d-starting")));
    // A record is the reason's word on the first line and the text for people below it.
    EXPECT_EQ(harvel::testing::read_file(file("direct3d-failed.txt")),
              "ended-early\nthe last start with GLX ended before its first frame");
    EXPECT_EQ(failures.glx_reason(), FailureReason::EndedEarly);
    // The reason's word is left out of what the user reads.
    EXPECT_EQ(records.choice_why_text(ChoiceWhy::HardwareFailed),
              "GLX failed here before: the last start with GLX ended before its first frame");
}

// "too-old" names a reason, so it is cut off and the trimmed rest is the text. "no first frame, 10
// s" names none, so the line itself is the text.
TEST_F(Records, ARecordsFirstLineIsItsReasonWhenItNamesOne) {
    harvel::testing::write_file(file("opengl-unfit.txt"), "  too-old\n OpenGL ES 2.0 (Mesa)  \n");
    harvel::testing::write_file(file("direct3d-software-failed.txt"), "no first frame, 10 s\n");
    EXPECT_EQ(records.read_failure_record(2), "OpenGL ES 2.0 (Mesa)");
    EXPECT_EQ(records.read_failure_record(1), "no first frame, 10 s");
    // The reason read from the OpenGL record does not leak into the one kept for GLX.
    EXPECT_EQ(failures.glx_reason(), FailureReason::Other);
    // The second read must give the new content, not what the first one returned.
    harvel::testing::write_file(file("opengl-unfit.txt"), "whatever happened");
    EXPECT_EQ(records.read_failure_record(2), "whatever happened");
    EXPECT_EQ(records.read_failure_record(0), std::nullopt);
}

TEST_F(Records, ForgettingOneRoadLeavesTheOther) {
    records.record_failure(2, FailureReason::LostTwice, "lost twice in 10 minutes");
    records.record_failure(0, FailureReason::NoAdapter, "llvmpipe is a CPU adapter");
    harvel::testing::write_file(file("opengl-starting"), "");
    // Index 0 has a record but no marker, and its flag is set all the same.
    EXPECT_EQ(records.markers_present_flags(), (FailedFlags{true, false, true}));
    records.forget_opengl_failures();
    EXPECT_FALSE(fs::exists(file("opengl-unfit.txt")));
    EXPECT_FALSE(fs::exists(file("opengl-starting")));
    EXPECT_TRUE(fs::exists(file("direct3d-failed.txt")));
}

// Without a folder a failure is not even kept in memory: text(2) stays empty right after failure 2
// was recorded.
TEST(RecordsWithoutAFolder, NothingIsReadOrWritten) {
    RendererFailures failures;
    FailureRecords records(std::nullopt, failures);
    records.record_failure(2, FailureReason::Other, "x");
    EXPECT_EQ(records.failed_before_flags(), (FailedFlags{false, false, false}));
    EXPECT_EQ(failures.text(2), std::nullopt);
}

}  // namespace
}  // namespace harvel::ui::host
