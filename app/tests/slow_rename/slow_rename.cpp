// A slow file system under the program, preloaded by the tests: a rename
// whose source path holds QRV_TEST_SLOW_RENAME_MATCH first creates the
// file QRV_TEST_SLOW_RENAME_MARK (so the test knows it is held), then waits
// QRV_TEST_SLOW_RENAME_MS milliseconds before the real rename runs. Every
// other rename goes straight through.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Renameat2 = int (*)(int, const char*, int, const char*, unsigned int);

void hold_if_matching(const char* from) {
    const char* match = std::getenv("QRV_TEST_SLOW_RENAME_MATCH");
    if (match == nullptr || *match == '\0' || from == nullptr || std::strstr(from, match) == nullptr) return;
    if (const char* mark = std::getenv("QRV_TEST_SLOW_RENAME_MARK")) {
        const int fd = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    const char* wait = std::getenv("QRV_TEST_SLOW_RENAME_MS");
    std::this_thread::sleep_for(std::chrono::milliseconds(wait ? std::atol(wait) : 0));
}

}  // namespace

// The list's atomic save renames through rename() itself.
extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    hold_if_matching(from);
    return real(from, to);
}

extern "C" int renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned int flags) {
    static const auto real = reinterpret_cast<Renameat2>(::dlsym(RTLD_NEXT, "renameat2"));
    hold_if_matching(from);
    return real(from_folder, from, to_folder, to, flags);
}
