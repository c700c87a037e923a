#include "text/text_array.h"

#include <gtest/gtest.h>

#include "text/text_primitives.h"

namespace text {

namespace {

TEST(TextArray, CountsFromOne) {
  TextArray a{"x", "y"};
  EXPECT_EQ(element_count(a), 2);
  EXPECT_EQ(a[1], "x");
  EXPECT_EQ(a[2], "y");
  a.append("z");
  EXPECT_EQ(a[3], "z");
  EXPECT_EQ(element_count(TextArray()), 0);
}

// The message goes out as UTF-8 text on standard error; the process ends with status 255.
TEST(TextArrayDeathTest, IndexOutsideRangeIsRuntimeError) {
  TextArray a{"x"};
  EXPECT_EXIT((void)a[2], testing::ExitedWithCode(255),
              "runtime error 1: 数组成员引用下标超出定义范围");
  EXPECT_EXIT((void)a[0], testing::ExitedWithCode(255),
              "runtime error 4: 数组成员引用下标必须大于等于1");
  EXPECT_EXIT((void)TextArray()[1], testing::ExitedWithCode(255), "runtime error 1");
}

}  // namespace

}  // namespace text
