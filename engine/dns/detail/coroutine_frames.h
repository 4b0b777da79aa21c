#pragma once
// Included by every file here that defines coroutines. GCC 12 inlines
// Asio's recycling frame allocator into the coroutine and then takes the
// frame's own operator delete for a mismatch with the ::operator new inside
// that allocator; the pair is Asio's and matches. The warning stays on
// everywhere else.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
