// Generated content drawn from its seed plus the version, held bytes flipped
// by the version's low byte, and digests cached per algorithm and version.

#include "testing/body.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#include "testing/generated_body.h"

namespace harvel::testing {

struct Body::Shared {
    std::string bytes;
    std::optional<std::uint64_t> seed;  // set for generated content
    std::uint64_t size = 0;

    std::mutex cache_mutex;
    std::map<std::tuple<DigestAlgo, std::uint64_t>, std::vector<std::uint8_t>> cache;
};

Body::Body() : shared_(std::make_shared<Shared>()) {}

Body::Body(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

Body Body::bytes(std::string content) {
    auto shared = std::make_shared<Shared>();
    shared->size = content.size();
    shared->bytes = std::move(content);
    return Body(std::move(shared));
}

Body Body::generated(std::uint64_t seed, std::uint64_t size) {
    auto shared = std::make_shared<Shared>();
    shared->seed = seed;
    shared->size = size;
    return Body(std::move(shared));
}

std::uint64_t Body::size() const {
    return shared_->size;
}

void Body::read(std::uint64_t offset, std::span<char> out, std::uint64_t version) const {
    if (shared_->seed) {
        fill_generated(*shared_->seed + version, offset, out);
        return;
    }
    std::memcpy(out.data(), shared_->bytes.data() + offset, out.size());
    if (auto flip = static_cast<char>(version & 0xff); flip != 0) {
        for (char& c : out) c = static_cast<char>(c ^ flip);
    }
}

std::vector<std::uint8_t> Body::digest(DigestAlgo algo, std::uint64_t version) const {
    std::lock_guard lock(shared_->cache_mutex);
    auto& cached = shared_->cache[{algo, version}];
    if (cached.empty()) cached = digest(algo, version, 0, size());
    return cached;
}

std::vector<std::uint8_t> Body::digest(DigestAlgo algo, std::uint64_t version, std::uint64_t offset,
                                       std::uint64_t length) const {
    Digester digester(algo);
    std::string chunk(std::min<std::uint64_t>(length, 1 << 20), '\0');
    for (std::uint64_t done = 0; done < length;) {
        auto n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), length - done));
        read(offset + done, std::span(chunk.data(), n), version);
        digester.update(std::string_view(chunk.data(), n));
        done += n;
    }
    return digester.finish();
}

}  // namespace harvel::testing
