#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <string_view>

// Guards the Turkish run: without a comma locale in force it would prove nothing.
TEST(RegionalSetting, TurkishRunHasCommaSeparator) {
  const char* name = std::getenv("KOLVARAN_TEST_LOCALE");
  if (name == nullptr || std::string_view(name).find("tr_TR") == std::string_view::npos) {
    GTEST_SKIP() << "not the Turkish run";
  }
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_EQ(std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(), ',');
}
