// The system's version text: os-release read by the shell's quoting rules,
// the second file only when the first is missing, "Linux" without either,
// and the kernel's release after it; once against this machine's own file
// as the shell reads it.

#include "platform/os_version.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <string>

#include "testing/program_output.h"
#include "testing/temp_folder.h"

namespace harvel::platform {
namespace {

std::string kernel() {
    utsname names{};
    EXPECT_EQ(::uname(&names), 0);
    return names.release;
}

TEST(os_version, PrettyNameAsTheShellReadsIt) {
    struct Case {
        const char* file;
        const char* name;
    };
    const Case cases[] = {
        {"NAME=Debian\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Fedora Linux 39 (Workstation \"Edition\")'",
         "Fedora Linux 39 (Workstation \"Edition\")"},
        {"PRETTY_NAME=\"A \\\"quoted\\\" \\$name \\\\ and \\n\"", "A \"quoted\" $name \\ and \\n"},
        {"PRETTY_NAME=Plain\\ words", "Plain words"},
        {"PRETTY_NAME=Arch", "Arch"},
        {"PRETTY_NAME=\"Joined\"' 'parts", "Joined parts"},
        {"# PRETTY_NAME=\"commented\"\nPRETTY_NAME=\"first\"\n  PRETTY_NAME=\"last wins\"\n",
         "last wins"},
        {"NAME=\"Nameless\"\nVERSION_ID=1\n", "Linux"},
        {"PRETTY_NAME=\"\"\n", "Linux"},
        {"PRETTY_NAME=\"توزیع ۱۲\"\n", "توزیع ۱۲"},
        {"", "Linux"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const testing::TempFolder folder;
        const auto file = folder.write("os-release", c.file);
        EXPECT_EQ(os_version(file, folder.path() / "missing"),
                  std::string(c.name) + ", kernel " + kernel());
    }
}

TEST(os_version, TheSecondFileOnlyWhenTheFirstIsMissing) {
    const testing::TempFolder folder;
    const auto first = folder.write("etc", "NAME=only\n");
    const auto second = folder.write("lib", "PRETTY_NAME=\"From lib\"\n");
    const auto missing = folder.path() / "missing";
    const std::string tail = ", kernel " + kernel();
    EXPECT_EQ(os_version(first, second), "Linux" + tail);
    EXPECT_EQ(os_version(missing, second), "From lib" + tail);
    EXPECT_EQ(os_version(missing, folder.path() / "also-missing"), "Linux" + tail);
}

TEST(os_version, ThisMachineAsItsShellSaysIt) {
    const auto shell = testing::program_output(
        {"/bin/sh", "-c", ". /etc/os-release; printf '%s' \"$PRETTY_NAME\""});
    ASSERT_TRUE(shell) << shell.error();
    ASSERT_EQ(shell->exit_code, 0) << shell->output;
    ASSERT_FALSE(shell->output.empty());
    EXPECT_EQ(os_version(), shell->output + ", kernel " + kernel());
}

}  // namespace
}  // namespace harvel::platform
