#pragma once
// The services' stand-in on loopback, a runtime, a hand clock and one
// context whose client reaches the stand-in through pinned names and its
// CA, as the program's would through the test switch.

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "debrid/client.h"
#include "debrid/context.h"
#include "debrid/requests.h"
#include "engine/async/runtime.h"
#include "engine/tests/rig/hand_clock.h"
#include "model/settings/credential.h"
#include "testing/debrid_standin.h"

namespace harvel::debrid::test {

using harvel::testing::DebridStandin;
using harvel::testing::StandinAnswer;
using harvel::testing::StandinRequest;

inline Endpoints endpoints_of(const DebridStandin& standin) {
    const auto bases = standin.bases();
    return Endpoints{constant_url(bases[0]), constant_url(bases[1]), constant_url(bases[2]),
                     constant_url(bases[3]), constant_url(bases[4]), constant_url(bases[5])};
}

inline engine::DownloadOptions network_for(const DebridStandin& standin) {
    engine::DownloadOptions options = engine::DownloadOptions::defaults();
    for (const auto& host : DebridStandin::hosts()) options.pinned_hosts.push_back({host, {"127.0.0.1"}});
    options.extra_roots.push_back(standin.ca_der());
    return options;
}

class StandinRig : public ::testing::Test {
  protected:
    StandinRig() {
        auto started = DebridStandin::start();
        if (!started) throw std::runtime_error(started.error());
        standin = std::move(*started);
        context = make_context(network_for(*standin));
    }

    std::shared_ptr<ServiceContext> make_context(engine::DownloadOptions network,
                                                 std::optional<Endpoints> endpoints = std::nullopt) {
        auto made = runtime.block_on(
            ServiceContext::create(std::move(network), endpoints.value_or(endpoints_of(*standin)), clock));
        if (!made) throw std::runtime_error(made.error());
        return *made;
    }

    std::shared_ptr<ServiceClient> client(ServiceKind kind, model::Credential credential, std::uint64_t id = 1) {
        return std::make_shared<ServiceClient>(ServiceAccount{std::move(credential), id, kind}, context);
    }

    template <typename T>
    T run(asio::awaitable<T> task) {
        return runtime.block_on(std::move(task));
    }

    template <typename T>
    std::future<T> spawn(asio::awaitable<T> task) {
        return asio::co_spawn(runtime.executor(), std::move(task), asio::use_future);
    }

    // Moves the clock once `parked` waits are parked on it.
    void advance_when_parked(std::size_t parked, std::chrono::seconds by) {
        ASSERT_TRUE(clock->wait_for_parked(parked)) << "parked (ms from now): " << clock->parked_text();
        clock->advance(by);
    }

    // Moves the clock by `wait` once a wait of that length is parked on it
    // (a request's own time limit is a wait too, of 60 s).
    void advance_after_wait_of(std::chrono::seconds wait) {
        ASSERT_TRUE(clock->wait_for_parked_until(clock->now() + wait))
            << "no wait of " << wait.count() << " s; parked (ms from now): " << clock->parked_text();
        clock->advance(wait);
    }

    std::unique_ptr<DebridStandin> standin;
    std::shared_ptr<engine::test::HandClock> clock = std::make_shared<engine::test::HandClock>();
    engine::Runtime runtime{4};
    std::shared_ptr<ServiceContext> context;
};

inline model::Credential token_credential(std::string token) { return model::TokenCredential{std::move(token)}; }

}  // namespace harvel::debrid::test
