#pragma once
// curl's string lists, grown without losing the list on a failed append.

#include <curl/curl.h>

#include <string>

namespace harvel::engine {

// False, and the list unchanged, when curl is out of memory.
inline bool append(curl_slist*& list, const std::string& line) {
    curl_slist* longer = curl_slist_append(list, line.c_str());
    if (longer == nullptr) return false;
    list = longer;
    return true;
}

}  // namespace harvel::engine
