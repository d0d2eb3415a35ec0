/*
 * Writes a Value as the text of the decimal or the hexadecimal box for a chosen number type. The
 * integer types first bring the Value to a 64-bit integer through Rounded, then cut it to their
 * width. The float types treat the hexadecimal side as a bit pattern: DecimalOf reinterprets the
 * integer's bits, while HexBoxText takes the bits of the double directly, without rounding to an
 * integer.
 */
#include "editor/HexDecConversion.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "editor/FloatText.h"
#include "session/Format.h"

namespace tormix {

namespace {

constexpr const char* kOutOfRange = "Out of Range";
constexpr const char* kFailed = "NAN";
constexpr double kTwoTo31 = 2147483648.0;
constexpr double kTwoTo32 = 4294967296.0;
constexpr double kTwoTo63 = 9223372036854775808.0;
// Half a unit in the last place above the largest single: anything below rounds to a
// finite single.
constexpr double kSingleLimit = 0x1.ffffffp+127;

double RoundHalfToEven(double value) {
  const double rounded = std::round(value);
  if (std::fabs(value - std::trunc(value)) != 0.5) return rounded;
  // std::round takes ties away from zero, so a tie is rounded at half its size: 2.5 gives 2 *
  // round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
  return 2.0 * std::round(value / 2.0);
}

// n, when it is a 64-bit integer.
std::optional<std::int64_t> Rounded(const HexDecValue& value) {
  // The exact integer goes first because its double may be off: 7FFFFFFFFFFFFFFF becomes 2^63 as a
  // double and would fail the range test below.
  if (value.exact) return value.exact;
  const double rounded = RoundHalfToEven(value.value);
  if (!(rounded >= -kTwoTo63 && rounded < kTwoTo63)) return std::nullopt;
  return static_cast<std::int64_t>(rounded);
}

std::uint64_t Bits(std::int64_t n) { return static_cast<std::uint64_t>(n); }

std::string DecimalOf(HexDecType type, std::int64_t n) {
  switch (type) {
    case HexDecType::Unsigned:
      return std::to_string(Bits(n));
    case HexDecType::Signed8:
      return std::to_string(static_cast<std::int8_t>(Bits(n) & 0xFF));
    case HexDecType::Signed16:
      if (n > 0xFFFF || n < -32768) return "";
      return std::to_string(static_cast<std::int16_t>(Bits(n) & 0xFFFF));
    case HexDecType::Signed32:
      // Takes a number written either as a 32-bit pattern or as a signed value, so 4294967295 and
      // -1 both come out as -1.
      if (!((n >= 0 && n < 0x1'0000'0000) || (n >= -0x8000'0000ll && n < 0))) return kOutOfRange;
      return std::to_string(static_cast<std::int32_t>(Bits(n) & 0xFFFF'FFFF));
    case HexDecType::Signed64:
      return std::to_string(n);
    case HexDecType::Float32:
      return FormatFloat(std::bit_cast<float>(static_cast<std::uint32_t>(Bits(n) & 0xFFFF'FFFF)));
    case HexDecType::Float64:
      return FormatFloat(std::bit_cast<double>(Bits(n)));
  }
  return "";
}

}  // namespace

const char* HexDecCaption(HexDecType type) {
  static constexpr std::array<const char*, kHexDecTypeCount> kCaptions{
      "Unsigned", "8 bits Signed", "16 bits Signed", "32 bits Signed", "64 bits Signed", "32 bits Float", "64 bits Float"};
  // Indexed by the enum's value, so the captions must stay in the order of HexDecType.
  return kCaptions[static_cast<std::size_t>(type)];
}

HexDecType NextHexDecType(HexDecType type) {
  // Wraps from Float64 back to Unsigned: (6 + 1) % 7 = 0.
  return static_cast<HexDecType>((static_cast<int>(type) + 1) % kHexDecTypeCount);
}

std::string DecimalBoxText(const HexDecValue& value, HexDecType type) {
  if (type == HexDecType::Signed8 && !(std::fabs(value.value) < 256)) return kOutOfRange;
  const std::optional<std::int64_t> n = Rounded(value);
  return n ? DecimalOf(type, *n) : kFailed;
}

std::string HexBoxText(const HexDecValue& value, HexDecType type) {
  const double v = value.value;
  switch (type) {
    case HexDecType::Signed8:
      if (v >= 256 || v <= -129) return kOutOfRange;
      break;
    case HexDecType::Signed16:
      if (v >= 65536 || v < -32768) return kOutOfRange;
      break;
    case HexDecType::Signed32:
      if (v >= kTwoTo32 || v < -kTwoTo31) return kOutOfRange;
      break;
    case HexDecType::Float32:
      // Tested before the cast, since converting a double beyond the range of a float is
      // undefined.
      if (!(std::fabs(v) < kSingleLimit)) return kFailed;
      return FormatHex(std::bit_cast<std::uint32_t>(static_cast<float>(v)), 8);
    case HexDecType::Float64:
      return FormatHex(std::bit_cast<std::uint64_t>(v), 16);
    default:
      break;
  }
  const std::optional<std::int64_t> n = Rounded(value);
  if (!n) return kFailed;
  switch (type) {
    case HexDecType::Unsigned:
      // The magnitude as an unsigned negation, so the most negative n has one too.
      return FormatHex(*n < 0 ? 0 - Bits(*n) : Bits(*n));
    case HexDecType::Signed8:
      return FormatHex(Bits(*n) & 0xFF, 2);
    case HexDecType::Signed16:
      return FormatHex(Bits(*n) & 0xFFFF, 4);
    case HexDecType::Signed32:
      // The mask leaves the two's complement pattern, so -1 becomes FFFFFFFF.
      return FormatHex(Bits(*n) & 0xFFFF'FFFF, 8);
    default:
      return FormatHex(Bits(*n), 16);
  }
}

}  // namespace tormix
