#include <gtest/gtest.h>

#include <QApplication>

#include "app/chinese_texts.h"

using app::use_chinese_texts;

// The window tests need an application object, set up as the program sets up its own; without a
// display they run offscreen.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  use_chinese_texts(application);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
