#include <gtest/gtest.h>

#include "session/FileDialogs.h"

namespace tormix {
namespace {

TEST(FileDialogs, ANameWithoutExtensionTakesTheChosenFiltersOne) {
  const std::string filter = "All Files (*.*)|*.*|Binary Files (*.bin)|*.bin|Intel Hex Format (*.hex)|*.hex|Scripts|*.usc;*.txt";
  const struct {
    const char* name;
    int filterIndex;
    const char* saved;
  } cases[] = {
      {"/d/image", 1, "/d/image"},          // "*.*" gives none
      {"/d/image", 2, "/d/image.bin"},
      {"/d/image", 3, "/d/image.hex"},
      {"/d/image.s19", 3, "/d/image.s19"},  // an extension of its own stays
      {"/d.x/image", 3, "/d.x/image.hex"},  // a dot in a folder is none
      {"/d/image", 4, "/d/image"},          // a list of patterns gives none
      {"/d/image", 9, "/d/image"},          // no such filter
      {"", 3, ""},                          // cancelled
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChosenSaveName({c.name, c.filterIndex}, filter), c.saved) << c.name << " " << c.filterIndex;
  }
}

}  // namespace
}  // namespace tormix
