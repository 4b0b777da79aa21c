/*
 * Keeps each window's records in a map private to the calling thread, made blank on first use.
 */
#include "ui/host/desktop/window_records.h"

#include <map>

namespace harvel::ui::host::win32 {
namespace {

std::map<GLFWwindow*, WindowRecords>& table() {
    thread_local std::map<GLFWwindow*, WindowRecords> records;
    return records;
}

}  // namespace

// Map entries stay put, so the reference outlives changes to other windows' entries.
WindowRecords& records_of(GLFWwindow* window) { return table()[window]; }

WindowRecords* find_records(GLFWwindow* window) {
    auto found = table().find(window);
    return found == table().end() ? nullptr : &found->second;
}

void drop_records(GLFWwindow* window) { table().erase(window); }

}  // namespace harvel::ui::host::win32
