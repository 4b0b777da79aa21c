// A child program's standard output kept for its caller: what it printed,
// cut at the limit while the child still runs to its end, and its exit
// code beside it.

#include <gtest/gtest.h>

#include "platform/programs/child_program.h"

namespace harvel::platform {
namespace {

TEST(ProgramOutput, KeepsWhatTheChildPrintedUpToTheLimit) {
    struct Case {
        const char* script;
        std::size_t length;
        int code;
    };
    const Case cases[] = {
        {"printf '/home/a b/x.txt\\n'", 16, 0},
        {"exit 1", 0, 1},
        // Far more than the limit: the rest is read and dropped, so the
        // child is never left blocked on a full pipe.
        {"head -c 1000000 /dev/zero | tr '\\0' a; exit 3", program_output_limit, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const auto ran = run_program_for_output({"/bin/sh", "-c", c.script}, ProgramLookup::exact);
        ASSERT_TRUE(ran) << ran.error();
        EXPECT_EQ(ran->output.size(), c.length);
        EXPECT_EQ(ran->exit_code, c.code);
    }
    EXPECT_EQ(run_program_for_output({"/bin/sh", "-c", "printf 'x y'"}, ProgramLookup::exact)->output, "x y");
}

TEST(ProgramOutput, AProgramThatCannotStartIsAnError) {
    EXPECT_FALSE(run_program_for_output({"/nonexistent/zenity"}, ProgramLookup::exact));
    EXPECT_FALSE(run_program_for_output({}, ProgramLookup::on_path));
}

}  // namespace
}  // namespace harvel::platform
