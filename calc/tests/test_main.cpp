// Runs the core's tests, optionally under the regional setting named by KOLVARAN_TEST_LOCALE
// (for example tr_TR.UTF-8, or Turkish_Turkey.1254 on Windows, whose decimal separator is the
// comma), set as both the C and the C++ global locale the way a desktop toolkit sets it at
// start-up.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <stdexcept>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (const char* name = std::getenv("KOLVARAN_TEST_LOCALE"); name != nullptr && *name != '\0') {
    if (std::setlocale(LC_ALL, name) == nullptr) {
      std::fprintf(stderr, "locale %s is not installed\n", name);
      return 1;
    }
#ifndef _WIN32
    // On Windows the C++ library knows only the "C" locale; the C library's setting is the one
    // a Windows program can change there.
    try {
      std::locale::global(std::locale(name));
    } catch (const std::runtime_error&) {
      std::fprintf(stderr, "locale %s is not available to C++\n", name);
      return 1;
    }
#endif
  }
  return RUN_ALL_TESTS();
}
