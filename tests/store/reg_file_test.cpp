// SPDX-License-Identifier: GPL-3.0-or-later
#include "reg_file.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <optional>
#include <string>

#include "store_test_support.h"

namespace zufta::store {
namespace {

using testing::RegText;

// The key passed to every writer call; the writing tests expect it back as the HKEY_LOCAL_MACHINE
// section line, so RegText's wrapper must name this same path.
constexpr std::string_view kKey = "Software\\Tarvik Software\\Zufta\\Statistic";

// Parses the whole text, then asks for one name; a parse failure is recorded but still returns
// nullopt, so the rows that expect nullopt fail only through the added failure.
std::optional<std::uint32_t> ValueOf(std::string_view file_text, std::string_view name) {
  const std::optional<RegFile> file = ParseRegFile(file_text);
  if (!file) {
    // ADD_FAILURE, not ASSERT: gtest's fatal assertions may only appear in functions returning
    // void.
    ADD_FAILURE() << "the file did not parse";
    return std::nullopt;
  }
  return QueryDword(*file, name);
}

// --- The data of one value, read as a 32-bit number only when it is exactly 4 bytes

struct DataCase {
  const char* name;
  const char* data;  // what follows "v"= on the value's line
  // The 32-bit number expected, or nullopt when the text parses but the data is not exactly four
  // bytes or cannot be read.
  std::optional<std::uint32_t> value;
};
// gtest finds this by argument-dependent lookup and prints only the row name in failure messages,
// not the raw pointers.
[[maybe_unused]] void PrintTo(const DataCase& row, std::ostream* os) {
  *os << row.name;
}

class RegDataTest : public ::testing::TestWithParam<DataCase> {};

// Each row becomes one value line "v"=<data> that RegText wraps in a header and this key's
// section, so only the data decides the result.
TEST_P(RegDataTest, FourBytesReadAsLittleEndianNumber) {
  const DataCase& c = GetParam();
  EXPECT_EQ(ValueOf(RegText(std::string("\"v\"=") + c.data + "\n"), "v"), c.value);
}

// Worked rows: hex:01,02,03,04 puts the first byte lowest, giving 0x04030201; "abc" counts its
// zero, so bytes 61 62 63 00 make 0x00636261. "" is one byte and hex(b) is eight, so neither is
// four and both give nullopt. dword:100000000 needs nine digits and overflows 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Rows, RegDataTest,
    ::testing::Values(DataCase{"Dword", "dword:0000002a", 42},
                      DataCase{"DwordAllBitsSet", "dword:FFFFFFFF", 0xFFFFFFFFU},
                      DataCase{"DwordShortForm", "dword:5", 5},
                      DataCase{"DwordNineDigitsOverflow", "dword:100000000", std::nullopt},
                      DataCase{"DwordNotHex", "dword:0000000g", std::nullopt},
                      DataCase{"DwordEmpty", "dword:", std::nullopt},
                      DataCase{"HexFourBytesLittleEndian", "hex:01,02,03,04", 0x04030201U},
                      DataCase{"HexOneDigitBytesAndBlanks", "hex: 7 , 0,0 ,00", 7},
                      DataCase{"HexThreeBytes", "hex:05,00,00", std::nullopt},
                      DataCase{"HexFiveBytes", "hex:05,00,00,00,00", std::nullopt},
                      DataCase{"HexEmpty", "hex:", std::nullopt},
                      DataCase{"HexTrailingComma", "hex:05,00,00,00,", std::nullopt},
                      DataCase{"HexByteTooWide", "hex:005,00,00,00", std::nullopt},
                      DataCase{"HexContinued", "hex:05,00,\\\n  00,00", 5},
                      DataCase{"HexContinuedCrlf", "hex:05,00,\\\r\n  00,00\r", 5},
                      DataCase{"TypedNoneFourBytes", "hex(0):09,00,00,00", 9},
                      DataCase{"TypedDwordFourBytes", "hex(4):2a,00,00,00", 42},
                      DataCase{"TypedQwordEightBytes", "hex(b):01,00,00,00,00,00,00,00",
                               std::nullopt},
                      DataCase{"TypeNumberOverflow", "hex(100000000):01,00,00,00", std::nullopt},
                      DataCase{"TypeUnclosed", "hex(4:01,00,00,00", std::nullopt},
                      // RegQueryValueExA hands out a string with its terminating zero.
                      DataCase{"StringOfThreeIsFourBytes", "\"abc\"", 0x00636261U},
                      DataCase{"StringEscapes", "\"a\\\\b\"", 0x00625C61U},
                      DataCase{"StringEmptyIsOneByte", "\"\"", std::nullopt},
                      DataCase{"StringUnterminated", "\"abc", std::nullopt},
                      DataCase{"StringTextAfterQuote", "\"abc\"x", std::nullopt},
                      DataCase{"DeletionMark", "-", std::nullopt},
                      DataCase{"UnknownType", "qword:5", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegValueNames, MatchWithoutCaseLastOfANameWinsAndEscapesAreUndone) {
  const std::string text = RegText(
      "\"toursplayed\"=dword:00000001\n"
      "\"ToursPlayed\"=dword:00000002\n"
      "\"a\\\"b\\\\c\"=dword:00000003\n"
      "  \"Spaced\" = dword:00000004\n");
  // 2, not 1: "ToursPlayed" comes after "toursplayed" and they count as one name.
  EXPECT_EQ(ValueOf(text, "TOURSPLAYED"), 2U);
  EXPECT_EQ(ValueOf(text, "a\"b\\c"), 3U);
  EXPECT_EQ(ValueOf(text, "Spaced"), 4U);
  EXPECT_EQ(ValueOf(text, "Missing"), std::nullopt);
}

// --- Files that are not a registry export

// A text as regedit's "Version 5.00" exports it: UTF-16LE after its byte order mark.
std::string Utf16Le(std::string_view utf8) {
  // WriteBom makes the encoder put FF FE ahead of the first unit, as a Version 5.00 export has.
  QStringEncoder encode(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  const QByteArray bytes =
      encode(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  // toStdString copies the full length, so the many zero bytes of UTF-16 survive.
  return bytes.toStdString();
}

// `before`, the 16-bit units `units` as they are, then `after`.
std::string Utf16LeAround(std::string_view before, std::string_view units, std::string_view after) {
  // substr(2) drops the byte order mark of `after`, keeping a single mark at the start; `units`
  // goes in unencoded so a test can place half a pair that QString would never produce.
  return Utf16Le(before) + std::string(units) + Utf16Le(after).substr(2);
}

// Each is one UTF-16 unit in little-endian byte order; kHigh followed by kLow is a whole pair,
// either alone is not.
const std::string kHigh("\x3D\xD8", 2);  // the first half of a pair
const std::string kLow("\x00\xDE", 2);   // the second half

struct RejectCase {
  const char* name;
  // std::string rather than const char* because several rows hold zero bytes.
  std::string bytes;
};
[[maybe_unused]] void PrintTo(const RejectCase& row, std::ostream* os) {
  *os << row.name;
}

class RegRejectTest : public ::testing::TestWithParam<RejectCase> {};

TEST_P(RegRejectTest, IsNotParsed) {
  // Every row must give no RegFile at all, not a file with missing values.
  EXPECT_FALSE(ParseRegFile(GetParam().bytes).has_value());
}

// Utf16OddLength has seven bytes, so the last unit is cut in half; Utf16OddByteAfterAWholeFile is
// a valid UTF-16 file plus one byte, showing the length is checked over the whole input, not just
// up to the last line.
INSTANTIATE_TEST_SUITE_P(
    Rows, RegRejectTest,
    ::testing::Values(
        RejectCase{"Empty", ""}, RejectCase{"NoHeader", "[K]\n\"v\"=dword:1\n"},
        RejectCase{"WrongHeader", "REGEDIT5\n\n[K]\n"},
        RejectCase{"BinaryGarbage", std::string("\x7f"
                                                "ELF\x02\x01\x01\0\0\0",
                                                10)},
        RejectCase{"ValueBeforeSection", "REGEDIT4\n\"v\"=dword:1\n[K]\n"},
        RejectCase{"JunkLineInSection", RegText("\"v\"=dword:1\nhello\n")},
        RejectCase{"UnterminatedName", RegText("\"v=dword:1\n")},
        RejectCase{"NameWithoutEquals", RegText("\"v\" dword:1\n")},
        RejectCase{"DeleteKeySection", "REGEDIT4\n\n[-HKEY_LOCAL_MACHINE\\K]\n"},
        RejectCase{"EmptySection", "REGEDIT4\n\n[]\n"},
        RejectCase{"Utf16OddLength", std::string("\xFF\xFER\0E\0G", 7)},
        RejectCase{"Utf16LoneSurrogate", std::string("\xFF\xFE\x00\xD8R\0", 6)},
        RejectCase{"Utf16OddByteAfterAWholeFile", Utf16Le(RegText("\"v\"=dword:1\n")) + "\n"},
        RejectCase{"Utf16LoneHighSurrogateInAString",
                   Utf16LeAround(RegText("\"v\"=\"a"), kHigh, "b\"\n")},
        RejectCase{"Utf16LoneLowSurrogateInAString",
                   Utf16LeAround(RegText("\"v\"=\"a"), kLow, "b\"\n")},
        RejectCase{"Utf16HighSurrogateEndsTheFile",
                   Utf16LeAround(RegText("\"v\"=dword:1\n; note "), kHigh, "")},
        // The second is a character before the header.
        RejectCase{"Utf16TwoByteOrderMarks", "\xFF\xFE" + Utf16Le(RegText("\"v\"=dword:1\n"))}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The forms a key exported on Windows comes in

struct FormCase {
  const char* name;
  std::string bytes;
};
[[maybe_unused]] void PrintTo(const FormCase& row, std::ostream* os) {
  *os << row.name;
}

class RegFormTest : public ::testing::TestWithParam<FormCase> {};

// Every form must yield the same two numbers, 5 and 1, whatever its encoding, line ends or header
// version.
TEST_P(RegFormTest, ReadsTheSameValues) {
  const std::optional<RegFile> file = ParseRegFile(GetParam().bytes);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(QueryDword(*file, "ToursPlayed"), 5U);
  EXPECT_EQ(QueryDword(*file, "Show Messages"), 1U);
}

// The section path differs from kKey, and the RegFormTest rows show a value is still read under
// it; the non-ASCII names and strings test that decoding keeps them intact.
const std::string kExport5 =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Tarvik Software\\Zufta\\Statistic]\r\n"
    "\"ToursPlayed\"=dword:00000005\r\n"
    "\"Имя\"=\"Вельд\"\r\n"
    "\"Карта\"=\"🂡\"\r\n"  // beyond the first 65536 characters: two UTF-16 units
    "\"Show Messages\"=dword:00000001\r\n\r\n";

// CommentsBlanksAndNoFinalLineEnd ends without a newline, and its last value is a four-byte hex
// list, which reads as 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, RegFormTest,
    ::testing::Values(
        FormCase{"Lf", RegText("\"ToursPlayed\"=dword:00000005\n\"Show Messages\"=dword:1\n")},
        FormCase{"CrlfWithUtf8Bom",
                 "\xEF\xBB\xBFREGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n"
                 "\"ToursPlayed\"=dword:00000005\r\n\"Show Messages\"=dword:00000001\r\n"},
        FormCase{"Version5Utf8", kExport5}, FormCase{"Version5Utf16Le", Utf16Le(kExport5)},
        FormCase{"CommentsBlanksAndNoFinalLineEnd",
                 "REGEDIT4\n; exported\n\n[K]\n\n; the count\n\"ToursPlayed\"=dword:5\n\n"
                 "\"Show Messages\"=hex:01,00,00,00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegForms, Utf16ReadsAsTheSameFileInUtf8) {
  // The refused rows of UTF-16 above, whole.
  EXPECT_TRUE(ParseRegFile(Utf16Le(RegText("\"v\"=dword:1\n"))).has_value());
  // Putting kHigh and kLow together in place of a lone half makes the rejected UTF-16 texts parse,
  // so only the broken pair caused the refusal.
  EXPECT_TRUE(ParseRegFile(Utf16LeAround(RegText("\"v\"=\"a"), kHigh + kLow, "b\"\n")));
  EXPECT_TRUE(ParseRegFile(Utf16LeAround(RegText("\"v\"=dword:1\n; note "), kHigh + kLow, "")));
  const std::optional<RegFile> utf8 = ParseRegFile(kExport5);
  const std::optional<RegFile> utf16 = ParseRegFile(Utf16Le(kExport5));
  ASSERT_TRUE(utf8.has_value());
  ASSERT_TRUE(utf16.has_value());
  // The UTF-16 parse must equal the UTF-8 one entry for entry, so decoding happens before any line
  // is read.
  EXPECT_EQ(*utf16, *utf8);
  // The writer emits UTF-8, so the two units of the pair come back as the single character of the
  // literal.
  EXPECT_NE(SerializeRegFile(*utf16, kKey).find("\"Карта\"=\"🂡\""), std::string::npos);
}

// --- Writing

TEST(RegWrite, NewKeyIsTheExportTextWithLowercaseEightDigitDwords) {
  // A default RegFile has no entries; each SetDword of a new name is appended in call order.
  RegFile file;
  ASSERT_TRUE(SetDword(file, "ToursPlayed", 5));
  ASSERT_TRUE(SetDword(file, "Auto Move Change", 0xABCDEF01U));
  ASSERT_TRUE(SetDword(file, "a\"b\\", 0));
  // Digits are lowercase and padded to eight: 0xABCDEF01 gives abcdef01, and 5 gives 00000005.
  EXPECT_EQ(SerializeRegFile(file, kKey),
            "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tarvik Software\\Zufta\\Statistic]\n"
            "\"ToursPlayed\"=dword:00000005\n"
            "\"Auto Move Change\"=dword:abcdef01\n"
            "\"a\\\"b\\\\\"=dword:00000000\n");
}

// A name must be non-empty and contain no CR or LF, since each entry is written as one line.
TEST(RegWrite, NamesThatCannotStandOnOneLineAreRefused) {
  RegFile file;
  EXPECT_FALSE(SetDword(file, "", 1));
  EXPECT_FALSE(SetDword(file, "two\nlines", 1));
  EXPECT_FALSE(SetDword(file, "cr\r", 1));
  // A refused call leaves the file as it was.
  EXPECT_TRUE(file.entries.empty());
}

TEST(RegWrite, OtherValuesCommentsAndKeysGoBackVerbatimAroundReplacedOnes) {
  const std::string values =
      "; kept\n"
      "\"Blob\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\n"
      "  17,18\n"
      "\"toursplayed\"=dword:00000009\n"
      "@=\"default\"\n"
      "\"Name\"=\"ends in a backslash\\\\\"\n"
      "\"ToursPlayed\"=hex:01,00,00,00\n"
      "\"Gone\"=-\n"
      "\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Tarvik Software\\Zufta\\Statistic\\Sub]\n"
      "\"Inner\"=dword:00000001\n";
  // This text has the name twice, as toursplayed (dword) and ToursPlayed (hex), plus a continued
  // hex line, a default value, a deletion mark and a subkey section, all of which must survive the
  // edit.
  std::optional<RegFile> file = ParseRegFile(RegText(values));
  ASSERT_TRUE(file.has_value());
  ASSERT_TRUE(SetDword(*file, "ToursPlayed", 7));
  // A new name goes after the last value line of this key, ahead of the blank line and the subkey
  // section.
  ASSERT_TRUE(SetDword(*file, "YourWins", 3));

  // The first ToursPlayed is rewritten where it stood, the later one is gone, the new value
  // comes last; all else is as it was.
  EXPECT_EQ(SerializeRegFile(*file, kKey),
            RegText("; kept\n"
                    "\"Blob\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,"
                    "15,16,\\\n"
                    "  17,18\n"
                    "\"ToursPlayed\"=dword:00000007\n"
                    "@=\"default\"\n"
                    "\"Name\"=\"ends in a backslash\\\\\"\n"
                    "\"Gone\"=-\n"
                    "\"YourWins\"=dword:00000003\n"
                    "\n"
                    "[HKEY_LOCAL_MACHINE\\Software\\Tarvik Software\\Zufta\\Statistic\\Sub]\n"
                    "\"Inner\"=dword:00000001\n"));
  // The subkey's value is not one of this key's.
  EXPECT_EQ(QueryDword(*file, "Inner"), std::nullopt);
}

TEST(RegWrite, ValueAfterContinuationCutOffByTheEndStaysItsOwn) {
  // The text ends on a continuation backslash with no line end, so a new line written straight
  // after it would be read as more of Blob's data.
  std::optional<RegFile> file = ParseRegFile(RegText("\"Blob\"=hex:01,02,\\"));
  ASSERT_TRUE(file.has_value());
  ASSERT_TRUE(SetDword(*file, "ToursPlayed", 4));
  const std::optional<RegFile> again = ParseRegFile(SerializeRegFile(*file, kKey));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(QueryDword(*again, "ToursPlayed"), 4U);
  // The whole reparse must match, so Blob also keeps its own data.
  EXPECT_EQ(*again, *file);
}

}  // namespace
}  // namespace zufta::store
