// from_chars for binary64 and binary32 values. Where the standard library has none for them
// (libc++ up to LLVM 19), fast_float's, which GCC's own is built on: the same grammar and the
// same correctly rounded result. fast_float may report a value beyond the range as the infinity
// or zero it rounds to, without std::errc::result_out_of_range; callers take either.
#pragma once

#include <charconv>
#include <type_traits>

#ifdef KOLVARAN_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

namespace kolvaran {

template <typename T>
std::from_chars_result FloatFromChars(const char* first, const char* last, T& value) {
  static_assert(std::is_floating_point_v<T>, "binary32 and binary64 values only");
#ifdef KOLVARAN_FAST_FLOAT
  const fast_float::from_chars_result result = fast_float::from_chars(first, last, value);
  return {result.ptr, result.ec};
#else
  return std::from_chars(first, last, value);
#endif
}

}  // namespace kolvaran
