#include "app/qt_text.h"

#include "text/code_page.h"

QString qstring_from_text(const Text& text) {
  return QString::fromStdU16String(decode_to_utf16(text, kGbkCodePage));
}

Text text_from_qstring(const QString& string) {
  return encode_from_utf16(string.toStdU16String(), kGbkCodePage);
}
