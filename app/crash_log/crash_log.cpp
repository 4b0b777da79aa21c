/*
 * Turns the stack and the current exception of a dying process into text and keeps it as one file
 * in the data folder. install_crash_log sets a terminate handler that joins the exception's text
 * with a backtrace, writes both, then calls the handler it replaced. Names and source lines come
 * from a libdwfl session opened anew for each trace. The trace, the search for the throwing place
 * and the writer also work without the handler, so other crash reporters can call them directly.
 */
#include "app/crash_log/crash_log.h"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

#include "ipc/data_dir.h"
#include "ipc/data_files.h"

namespace harvel::app {
namespace {

// A deeper stack loses its outermost frames; the ones nearest the crash are kept.
constexpr int deepest_frame = 128;
std::terminate_handler previous_handler = nullptr;

// __cxa_demangle allocates with malloc, hence std::free. A name that is not a mangled C++ one,
// such as a C function's, fails there and is returned as it came.
std::string demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                      &std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

// Function names from the symbol tables of every module of this process,
// the program's own static functions included.
class SymbolNames {
public:
    SymbolNames() {
        // Static because libdwfl keeps the pointer for as long as the session lives.
        static const Dwfl_Callbacks callbacks = {
            .find_elf = dwfl_linux_proc_find_elf,
            .find_debuginfo = dwfl_standard_find_debuginfo,
            .section_address = nullptr,
            .debuginfo_path = nullptr,
        };
        dwfl_ = dwfl_begin(&callbacks);
        // When the process's modules cannot be listed the session is closed and dwfl_ left null.
        // The lookups test for that, so a trace still comes out, with "?" for names.
        if (dwfl_ && (dwfl_linux_proc_report(dwfl_, ::getpid()) != 0 || dwfl_report_end(dwfl_, nullptr, nullptr) != 0)) {
            dwfl_end(dwfl_);
            dwfl_ = nullptr;
        }
    }
    ~SymbolNames() {
        if (dwfl_) dwfl_end(dwfl_);
    }
    // A copy would end the same session twice.
    SymbolNames(const SymbolNames&) = delete;
    SymbolNames& operator=(const SymbolNames&) = delete;

    std::string name_of(std::uintptr_t address) const {
        if (!dwfl_) return "?";
        Dwfl_Module* module = dwfl_addrmodule(dwfl_, address);
        if (!module) return "?";
        GElf_Sym symbol;
        GElf_Off offset = 0;
        const char* name = dwfl_module_addrinfo(module, address, &offset, &symbol, nullptr, nullptr, nullptr);
        if (!name) {
            const char* module_name = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            return module_name ? std::string("? in ") + module_name : "?";
        }
        // The offset into the function follows its name, as in "main+0x1f".
        char tail[32];
        std::snprintf(tail, sizeof tail, "+0x%llx", static_cast<unsigned long long>(offset));
        return demangled(name) + tail;
    }

    // The demangled function name at `address` alone, without its offset.
    std::string function_at(std::uintptr_t address) const {
        Dwfl_Module* module = dwfl_ ? dwfl_addrmodule(dwfl_, address) : nullptr;
        const char* name = module ? dwfl_module_addrname(module, address) : nullptr;
        return name ? demangled(name) : std::string();
    }

    std::optional<std::string> source_at(std::uintptr_t address) const {
        Dwfl_Module* module = dwfl_ ? dwfl_addrmodule(dwfl_, address) : nullptr;
        Dwfl_Line* line = module ? dwfl_module_getsrc(module, address) : nullptr;
        int number = 0;
        const char* file = line ? dwfl_lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr) : nullptr;
        if (!file) return std::nullopt;
        // The column is not asked for and is written as 0, so a place reads file:line:0.
        return std::string(file) + ":" + std::to_string(number) + ":0";
    }

private:
    Dwfl* dwfl_ = nullptr;
};

std::string exception_text() {
    const std::exception_ptr current = std::current_exception();
    if (!current) return "terminate called without an active exception";
    try {
        // Rethrowing is the way to reach the type and text of an exception held only by pointer.
        std::rethrow_exception(current);
    } catch (const std::exception& error) {
        return demangled(typeid(error).name()) + ": " + error.what();
    } catch (...) {
        return "terminate called after throwing an exception of unknown type";
    }
}

[[noreturn]] void on_terminate() {
    // Two threads crashing together: the second waits, the log stays whole.
    static std::mutex one_at_a_time;
    // Held through the abort, so a second thread never gets to truncate the first one's log.
    std::lock_guard lock(one_at_a_time);
    write_crash_log(exception_text(), capture_backtrace());
    // Called after the log is written, because the default handler aborts and does not return.
    if (previous_handler) previous_handler();
    std::abort();
}

}  // namespace

std::string capture_backtrace() {
    void* frames[deepest_frame];
    const int count = ::backtrace(frames, deepest_frame);
    const SymbolNames names;
    std::string text;
    for (int i = 0; i < count; ++i) {
        // A return address points after its call: look up the call itself.
        const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
        const auto call = i == 0 ? address : address - 1;
        char head[48];
        std::snprintf(head, sizeof head, "#%-3d 0x%016llx ", i, static_cast<unsigned long long>(address));
        text += head + names.name_of(call) + "\n";
    }
    return text;
}

// Works inside a terminate handler, while the throwing frames are still on the stack. This
// function and the handlers are harvel:: functions too, so the search must begin past the
// runtime's frames: with __cxa_throw as frame 5, first is 6. With no such frame it begins at 0.
std::optional<std::string> throw_location() {
    void* frames[deepest_frame];
    const int count = ::backtrace(frames, deepest_frame);
    const SymbolNames names;
    std::vector<std::string> functions;
    for (int i = 0; i < count; ++i)
        functions.push_back(names.function_at(reinterpret_cast<std::uintptr_t>(frames[i]) - (i == 0 ? 0 : 1)));
    // The thrower sits below the last frame of the unwinder's machinery.
    int first = 0;
    for (int i = 0; i < count; ++i) {
        const std::string& name = functions[static_cast<std::size_t>(i)];
        if (name.find("__cxa_throw") != std::string::npos || name.find("__cxa_rethrow") != std::string::npos ||
            name.starts_with("std::terminate") || name.starts_with("__cxxabiv1::__terminate"))
            first = i + 1;
    }
    // The nearest harvel:: frame without a source line, returned only if no frame further out has
    // one.
    std::optional<std::string> unlined;
    for (int i = first; i < count; ++i) {
        if (!functions[static_cast<std::size_t>(i)].starts_with("harvel::")) continue;
        const auto call = reinterpret_cast<std::uintptr_t>(frames[i]) - 1;
        if (auto place = names.source_at(call)) return place;
        // A build without debug information still has its symbol table.
        if (!unlined) unlined = names.name_of(call) + " (" + std::string(line_unknown) + ")";
    }
    return unlined;
}

// Gives up silently, since nobody is left to tell during a crash. Each call replaces the last log.
void write_crash_log(std::string_view text, std::string_view backtrace) {
    const auto folder = ipc::data_dir();
    if (!folder) return;
    (void)ipc::create_private_folders(*folder);
    const auto path = *folder / "crash.log";
    // O_NOFOLLOW makes the open fail if crash.log is a symbolic link, so no file elsewhere gets
    // truncated.
    const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (handle < 0) return;
    ::fchmod(handle, 0600);  // a log left by an older build may be wider
    const std::string whole = std::string(text) + "\n\n" + std::string(backtrace);
    std::size_t done = 0;
    // write may take only part of the text, so the rest is offered again; an error leaves the log
    // cut short.
    while (done < whole.size()) {
        const ssize_t wrote = ::write(handle, whole.data() + done, whole.size() - done);
        if (wrote <= 0) break;
        done += static_cast<std::size_t>(wrote);
    }
    ::close(handle);
}

void install_crash_log() {
    static std::once_flag installed;
    // A second set_terminate would return on_terminate itself as the previous handler, and it
    // would then call itself while holding its lock.
    std::call_once(installed, [] { previous_handler = std::set_terminate(on_terminate); });
}

}  // namespace harvel::app
