#pragma once
// A stream the engine downloads itself keeps yt-dlp's address fresh: the
// engine asks its link for the address to connect to; the first ask gets
// the address of the information yt-dlp gave before the download, every
// later one runs yt-dlp again for the same format, on the blocking pool.

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/http/headers.h"
#include "engine/request/link_resolver.h"
#include "tools/streams/stream.h"

namespace harvel::tools {

// One format's fresh JSON object by its id (`refetch_format`); may block
// for as long as yt-dlp runs.
using FormatRefetch = std::function<std::expected<nlohmann::json, std::string>(const std::string&)>;

// Pairs with an invalid name or value left out; a later name (in any
// letter case) replaces the earlier value.
engine::HeaderMap header_map_from_pairs(const HeaderPairs& pairs);

class StreamLink : public engine::LinkResolver {
  public:
    StreamLink(const Stream& stream, std::shared_ptr<const FormatRefetch> refetch);

    std::string name() const override { return "yt-dlp"; }
    asio::awaitable<Answer> ask(engine::Url address, ReportSink report, engine::CancellationToken cancel) override;
    std::string describe(const engine::FirstRequestHint& hint) const override;

  private:
    engine::FirstRequestHint hint_for(const Stream& stream) const;

    std::string format_id_;
    std::optional<std::uint64_t> expected_size_;  // the first stream's, when exact
    std::shared_ptr<const FormatRefetch> refetch_;
    std::mutex first_mutex_;
    std::optional<engine::FirstRequestHint> first_;
};

}  // namespace harvel::tools
