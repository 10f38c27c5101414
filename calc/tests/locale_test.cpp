#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <string_view>

// Guards the Turkish run: without a comma locale in force it would prove nothing.
TEST(RegionalSetting, TurkishRunHasCommaSeparator) {
  const char* name = std::getenv("KOLVARAN_TEST_LOCALE");
  const std::string_view run = name == nullptr ? std::string_view() : std::string_view(name);
  if (!run.starts_with("tr_TR") && !run.starts_with("Turkish")) {
    GTEST_SKIP() << "not the Turkish run";
  }
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
#ifndef _WIN32
  EXPECT_EQ(std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(), ',');
#endif
}
