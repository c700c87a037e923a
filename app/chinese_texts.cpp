#include "app/chinese_texts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>

namespace app {

namespace {

constexpr const char* kCjkFamilies[] = {"WenQuanYi Micro Hei", "Noto Sans CJK SC"};

}  // namespace

void use_chinese_texts(QApplication& application) {
  // Debian's qt6-translations-l10n puts qtbase_zh_CN.qm in Qt's own translations folder.
  auto* translator = new QTranslator(&application);
  if (translator->load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(translator);
  }
  const QStringList families = QFontDatabase::families();
  for (const char* family : kCjkFamilies) {
    if (!families.contains(family)) continue;
    QFont font = QApplication::font();
    font.setFamilies({family});
    QApplication::setFont(font);
    break;
  }
}

}  // namespace app
