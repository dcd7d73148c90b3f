/*
 * Turns a stored colour setting into a QColor: a direct 0x00BBGGRR colour, or, with the top bit
 * set, a system colour picked by its low-byte index from the given palette.
 */
#include "widgets/Colours.h"

#include "shell/Preferences.h"

namespace widgets {

QColor ColourFromSetting(int32_t value, const QPalette& palette) {
  const auto bits = static_cast<uint32_t>(value);
  // Top bit clear means a direct colour with red in the low byte, e.g. 0x00336699 gives red 0x99,
  // green 0x66, blue 0x33.
  if ((bits & 0x80000000u) == 0) return QColor(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
  switch (bits & 0xFF) {
    case shell::kColourWindow: return palette.color(QPalette::Active, QPalette::Base);
    case shell::kColourWindowText: return palette.color(QPalette::Active, QPalette::Text);
    case shell::kColourHighlight: return palette.color(QPalette::Active, QPalette::Highlight);
    case shell::kColourHighlightText: return palette.color(QPalette::Active, QPalette::HighlightedText);
    case shell::kColourGrayText: return palette.color(QPalette::Disabled, QPalette::Text);
    // Any other index falls back to the window background.
    default: return palette.color(QPalette::Active, QPalette::Window);
  }
}

}  // namespace widgets
