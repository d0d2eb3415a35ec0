#include "app/Format.h"

namespace tormix {

std::string FormatHex(std::uint64_t value, int minDigits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string reversed;
  do {
    reversed += kDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  while (static_cast<int>(reversed.size()) < minDigits) reversed += '0';
  return {reversed.rbegin(), reversed.rend()};
}

}  // namespace tormix
