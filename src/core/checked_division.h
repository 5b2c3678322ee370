#pragma once

#include "core/errors.h"

namespace quarn {

// dividend / divisor in double precision, refusing a zero divisor the way the editor reports it:
// "Floating point division by zero", or "Invalid floating point operation" when the dividend is
// zero as well (0 / 0). Doubles do not trap, so the picture operations test before they divide.
inline double CheckedDivide(double dividend, double divisor) {
    if (divisor == 0.0) {
        throw EditorError(dividend == 0.0 ? "Invalid floating point operation"
                                          : "Floating point division by zero");
    }
    return dividend / divisor;
}

}  // namespace quarn
