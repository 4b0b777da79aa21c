#pragma once
// How the debrid tests write an expected outcome: the record's check, a
// DebridError, or NotSupported; and a failure shown readably when a case
// goes wrong.

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <variant>

#include "debrid/outcome.h"

namespace harvel::debrid::rig {

inline std::string shown(const Failure& failure) {
    if (std::holds_alternative<NotSupported>(failure)) return "NotSupported";
    return std::get<DebridError>(failure).debug_text();
}

template <class T>
struct Expected {
    std::variant<std::function<void(const T&)>, Failure> outcome;

    Expected(std::function<void(const T&)> check) : outcome(std::move(check)) {}  // NOLINT: a table's shorthand
    Expected(ErrorKind kind) : outcome(Failure(error_of(kind))) {}                 // NOLINT
    Expected(DebridError error) : outcome(Failure(std::move(error))) {}           // NOLINT
    Expected(NotSupported) : outcome(Failure(NotSupported{})) {}                   // NOLINT
};

template <class T>
void expect_outcome(const Outcome<T>& got, const Expected<T>& expected) {
    if (const auto* check = std::get_if<std::function<void(const T&)>>(&expected.outcome)) {
        ASSERT_TRUE(got.has_value()) << shown(got.error());
        if (*check) (*check)(*got);
        return;
    }
    const Failure& failure = std::get<Failure>(expected.outcome);
    ASSERT_FALSE(got.has_value()) << "a record where " << shown(failure) << " was expected";
    EXPECT_EQ(shown(got.error()), shown(failure));
    EXPECT_EQ(got.error(), failure);
}

// One answer as service_call hands it to a check, with what it must give.
template <class T>
struct AnswerCase {
    std::uint16_t status;
    std::string body;
    Expected<T> expected;
    RetryWait wait = {};
};

template <class T, class Check>
void run_answers(std::span<const AnswerCase<T>> cases, Check check) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body.substr(0, 160));
        expect_outcome(check(c.status, c.body, c.wait), c.expected);
    }
}

inline DebridError waited(std::chrono::seconds wait) {
    DebridError error = error_of(ErrorKind::TooManyRequests);
    error.wait = wait;
    return error;
}

inline const DebridError unreadable = other_error(std::string(unreadable_answer_text));

}  // namespace harvel::debrid::rig
