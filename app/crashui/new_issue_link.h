#pragma once
// The address of the code host's new-issue form, filled in from a crash:
// the title, the form's fields and the report, all form-encoded. Browsers
// and the host take addresses of about 7000 characters, so a report that
// does not fit is cut to its first whole lines and ends with a note that
// says where the whole report lies.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/crashui/code_host.h"

namespace harvel::app {

inline constexpr std::size_t new_issue_link_budget = 7000;

// The keys are fixed texts and go in as they stand; the values are encoded.
using IssueFormFields = std::vector<std::pair<std::string, std::string>>;

std::string new_issue_link(const CodeHost& host, std::string_view title, const IssueFormFields& fields,
                           std::string_view report, std::string_view note);

}  // namespace harvel::app
