#pragma once

#include <string>

namespace tormix {

// "%f" as the program's platform writes it: two decimals, for a double or for a single
// widened to a double. The platform takes 21 significant digits of the exact binary value
// (correctly rounded) and rounds that digit string half away from zero at the second
// decimal, so the exact tie 0.125 gives "0.13" and the double nearest 2.675, which lies
// just below the tie, gives "2.67". A value that rounds to zero is "0.00" whatever its
// sign. A text longer than 255 characters becomes "d.dE+dddd" (1E300 is "1.0E+0300").
// A NaN is "NAN", the infinities "INF" and "-INF". Independent of the C locale.
std::string FormatFloat(double value);

}  // namespace tormix
