// The right-aligned number fields of the score card, shared by the whole card and the
// single cells the placement cursor redraws.
#pragma once

#include "console/console.h"

namespace dalvo {

// Writes `value` at the cursor, padded on the left to `width` (2 or 3). With `blank_zero`
// a 0 shows as a blank: an open cell or any total. A wider value is written in full and
// so pushes whatever follows on the line to the right.
void WriteNumberField(Console& console, int value, int width, bool blank_zero);

}  // namespace dalvo
