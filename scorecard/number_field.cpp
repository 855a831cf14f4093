/*
 * Pads by comparing with 10 and 100; a blanked 0 still fills its field's whole width.
 */
#include "scorecard/number_field.h"

namespace dalvo {

void WriteNumberField(Console& console, int value, int width, bool blank_zero) {
  if (width == 3 && value < 100) console.Write(" ");
  if (value < 10) console.Write(" ");
  if (value == 0 && blank_zero) {
    console.Write(" ");
  } else {
    console.WriteNumber(value);
  }
}

}  // namespace dalvo
