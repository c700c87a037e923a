/*
 * Converts between the program's GBK Text and Qt's UTF-16 strings by way of std::u16string, and
 * builds tooltips that Qt shows only as characters.
 */
#include "app/qt_text.h"

#include "text/code_page.h"

namespace app {

using text::decode_to_utf16;
using text::encode_from_utf16;
using text::kGbkCodePage;
using text::Text;

QString qstring_from_text(const Text& text) {
  return QString::fromStdU16String(decode_to_utf16(text, kGbkCodePage));
}

QString plain_text_tooltip(const QString& text) {
  // Empty text gives an empty tooltip rather than an empty paragraph.
  if (text.isEmpty()) return {};
  return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() +
         QStringLiteral("</p>");
}

Text text_from_qstring(const QString& string) {
  return encode_from_utf16(string.toStdU16String(), kGbkCodePage);
}

}  // namespace app
