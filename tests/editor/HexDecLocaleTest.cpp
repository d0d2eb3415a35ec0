// The converter under a German locale, where the C library writes and reads a decimal
// comma: its texts keep the point.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/wait.h>

#include "editor/HexDec.h"
#include "tests/support/TempDirectory.h"

namespace tormix {
namespace {

class GermanLocale {
 public:
  // de_DE.UTF-8 built into a directory of our own, so the test needs no locale installed
  // on the machine, only the sources (Debian's "locales").
  bool Make() {
    const std::string command = "localedef -i de_DE -f UTF-8 '" + directory_.File("de_DE.UTF-8") + "' >/dev/null 2>&1";
    // localedef warns (status 1) about some locale sources and still writes the locale.
    const int status = std::system(command.c_str());
    if (status == -1 || WEXITSTATUS(status) > 1) return false;
    setenv("LOCPATH", directory_.Path().c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  ~GermanLocale() {
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
  }

 private:
  fixtures::TempDirectory directory_;
};

TEST(HexDecLocale, NumbersKeepTheirPointUnderAGermanLocale) {
  GermanLocale german;
  ASSERT_TRUE(german.Make()) << "localedef could not build de_DE.UTF-8 (scripts/setup.sh installs locales)";
  char printed[16];
  std::snprintf(printed, sizeof printed, "%.2f", 1.5);
  ASSERT_STREQ(printed, "1,50") << "the German locale is not in effect";

  HexDec converter{[] {}};
  while (converter.Type() != HexDecType::Float64) converter.TypeBtnClick();
  converter.EnterBox(HexDec::Box::Decimal);
  EXPECT_TRUE(converter.DecEdited("1.5"));
  EXPECT_EQ(converter.HexText(), "3FF8000000000000");
  EXPECT_FALSE(converter.DecEdited("1,5"));
  converter.EnterBox(HexDec::Box::Hex);
  EXPECT_TRUE(converter.HexEdited("3FF8000000000000"));
  EXPECT_EQ(converter.DecText(), "1.50");
}

}  // namespace
}  // namespace tormix
