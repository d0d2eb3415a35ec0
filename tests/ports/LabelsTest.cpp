#include "ports/Labels.h"

#include <gtest/gtest.h>

#include <string>

namespace tormix {
namespace {

TEST(Labels, AdapterRowsCarryTheirConnectorTexts) {
  const LptLabelRow& i2c = TLPTLabels[3];
  EXPECT_STREQ(i2c.adapter, "I2C Adapter");
  EXPECT_STREQ(i2c.texts[lsD0], "WP-7");
  EXPECT_STREQ(i2c.texts[lsD3], "SDA-5");
  EXPECT_STREQ(i2c.texts[lsD4], "SCL-6");
  EXPECT_STREQ(i2c.texts[lsAck], "SDA-5");
  EXPECT_STREQ(i2c.texts[lsBusy], "");

  EXPECT_STREQ(TLPTLabels[1].texts[lsD7], "Output8-5");
  EXPECT_STREQ(TLPTLabels[2].texts[lsError], "Stop Button");
  EXPECT_STREQ(TLPTLabels[15].adapter, "NVM3060");
  EXPECT_STREQ(TCOMLabels[2].adapter, "Motorola 68HC05/11 Adarter");
  EXPECT_STREQ(TCOMLabels[3].texts[csRts], "RST");

  for (const auto& row : TLPTLabels) {
    for (const char* text : row.texts) EXPECT_NE(text, nullptr) << row.adapter;
  }
}

}  // namespace
}  // namespace tormix
