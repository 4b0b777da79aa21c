#pragma once
// `harvel` hands its window-less roles to the `harvel-console` beside it,
// which maps none of the window's libraries: the same process goes on as
// that program (exec), so its id, its output and its exit code stay.

#include <vector>
#include <string>

namespace harvel::program {

inline constexpr const char* console_file_name = "harvel-console";

// Replaces this process with the console program beside this one, with the
// same arguments. Returns only where there is none or it can't be run; the
// caller then runs the role itself.
void hand_over_to_console(const std::vector<std::string>& arguments);

}  // namespace harvel::program
