#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/chinese_texts.h"

using app::use_chinese_texts;

// The window tests need an application object, set up as the program sets up its own; without a
// display they run offscreen. The program's memory between runs, of the programs the tests
// start too, goes to a folder of the test's own, never to the user's.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const QTemporaryDir memory_folder;
  qputenv("XDG_CONFIG_HOME", (memory_folder.path() + "/config").toLocal8Bit());
  qputenv("XDG_STATE_HOME", (memory_folder.path() + "/state").toLocal8Bit());
  QApplication application(argc, argv);
  use_chinese_texts(application);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
