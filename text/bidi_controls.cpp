/*
 * Maps each UTF-16 unit that is one of twelve bidirectional controls to its short name between
 * U+3008 and U+3009, copying every other unit as it is. All twelve lie in the Basic Multilingual
 * Plane outside the surrogate range, so checking units one at a time is enough.
 */
#include "text/bidi_controls.h"

#include <optional>

namespace text {

namespace {

std::optional<std::u16string_view> bidi_control_name(char16_t unit) {
  switch (unit) {
    case u'\u061C':
      return u"ALM";
    case u'\u200E':
      return u"LRM";
    case u'\u200F':
      return u"RLM";
    case u'\u202A':
      return u"LRE";
    case u'\u202B':
      return u"RLE";
    case u'\u202C':
      return u"PDF";
    case u'\u202D':
      return u"LRO";
    case u'\u202E':
      return u"RLO";
    case u'\u2066':
      return u"LRI";
    case u'\u2067':
      return u"RLI";
    case u'\u2068':
      return u"FSI";
    case u'\u2069':
      return u"PDI";
    default:
      return std::nullopt;
  }
}

}  // namespace

std::u16string with_bidi_controls_shown(std::u16string_view text) {
  std::u16string shown;
  // Each unit gives at least one unit, so the output is never shorter than the input.
  shown.reserve(text.size());
  for (const char16_t unit : text) {
    // Each name has three letters, so a control becomes five units, e.g. U+202E becomes "〈RLO〉".
    if (const std::optional<std::u16string_view> name = bidi_control_name(unit)) {
      shown += u'\u3008';
      shown += *name;
      shown += u'\u3009';
    } else {
      shown += unit;
    }
  }
  return shown;
}

}  // namespace text
