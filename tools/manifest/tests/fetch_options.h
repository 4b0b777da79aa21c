#pragma once
// The options the fetch tests ask with: one connection, no retries, and an
// agent of their own so a request shows whose agent it carried.

#include "tools/tests/release_test_support.h"

namespace harvel::tools::manifest::test {

inline engine::DownloadOptions fetch_options() {
    auto made = tools::test::one_connection_options();
    made.set_user_agent("OptionsAgent/1");
    return made;
}

}  // namespace harvel::tools::manifest::test
