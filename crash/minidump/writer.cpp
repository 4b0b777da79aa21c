// Writing the minidump: the process is held still by a ProcessCapture, the
// streams are laid out in memory one after the other, and the file is
// written in one go at the end.

#include "crash/minidump/writer.h"

#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <span>

#include "crash/frames.h"
#include "crash/minidump/build_id.h"
#include "crash/minidump/capture.h"
#include "crash/minidump/crash_block.h"
#include "crash/minidump/format.h"
#include "crash/minidump/proc_files.h"
#include "logging/logger.h"

namespace harvel::crash::minidump {
namespace {

constexpr std::string_view log_target = "minidump";
// Below the stack pointer: the red zone a leaf function may use.
constexpr std::uint64_t red_zone = 128;
// The limit holds for each thread, so the dump's size grows with the thread count but not with how
// deep a single stack is.
constexpr std::uint64_t largest_stack = 1024 * 1024;

// The file's bytes as they grow; every record lands at the RVA returned.
class DumpBuffer {
public:
    // Records are named by their offset and not by a pointer, because the string may move whenever
    // it grows. Offsets have 32 bits, as the format's RVAs do.
    std::uint32_t add(const void* data, std::size_t size) {
        align();
        const auto rva = static_cast<std::uint32_t>(bytes_.size());
        const auto* first = static_cast<const char*>(data);
        bytes_.append(first, size);
        return rva;
    }
    template <typename Record>
    std::uint32_t add(const Record& record) {
        return add(&record, sizeof record);
    }
    // A count and the records right after it, with no padding between.
    template <typename Record>
    Location add_list(const std::vector<Record>& records) {
        // Only the count goes through add() and its alignment; the records are appended directly,
        // because readers expect the first one at RVA + 4. Three Thread records of 48 bytes give a
        // size of 4 + 144 = 148.
        const auto count = static_cast<std::uint32_t>(records.size());
        const std::uint32_t rva = add(count);
        bytes_.append(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(Record));
        return {static_cast<std::uint32_t>(4 + records.size() * sizeof(Record)), rva};
    }
    Location add_block(std::span<const std::byte> block) {
        return {static_cast<std::uint32_t>(block.size()), add(block.data(), block.size())};
    }
    // A length in bytes, the text as UTF-16LE and two zero bytes.
    std::uint32_t add_string(std::string_view utf8) {
        const std::u16string text = to_utf16(utf8);
        // The length leaves out its own four bytes and the terminator: "ab" is stored as the
        // number 4, four bytes of text and two zero bytes.
        const auto length = static_cast<std::uint32_t>(text.size() * 2);
        const std::uint32_t rva = add(length);
        bytes_.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        bytes_.append(2, '\0');
        return rva;
    }
    template <typename Record>
    void put(std::uint32_t rva, const Record& record) {
        // Overwrites bytes that are already there and never grows the buffer, so the record's
        // place must have been reserved by an earlier add().
        std::memcpy(bytes_.data() + rva, &record, sizeof record);
    }
    const std::string& bytes() const { return bytes_; }

private:
    // Rounds up to a multiple of 8 with zero bytes: 13 becomes 16, and 16 stays 16.
    void align() { bytes_.resize((bytes_.size() + 7) & ~std::size_t{7}, '\0'); }

    static std::u16string to_utf16(std::string_view utf8) {
        std::u16string out;
        for (std::size_t i = 0; i < utf8.size();) {
            const auto lead = static_cast<unsigned char>(utf8[i]);
            const std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
            // The lead byte's mask narrows with the length: 0x1f for two bytes, 0x0f for three,
            // 0x07 for four. For C3 A9 the lead gives 3, and the next byte makes it (3 << 6) |
            // 0x29 = 0xE9.
            char32_t point = length == 1 ? lead : lead & (0x3f >> (length - 1));
            for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
                point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
            i += length;
            // Points beyond 16 bits become a surrogate pair: U+1F600 less 0x10000 is 0xF600, which
            // splits into D83D and DE00.
            if (point >= 0x10000) {
                point -= 0x10000;
                out.push_back(static_cast<char16_t>(0xd800 + (point >> 10)));
                out.push_back(static_cast<char16_t>(0xdc00 + (point & 0x3ff)));
            } else {
                out.push_back(static_cast<char16_t>(point));
            }
        }
        return out;
    }

    std::string bytes_;
};

// Builds the record from registers read through ptrace. With a null `fp` the floating-point part
// stays zero; the debug registers are not filled in either case.
ContextAmd64 context_of(const user_regs_struct& regs, const user_fpregs_struct* fp) {
    ContextAmd64 context;
    context.cs = static_cast<std::uint16_t>(regs.cs);
    context.ds = static_cast<std::uint16_t>(regs.ds);
    context.es = static_cast<std::uint16_t>(regs.es);
    context.fs = static_cast<std::uint16_t>(regs.fs);
    context.gs = static_cast<std::uint16_t>(regs.gs);
    context.ss = static_cast<std::uint16_t>(regs.ss);
    context.eflags = static_cast<std::uint32_t>(regs.eflags);
    context.rax = regs.rax;
    context.rcx = regs.rcx;
    context.rdx = regs.rdx;
    context.rbx = regs.rbx;
    context.rsp = regs.rsp;
    context.rbp = regs.rbp;
    context.rsi = regs.rsi;
    context.rdi = regs.rdi;
    context.r8 = regs.r8;
    context.r9 = regs.r9;
    context.r10 = regs.r10;
    context.r11 = regs.r11;
    context.r12 = regs.r12;
    context.r13 = regs.r13;
    context.r14 = regs.r14;
    context.r15 = regs.r15;
    context.rip = regs.rip;
    if (fp != nullptr) {
        static_assert(sizeof *fp == sizeof context.float_save);
        std::memcpy(&context.float_save, fp, sizeof *fp);
        // The format holds MXCSR twice, inside the FXSAVE image and as a field of its own, so both
        // are set.
        context.mx_csr = fp->mxcsr;
    }
    return context;
}

// The context a signal handler (or getcontext) saw; its FP state is read
// from the process, where the ucontext's pointer names it.
ContextAmd64 context_of(const ucontext_t& ucontext, const ProcessCapture& capture) {
    const auto& g = ucontext.uc_mcontext.gregs;
    ContextAmd64 context;
    // One 64-bit slot packs four selectors of 16 bits, in the order cs, gs, fs, ss:
    // 0x002b000000000033 gives cs 0x33 and ss 0x2b. This layout has no ds or es, so those stay 0.
    const auto segments = static_cast<std::uint64_t>(g[REG_CSGSFS]);
    context.cs = static_cast<std::uint16_t>(segments);
    context.gs = static_cast<std::uint16_t>(segments >> 16);
    context.fs = static_cast<std::uint16_t>(segments >> 32);
    context.ss = static_cast<std::uint16_t>(segments >> 48);
    context.eflags = static_cast<std::uint32_t>(g[REG_EFL]);
    const auto reg = [&g](int index) { return static_cast<std::uint64_t>(g[index]); };
    context.rax = reg(REG_RAX);
    context.rcx = reg(REG_RCX);
    context.rdx = reg(REG_RDX);
    context.rbx = reg(REG_RBX);
    context.rsp = reg(REG_RSP);
    context.rbp = reg(REG_RBP);
    context.rsi = reg(REG_RSI);
    context.rdi = reg(REG_RDI);
    context.r8 = reg(REG_R8);
    context.r9 = reg(REG_R9);
    context.r10 = reg(REG_R10);
    context.r11 = reg(REG_R11);
    context.r12 = reg(REG_R12);
    context.r13 = reg(REG_R13);
    context.r14 = reg(REG_R14);
    context.r15 = reg(REG_R15);
    context.rip = reg(REG_RIP);
    if (ucontext.uc_mcontext.fpregs != nullptr) {
        // The pointer was copied from the other process and means nothing in this one, so it
        // serves only as an address for the capture to read. A short read leaves the
        // floating-point state at zero and keeps the general registers.
        const auto fp = capture.read(reinterpret_cast<std::uint64_t>(ucontext.uc_mcontext.fpregs),
                                     sizeof context.float_save);
        if (fp.size() == sizeof context.float_save) {
            std::memcpy(&context.float_save, fp.data(), fp.size());
            // MXCSR lies at byte 24 of an FXSAVE image.
            std::memcpy(&context.mx_csr, fp.data() + 24, sizeof context.mx_csr);
        }
    }
    return context;
}

// The end address is not part of a mapping, so of two that touch, the later one owns the shared
// address.
const Mapping* mapping_at(const std::vector<Mapping>& mappings, std::uint64_t address) {
    for (const Mapping& mapping : mappings)
        if (address >= mapping.start && address < mapping.end) return &mapping;
    return nullptr;
}

// The stack from below the red zone to its mapping's end, at most 1 MiB.
MemoryDescriptor add_stack(DumpBuffer& out, const ProcessCapture& capture,
                           const std::vector<Mapping>& mappings, std::uint64_t sp) {
    const Mapping* mapping = mapping_at(mappings, sp);
    // A stack pointer outside every mapping, as after heavy corruption, gives a descriptor of size
    // 0, which build_dump keeps out of the memory list.
    if (mapping == nullptr) return {};
    // The comparison keeps a stack pointer below 128 from wrapping round, and the maximum keeps
    // the start inside the mapping. With sp 0x7ffe1000 in a mapping from 0x7ffe0000, the copy
    // starts at 0x7ffe0f80.
    const std::uint64_t low = std::max(mapping->start, sp > red_zone ? sp - red_zone : 0);
    // The copy runs upwards from the stack pointer, so when the limit cuts it, the innermost calls
    // are kept and the outermost are lost.
    const std::uint64_t size = std::min(mapping->end - low, largest_stack);
    const auto bytes = capture.read(low, size);
    if (bytes.empty()) return {};
    return {low, out.add_block(bytes)};
}

// A thread without a block is a valid state: build_dump then takes the registers the thread was
// stopped with as the exception's context.
struct ExceptionDetails {
    std::optional<CrashBlock> block;
    pid_t thread = 0;  // 0: no exception thread
};

ExceptionDetails read_exception(const DumpTarget& target, const ProcessCapture& capture) {
    ExceptionDetails details;
    // The thread id comes with the request, so it is taken only if it names a captured task.
    // Without one the dump is still made, just with no exception stream.
    if (target.thread_id == 0 || !capture.has_task(target.thread_id)) {
        if (target.thread_id != 0)
            logging::logger(log_target)->warn("thread {} is no thread of process {}", target.thread_id,
                                              target.pid);
        return details;
    }
    details.thread = target.thread_id;
    if (target.exception_pointers != 0) {
        const auto bytes = capture.read(target.exception_pointers, sizeof(CrashBlock));
        // A partly read block is not used at all, since its missing tail would pass for real
        // register values.
        if (bytes.size() == sizeof(CrashBlock)) {
            CrashBlock block;
            std::memcpy(&block, bytes.data(), sizeof block);
            details.block = block;
        } else {
            logging::logger(log_target)->warn("the crash context at {:#x} cannot be read",
                                              target.exception_pointers);
        }
    }
    return details;
}

// Returns the value of the first line whose key matches exactly, which in cpuinfo is the first
// processor's, or an empty string if there is none.
std::string cpuinfo_value(const std::string& cpuinfo, std::string_view key) {
    std::size_t at = 0;
    while ((at = cpuinfo.find(key, at)) != std::string::npos) {
        const bool line_start = at == 0 || cpuinfo[at - 1] == '\n';
        const auto colon = cpuinfo.find(':', at);
        const auto end = cpuinfo.find('\n', at);
        // Only blanks and tabs may stand between key and colon, so "model" does not match the
        // "model name" line. The colon must also come before the line's end, or it would belong to
        // a later line.
        if (line_start && colon != std::string::npos && colon < end &&
            cpuinfo.find_first_not_of(" \t", at + key.size()) == colon) {
            const auto value = cpuinfo.find_first_not_of(' ', colon + 1);
            return value < end ? cpuinfo.substr(value, end - value) : std::string();
        }
        at += key.size();
    }
    return {};
}

std::uint32_t add_system_info(DumpBuffer& out) {
    SystemInfo info;
    std::ifstream file("/proc/cpuinfo");
    const std::string cpuinfo{std::istreambuf_iterator<char>(file), {}};
    const std::string vendor = cpuinfo_value(cpuinfo, "vendor_id");
    // The field has room for the 12 characters of an x86 vendor string; a shorter text leaves
    // zeros behind it and a longer one is cut.
    std::memcpy(info.vendor_id, vendor.data(), std::min(vendor.size(), sizeof info.vendor_id));
    const auto number = [&cpuinfo](std::string_view key) {
        // A key that is not found gives an empty string, which strtoul turns into 0.
        return static_cast<std::uint32_t>(std::strtoul(cpuinfo_value(cpuinfo, key).c_str(), nullptr, 10));
    };
    const std::uint32_t family = number("cpu family"), model = number("model"), stepping = number("stepping");
    info.processor_level = static_cast<std::uint16_t>(family);
    // Model 158 with stepping 10 gives 0x9e0a.
    info.processor_revision = static_cast<std::uint16_t>((model << 8) | (stepping & 0xff));
    const long processors = ::sysconf(_SC_NPROCESSORS_CONF);
    // The field has 8 bits: 300 processors are stored as 255, and a sysconf failure of -1 as 1.
    info.number_of_processors = static_cast<std::uint8_t>(std::clamp(processors, 1L, 255L));
    info.version_information = (family << 8) | (model << 4) | stepping;
    utsname names{};
    ::uname(&names);
    unsigned major = 0, minor = 0, build = 0;
    // Reading stops at the first part that does not fit the pattern, and numbers not reached stay
    // 0; any suffix of the release is kept in the string below.
    std::sscanf(names.release, "%u.%u.%u", &major, &minor, &build);
    info.major_version = major;
    info.minor_version = minor;
    info.build_number = build;
    // The string has to be added before the record, which carries its RVA.
    info.csd_version_rva =
        out.add_string(std::string(names.release) + " " + names.version + " " + names.machine);
    return out.add(info);
}

struct ModuleSpan {
    std::uint64_t base = 0;
    std::uint64_t end = 0;
    std::string path;
};

// Each ELF file at its offset-0 mapping, reaching over the later mappings
// of the same file; the executable first.
std::vector<ModuleSpan> find_modules(const std::vector<Mapping>& mappings, const std::string& executable) {
    std::vector<ModuleSpan> modules;
    std::map<std::string, bool> elf_files;
    for (const Mapping& mapping : mappings) {
        // Leaves out anonymous memory and bracketed names such as [heap] and [stack], which no
        // file stands behind. Such a mapping between two parts of one library does not end its
        // module, because the last entry of `modules` is unchanged.
        if (mapping.path.empty() || mapping.path.front() != '/') continue;
        // Relies on the maps being in address order, with a file's mappings following one another.
        // Parts at 0x1000-0x2000, 0x2000-0x5000 and 0x6000-0x7000 become a single module from
        // 0x1000 to 0x7000.
        if (!modules.empty() && modules.back().path == mapping.path && mapping.start >= modules.back().base) {
            modules.back().end = std::max(modules.back().end, mapping.end);
            continue;
        }
        // A first mapping at another offset does not show where the file's image begins, so it
        // starts no module.
        if (mapping.offset != 0) continue;
        // Remembers the answer for each path, so a file mapped at several places is opened for
        // this check only once.
        auto [known, added] = elf_files.try_emplace(mapping.path, false);
        if (added) known->second = is_elf_file(mapping.path);
        if (known->second) modules.push_back({mapping.start, mapping.end, mapping.path});
    }
    // The partition is stable, so the other modules stay in address order. An empty `executable`,
    // as when its link could not be read, matches nothing and leaves the order as it is.
    std::ranges::stable_partition(modules, [&executable](const ModuleSpan& m) { return m.path == executable; });
    return modules;
}

Location add_modules(DumpBuffer& out, const std::vector<ModuleSpan>& spans) {
    std::vector<Module> modules;
    for (const ModuleSpan& span : spans) {
        Module module;
        module.base_of_image = span.base;
        module.size_of_image = static_cast<std::uint32_t>(std::min<std::uint64_t>(span.end - span.base, UINT32_MAX));
        // Names and build-ID records go into the buffer while the module records wait in a vector:
        // the list must be contiguous, and it needs their RVAs.
        module.module_name_rva = out.add_string(span.path);
        // The record is the four signature bytes followed by the raw build ID, so a 20-byte ID
        // makes 24 bytes. A file without an ID gets the signature alone.
        std::vector<std::byte> record(4);
        std::memcpy(record.data(), &codeview_elf_build_id, 4);
        const auto id = read_build_id(span.path);
        record.insert(record.end(), id.begin(), id.end());
        module.cv_record = out.add_block(record);
        modules.push_back(module);
    }
    return out.add_list(modules);
}

// The kernel ends comm with a newline, which is taken off here; a name that cannot be read comes
// out empty.
std::string thread_name(pid_t pid, pid_t tid) {
    std::string name = read_proc_file(pid, "task/" + std::to_string(tid) + "/comm");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

// Mind the order: the arguments are RVA then size, while Location stores the size first.
Directory stream_at(StreamType type, std::uint32_t rva, std::uint32_t size) {
    return {static_cast<std::uint32_t>(type), {size, rva}};
}

// The bytes go in unchanged, so this serves the binary auxv as well as text. A file that could not
// be read still gets its stream, of size 0.
Directory add_text_stream(DumpBuffer& out, StreamType type, const std::string& text) {
    const Location location = out.add_block(std::as_bytes(std::span(text)));
    return {static_cast<std::uint32_t>(type), location};
}

std::expected<void, std::string> write_all(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (step < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(std::string(std::strerror(errno)));
        }
        // One write may take only a part of the data, so the next goes on from where it stopped.
        written += static_cast<std::size_t>(step);
    }
    return {};
}

// The dump's bytes, made while the process is held still.
std::expected<std::string, std::string> build_dump(const DumpTarget& target) {
    // The capture lives until this function returns, and its destructor then lets the threads run
    // on. Whatever has to be read from the stopped process must therefore be read in here.
    auto capture = ProcessCapture::seize(target.pid);
    if (!capture) {
        logging::logger(log_target)->error("{}", capture.error());
        return std::unexpected(capture.error());
    }
    // Read only after the seizure, so that running threads do not change the mappings between this
    // list and the stack copies made from it.
    const std::vector<Mapping> mappings = parse_maps(read_proc_file(target.pid, "maps"));
    const ExceptionDetails exception = read_exception(target, *capture);

    DumpBuffer out;
    Header header;
    header.time_date_stamp = static_cast<std::uint32_t>(std::time(nullptr));
    // Reserves the file's first 32 bytes. The stream count and the directory's place are not known
    // yet, so the finished header is put over this one at the end.
    out.add(header);
    std::vector<Directory> directory;

    directory.push_back(stream_at(StreamType::SystemInfo, add_system_info(out), sizeof(SystemInfo)));

    // The threads: their contexts and stacks; the crashing thread's stack
    // is where the fault left it, not the signal stack its handler is on.
    std::vector<Thread> threads;
    std::vector<MemoryDescriptor> memory;
    std::optional<Location> exception_context;
    for (const TaskRegisters& task : capture->tasks()) {
        Thread thread;
        thread.thread_id = static_cast<std::uint32_t>(task.tid);
        const ContextAmd64 own = context_of(task.general, task.have_floating ? &task.floating : nullptr);
        // The thread's own registers are written for the exception thread too, although its record
        // may be pointed at the fault's context instead.
        thread.context = {sizeof own, out.add(own)};
        std::uint64_t sp = own.rsp;
        if (task.tid == exception.thread) {
            if (exception.block) {
                const ContextAmd64 fault = context_of(exception.block->context, *capture);
                exception_context = Location{sizeof fault, out.add(fault)};
                // Thread record and exception stream share this one context, so a reader sees the
                // same registers through both, and the stack copied below starts from the same
                // stack pointer.
                thread.context = *exception_context;
                sp = fault.rsp;
            } else {
                exception_context = thread.context;
            }
        }
        thread.stack = add_stack(out, *capture, mappings, sp);
        // The memory list repeats the descriptor, not the bytes: both refer to the same RVA.
        // Stacks that could not be read are left out.
        if (thread.stack.memory.data_size != 0) memory.push_back(thread.stack);
        threads.push_back(thread);
    }
    directory.push_back({static_cast<std::uint32_t>(StreamType::ThreadList), out.add_list(threads)});
    directory.push_back({static_cast<std::uint32_t>(StreamType::MemoryList), out.add_list(memory)});
    // The name strings are all added before the list, whose entries hold their RVAs and must lie
    // next to each other.
    std::vector<ThreadName> names;
    for (const TaskRegisters& task : capture->tasks())
        names.push_back({static_cast<std::uint32_t>(task.tid), out.add_string(thread_name(target.pid, task.tid))});
    directory.push_back({static_cast<std::uint32_t>(StreamType::ThreadNames), out.add_list(names)});
    // With the error argument an unreadable link gives an empty path and no exception, and the
    // dump goes on.
    std::error_code error;
    const std::string executable =
        std::filesystem::read_symlink("/proc/" + std::to_string(target.pid) + "/exe", error).string();
    directory.push_back({static_cast<std::uint32_t>(StreamType::ModuleList),
                         add_modules(out, find_modules(mappings, executable))});
    // Set exactly when the requested thread was among the captured ones; otherwise the dump has no
    // exception stream.
    if (exception_context) {
        ExceptionStream stream;
        stream.thread_id = static_cast<std::uint32_t>(exception.thread);
        stream.exception_code = target.exception_code == simulated_exception_code ? exception_code_dump_requested
                                                                                  : target.exception_code;
        // For a real crash with a readable block, the signal's own details replace the request's
        // code: a SIGSEGV is stored as 11, with si_code as the flags and the faulting address.
        // Without a block the request's code stays and the address is 0.
        if (exception.block && target.exception_code != simulated_exception_code) {
            stream.exception_code = static_cast<std::uint32_t>(exception.block->info.si_signo);
            stream.exception_flags = static_cast<std::uint32_t>(exception.block->info.si_code);
            stream.exception_address = reinterpret_cast<std::uint64_t>(exception.block->info.si_addr);
        }
        stream.thread_context = *exception_context;
        directory.push_back(stream_at(StreamType::Exception, out.add(stream), sizeof stream));
    }
    // Still read while the process is stopped, so the text agrees with the stacks and modules
    // above.
    directory.push_back(add_text_stream(out, StreamType::LinuxMaps, read_proc_file(target.pid, "maps")));
    directory.push_back(add_text_stream(out, StreamType::LinuxProcStatus, read_proc_file(target.pid, "status")));
    directory.push_back(add_text_stream(out, StreamType::LinuxAuxv, read_proc_file(target.pid, "auxv")));

    // The directory comes last, when each stream's place is known. With an exception it has nine
    // entries of 12 bytes, 108 in all, and without one eight entries, 96 bytes.
    header.stream_count = static_cast<std::uint32_t>(directory.size());
    header.stream_directory_rva = out.add(directory.data(), directory.size() * sizeof(Directory));
    out.put(0, header);
    logging::logger(log_target)->info("process {}: {} threads, {} bytes", target.pid, threads.size(),
                                      out.bytes().size());
    return out.bytes();
}

}  // namespace

std::expected<void, std::string> write_minidump(const DumpTarget& target, int fd) {
    // The process runs on while the file is written.
    const auto bytes = build_dump(target);
    // If no dump could be built, nothing has been written to `fd`. A failure in write_all, by
    // contrast, can leave a part of the dump in the file.
    if (!bytes) return std::unexpected(bytes.error());
    return write_all(fd, *bytes);
}

}  // namespace harvel::crash::minidump
