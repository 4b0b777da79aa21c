#pragma once
// Names of new queues: the name the scheduler proposes, and whether a
// typed name is taken by a queue already in the list.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>


namespace harvel::model::scheduler {

// "Queue # {n}", the number written in the interface locale.
std::string new_queue_name(std::uint64_t n);

// The typed name without leading and trailing white space.
std::string_view trimmed_queue_name(std::string_view typed);

// True when one of the listed queue names is the trimmed name, compared by
// Unicode lower case, so " main DOWNLOAD queue " is taken.
bool queue_name_taken(std::string_view typed, std::span<const std::string> names);

}  // namespace harvel::model::scheduler
