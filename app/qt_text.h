#pragma once

#include <QString>
#include <string_view>

#include "text/text.h"

namespace app {

// Between the program's GBK texts and Qt's strings. A character GBK lacks becomes "?".
QString qstring_from_text(const text::Text& text);
text::Text text_from_qstring(const QString& string);

// Text for a tooltip that shows as written, whatever it holds. Qt lays out any tooltip that looks
// like markup as rich text, where "<img src=…>" loads a file and nested tables cost time that
// doubles with each level; escaped, the text is only characters. It still wraps at the
// tooltip's width, and runs of spaces and line breaks stay as they are.
QString plain_text_tooltip(const QString& text);

inline QString qstring_from_utf8(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace app
