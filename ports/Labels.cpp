#include "ports/Labels.h"

namespace tormix {

// clang-format off
const std::array<LptLabelRow, 16> TLPTLabels{{
  //                                              D0          D1          D2          D3          D4          D5       D6       D7       STROBE       ACK         BUSY        PE          SLCT        ERROR          GND
  {"Parallel Cable DB25 Female Connector", {"D0-12",     "D1-11",    "D2-10",    "D3-9",     "D4-8",     "D5-7",  "D6-6",  "D7-5",  "STROBE-13", "ACK-4",    "BUSY-3",   "PE-2",     "SLCT-1",   "ERROR-24",    "GND-14..21"}},
  {"Base Unit",                            {"Output1-12","Output2-11","Output3-10","Output4-9","Output5-8","Output6-7","Output7-6","Output8-5","+5V-24","Input2-3","Input1-4","Input3-2","Input4-1","",            "GND-20"}},
  {"Analyser Adapter",                     {"",          "",          "",          "",          "",          "",       "",       "",       "Power",     "Input2-3", "Input1-4", "Input3-2", "Input4-1", "Stop Button", "GND-20"}},
  {"I2C Adapter",                          {"WP-7",      "",          "",          "SDA-5",     "SCL-6",     "",       "",       "",       "Vcc-8",     "SDA-5",    "",         "",         "",         "",            "Vss-4"}},
  {"Microwire Adapter",                    {"",          "ORG-6",     "CS-1",      "DI-3",      "CLK-2",     "",       "",       "",       "Vcc-8",     "",         "",         "DO-4",     "",         "",            "Vss-5"}},
  {"SDE2506 Adapter",                      {"",          "",          "CE-2",      "D-4",       "CLK-5",     "",       "",       "",       "VDD-3",     "D-4",      "",         "",         "",         "",            "Vss-1"}},
  {"SPI Adapter",                          {"",          "",          "CS-1",      "SI-5",      "SCK-6",     "",       "",       "",       "Vcc-8",     "",         "",         "SO-2",     "",         "",            "GND-4"}},
  {"PIC Adapter - DIP8",                   {"",          "",          "Vpp-4",     "DATA-7",    "CLOCK-6",   "",       "",       "",       "VDD-1",     "DATA-7",   "",         "",         "",         "",            "Vss-8"}},
  {"PIC Adapter - DIP18",                  {"",          "",          "Vpp-4",     "DATA-13",   "CLOCK-12",  "",       "",       "",       "VDD-14",    "DATA-13",  "",         "",         "",         "",            "Vss-5"}},
  {"PIC Adapter - DIP20",                  {"",          "",          "Vpp-4",     "DATA-14",   "CLOCK-13",  "",       "",       "",       "VDD-16",    "DATA-14",  "",         "",         "",         "",            "Vss-5"}},
  {"PIC Adapter - DIP28",                  {"",          "",          "Vpp-1",     "DATA-28",   "CLOCK-27",  "",       "",       "",       "VDD-20",    "DATA-28",  "",         "",         "",         "",            "Vss-8,19"}},
  {"PIC Adapter - DIP40",                  {"",          "",          "Vpp-1",     "DATA-40",   "CLOCK-39",  "",       "",       "",       "VDD-11,32", "DATA-40",  "",         "",         "",         "",            "Vss-12,31"}},
  {"HCS KeeLoq Encoders",                  {"",          "Data-6",    "S0-1",      "CLK-3",     "S1-2",      "",       "",       "",       "VDD-8",     "Data-6",   "",         "DO-4",     "",         "",            "Vss-5"}},
  {"ER1400 Adapter",                       {"C1-7",      "C2-8",      "C3-9",      "I/O-12",    "CLOCK-6",   "",       "",       "",       "+5V-24",    "I/O-12",   "",         "",         "",         "",            "Vss-1"}},
  {"Atmel MCU Adapter",                    {"",          "",          "Reset",     "MOSI",      "SCK",       "",       "",       "",       "Vcc",       "",         "",         "MISO",     "",         "",            "GND"}},
  {"NVM3060",                              {"",          "Ident-6",   "Reset-4",   "Data-7",    "Clock-5",   "",       "",       "",       "Vsup-8",    "Data-7",   "",         "",         "",         "",            "GND-1"}},
}};

const std::array<ComLabelRow, 4> TCOMLabels{{
  //                                       CD      RxD       TxD       DTR       GND       DSR      RTS       CTS       RI
  {"Serial Cable DB9 Male Connector", {"CD-1", "RxD-2",  "TxD-3",  "DTR-4",  "GND-5",  "DSR-6", "RTS-7",  "CTS-8",  "RI-9"}},
  {"Base Unit",                       {"",     "RxD-15", "TxD-16", "DTR-18", "GND-20", "",      "RTS-17", "CTS-14", ""}},
  {"Motorola 68HC05/11 Adarter",      {"",     "RxD-15", "TxD-16", "",       "GND-20", "",      "RTS-17", "",       ""}},
  {"Motorola 68hc(9)08 Adapter",      {"",     "PTA0",   "PTA0",   "",       "GND-5",  "",      "RST",    "",       ""}},
}};
// clang-format on

}  // namespace tormix
