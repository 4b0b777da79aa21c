#pragma once
// Included by every file here that roots script values. GCC 12 sees a
// Rooted's constructor link its own address into the context's list of
// roots and calls it a dangling pointer; the destructor unlinks it again, so
// the pointer never outlives the variable. The warning stays on elsewhere.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
