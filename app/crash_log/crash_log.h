#pragma once
// The crash log: when an exception escapes (on the main thread or at the
// top of any thread) the process writes "crash.log" in its data folder,
// the exception's text, two line feeds and the backtrace with function
// names, and then hands over to the terminate handler that was there
// before. Only the last crash's log is kept.

#include <optional>
#include <string>
#include <string_view>

namespace harvel::app {

// Installs the handler once; later calls do nothing.
void install_crash_log();

// The frames of the calling thread, one "#N 0xADDR name+0xOFF" line each.
std::string capture_backtrace();

// What a throw location says after its function where no line is known.
inline constexpr std::string_view line_unknown = "line unknown: built without debug information";

// Where the exception being handled was thrown: the first frame of ours
// (a name under "harvel::") below the runtime's throw and terminate
// machinery, as "file:line:0" from its line table, or where the program
// has none as "function+0xOFF (line unknown: ...)" from its symbol table;
// none when no frame of ours is there.
std::optional<std::string> throw_location();

// Replaces "crash.log" in the data folder (made when missing) with `text`,
// two line feeds and `backtrace`; a failure is ignored.
void write_crash_log(std::string_view text, std::string_view backtrace);

}  // namespace harvel::app
