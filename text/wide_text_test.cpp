#include "text/wide_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

#include "text/code_page.h"

namespace text {

namespace {

using namespace std::string_view_literals;

ByteBuffer bytes(std::string_view b) { return ByteBuffer(std::string(b)); }

// Wide text as the conversion functions write it: UTF-16LE units and one zero unit.
ByteBuffer wide(std::u16string_view units) {
  ByteBuffer buffer;
  for (const char16_t unit : units) {
    const char pair[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    buffer.append(pair, 2);
  }
  buffer.append("\0\0", 2);
  return buffer;
}

const Text kChineseGbk = "\xD6\xD0\xCE\xC4";
const Text kChineseUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";

TEST(AnsiToWide, HoldsAsManyUnitsAsTheAnsiCodePageCounts) {
  struct Case {
    const char* label;
    Text t;
    int32_t code_page;
    ByteBuffer want;
  };
  const Case kCases[] = {
      {"ascii", "A", 936, bytes("\x41\0\0\0"sv)},
      {"gbk", kChineseGbk, 936, wide(u"中文")},
      {"euro", "\x80", 0, wide(u"€")},
      {"empty", "", 936, {}},
      // Read as GBK the three UTF-8 bytes of 中 are two characters, so a zero unit is left over.
      {"utf8 with spare room", "\xE4\xB8\xAD", 65001, bytes("\x2D\x4E\0\0\0\0"sv)},
      // GBK bytes read as UTF-8 are four bad sequences: more than the room of three units.
      {"conversion needs more room", kChineseGbk, 65001, zero_bytes(6)},
      {"unknown code page", "A", 1252, zero_bytes(4)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ansi_to_wide(c.t, c.code_page), c.want);
  }
  EXPECT_EQ(ansi_to_wide("A"), bytes("\x41\0\0\0"sv));  // UTF-8 by default
  EXPECT_TRUE(ansi_to_wide("").empty());
}

TEST(WideToAnsi, ConvertsUpToTheFirstZeroUnit) {
  struct Case {
    const char* label;
    ByteBuffer w;
    int32_t code_page;
    Text want;
  };
  const Case kCases[] = {
      {"gbk", wide(u"中文"), 0, kChineseGbk},
      {"utf8", wide(u"中文"), 65001, kChineseUtf8},
      {"empty", {}, 0, ""},
      {"zero unit only", wide(u""), 65001, ""},
      {"stops at the first zero unit", bytes("A\0\0\0B\0\0\0"sv), 936, "A"},
      {"no zero unit: never reads past the end", bytes("A\0B\0"sv), 936, "AB"},
      {"odd byte at the end is no unit", bytes("A\0B"sv), 936, "A"},
      {"missing in gbk", wide(u"\U0001F600\u0E01"), 936, "??"},
      // Twice the ANSI byte count is too little room for these: they still convert whole.
      {"surrogate pair", wide(u"\U0001F600"), 65001, "\xF0\x9F\x98\x80"},
      {"euro signs", wide(u"€€€"), 65001, "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
      {"thai", wide(u"\u0E01\u0E01"), 65001, "\xE0\xB8\x81\xE0\xB8\x81"},
      // A failed conversion leaves the room as it was made: 2 x (2 + 1) spaces.
      {"unknown code page", wide(u"中"), 1252, "      "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(wide_to_ansi(c.w, c.code_page), c.want);
  }
  EXPECT_EQ(wide_to_ansi(wide(u"中文")), kChineseGbk);  // the ANSI code page by default
}

TEST(ToUtf8Text, ConvertsGbkToUtf8) {
  EXPECT_EQ(to_utf8_text(gbk_from_utf8("中文")), kChineseUtf8);
  EXPECT_EQ(to_utf8_text(""), "");
  EXPECT_EQ(to_utf8_text("a-1 ~"), "a-1 ~");
  EXPECT_EQ(to_utf8_text("\x80\xA1\xA1"), "\xE2\x82\xAC\xE3\x80\x80");  // euro, full-width space
  EXPECT_EQ(to_utf8_text("a\xFF"), "a\xEF\xBF\xBD");                    // a bad byte becomes U+FFFD
}

std::string to_hex(std::string_view b) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char c : b) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 0xF];
  }
  return hex;
}

std::string from_hex(const std::string& hex) {
  std::string b;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    b += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return b;
}

// The sample: the euro sign, the full-width punctuation and letters of rows A1 and A3, and every
// 79th code of the whole two-byte range, from the GBK/3 extension through both hanzi levels to
// the rare characters of GBK/4.
std::vector<Text> gbk_sample() {
  std::vector<Text> sample = {"\x80"};
  for (int lead : {0xA1, 0xA3}) {
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      sample.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  constexpr int kTrailsPerLead = 190;  // 40..7E and 80..FE
  for (int code = 0; code < 126 * kTrailsPerLead; code += 79) {
    const int lead = 0x81 + code / kTrailsPerLead;
    const int index = code % kTrailsPerLead;
    const int trail = index < 0x3F ? 0x40 + index : 0x80 + index - 0x3F;
    sample.push_back({static_cast<char>(lead), static_cast<char>(trail)});
  }
  return sample;
}

struct Reference {
  bool known;
  Text utf8, gbk;
};

// Runs the reference script over the sample and reads one answer per character.
std::vector<Reference> python_reference(const std::vector<Text>& sample) {
  std::string command = "'" PYTHON3_EXECUTABLE "' '" GBK_REFERENCE_SCRIPT "'";
  for (const Text& character : sample) command += " " + to_hex(character);
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string output;
  char chunk[4096];
  while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe.get())) output.append(chunk, n);
  std::vector<Reference> answers;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string utf8, gbk;
    fields >> utf8 >> gbk;
    answers.push_back({utf8 != "-", from_hex(utf8), from_hex(gbk)});
  }
  return answers;
}

TEST(WideText, AgreesWithPythonCodecsOnGbkSample) {
  const std::vector<Text> sample = gbk_sample();
  const std::vector<Reference> reference = python_reference(sample);
  ASSERT_EQ(reference.size(), sample.size()) << "the reference script gave no full answer";
  Text text, text_utf8;
  int known = 0;
  for (size_t i = 0; i < sample.size(); ++i) {
    SCOPED_TRACE(to_hex(sample[i]));
    const Reference& want = reference[i];
    const Text utf8 = to_utf8_text(sample[i]);
    if (!want.known) {
      // A pair Python's codec leaves unassigned is still one character, checked against Node's
      // decoders in code_page_test; through wide text it comes back to its bytes.
      EXPECT_EQ(wide_to_ansi(ansi_to_wide(utf8, 65001), 936), sample[i]);
      continue;
    }
    ++known;
    EXPECT_EQ(utf8, want.utf8);
    EXPECT_EQ(wide_to_ansi(ansi_to_wide(want.utf8, 65001), 936), want.gbk);
    text += sample[i] + "a";
    text_utf8 += want.utf8 + "a";
  }
  EXPECT_GE(known, 400);
  // All of it as one text, with ASCII between the characters.
  EXPECT_EQ(to_utf8_text(text), text_utf8);
  EXPECT_EQ(wide_to_ansi(ansi_to_wide(text_utf8, 65001), 936), text);
}

}  // namespace

}  // namespace text
