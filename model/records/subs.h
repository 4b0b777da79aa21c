#pragma once
// The subtitle choice of a video download: which languages, whether the
// site's automatic captions count, and whether the subtitles go into the
// file. A video row's options hold one, and so do the settings (the choice
// new video downloads start from).

#include <string>
#include <tuple>
#include <vector>

#include "json/record_sink.h"
#include "json/record_writer.h"

namespace harvel::model {

struct Subs {
    std::vector<std::string> langs;
    bool automatic = false;
    bool embed = false;

    bool operator==(const Subs&) const = default;
};

}  // namespace harvel::model

namespace harvel::json {

template <>
struct RecordFields<model::Subs> {
    using R = model::Subs;
    static constexpr std::string_view name = "Subs";
    static constexpr std::tuple fields{field<&R::langs>("langs"), field<&R::automatic>("automatic"),
                                       field<&R::embed>("embed")};
};

}  // namespace harvel::json
