#include "text/code_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace text {

namespace {

TEST(CodePage, GbkRoundTripsByteForByte) {
  // Common hanzi, full-width punctuation, the euro sign at 0x80, a trail byte of 0x40, a
  // trail byte that is an ASCII letter and the full-width space.
  const std::string gbk =
      "\xD6\xD0\xCE\xC4\xA3\xAC\xA1\xA3\x80\x81\x40\x81\x41"
      "abc\x7F\xA1\xA1";
  const std::u16string wide = decode_to_utf16(gbk, kGbkCodePage);
  EXPECT_EQ(wide, u"中文，。€丂丄abc\x7F\u3000");
  EXPECT_EQ(encode_from_utf16(wide, kGbkCodePage), gbk);
  EXPECT_EQ(decode_to_utf16(gbk, kAnsiCodePage), wide);
}

TEST(CodePage, InvalidSequencesBecomeOneReplacementEach) {
  struct Case {
    std::string bytes;
    int32_t code_page;
    std::u16string want;
  };
  const Case kCases[] = {
      {"a\xFF!", kGbkCodePage, u"a\uFFFD!"},
      {"a\x81\n", kGbkCodePage, u"a\uFFFD\n"},  // bad trail byte: the line feed survives
      {"\x81\x7F!", kGbkCodePage, u"\uFFFD\x7F!"},
      {"ab\xD6", kGbkCodePage, u"ab\uFFFD"},  // cut off by the end
      {"\xD6\xD0\xFF\xD6\xD0", kGbkCodePage, u"中\uFFFD中"},
      // A pair the code page leaves unassigned is still one character: the text after it stays.
      {"\xA8\xBF\xD6\xD0\xCE\xC4\xB1\xEA\xCC\xE2!", kGbkCodePage, u"ǹ中文标题!"},
      {"\xAA\xA1\xD6\xD0", kGbkCodePage, u"\uE000中"},  // the first user-defined pair
      // A lead byte before a byte that cannot trail it goes alone, whatever that byte is.
      {"\xA1\x7F\xD6\xD0", kGbkCodePage, u"\uFFFD\x7F中"},
      {"\x81\x30\xD6\xD0", kGbkCodePage, u"\uFFFD0中"},
      {"\xFE\xFF\xD6\xD0", kGbkCodePage, u"\uFFFD\uFFFD中"},
      {"a\xE4\xB8!", kUtf8CodePage, u"a\uFFFD!"},  // cut-off UTF-8 sequence
      {"a\xE4\xB8", kUtf8CodePage, u"a\uFFFD"},
      {"\x80x", kUtf8CodePage, u"\uFFFDx"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(decode_to_utf16(c.bytes, c.code_page), c.want);
  }
}

// ASCII is decoded eight bytes at a time, so double-byte characters, the euro sign and invalid
// bytes are placed at every offset of such a block.
TEST(CodePage, CharactersDecodeAndEncodeAtEveryOffsetInAscii) {
  for (size_t offset = 0; offset <= 17; ++offset) {
    SCOPED_TRACE(offset);
    const std::string gbk = std::string(offset, 'a') + "\xD6\xD0" + std::string(9, 'b') + "\x80" +
                            "c\xFF\x81\x41\x81!" + std::string(offset, 'd') + "\xD6";
    const std::u16string want = std::u16string(offset, u'a') + u"中" + std::u16string(9, u'b') +
                                u"€c\uFFFD丄\uFFFD!" + std::u16string(offset, u'd') + u"\uFFFD";
    EXPECT_EQ(decode_to_utf16(gbk, kGbkCodePage), want);
    // Encoding gives the bytes back, each invalid sequence as "?".
    EXPECT_EQ(encode_from_utf16(want, kGbkCodePage),
              std::string(offset, 'a') + "\xD6\xD0" + std::string(9, 'b') + "\x80" +
                  "c?\x81\x41?!" + std::string(offset, 'd') + "?");
  }
}

// A page is decoded into the storage of the last one, whatever that held.
TEST(CodePage, DecodingIntoATextReplacesIt) {
  const std::string gbk = "ab\xD6\xD0\xFF" + std::string(40, 'c') + "\xD6";
  const std::u16string want = u"ab中\uFFFD" + std::u16string(40, u'c') + u"\uFFFD";
  for (const std::u16string& before :
       {std::u16string(), std::u16string(u"x"), std::u16string(200, u'y')}) {
    std::u16string out = before;
    SCOPED_TRACE(before.size());
    decode_to_utf16(gbk, kGbkCodePage, out);
    EXPECT_EQ(out, want);
    decode_to_utf16(
        "\xD6\xD0"
        "a",
        kGbkCodePage, out);  // shorter than what it replaces
    EXPECT_EQ(out, u"中a");
    decode_to_utf16("a\xE4\xB8", kUtf8CodePage, out);
    EXPECT_EQ(out, u"a\uFFFD");
    decode_to_utf16("", kGbkCodePage, out);
    EXPECT_EQ(out, u"");
  }
}

// A page decodes into the storage of one about its size, and a large page's storage is not held
// on through a small page after it.
TEST(CodePage, DecodingKeepsStorageOfAboutTheTextsSizeOnly) {
  const std::string large(4 << 20, 'a');
  std::u16string out;
  decode_to_utf16(large, kGbkCodePage, out);
  const char16_t* storage = out.data();
  decode_to_utf16(large.substr(0, 3 << 20), kGbkCodePage, out);
  EXPECT_EQ(out.data(), storage);
  EXPECT_EQ(out.size(), size_t{3} << 20);
  decode_to_utf16("\xD6\xD0", kGbkCodePage, out);
  EXPECT_EQ(out, u"中");
  EXPECT_LT(out.capacity(), size_t{1} << 20);
}

// Searches leave out the check for surrogates on decoded pages, and search them code unit by
// code unit, folding case in ASCII only: sound while no byte sequence decodes to a surrogate or
// to one of the two characters that fold to ASCII letters, the long s and the Kelvin sign.
TEST(CodePage, GbkDecodesToNoSurrogateAndNoCharacterFoldingToAscii) {
  std::string bytes = "\x80";
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    bytes[0] = static_cast<char>(lead);
    for (int trail = -1; trail <= 0xFF; ++trail) {
      bytes.resize(trail < 0 ? 1 : 2);  // the lead byte alone first
      if (trail >= 0) bytes[1] = static_cast<char>(trail);
      for (const char16_t unit : decode_to_utf16(bytes, kGbkCodePage)) {
        ASSERT_FALSE(unit >= 0xD800 && unit <= 0xDFFF) << lead << " " << trail;
        ASSERT_NE(unit, u'\u017F') << lead << " " << trail;
        ASSERT_NE(unit, u'\u212A') << lead << " " << trail;
      }
    }
  }
}

// Each GBK pair as Node's decoders read it: the pair's two bytes, then the units the desktop
// code page gives it (Node's "gbk" decoder) and those a browser gives it ("gb18030").
struct NodeAnswer {
  std::u16string desktop, browser;
};

std::u16string units_from_hex(const std::string& list) {
  std::u16string units;
  std::istringstream items(list);
  for (std::string item; std::getline(items, item, ',');) {
    units += static_cast<char16_t>(std::stoi(item, nullptr, 16));
  }
  return units;
}

std::map<std::string, NodeAnswer> node_answers() {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(
      popen("'" NODE_EXECUTABLE "' '" GBK_DECODER_REFERENCE_SCRIPT "'", "r"), pclose);
  if (!pipe) return {};
  std::string output;
  char chunk[4096];
  while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe.get())) output.append(chunk, n);
  std::map<std::string, NodeAnswer> answers;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string pair, desktop, browser;
    fields >> pair >> desktop >> browser;
    const int code = std::stoi(pair, nullptr, 16);
    answers[{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}] = {
        units_from_hex(desktop), units_from_hex(browser)};
  }
  return answers;
}

// Every lead byte 81-FE before every trail byte 40-FE decodes as the desktop code page does,
// except the pairs listed here, which the desktop leaves in the Private Use Area while browsers
// decode them to characters Unicode has (most of them added after the desktop's table was made),
// as the program does. The pairs where the two disagree and the program stays with the desktop:
// A3A0, which Node's "gb18030" decoder reads as the ideographic space that A1A1 already is,
// and A2E3, which browsers read as the euro sign that 0x80 already is (a character decoded
// from two sequences could not encode back to both).
TEST(CodePage, EveryGbkPairDecodesAsTheDesktopOrABrowserDoes) {
  struct PairRange {
    int first, last;
    const char* why;
  };
  const PairRange kBrowserCharacters[] = {
      {0xA6D9, 0xA6DF, "vertical forms of punctuation, U+FE10-FE16"},
      {0xA6EC, 0xA6ED, "vertical forms of punctuation, U+FE17-FE18"},
      {0xA6F3, 0xA6F3, "vertical form of the ellipsis, U+FE19"},
      {0xA8BC, 0xA8BC, "the pinyin letter U+1E3F"},
      {0xA8BF, 0xA8BF, "the pinyin letter U+01F9"},
      {0xA989, 0xA995, "ideographic description characters, U+303E and U+2FF0-2FFB"},
      // CJK radicals and ideographs of extension A. FE51-FE53, FE6C, FE76 and FE91 stay
      // private-use for both: their characters lie beyond the Basic Multilingual Plane.
      {0xFE50, 0xFE50, "a CJK radical"},
      {0xFE54, 0xFE6B, "CJK radicals and ideographs"},
      {0xFE6D, 0xFE75, "CJK radicals and ideographs"},
      {0xFE77, 0xFE7E, "CJK radicals and ideographs"},
      {0xFE80, 0xFE90, "CJK radicals and ideographs"},
      {0xFE92, 0xFEA0, "CJK radicals and ideographs"},
  };
  auto browser_character = [&](int code) -> const char* {
    for (const PairRange& range : kBrowserCharacters) {
      if (code >= range.first && code <= range.last) return range.why;
    }
    return nullptr;
  };
  // Browsers took these 18 characters from the 2022 edition of GB18030; a Node whose ICU is
  // older than 73 (Debian 12's own) still reads them to the Private Use Area, so the test names
  // them itself.
  const std::map<int, char16_t> kNewInGb18030Of2022 = {
      {0xA6D9, u'\uFE10'}, {0xA6DA, u'\uFE12'}, {0xA6DB, u'\uFE11'}, {0xA6DC, u'\uFE13'},
      {0xA6DD, u'\uFE14'}, {0xA6DE, u'\uFE15'}, {0xA6DF, u'\uFE16'}, {0xA6EC, u'\uFE17'},
      {0xA6ED, u'\uFE18'}, {0xA6F3, u'\uFE19'}, {0xFE59, u'\u9FB4'}, {0xFE61, u'\u9FB5'},
      {0xFE66, u'\u9FB6'}, {0xFE67, u'\u9FB7'}, {0xFE6D, u'\u9FB8'}, {0xFE7E, u'\u9FB9'},
      {0xFE90, u'\u9FBA'}, {0xFEA0, u'\u9FBB'},
  };
  const std::map<std::string, NodeAnswer> answers = node_answers();
  ASSERT_EQ(answers.size(), 126u * 191u) << "Node's decoders gave no full answer";
  for (const auto& [pair, answer] : answers) {
    const int code = static_cast<unsigned char>(pair[0]) << 8 | static_cast<unsigned char>(pair[1]);
    SCOPED_TRACE(testing::Message() << std::hex << code);
    const char* why = browser_character(code);
    SCOPED_TRACE(why != nullptr ? why : "as the desktop code page");
    std::u16string want = why != nullptr ? answer.browser : answer.desktop;
    if (const auto newer = kNewInGb18030Of2022.find(code); newer != kNewInGb18030Of2022.end()) {
      want = std::u16string(1, newer->second);
    }
    if (why != nullptr) {
      EXPECT_NE(want, answer.desktop);
    }
    // A double-byte character after the pair shows that the pair took both its bytes or, when
    // its second byte cannot trail, only the first.
    EXPECT_EQ(decode_to_utf16(pair + "\xD6\xD0", kGbkCodePage), want + u"中");
    if (want.size() == 1 && want[0] != u'\uFFFD') {
      EXPECT_EQ(encode_from_utf16(want, kGbkCodePage), pair);
    }
  }
}

TEST(CodePage, UnencodableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(encode_from_utf16(u"a\U0001F600b", kGbkCodePage), "a?b");  // a surrogate pair: one ?
  EXPECT_EQ(encode_from_utf16(u"a\xD800!", kGbkCodePage), "a?!");      // a lone surrogate
  EXPECT_EQ(encode_from_utf16(u"中\u0E01", kGbkCodePage), "\xD6\xD0?");
  // The mark of an invalid byte, alone and beside a character GBK lacks.
  EXPECT_EQ(encode_from_utf16(u"a\uFFFD中\uFFFD\uFFFD", kGbkCodePage), "a?\xD6\xD0??");
  EXPECT_EQ(encode_from_utf16(u"\uFFFD\u0E01\uFFFD", kGbkCodePage), "???");
}

TEST(CodePage, Utf8Conversions) {
  EXPECT_EQ(gbk_from_utf8("中文"), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(utf8_from_gbk("\xD6\xD0\xCE\xC4"), "中文");
  EXPECT_EQ(encode_from_utf16(u"\U0001F600", kUtf8CodePage), "\xF0\x9F\x98\x80");
  EXPECT_EQ(gbk_from_utf8(""), "");
}

TEST(CodePage, UnknownCodePageGivesNothing) {
  EXPECT_FALSE(is_known_code_page(1252));
  EXPECT_EQ(decode_to_utf16("abc", 1252), u"");
  EXPECT_EQ(encode_from_utf16(u"abc", 1252), "");
}

TEST(CodePage, LargeInputConvertsWhole) {
  std::string page;
  for (int i = 0; i < 100000; ++i) page += "\xD6\xD0x";
  const std::u16string wide = decode_to_utf16(page, kGbkCodePage);
  ASSERT_EQ(wide.size(), 200000u);
  EXPECT_EQ(encode_from_utf16(wide, kGbkCodePage), page);
}

}  // namespace

}  // namespace text
