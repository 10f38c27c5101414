// A table of two classes, built once whole and once with each fault a class added in a hurry
// would have: the whole one must compile and every faulty one must not.
#include "calc/size_classes.h"

#ifndef KOLVARAN_FAULT
#define KOLVARAN_FAULT 0
#endif

namespace kolvaran {

constexpr std::array<SizeClassRow, 2> kRows = {{
    {SizeClass::DN25, 27.2f, "27.2  (1\", DN 25)", {8, 1.2, 0.3, 1.5, 0.3, 0.15, 2, 0.5}},
#if KOLVARAN_FAULT == 1  // the reducer's length left out
    {SizeClass::DN40, 41.8f, "41.8  (1 1/2\", DN 40)", {10, 2, 0.5, 2.5, 0.5, 0.25, 3}},
#elif KOLVARAN_FAULT == 2  // the row left out
#elif KOLVARAN_FAULT == 3  // the row of another class
    {SizeClass::DN50, 53.0f, "53.0  (2\", DN 50)", {15, 3, 0.7, 3.5, 0.6, 0.3, 4, 1}},
#elif KOLVARAN_FAULT == 4  // a length written as 0
    {SizeClass::DN40, 41.8f, "41.8  (1 1/2\", DN 40)", {10, 2, 0.5, 2.5, 0.5, 0.25, 3, 0}},
#else
    {SizeClass::DN40, 41.8f, "41.8  (1 1/2\", DN 40)", {10, 2, 0.5, 2.5, 0.5, 0.25, 3, 0.7}},
#endif
}};
static_assert(SizeClassRowsAreWhole(kRows));

}  // namespace kolvaran
