#pragma once
// A link resolver for tests: answers what it was given, after one report.

#include <string>
#include <utility>

#include "engine/request/link_resolver.h"

namespace harvel::engine::test {

class ScriptedLinkResolver final : public LinkResolver {
public:
    explicit ScriptedLinkResolver(Answer answer) : answer_(std::move(answer)) {}
    std::string name() const override { return "Service"; }
    asio::awaitable<Answer> ask(Url, ReportSink report, CancellationToken) override {
        report("Service: looking the link up", 0.5f);
        co_return answer_;
    }
    std::string describe(const FirstRequestHint& hint) const override {
        return "Service: the file is at " + hint.url.text();
    }

private:
    Answer answer_;
};

}  // namespace harvel::engine::test
