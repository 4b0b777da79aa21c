// Reading the minidump's streams through one bounds-checked view of the
// bytes: every read names its offset and size and gets nothing when they
// reach outside.

#include "crash/analyze/minidump_file.h"

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "crash/analyze/hex_text.h"
#include "crash/minidump/format.h"

namespace harvel::crash {
namespace {

namespace md = minidump;

constexpr std::uint32_t codeview_rsds = 0x53445352;  // "RSDS", a PDB 7.0 record
constexpr std::uint32_t codeview_nb10 = 0x3031424e;  // "NB10", a PDB 2.0 record
constexpr std::uint32_t fixed_file_info_signature = 0xfeef04bd;
constexpr std::uint32_t exception_dump_requested = 0x0cca11ed;

// A view that doesn't own its bytes: the vector must outlive it, and so must any span taken from
// it.
class Bytes {
public:
    explicit Bytes(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    // Compares by subtraction because at + size could wrap round for huge values. In 100 bytes, 8
    // at offset 96 fail since only 4 are left; an empty range at offset 100 passes.
    bool holds(std::uint64_t at, std::uint64_t size) const {
        return at <= bytes_.size() && size <= bytes_.size() - at;
    }
    template <typename T>
    std::optional<T> get(std::uint64_t at) const {
        if (!holds(at, sizeof(T))) return std::nullopt;
        T value;
        // Copied out because offsets in the file need not be aligned for T, which has to be
        // trivially copyable.
        std::memcpy(&value, bytes_.data() + at, sizeof value);
        return value;
    }
    // As much of the range as lies inside.
    std::span<const std::uint8_t> clipped(std::uint64_t at, std::uint64_t size) const {
        // Returns early so that the subtraction below can't wrap. In 100 bytes, 20 asked for at
        // offset 90 give 10.
        if (at >= bytes_.size()) return {};
        return {bytes_.data() + at, static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes_.size() - at))};
    }
    // A MINIDUMP_STRING: its length in bytes, then UTF-16LE.
    std::optional<std::string> string_at(std::uint64_t at) const {
        const auto length = get<std::uint32_t>(at);
        if (!length || !holds(at + 4, *length)) return std::nullopt;
        std::string out;
        const std::uint8_t* units = bytes_.data() + at + 4;
        // Counted in 16-bit units, so the last byte of an odd length is ignored.
        const std::size_t count = *length / 2;
        for (std::size_t i = 0; i < count; ++i) {
            char32_t point = static_cast<char32_t>(units[2 * i] | (units[2 * i + 1] << 8));
            // A high surrogate joins the next unit only if that is a low one: 0xD83D and 0xDE00
            // make 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra increment then skips the
            // second unit.
            if (point >= 0xd800 && point < 0xdc00 && i + 1 < count) {
                const char32_t low = static_cast<char32_t>(units[2 * i + 2] | (units[2 * i + 3] << 8));
                if (low >= 0xdc00 && low < 0xe000) {
                    point = 0x10000 + ((point - 0xd800) << 10) + (low - 0xdc00);
                    ++i;
                }
            }
            // A surrogate left without its partner has no valid UTF-8 form, so it becomes the
            // replacement character U+FFFD. Joined pairs are past this range already.
            if (point >= 0xd800 && point < 0xe000) point = 0xfffd;
            append_utf8(out, point);
        }
        return out;
    }

private:
    // Expects a code point that isn't a surrogate, which string_at sees to. For example, 0x20AC
    // takes the three-byte branch and becomes E2 82 AC.
    static void append_utf8(std::string& out, char32_t point) {
        if (point < 0x80) {
            out.push_back(static_cast<char>(point));
        } else if (point < 0x800) {
            out.push_back(static_cast<char>(0xc0 | (point >> 6)));
            out.push_back(static_cast<char>(0x80 | (point & 0x3f)));
        } else if (point < 0x10000) {
            out.push_back(static_cast<char>(0xe0 | (point >> 12)));
            out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (point & 0x3f)));
        } else {
            out.push_back(static_cast<char>(0xf0 | (point >> 18)));
            out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (point & 0x3f)));
        }
    }

    const std::vector<std::uint8_t>& bytes_;
};

// A GUID's 16 bytes as Breakpad prints them: its three first fields as
// little-endian numbers, the last eight bytes as they stand.
std::string guid_text(std::span<const std::uint8_t, 16> guid) {
    char text[40];
    const auto u32 = static_cast<unsigned>(guid[0] | (guid[1] << 8) | (guid[2] << 16) | (guid[3] << 24));
    const auto u16a = static_cast<unsigned>(guid[4] | (guid[5] << 8));
    const auto u16b = static_cast<unsigned>(guid[6] | (guid[7] << 8));
    // Fixed widths make the result 32 digits whatever the values, with leading zeros kept. Bytes
    // 01 to 08 print as 0403020106050807, and the other eight follow in file order.
    std::snprintf(text, sizeof text, "%08X%04X%04X", u32, u16a, u16b);
    return text + hex_text(guid.subspan<8>(), HexLetters::upper);
}

// Both separators count because a dump may come from Windows or from Unix, whatever system reads
// it. A path without either is returned whole, and one ending in a separator gives an empty name.
std::string file_name_part(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<DwarfRegisters> registers_at(const Bytes& view, md::Location location) {
    // The general registers and rip lie in the first 256 bytes of the context.
    constexpr std::size_t through_rip = offsetof(md::ContextAmd64, rip) + 8;
    // The size the dump states and the bytes really there must both reach through rip; otherwise
    // the thread has no registers.
    if (location.data_size < through_rip || !view.holds(location.rva, through_rip)) return std::nullopt;
    md::ContextAmd64 c;
    // A context may be longer than the struct or stop soon after rip, so no more is copied than
    // both have. Only fields up to rip are used.
    const auto bytes = view.clipped(location.rva, std::min<std::uint64_t>(location.data_size, sizeof c));
    std::memcpy(&c, bytes.data(), bytes.size());
    // This is the DWARF numbering for x86-64, with rdx before rcx and rip at index 16. The
    // unwinder takes registers by position, so another order would hand it wrong values.
    return DwarfRegisters{c.rax, c.rdx, c.rcx, c.rbx, c.rsi, c.rdi, c.rbp, c.rsp, c.r8,
                          c.r9,  c.r10, c.r11, c.r12, c.r13, c.r14, c.r15, c.rip};
}

// Fills in the module's debug identity from whichever kind of record it has. An unknown, cut-off
// or too short record leaves the fields as they were.
void read_codeview(const Bytes& view, md::Location location, DumpModuleEntry& module) {
    const auto signature = view.get<std::uint32_t>(location.rva);
    // The minimum of 4 bytes is what lets the build ID branch start 4 bytes into the record.
    if (!signature || location.data_size < 4 || !view.holds(location.rva, location.data_size)) return;
    const auto record = view.clipped(location.rva, location.data_size);
    if (*signature == md::codeview_elf_build_id) {
        // Everything after the signature is the build ID, whatever its length. It is kept whole,
        // while the debug ID uses just its first 16 bytes.
        module.build_id.assign(record.begin() + 4, record.end());
        std::array<std::uint8_t, 16> guid{};
        // A build ID shorter than 16 bytes leaves the rest of the GUID zero.
        std::copy_n(module.build_id.begin(), std::min<std::size_t>(16, module.build_id.size()), guid.begin());
        module.debug_id = guid_text(guid) + "0";
        module.debug_file = file_name_part(module.code_file);
    } else if (*signature == codeview_rsds && record.size() >= 24) {
        // The GUID is at offset 4, the age at 20 and the PDB's path from 24, hence the minimum of
        // 24 bytes.
        std::array<std::uint8_t, 16> guid{};
        std::copy_n(record.begin() + 4, 16, guid.begin());
        std::uint32_t age = 0;
        std::memcpy(&age, record.data() + 20, 4);
        char tail[16];
        // The age follows the GUID in hex without padding, so an age of 10 adds "a".
        std::snprintf(tail, sizeof tail, "%x", age);
        module.debug_id = guid_text(guid) + tail;
        const auto name = record.subspan(24);
        // The search ends at the record's end if there is no terminating zero, so an unterminated
        // name can't run past it.
        const std::string pdb(name.begin(), std::find(name.begin(), name.end(), 0));
        if (!pdb.empty()) module.debug_file = file_name_part(pdb);
    } else if (*signature == codeview_nb10 && record.size() >= 16) {
        // The older record has a time stamp at offset 8 in place of a GUID. A stamp of 0x3B7D8410
        // with age 1 gives "3B7D84101".
        std::uint32_t stamp = 0, age = 0;
        std::memcpy(&stamp, record.data() + 8, 4);
        std::memcpy(&age, record.data() + 12, 4);
        char id[32];
        std::snprintf(id, sizeof id, "%08X%x", stamp, age);
        module.debug_id = id;
        const auto name = record.subspan(16);
        const std::string pdb(name.begin(), std::find(name.begin(), name.end(), 0));
        if (!pdb.empty()) module.debug_file = file_name_part(pdb);
    }
}

std::optional<std::string> fixed_version(const md::VersionInfo& info) {
    if (info.fields[0] != fixed_file_info_signature || info.fields[1] != 0x00010000) return std::nullopt;
    return std::to_string(info.fields[2] >> 16) + "." + std::to_string(info.fields[2] & 0xffff) + "." +
           std::to_string(info.fields[3] >> 16) + "." + std::to_string(info.fields[3] & 0xffff);
}

// The entries of a list stream that lie wholly inside it and the bytes.
template <typename Entry>
std::vector<Entry> list_entries(const Bytes& view, md::Location location) {
    std::vector<Entry> entries;
    const auto count = view.get<std::uint32_t>(location.rva);
    if (!count) return entries;
    // The count in the file is not relied on alone. A stream of 100 bytes has room for (100 - 4) /
    // 16 = 6 entries of 16 bytes, so a count of 1000 reads at most 6.
    const std::uint64_t room = location.data_size >= 4 ? (location.data_size - 4) / sizeof(Entry) : 0;
    for (std::uint64_t i = 0; i < std::min<std::uint64_t>(*count, room); ++i) {
        const auto entry = view.get<Entry>(location.rva + 4 + i * sizeof(Entry));
        // The stated stream size may itself reach past the file; the entries read before that
        // point are kept.
        if (!entry) break;
        entries.push_back(*entry);
    }
    return entries;
}

DumpSystemInfo read_system(const Bytes& view, const md::SystemInfo& info) {
    DumpSystemInfo system;
    system.architecture = info.processor_architecture;
    system.platform = info.platform_id;
    system.cpu_count = info.number_of_processors;
    system.os_version = view.string_at(info.csd_version_rva);
    // An empty string is treated as none, so that the Windows fallback below can apply.
    if (system.os_version && system.os_version->empty()) system.os_version.reset();
    if (info.platform_id == 2 && !system.os_version)
        system.os_version = std::to_string(info.major_version) + "." + std::to_string(info.minor_version) + "." +
                            std::to_string(info.build_number);
    if (info.processor_architecture == 0 || info.processor_architecture == md::processor_amd64) {
        // The vendor fills all 12 bytes with no terminator; the thirteenth, zeroed here, ends the
        // string.
        char vendor[13] = {};
        std::memcpy(vendor, info.vendor_id, 12);
        // The revision has the model in its high byte and the stepping in its low one: 0x9E0A is
        // model 158, stepping 10.
        const unsigned model = info.processor_revision >> 8, stepping = info.processor_revision & 0xff;
        char text[96];
        std::snprintf(text, sizeof text, "%s family %u model %u stepping %u", vendor, info.processor_level, model,
                      stepping);
        system.cpu_info = text;
    }
    return system;
}

}  // namespace

// Finds the range with the closest start at or below the address and reads from that one alone.
// With 0x100 bytes at 0x1000, reading 8 at 0x10FC fails because only 4 are left. A read is never
// joined from two ranges.
std::optional<std::span<const std::uint8_t>> MinidumpFile::read(std::uint64_t address, std::size_t size) const {
    auto after = memory.upper_bound(address);
    if (after == memory.begin()) return std::nullopt;
    const auto& [start, range] = *std::prev(after);
    const std::uint64_t into = address - start;
    if (into > range.size() || size > range.size() - into) return std::nullopt;
    return range.subspan(static_cast<std::size_t>(into), size);
}

std::expected<MinidumpFile, std::string> read_minidump(std::vector<std::uint8_t> bytes) {
    MinidumpFile dump;
    // The bytes move into the result before any view is made, because dump.memory stores spans
    // into them. Moving the vector later keeps its buffer, but resizing it would leave those spans
    // dangling.
    dump.bytes = std::move(bytes);
    const Bytes view(dump.bytes);
    const auto header = view.get<md::Header>(0);
    if (!header) return std::unexpected(std::string("the file is too short for a minidump header"));
    if (header->signature != md::header_signature)
        return std::unexpected(std::string("the file is not a minidump (no MDMP signature)"));
    // Checking the whole directory at once is what allows the loop below to dereference each entry
    // without a test.
    if (!view.holds(header->stream_directory_rva, std::uint64_t{header->stream_count} * sizeof(md::Directory)))
        return std::unexpected(std::string("the minidump's stream directory lies outside the file"));

    // Locations are only noted in the directory pass and read afterwards, so the order of streams
    // in the file doesn't matter. If a type is repeated, the last one counts.
    std::optional<md::Location> thread_list, memory_list, module_list, names, exception;
    for (std::uint32_t k = 0; k < header->stream_count; ++k) {
        const auto entry = *view.get<md::Directory>(header->stream_directory_rva + k * sizeof(md::Directory));
        const md::Location where = entry.location;
        switch (static_cast<md::StreamType>(entry.stream_type)) {
        case md::StreamType::SystemInfo:
            if (const auto info = view.get<md::SystemInfo>(where.rva); info && where.data_size >= sizeof *info)
                dump.system = read_system(view, *info);
            break;
        case md::StreamType::ThreadList: thread_list = where; break;
        case md::StreamType::MemoryList: memory_list = where; break;
        case md::StreamType::ModuleList: module_list = where; break;
        case md::StreamType::ThreadNames: names = where; break;
        case md::StreamType::Exception: exception = where; break;
        default: break;
        }
    }
    if (memory_list)
        for (const auto& range : list_entries<md::MemoryDescriptor>(view, *memory_list))
            if (const auto bytes = view.clipped(range.memory.rva, range.memory.data_size); !bytes.empty())
                dump.memory.emplace(range.start, bytes);
    if (thread_list) {
        // Set even when the list turns out empty, so that callers can tell an empty list from a
        // missing stream.
        dump.threads.emplace();
        for (const auto& thread : list_entries<md::Thread>(view, *thread_list)) {
            dump.threads->push_back({thread.thread_id, registers_at(view, thread.context)});
            // Stacks are also taken from the thread entries, so unwinding works in a dump without
            // a memory list.
            const auto stack = view.clipped(thread.stack.memory.rva, thread.stack.memory.data_size);
            if (!stack.empty()) dump.memory.emplace(thread.stack.start, stack);
        }
    }
    if (module_list) {
        dump.modules.emplace();
        for (const auto& module : list_entries<md::Module>(view, *module_list)) {
            DumpModuleEntry entry{.base = module.base_of_image,
                                  .size = module.size_of_image,
                                  .code_file = view.string_at(module.module_name_rva).value_or(""),
                                  .version = fixed_version(module.version_info),
                                  .debug_file = std::nullopt,
                                  .debug_id = std::nullopt,
                                  .build_id = {}};
            // Must come after code_file is set, since the build ID branch takes the debug file's
            // name from it.
            read_codeview(view, module.cv_record, entry);
            dump.modules->push_back(std::move(entry));
        }
    }
    if (names)
        for (const auto& name : list_entries<md::ThreadName>(view, *names))
            if (auto text = view.string_at(name.name_rva); text && !text->empty())
                dump.thread_names.emplace(name.thread_id, std::move(*text));
    // A stream too short for the structure is treated as no exception. If just its context is
    // unreadable, `registers` is empty and registers_of falls back to the thread's own.
    if (exception && exception->data_size >= sizeof(md::ExceptionStream)) {
        if (const auto stream = view.get<md::ExceptionStream>(exception->rva))
            dump.exception = DumpException{.thread_id = stream->thread_id,
                                           .code = stream->exception_code,
                                           .flags = stream->exception_flags,
                                           .address = stream->exception_address,
                                           .registers = registers_at(view, stream->thread_context)};
    }
    return dump;
}

namespace {

struct Named {
    int value;
    const char* name;
};

constexpr Named signal_names[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGILL, "SIGILL"}, {SIGFPE, "SIGFPE"}, {SIGABRT, "SIGABRT"},
    {SIGTRAP, "SIGTRAP"}, {SIGSYS, "SIGSYS"}, {SIGKILL, "SIGKILL"}, {SIGTERM, "SIGTERM"}};

// Numbers mean different things for different signals: 1 is SEGV_MAPERR for SIGSEGV but BUS_ADRALN
// for SIGBUS. So the signal picks the table, and null means that the code is in none that apply.
const char* code_name(int signal, int code) {
    static constexpr Named segv[] = {{1, "SEGV_MAPERR"}, {2, "SEGV_ACCERR"}, {3, "SEGV_BNDERR"}, {4, "SEGV_PKUERR"}};
    static constexpr Named bus[] = {{1, "BUS_ADRALN"}, {2, "BUS_ADRERR"}, {3, "BUS_OBJERR"}, {4, "BUS_MCEERR_AR"},
                                    {5, "BUS_MCEERR_AO"}};
    static constexpr Named ill[] = {{1, "ILL_ILLOPC"}, {2, "ILL_ILLOPN"}, {3, "ILL_ILLADR"}, {4, "ILL_ILLTRP"},
                                    {5, "ILL_PRVOPC"}, {6, "ILL_PRVREG"}, {7, "ILL_COPROC"}, {8, "ILL_BADSTK"}};
    static constexpr Named fpe[] = {{1, "FPE_INTDIV"}, {2, "FPE_INTOVF"}, {3, "FPE_FLTDIV"}, {4, "FPE_FLTOVF"},
                                    {5, "FPE_FLTUND"}, {6, "FPE_FLTRES"}, {7, "FPE_FLTINV"}, {8, "FPE_FLTSUB"}};
    static constexpr Named sent[] = {{0, "SI_USER"}, {-1, "SI_QUEUE"}, {-6, "SI_TKILL"}, {0x80, "SI_KERNEL"}};
    const auto find = [code](std::span<const Named> table) -> const char* {
        for (const Named& entry : table)
            if (entry.value == code) return entry.name;
        return nullptr;
    };
    const char* name = nullptr;
    if (signal == SIGSEGV) name = find(segv);
    else if (signal == SIGBUS) name = find(bus);
    else if (signal == SIGILL) name = find(ill);
    else if (signal == SIGFPE) name = find(fpe);
    // Codes for how a signal was sent apply to any signal, so they are tried last: SIGABRT with -6
    // gives "SI_TKILL", and SIGSEGV with 0x80 gives "SI_KERNEL".
    return name ? name : find(sent);
}

}  // namespace

std::string exception_description(const DumpException& exception) {
    // Our writer marks a requested dump 0xFFFFFFFF; the request's own code
    // may come from other writers.
    if (exception.code == exception_dump_requested || exception.code == md::exception_code_dump_requested)
        return "DUMP_REQUESTED";
    // For other dumps the exception code is read as the signal's number and the flags as its code.
    const int signal = static_cast<int>(exception.code);
    std::string text;
    for (const Named& entry : signal_names)
        if (entry.value == signal) text = entry.name;
    // A signal outside the table keeps its number: code 64 with flags 1 gives "signal 64 (code
    // 1)".
    if (text.empty()) text = "signal " + std::to_string(exception.code);
    // The cast restores negative codes from the unsigned field: 0xFFFFFFFA is -6.
    if (const char* code = code_name(signal, static_cast<int>(exception.flags))) return text + " (" + code + ")";
    return text + " (code " + std::to_string(static_cast<int>(exception.flags)) + ")";
}

}  // namespace harvel::crash
