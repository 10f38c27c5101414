// The page's one way into the core: the ten texts go in as UTF-8, exactly as the page's boxes
// hold them, and the result text comes out. Nothing is read, added or formatted on the page's
// side, so the page shows the digits the window shows.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/calculation.h"
#include "calc/number_text.h"
#include "web/page_texts.h"

namespace {

// One text as the page hands it over: not NUL-terminated, since a pasted text may hold a NUL.
struct PageText {
  const char* bytes;
  std::size_t size;
};

// An empty text may come with no bytes at all: its view points at a literal instead.
std::string_view Text(const PageText& text) {
  return {text.size == 0 ? "" : text.bytes, text.size};
}

}  // namespace

extern "C" {

// The number of PageText slots the page fills, in the order of web/page_texts.h.
std::size_t kolvaran_text_count() {
  return kolvaran::web::kPageTextCount;
}

// Calculates from texts[0 .. kolvaran_text_count()) and writes the result text into result,
// NUL-terminated, truncated to capacity; returns the result text's length in bytes. The result
// is at most 13 bytes ("-1.234567E+38"), so 32 bytes always hold it.
std::size_t kolvaran_calculate(const PageText* texts, char* result, std::size_t capacity) {
  const kolvaran::CalculationInput input =
      kolvaran::web::PageInput([texts](std::size_t at) { return Text(texts[at]); });
  kolvaran::CalculationState state;
  const std::string text = kolvaran::FormatSingle(kolvaran::Calculate(input, state));
  if (capacity == 0) return text.size();
  const std::size_t kept = text.size() < capacity ? text.size() : capacity - 1;
  std::memcpy(result, text.data(), kept);
  result[kept] = '\0';
  return text.size();
}

}  // extern "C"
