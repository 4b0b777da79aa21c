#pragma once
// A test that needs a network of its own runs its test program again inside
// a private network namespace (`unshare -n` as root, else `unshare -rn`),
// where it may add adapters and addresses; the outer run only reports what
// the inner one found.

#include <chrono>
#include <string>

namespace harvel::testing {

// True in the inner run: `variable` is set to "1".
bool inside_namespace_rerun(const char* variable);

struct NamespaceRun {
    bool available = false;  // false: no namespace can be made here; `output` says so
    bool passed = false;     // the inner run passed its one test
    std::string output;
};

// True where the namespace keeps the system's users (run as root): a
// peer in it may switch to another user, as opentracker does.
bool namespace_keeps_users();

// `ip WORDS` inside the namespace, quietly; true when it succeeded.
bool ip_command(const std::string& words);

// This program again with only the test `filter` names, inside a new
// network namespace, `variable` set for it.
NamespaceRun rerun_in_network_namespace(const char* variable, const std::string& filter,
                                        std::chrono::seconds limit = std::chrono::seconds(120));

}  // namespace harvel::testing
