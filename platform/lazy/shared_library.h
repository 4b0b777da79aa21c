#pragma once
// A system library opened when a feature first needs it rather than when
// the program starts: a library that serves one command or one event (a
// sound, a pairing code, an archive) costs every other start nothing. Its
// calls are looked up once, by name, into a table of pointers typed from
// the library's own header, so each call through the table is checked as a
// direct call would be.
//
// A table lists its calls once, by their own names:
//
//   #define SOUND_CALLS(CALL) CALL(ca_context_create) CALL(ca_context_play)
//   struct SoundCalls { SOUND_CALLS(HARVEL_CALL_SLOT) };
//   const SoundCalls* calls = load_library<SoundCalls>(HARVEL_CANBERRA_SONAME,
//       [](Symbols& symbols, SoundCalls& found) { SOUND_CALLS(HARVEL_CALL_BIND) });
//   calls->ca_context_create(&context);

#include <string>

// A table's pointer for the call `name`, typed by its declaration.
#define HARVEL_CALL_SLOT(name) decltype(&::name) name = nullptr;
// Inside the binding function: looks the call up into `found`.
#define HARVEL_CALL_BIND(name) symbols.bind(found.name, #name);

namespace harvel::platform {

// The calls of one opened library, looked up into a table.
class Symbols {
public:
    explicit Symbols(void* handle) : handle_(handle) {}

    template <class Function>
    void bind(Function*& slot, const char* name) {
        slot = reinterpret_cast<Function*>(find(name));
    }
    // The first call that was not found; empty when all were.
    const std::string& missing() const { return missing_; }

private:
    void* find(const char* name);

    void* handle_;
    std::string missing_;
};

namespace detail {
// The library's handle, or null when it cannot be opened (logged).
void* open_library(const char* soname);
void report_missing_call(const char* soname, const std::string& call);
}  // namespace detail

// The table of `soname`'s calls, opened and filled by `bind` on the first
// call; null when the library or any of its calls is missing, which is
// logged once. Call it once per library and keep the answer (a function's
// static): the library stays open for the rest of the process.
template <class Table, class Bind>
const Table* load_library(const char* soname, const Bind& bind) {
    void* handle = detail::open_library(soname);
    if (handle == nullptr) return nullptr;
    Table* table = new Table{};
    Symbols symbols(handle);
    bind(symbols, *table);
    if (symbols.missing().empty()) return table;
    detail::report_missing_call(soname, symbols.missing());
    delete table;
    return nullptr;
}

}  // namespace harvel::platform
