/*
 * Keeps proxy scripts in one mutex-guarded map, keyed by the trimmed address on both storing and
 * lookup, and hands them out as shared pointers, so a replaced script lives on for whoever still
 * holds it.
 */
#include "model/network/pac_scripts.h"

#include <map>
#include <mutex>

#include "model/settings/user_agent.h"

namespace harvel::model {

namespace {

struct ScriptTable {
    std::mutex mutex;
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, SharedScript, std::less<>> scripts;
};

ScriptTable& table() {
    static ScriptTable scripts;
    return scripts;
}

}  // namespace

SharedScript pac_script_for(std::string_view address) {
    const std::string_view key = trim_unicode_space(address);
    ScriptTable& scripts = table();
    std::lock_guard lock(scripts.mutex);
    const auto found = scripts.scripts.find(key);
    return found == scripts.scripts.end() ? nullptr : found->second;
}

void keep_pac_script(std::string_view address, std::string script) {
    auto shared = std::make_shared<const std::string>(std::move(script));
    ScriptTable& scripts = table();
    std::lock_guard lock(scripts.mutex);
    scripts.scripts.insert_or_assign(std::string(trim_unicode_space(address)), std::move(shared));
}

}  // namespace harvel::model
