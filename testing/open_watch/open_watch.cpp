// Preloaded into a program under test (LD_PRELOAD) to tell which files
// its main thread opens and when: every open of that thread is appended to
// $OPEN_WATCH_LOG as "MONOTONIC_NS PID PATH", so a test can hold the window
// thread to opening nothing while the user browses. Writes go straight to
// the kernel: the C library's own I/O would open through these very calls.

// The calls are defined here under their plain names, which fortified and
// 64-bit-offset headers would rename or wrap.
#undef _FORTIFY_SOURCE
#undef _FILE_OFFSET_BITS

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> log_fd{-1};

int open_log() {
    const int known = log_fd.load();
    if (known != -1) return known;
    const char* path = std::getenv("OPEN_WATCH_LOG");
    const int fd = path ? static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path,
                                                     O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644))
                        : -2;
    int none = -1;
    log_fd.compare_exchange_strong(none, fd < 0 ? -2 : fd);
    return log_fd.load();
}

void note(const char* path) {
    if (::syscall(SYS_gettid) != ::getpid() || path == nullptr) return;
    const int fd = open_log();
    if (fd < 0) return;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    char line[4200];
    const int length = std::snprintf(line, sizeof line, "%lld %d %s\n",
                                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                                     static_cast<int>(::getpid()), path);
    if (length > 0) ::syscall(SYS_write, fd, line, static_cast<std::size_t>(std::min<int>(length, sizeof line - 1)));
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

mode_t mode_of(int flags, va_list& rest) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(rest, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = mode_of(flags, rest);
    va_end(rest);
    note(path);
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = mode_of(flags, rest);
    va_end(rest);
    note(path);
    static const auto real = next<int (*)(const char*, int, ...)>("open64");
    return real(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = mode_of(flags, rest);
    va_end(rest);
    note(path);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    return real(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = mode_of(flags, rest);
    va_end(rest);
    note(path);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat64");
    return real(folder, path, flags, mode);
}

// The fortified forms a program built with _FORTIFY_SOURCE calls.
int __open_2(const char* path, int flags) {
    note(path);
    static const auto real = next<int (*)(const char*, int)>("__open_2");
    return real(path, flags);
}

int __open64_2(const char* path, int flags) {
    note(path);
    static const auto real = next<int (*)(const char*, int)>("__open64_2");
    return real(path, flags);
}

int __openat_2(int folder, const char* path, int flags) {
    note(path);
    static const auto real = next<int (*)(int, const char*, int)>("__openat_2");
    return real(folder, path, flags);
}

int __openat64_2(int folder, const char* path, int flags) {
    note(path);
    static const auto real = next<int (*)(int, const char*, int)>("__openat64_2");
    return real(folder, path, flags);
}

// The C library's streams open inside the library, past the calls above.
FILE* fopen(const char* path, const char* how) {
    note(path);
    static const auto real = next<FILE* (*)(const char*, const char*)>("fopen");
    return real(path, how);
}

FILE* fopen64(const char* path, const char* how) {
    note(path);
    static const auto real = next<FILE* (*)(const char*, const char*)>("fopen64");
    return real(path, how);
}

}  // extern "C"
