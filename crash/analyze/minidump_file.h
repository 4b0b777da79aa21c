#pragma once
// Our minidump reader: the streams our own writer puts out (system
// details, threads with their contexts, memory, modules with their
// CodeView records, thread names, the exception, the Linux maps), plus
// the CodeView records of Windows-style dumps. Every offset and size is
// checked against the bytes; a dump cut short reads as far as it holds.

#include <array>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace harvel::crash {

// x86-64 registers in DWARF's numbering: rax, rdx, rcx, rbx, rsi, rdi,
// rbp, rsp, r8 to r15, then the return address column (rip).
using DwarfRegisters = std::array<std::uint64_t, 17>;

struct DumpSystemInfo {
    std::uint16_t architecture = 0;  // 0 x86, 9 amd64, 12 arm64, ...
    std::uint32_t platform = 0;      // 2 Windows, 0x8201 Linux, ...
    std::optional<std::string> os_version;
    std::optional<std::string> cpu_info;
    std::uint64_t cpu_count = 0;
};

struct DumpThreadEntry {
    std::uint32_t id = 0;
    std::optional<DwarfRegisters> registers;  // none when its context does not read
};

struct DumpModuleEntry {
    std::uint64_t base = 0;
    std::uint32_t size = 0;
    std::string code_file;
    std::optional<std::string> version;
    std::optional<std::string> debug_file;
    std::optional<std::string> debug_id;  // Breakpad's form
    std::vector<std::uint8_t> build_id;   // an ELF module's GNU build ID
};

struct DumpException {
    std::uint32_t thread_id = 0;
    std::uint32_t code = 0;
    std::uint32_t flags = 0;
    std::uint64_t address = 0;
    std::optional<DwarfRegisters> registers;
};

// Move-only: the memory ranges point into its own bytes, which a move
// keeps where they are and a copy would not.
struct MinidumpFile {
    MinidumpFile() = default;
    MinidumpFile(MinidumpFile&&) = default;
    MinidumpFile& operator=(MinidumpFile&&) = default;
    MinidumpFile(const MinidumpFile&) = delete;
    MinidumpFile& operator=(const MinidumpFile&) = delete;

    std::vector<std::uint8_t> bytes;
    std::optional<DumpSystemInfo> system;          // none: no system information stream
    std::optional<std::vector<DumpModuleEntry>> modules;  // none: no module list stream
    std::optional<std::vector<DumpThreadEntry>> threads;  // none: no thread list stream
    std::map<std::uint32_t, std::string> thread_names;
    std::optional<DumpException> exception;
    // The dump's memory, start address to bytes inside `bytes`.
    std::map<std::uint64_t, std::span<const std::uint8_t>> memory;

    // `size` bytes at `address` when one memory range holds them all.
    std::optional<std::span<const std::uint8_t>> read(std::uint64_t address, std::size_t size) const;
};

// Fails with a text when the bytes are no minidump or its directory does
// not read; any stream that lies outside the bytes is left out.
std::expected<MinidumpFile, std::string> read_minidump(std::vector<std::uint8_t> bytes);

// How the exception reads: "SIGSEGV (SEGV_MAPERR)", "DUMP_REQUESTED" for a
// dump asked for without a crash.
std::string exception_description(const DumpException& exception);

}  // namespace harvel::crash
