#pragma once

#include <string>

#include "editor/HexDecValue.h"

namespace tormix {

// The converter's number types, in the order its type button steps through them.
enum class HexDecType { Unsigned, Signed8, Signed16, Signed32, Signed64, Float32, Float64 };
constexpr int kHexDecTypeCount = 7;

// "Unsigned", "8 bits Signed" ... "64 bits Float".
const char* HexDecCaption(HexDecType type);
HexDecType NextHexDecType(HexDecType type);

// The decimal box written from a Value read from the hexadecimal box, and the hexadecimal
// box written from a Value read from the decimal box. n is the Value rounded to the
// nearest integer, a tie to the even one, or its exact integer; where a step cannot be
// taken without leaving its type's range (a Value of 2^63 or more for n, beyond the single
// range for a single) the box shows "NAN".
std::string DecimalBoxText(const HexDecValue& value, HexDecType type);
std::string HexBoxText(const HexDecValue& value, HexDecType type);

}  // namespace tormix
