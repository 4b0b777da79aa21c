// The analysis on elfutils' libdwfl: one Dwfl per call with the dump's
// modules reported at their recorded places, each module's file found by
// module_files' callbacks, threads unwound by dwfl's CFI and frame-pointer
// unwinder over the dump's registers and memory, and every frame named
// with its inlined calls from the kept modules' debug information.

#include "crash/analyze/dump_analysis.h"

#include <cxxabi.h>
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "crash/analyze/kept_modules.h"
#include "crash/analyze/minidump_file.h"
#include "crash/analyze/module_files.h"
#include "crash/modules/module_repair.h"
#include "logging/logger.h"

namespace harvel::crash {
namespace {

constexpr std::string_view processor_target = "minidump_processor";
constexpr std::string_view unwind_target = "unwind";
constexpr std::uint16_t architecture_amd64 = 9;
// A stack that unwinds this far is going round in circles.
constexpr std::size_t deepest_stack = 1024;

// __cxa_demangle returns malloc'd memory, hence std::free as the deleter. It fails on a name that
// isn't mangled, such as a C function's "main", which then comes back unchanged.
std::string demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                      &std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

// The thread callbacks over the dump: its threads, their registers (the
// crashing thread's from the exception, since its own sit in the handler)
// and its memory.
struct ThreadSlot {
    const MinidumpFile* dump = nullptr;
    const DumpThreadEntry* thread = nullptr;
};

// libdwfl is handed pointers to the elements of `slots`, so the vector must be complete before the
// state is attached and must not grow after. `next` only moves forward, so one state serves one
// enumeration.
struct ThreadState {
    std::vector<ThreadSlot> slots;
    std::size_t next = 0;
};

// The exception's registers win only when they were readable and belong to this thread; otherwise
// the thread's own are used, and null means neither exists. The pointer goes into `dump`, which
// must outlive it.
const DwarfRegisters* registers_of(const MinidumpFile& dump, const DumpThreadEntry& thread) {
    if (dump.exception && dump.exception->thread_id == thread.id && dump.exception->registers)
        return &*dump.exception->registers;
    return thread.registers ? &*thread.registers : nullptr;
}

// Hands out one slot a call; returning 0 tells libdwfl that there are no more threads.
pid_t next_thread(Dwfl*, void* dwfl_arg, void** thread_argp) {
    auto* state = static_cast<ThreadState*>(dwfl_arg);
    if (state->next >= state->slots.size()) return 0;
    ThreadSlot& slot = state->slots[state->next++];
    *thread_argp = &slot;
    return static_cast<pid_t>(slot.thread->id);
}

// Finds a slot by thread id, leaving the enumeration cursor alone. If two threads share an id, the
// first one is taken.
bool get_thread(Dwfl*, pid_t tid, void* dwfl_arg, void** thread_argp) {
    auto* state = static_cast<ThreadState*>(dwfl_arg);
    for (ThreadSlot& slot : state->slots)
        if (static_cast<pid_t>(slot.thread->id) == tid) {
            *thread_argp = &slot;
            return true;
        }
    return false;
}

// Gives the unwinder one 8-byte word of the crashed process. All slots share one dump, so the
// first will do. A word not wholly inside a recorded range fails the read, which limits how far a
// stack can be followed.
bool memory_read(Dwfl*, Dwarf_Addr address, Dwarf_Word* result, void* dwfl_arg) {
    const auto* state = static_cast<ThreadState*>(dwfl_arg);
    if (state->slots.empty()) return false;
    const auto bytes = state->slots.front().dump->read(address, sizeof *result);
    if (!bytes) return false;
    std::memcpy(result, bytes->data(), sizeof *result);
    return true;
}

// Starts the unwinding from the registers in DWARF order, where the index in the array is the
// register's number. Without registers it returns false and the thread gets no frames.
bool set_initial_registers(Dwfl_Thread* thread, void* thread_arg) {
    const auto* slot = static_cast<const ThreadSlot*>(thread_arg);
    const DwarfRegisters* registers = registers_of(*slot->dump, *slot->thread);
    if (registers == nullptr) return false;
    if (!dwfl_thread_state_registers(thread, 0, static_cast<unsigned>(registers->size()), registers->data()))
        return false;
    // Index 16 is rip, the last entry registers_at fills in. libdwfl takes the starting pc through
    // this separate call.
    dwfl_thread_state_register_pc(thread, (*registers)[16]);
    return true;
}

// The detach callbacks are null because there is nothing to release: walk_threads owns the slots
// and the dump.
const Dwfl_Thread_Callbacks thread_callbacks = {
    .next_thread = next_thread,
    .get_thread = get_thread,
    .memory_read = memory_read,
    .set_initial_registers = set_initial_registers,
    .detach = nullptr,
    .thread_detach = nullptr,
};

// `activation` is true when pc is the very instruction the frame was stopped at, and false when it
// is a return address. walk_threads needs this to choose the address it looks up.
struct RawFrame {
    Dwarf_Addr pc = 0;
    bool activation = false;
};

// Aborting makes dwfl_getthread_frames report a failure, but the frames gathered so far stay in
// the vector and are still named. The frame that reaches the limit is kept before the walk stops.
int collect_frame(Dwfl_Frame* state, void* arg) {
    auto* frames = static_cast<std::vector<RawFrame>*>(arg);
    RawFrame frame;
    if (!dwfl_frame_pc(state, &frame.pc, &frame.activation)) return DWARF_CB_ABORT;
    frames->push_back(frame);
    return frames->size() >= deepest_stack ? DWARF_CB_ABORT : DWARF_CB_OK;
}

// Linkage names come first because they demangle to the qualified name with its parameters, while
// DW_AT_name is just the bare name. The integrating lookup follows references to the abstract
// origin or specification, where an inlined instance usually has its name.
std::optional<std::string> die_function_name(Dwarf_Die* die) {
    Dwarf_Attribute attribute;
    for (const int name : {DW_AT_linkage_name, DW_AT_MIPS_linkage_name})
        if (dwarf_attr_integrate(die, name, &attribute))
            if (const char* text = dwarf_formstring(&attribute)) return demangled(text);
    if (dwarf_attr_integrate(die, DW_AT_name, &attribute))
        if (const char* text = dwarf_formstring(&attribute)) return std::string(text);
    return std::nullopt;
}

struct Place {
    std::optional<std::string> file;
    std::optional<std::uint32_t> line;
};

// Where an inlined call was made: its call file and line.
Place call_site(Dwarf_Die* inlined, Dwarf_Die* cu) {
    Place place;
    Dwarf_Attribute attribute;
    Dwarf_Word value = 0;
    Dwarf_Files* files = nullptr;
    std::size_t count = 0;
    // The call file is an index into the unit's file table, so it is checked against the table's
    // size. File and line are read independently: either may be set without the other.
    if (dwarf_attr(inlined, DW_AT_call_file, &attribute) && dwarf_formudata(&attribute, &value) == 0 &&
        dwarf_getsrcfiles(cu, &files, &count) == 0 && value < count)
        if (const char* name = dwarf_filesrc(files, value, nullptr, nullptr)) place.file = name;
    if (dwarf_attr(inlined, DW_AT_call_line, &attribute) && dwarf_formudata(&attribute, &value) == 0)
        place.line = static_cast<std::uint32_t>(value);
    return place;
}

// Both members stay unset when the line table has nothing for the address, so a line is never
// given without its file here.
Place line_at(Dwfl_Module* module, Dwarf_Addr address) {
    Place place;
    Dwfl_Line* line = dwfl_module_getsrc(module, address);
    int number = 0;
    const char* file = line ? dwfl_lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr) : nullptr;
    if (file) {
        place.file = file;
        place.line = static_cast<std::uint32_t>(number);
    }
    return place;
}

// The frames of one address: its inlined calls innermost first, then the
// function that holds them.
void name_frames(Dwfl_Module* module, Dwarf_Addr lookup, DumpFrame own, std::vector<DumpFrame>& out) {
    GElf_Off symbol_offset = 0;
    GElf_Sym symbol;
    // The symbol table's name is the first choice for the function that holds the address; the
    // debug information's name is used further down only when this one is missing.
    if (const char* name = dwfl_module_addrinfo(module, lookup, &symbol_offset, &symbol, nullptr, nullptr, nullptr))
        own.function = demangled(name);
    // `place` starts as the source line of the address itself and is then moved outwards, one call
    // site at a time.
    Place place = line_at(module, lookup);
    Dwarf_Addr bias = 0;
    // `bias` is the difference between the module's loaded addresses and those in its debug
    // information, so it is subtracted before searching the DIEs. Without a unit the count is -1
    // and the loop below doesn't run.
    Dwarf_Die* cu = dwfl_module_addrdie(module, lookup, &bias);
    Dwarf_Die* scopes = nullptr;
    const int count = cu ? dwarf_getscopes(cu, lookup - bias, &scopes) : -1;
    // The innermost function scope at the address; an inlined one's callers
    // follow from its place in the tree of DIEs, not from the scopes of
    // its abstract definition.
    Dwarf_Die innermost;
    bool inlined_here = false;
    for (int i = 0; i < count; ++i) {
        const int tag = dwarf_tag(&scopes[i]);
        // Scopes come innermost first, so reaching the real function before any inlined one means
        // that nothing was inlined at this address.
        if (tag == DW_TAG_subprogram) break;
        if (tag == DW_TAG_inlined_subroutine) {
            // The DIE is copied by value because the array it sits in is freed right after the
            // loop.
            innermost = scopes[i];
            inlined_here = true;
            break;
        }
    }
    std::free(scopes);
    // Cleared so that the second free gets null, not the freed array, when the next search is
    // skipped.
    scopes = nullptr;
    // This walks the DIE's parents outwards, starting with the DIE itself, up to the function that
    // holds it.
    const int chain = inlined_here ? dwarf_getscopes_die(&innermost, &scopes) : 0;
    for (int i = 0; i < chain; ++i) {
        Dwarf_Die* scope = &scopes[i];
        const int tag = dwarf_tag(scope);
        if (tag == DW_TAG_subprogram) {
            if (!own.function) own.function = die_function_name(scope);
            break;
        }
        // Lexical blocks and other scopes between the calls make no frames.
        if (tag != DW_TAG_inlined_subroutine) continue;
        // Copying `own` gives each inlined frame the same module and offset as the function it was
        // inlined into.
        DumpFrame inlined = own;
        inlined.function = die_function_name(scope).value_or("?");
        inlined.file = place.file;
        inlined.line = place.line;
        out.push_back(std::move(inlined));
        // The caller was at the place where it made this call. If f at b.h:5 was inlined into g at
        // a.cpp:20, the frames are f with b.h:5, then g with a.cpp:20.
        place = call_site(scope, cu);
    }
    std::free(scopes);
    own.file = place.file;
    own.line = place.line;
    // One frame is pushed even when nothing could be named; walk_threads relies on this when it
    // looks at the last frame.
    out.push_back(std::move(own));
}

const char* os_name(std::uint32_t platform) {
    switch (platform) {
    case 1:
    case 2: return "windows";
    case 0x8101: return "mac";
    case 0x8102: return "ios";
    case 0x8201: return "linux";
    case 0x8202: return "solaris";
    case 0x8203: return "android";
    case 0x8204: return "ps3";
    case 0x8205: return "nacl";
    default: return "unknown";
    }
}

// Other processors are named for the report too, though walk_threads unwinds amd64 alone.
const char* cpu_name(std::uint16_t architecture) {
    switch (architecture) {
    case 0: return "x86";
    case 1: return "mips";
    case 3: return "ppc";
    case 5: return "arm";
    case 9: return "amd64";
    case 12:
    case 0x8003: return "arm64";
    case 0x8001: return "sparc";
    case 0x8002: return "ppc64";
    case 0x8004: return "mips64";
    default: return "unknown";
    }
}

struct DwflEnd {
    void operator()(Dwfl* dwfl) const { dwfl_end(dwfl); }
};

// Unwinds and names every thread; threads stay without frames when the
// dump is not x86-64 or nothing could be attached.
void walk_threads(const MinidumpFile& dump, const std::vector<std::filesystem::path>& folders,
                  KeptDebugFiles& kept, DumpAnalysis& analysis) {
    // The set names each module once and in ascending order, as DumpAnalysis promises.
    std::set<std::string> without_symbols;
    // The threads are listed before anything can return early, so their ids and names are reported
    // even when no stack can be unwound.
    for (const DumpThreadEntry& entry : *dump.threads) {
        DumpThread thread{.id = entry.id, .name = std::nullopt, .frames = {}};
        if (const auto name = dump.thread_names.find(entry.id); name != dump.thread_names.end())
            thread.name = name->second;
        analysis.threads.push_back(std::move(thread));
    }
    if (dump.system->architecture != architecture_amd64) return;

    // libelf wants its version set before its other calls.
    elf_version(EV_CURRENT);
    // The slots outlive the Dwfl, whose callbacks read them.
    std::vector<ModuleSlot> module_slots;
    // Filled completely before report_module is given references to the slots, since growing the
    // vector would move them.
    for (const DumpModuleEntry& module : *dump.modules) module_slots.push_back({&module, &folders});
    ThreadState state;
    for (const DumpThreadEntry& entry : *dump.threads) state.slots.push_back({&dump, &entry});
    // This Dwfl unwinds, which takes only the modules' call frame
    // information; the frames are named from the kept modules.
    std::unique_ptr<Dwfl, DwflEnd> dwfl(dwfl_begin(&module_file_callbacks()));
    if (!dwfl) return;
    dwfl_report_begin(dwfl.get());
    // A module that can't be reported is passed over, and the others still serve the unwinding.
    for (ModuleSlot& slot : module_slots) (void)report_module(dwfl.get(), slot);
    dwfl_report_end(dwfl.get(), nullptr, nullptr);

    // The architecture comes from any module whose file was found.
    if (!dwfl_attach_state(dwfl.get(), nullptr, 1, &thread_callbacks, &state)) {
        logging::logger(unwind_target)->warn("the threads can't be unwound: {}", dwfl_errmsg(-1));
        return;
    }
    for (DumpThread& thread : analysis.threads) {
        std::vector<RawFrame> raw;
        // An unwind that fails after some frames is an ordinary partial stack, so only a thread
        // with no frames at all is logged.
        if (dwfl_getthread_frames(dwfl.get(), static_cast<pid_t>(thread.id), collect_frame, &raw) != 0 &&
            raw.empty())
            logging::logger(unwind_target)->info("thread {}: {}", thread.id, dwfl_errmsg(-1));
        for (const RawFrame& frame : raw) {
            // A return address points after its call: look up the call.
            const Dwarf_Addr lookup = frame.activation ? frame.pc : frame.pc - 1;
            // The lookup address decides the module too. For a return address of 0x401234 it is
            // 0x401233, which stays in the calling function even when the call is its last
            // instruction.
            Dwfl_Module* module = dwfl_addrmodule(dwfl.get(), lookup);
            void** userdata = nullptr;
            if (module) dwfl_module_info(module, &userdata, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            const auto* entry = userdata && *userdata ? static_cast<const ModuleSlot*>(*userdata)->module : nullptr;
            DumpFrame own;
            own.offset = frame.pc;
            // An address in no known module keeps its absolute pc as the offset and has no names.
            if (entry == nullptr) {
                thread.frames.push_back(std::move(own));
                continue;
            }
            own.module = module_file_name(entry->code_file);
            // The offset is taken from pc, not from the lookup address: with a base of 0x400000,
            // pc 0x401234 gives 0x1234.
            own.offset = frame.pc - entry->base;
            // The kept module is preferred because its debug information may already be read. When
            // it can't be had, the unwinding Dwfl's own module names the frame.
            Dwfl_Module* named = kept.modules().find(*entry, folders);
            name_frames(named ? named : module, lookup, own, thread.frames);
            // The last frame pushed is the function that holds the address, so a module counts as
            // lacking symbols when that function has no name. `own` was passed by copy and still
            // has its module.
            if (!thread.frames.back().function) without_symbols.insert(*own.module);
        }
    }
    analysis.modules_without_symbols.assign(without_symbols.begin(), without_symbols.end());
}

}  // namespace

std::expected<DumpAnalysis, std::string> analyze_dump_bytes(std::vector<std::uint8_t> bytes,
                                                            const std::vector<std::filesystem::path>& symbol_folders) {
    // These files live for this one call; a caller with several dumps keeps its own object and
    // uses the other overload.
    KeptDebugFiles kept;
    return analyze_dump_bytes(std::move(bytes), symbol_folders, kept);
}

std::expected<DumpAnalysis, std::string> analyze_dump_bytes(std::vector<std::uint8_t> bytes,
                                                            const std::vector<std::filesystem::path>& symbol_folders,
                                                            KeptDebugFiles& kept) {
    auto dump = read_minidump(repair_module_list(std::move(bytes)));
    if (!dump) {
        logging::logger(processor_target)->warn("{}", dump.error());
        return std::unexpected(dump.error());
    }
    // These three streams are required, since the code below and walk_threads dereference them
    // unchecked. The exception is optional.
    if (!dump->system) return std::unexpected(std::string("the minidump has no system information stream"));
    if (!dump->modules) return std::unexpected(std::string("the minidump has no module list stream"));
    if (!dump->threads) return std::unexpected(std::string("the minidump has no thread list stream"));

    // Folders that don't exist are dropped with the order kept. The error_code form makes a failed
    // check count as missing instead of throwing.
    std::vector<std::filesystem::path> folders;
    for (const auto& folder : symbol_folders) {
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) folders.push_back(folder);
    }
    DumpAnalysis analysis;
    if (dump->exception) {
        analysis.crash_reason = exception_description(*dump->exception);
        analysis.crash_address = dump->exception->address;
        // The crashing thread is set only if the thread list has it, so it can always be found
        // among the analysis' threads.
        for (const DumpThreadEntry& thread : *dump->threads)
            if (thread.id == dump->exception->thread_id) {
                analysis.crashing_thread = thread.id;
                break;
            }
    }
    for (const DumpModuleEntry& module : *dump->modules) analysis.modules.push_back(module_record(module));
    analysis.dump_os = os_name(dump->system->platform);
    analysis.dump_os_version = dump->system->os_version;
    analysis.dump_cpu = cpu_name(dump->system->architecture);
    analysis.dump_cpu_info = dump->system->cpu_info;
    analysis.cpu_count = dump->system->cpu_count;
    walk_threads(*dump, folders, kept, analysis);
    logging::logger(processor_target)
        ->info("{} threads, {} modules, {} without symbols", analysis.threads.size(), analysis.modules.size(),
               analysis.modules_without_symbols.size());
    return analysis;
}

std::expected<DumpAnalysis, std::string> analyze_dump(const std::filesystem::path& dump,
                                                      const std::vector<std::filesystem::path>& symbol_folders) {
    std::ifstream file(dump, std::ios::binary);
    if (!file) return std::unexpected(std::string(std::strerror(errno)));
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    if (file.bad()) return std::unexpected(std::string(std::strerror(errno)));
    return analyze_dump_bytes(std::move(bytes), symbol_folders);
}

}  // namespace harvel::crash
