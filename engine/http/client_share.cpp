// The share set up with a lock per kind of shared data, and its clean-up
// posted to the transfer thread, where closing pooled connections belongs.

#include "engine/http/client_share.h"

#include <array>
#include <mutex>

#include "engine/http/curl_global.h"
#include "engine/http/transfer_thread.h"

namespace harvel::engine {

struct ClientShare::State {
    CURLSH* share = nullptr;
    // curl takes these around every use of the shared data; all users run
    // on the transfer thread today, the locks keep that an assumption of
    // speed only.
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<State*>(user)->locks[static_cast<std::size_t>(data)].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user) {
        static_cast<State*>(user)->locks[static_cast<std::size_t>(data)].unlock();
    }
};

ClientShare::ClientShare(bool tls_sessions, TransferThread& thread)
    : state_(std::make_unique<State>()), thread_(thread) {
    ensure_curl_initialized();
    state_->share = curl_share_init();
    curl_share_setopt(state_->share, CURLSHOPT_LOCKFUNC, &State::lock);
    curl_share_setopt(state_->share, CURLSHOPT_UNLOCKFUNC, &State::unlock);
    curl_share_setopt(state_->share, CURLSHOPT_USERDATA, state_.get());
    curl_share_setopt(state_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(state_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    if (tls_sessions) curl_share_setopt(state_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

ClientShare::~ClientShare() {
    // Closing the pooled connections is curl work: it belongs on the
    // transfer thread. The locks go with the handle.
    thread_.post([state = std::shared_ptr<State>(std::move(state_))] {
        curl_share_cleanup(state->share);
    });
}

CURLSH* ClientShare::handle() const { return state_->share; }

}  // namespace harvel::engine
