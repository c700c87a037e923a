#pragma once

#include <QString>
#include <string_view>

#include "text/text.h"

namespace app {

// Between the program's GBK texts and Qt's strings. A character GBK lacks becomes "?".
QString qstring_from_text(const text::Text& text);
text::Text text_from_qstring(const QString& string);

inline QString qstring_from_utf8(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace app
