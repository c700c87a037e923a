/*
 * Checks the ByteBuffer helpers: conversion to Text stops at the first zero byte while counts
 * include zeros, the helpers that take n clamp it or give empty for n <= 0, and appending grows
 * storage geometrically.
 */
#include "text/byte_buffer.h"

#include <gtest/gtest.h>

namespace text {

namespace {

TEST(ByteBuffer, BytesAndTextConvertAtTheFirstZero) {
  // The explicit length keeps the zero byte; constructing from the literal alone would stop at it.
  const ByteBuffer with_zero(std::string("ab\0cd", 5));
  EXPECT_EQ(length_of_bytes(with_zero), 5);
  EXPECT_EQ(bytes_to_text(with_zero), "ab");
  EXPECT_EQ(bytes_to_text(ByteBuffer(std::string("ab\0cd", 5))), "ab");
  EXPECT_EQ(bytes_to_text(ByteBuffer("abc")), "abc");
  EXPECT_EQ(text_to_bytes("a=1&b=2").view(), "a=1&b=2");
  EXPECT_TRUE(text_to_bytes("").empty());
}

TEST(ByteBuffer, PrimitivesKeepTheirCounts) {
  EXPECT_EQ(join_bytes(ByteBuffer("ab"), ByteBuffer("c")).view(), "abc");
  EXPECT_EQ(left_bytes(ByteBuffer("abc"), 2).view(), "ab");
  EXPECT_EQ(left_bytes(ByteBuffer("abc"), 9).view(), "abc");
  EXPECT_TRUE(left_bytes(ByteBuffer("abc"), -1).empty());
  EXPECT_EQ(zero_bytes(3).view(), std::string_view("\0\0\0", 3));
  EXPECT_TRUE(zero_bytes(0).empty());
  EXPECT_TRUE(zero_bytes(-4).empty());
  EXPECT_TRUE(bytes_equal(ByteBuffer("a"), ByteBuffer("a")));
  // Equality compares sizes too, so a trailing zero byte makes the buffers differ.
  EXPECT_FALSE(bytes_equal(ByteBuffer("a"), ByteBuffer(std::string("a\0", 2))));
}

TEST(ByteBuffer, AppendGrowsInPlace) {
  ByteBuffer body;
  const std::string chunk(1024, 'x');
  size_t reallocations = 0;
  // Each change of data() marks a move to new storage, which the loop counts.
  const unsigned char* storage = body.data();
  for (int i = 0; i < 4096; ++i) {
    body.append(chunk.data(), chunk.size());
    if (body.data() != storage) {
      ++reallocations;
      storage = body.data();
    }
  }
  EXPECT_EQ(body.size(), 4096u * 1024u);
  EXPECT_LT(reallocations, 40u);  // geometric growth: a few dozen moves for 4 MB, not 4096
}

}  // namespace

}  // namespace text
