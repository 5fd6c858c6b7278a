// SPDX-License-Identifier: GPL-3.0-or-later
#include "reg_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zufta::store {
namespace {

// The key given to Serialize; kSectionLine below is the section line it produces for this path.
constexpr std::string_view kKey = "Software\\Tarvik Software\\Zufta\\Statistic";
// Kept equal to the written section so RegLines texts compare byte for byte with Serialize output.
constexpr std::string_view kSectionLine =
    "[HKEY_LOCAL_MACHINE\\Software\\Tarvik Software\\Zufta\\Statistic]\n";

// A whole key text around the given value lines, as the store writes it.
std::string RegLines(std::string_view values) {
  // Builds a whole text the way the store writes it: header, blank line, this key's section, then
  // `values` as given.
  return "REGEDIT4\n\n" + std::string(kSectionLine) + std::string(values);
}

// An empty Values on a failed parse keeps the caller running, while ADD_FAILURE still fails the
// test.
Values ValuesOfText(std::string_view bytes) {
  const std::optional<RegText> text = ParseRegText(bytes);
  if (!text) {
    ADD_FAILURE() << "the text did not parse";
    return {};
  }
  return ValuesOf(*text);
}

// The lines of a parse, each as "name|text" ("|text" for a comment), then the other keys.
std::string Lines(const RegText& text) {
  // Turns a parse into text so that EXPECT_EQ on two parses shows a readable diff of their lines.
  std::string out;
  for (const RegText::Line& line : text.lines) {
    // Comment lines have no name, so they print as "|text".
    out.append(line.is_value ? line.name : "").append("|").append(line.text).append("\n");
  }
  // The "--" line keeps the last line's text apart from other_keys, which follow unchanged.
  return out + "--\n" + text.other_keys;
}

// A text as regedit's "Version 5.00" exports it: UTF-16LE after its byte order mark.
std::string Utf16Le(std::string_view utf8, bool mark = true) {
  // The mark is optional so that Utf16LeAround can join pieces with a single mark at the front.
  std::string out = mark ? "\xFF\xFE" : "";
  // Writes one 16-bit unit, low byte first.
  const auto unit = [&out](std::uint32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    // The lead byte gives the number of continuation bytes: below 0x80 none, below 0xE0 one, below
    // 0xF0 two, else three; the literals passed in are valid UTF-8, and no check is made.
    const int tail = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The mask keeps the lead's payload bits: 0x1F for one tail byte, 0x0F for two, 0x07 for
    // three.
    std::uint32_t c = tail == 0 ? lead : lead & (0x3F >> tail);
    for (int n = 1; n <= tail; ++n) {
      // Each continuation byte adds its low six bits.
      c = c << 6 | (static_cast<std::uint8_t>(utf8[i + static_cast<std::size_t>(n)]) & 0x3F);
    }
    i += static_cast<std::size_t>(tail) + 1;
    // Code points past 0xFFFF become a pair: for c = 0x10000, c - 0x10000 is 0, giving units D800
    // then DC00.
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
  return out;
}

// `before`, the 16-bit units `units` as they are, then `after`.
std::string Utf16LeAround(std::string_view before, std::string_view units, std::string_view after) {
  // No mark on `after`, so the mark stays only at the front.
  return Utf16Le(before) + std::string(units) + Utf16Le(after, false);
}

const std::string kHigh("\x3D\xD8", 2);  // the first half of a pair
const std::string kLow("\x00\xDE", 2);   // the second half

// --- The data of one value, as the registry would hand it out

struct DataCase {
  const char* name;
  const char* data;  // what follows "v"= on the value's line
  // nullopt when Find gives no data for "v" after the text has parsed.
  std::optional<Bytes> bytes;
};
[[maybe_unused]] void PrintTo(const DataCase& row, std::ostream* os) {
  *os << row.name;
}

class RegDataTest : public ::testing::TestWithParam<DataCase> {};

TEST_P(RegDataTest, ReadsAsTheRegistryWouldHandItOut) {
  const DataCase& c = GetParam();
  // The text must parse for every row; an unreadable data part gives a missing value, not a
  // rejected text.
  const Values values = ValuesOfText(RegLines(std::string("\"v\"=") + c.data + "\n"));
  const Bytes* found = values.Find("v");
  // Copies the found bytes into an optional so a missing value and an empty one compare
  // differently.
  EXPECT_EQ(found != nullptr ? std::optional<Bytes>(*found) : std::nullopt, c.bytes);
}

// Worked rows: dword:0000002a gives bytes 2a 00 00 00, lowest first; "abc" gives 61 62 63 00 with
// its zero; hex: gives zero bytes, which is a value, not a missing one; "c:\\" ends in an escaped
// backslash, so it is a whole string, not a continuation.
INSTANTIATE_TEST_SUITE_P(
    Rows, RegDataTest,
    ::testing::Values(
        DataCase{"DwordIsLittleEndian", "dword:0000002a", Bytes{0x2a, 0, 0, 0}},
        DataCase{"DwordAllBitsSet", "dword:FFFFFFFF", Bytes{0xff, 0xff, 0xff, 0xff}},
        DataCase{"DwordShortForm", "dword:5", Bytes{5, 0, 0, 0}},
        DataCase{"DwordNineDigitsOverflow", "dword:100000000", std::nullopt},
        DataCase{"DwordNotHex", "dword:0000000g", std::nullopt},
        DataCase{"DwordSigned", "dword:+5", std::nullopt},
        DataCase{"DwordEmpty", "dword:", std::nullopt},
        DataCase{"DwordAnyCase", "DWORD:0000000A", Bytes{10, 0, 0, 0}},
        DataCase{"HexBytes", "hex:01,02,03,04,05", Bytes{1, 2, 3, 4, 5}},
        DataCase{"HexOneDigitBytesAndBlanks", "hex: 7 , 0,0 ,00", Bytes{7, 0, 0, 0}},
        DataCase{"HexEmpty", "hex:", Bytes{}},
        DataCase{"HexTrailingComma", "hex:05,00,00,00,", std::nullopt},
        DataCase{"HexByteTooWide", "hex:005,00,00,00", std::nullopt},
        DataCase{"HexContinued", "hex:05,00,\\\n  00,00", Bytes{5, 0, 0, 0}},
        DataCase{"HexContinuedCrlf", "hex:05,00,\\\r\n  00,00\r", Bytes{5, 0, 0, 0}},
        DataCase{"TypedNone", "hex(0):09,00,00,00", Bytes{9, 0, 0, 0}},
        DataCase{"TypedQword", "hex(b):01,00,00,00,00,00,00,00", Bytes{1, 0, 0, 0, 0, 0, 0, 0}},
        DataCase{"TypeNumberOverflow", "hex(100000000):01,00,00,00", std::nullopt},
        DataCase{"TypeUnclosed", "hex(4:01,00,00,00", std::nullopt},
        // RegQueryValueExA hands out a string with its terminating zero.
        DataCase{"StringWithItsZero", "\"abc\"", Bytes{'a', 'b', 'c', 0}},
        DataCase{"StringEscapesUndone", "\"a\\\\b\\\"\"", Bytes{'a', '\\', 'b', '"', 0}},
        DataCase{"StringEmptyIsItsZero", "\"\"", Bytes{0}},
        DataCase{"StringEndingInABackslashIsNoContinuation", "\"c:\\\\\"",
                 Bytes{'c', ':', '\\', 0}},
        DataCase{"StringUnterminated", "\"abc", std::nullopt},
        DataCase{"StringTextAfterQuote", "\"abc\"x", std::nullopt},
        DataCase{"DeletionMark", "-", std::nullopt},
        DataCase{"UnknownType", "qword:5", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The later same-named line decides even when it cannot be read, so the earlier good "Hidden" line
// gives no number.
TEST(RegValueNames, MatchWithoutCaseTheLastOfANameDecidesAndEscapesAreUndone) {
  const Values values =
      ValuesOfText(RegLines("\"toursplayed\"=dword:00000001\n"
                            "\"ToursPlayed\"=dword:00000002\n"
                            "\"a\\\"b\\\\c\"=dword:00000003\n"
                            "  \"Spaced\" = dword:00000004\n"
                            "\"Hidden\"=dword:00000005\n"
                            "\"HIDDEN\"=qword:6\n"));
  // 2 because "ToursPlayed" comes after "toursplayed" and case is ignored.
  EXPECT_EQ(values.Dword("TOURSPLAYED"), 2U);
  EXPECT_EQ(values.Dword("a\"b\\c"), 3U);
  EXPECT_EQ(values.Dword("Spaced"), 4U);
  // The last line of a name cannot be read: the value is there, but no number.
  ASSERT_NE(values.Find("Hidden"), nullptr);
  EXPECT_EQ(values.Dword("Hidden"), std::nullopt);
  EXPECT_EQ(values.Find("Missing"), nullptr);
}

// --- Texts that are not a registry export

struct RejectCase {
  const char* name;
  std::string bytes;
};
[[maybe_unused]] void PrintTo(const RejectCase& row, std::ostream* os) {
  *os << row.name;
}

class RegRejectTest : public ::testing::TestWithParam<RejectCase> {};

TEST_P(RegRejectTest, IsNotParsed) {
  // Every row must give no RegText at all.
  EXPECT_FALSE(ParseRegText(GetParam().bytes).has_value());
}

// The same rows as in the key file test: UTF-16 with an odd byte count, a half pair, or a second
// byte order mark is refused, as are values outside a section, junk lines and sections that delete
// a key or are empty.
INSTANTIATE_TEST_SUITE_P(
    Rows, RegRejectTest,
    ::testing::Values(
        RejectCase{"Empty", ""}, RejectCase{"NoHeader", "[K]\n\"v\"=dword:1\n"},
        RejectCase{"WrongHeader", "REGEDIT5\n\n[K]\n"},
        RejectCase{"BinaryGarbage", std::string("\x7f"
                                                "ELF\x02\x01\x01\0\0\0",
                                                10)},
        RejectCase{"ValueBeforeSection", "REGEDIT4\n\"v\"=dword:1\n[K]\n"},
        RejectCase{"JunkLineInSection", RegLines("\"v\"=dword:1\nhello\n")},
        RejectCase{"UnterminatedName", RegLines("\"v=dword:1\n")},
        RejectCase{"NameWithoutEquals", RegLines("\"v\" dword:1\n")},
        RejectCase{"DeleteKeySection", "REGEDIT4\n\n[-HKEY_LOCAL_MACHINE\\K]\n"},
        RejectCase{"EmptySection", "REGEDIT4\n\n[]\n"},
        RejectCase{"Utf16OddLength", std::string("\xFF\xFER\0E\0G", 7)},
        RejectCase{"Utf16LoneSurrogate", std::string("\xFF\xFE\x00\xD8R\0", 6)},
        RejectCase{"Utf16OddByteAfterAWholeText", Utf16Le(RegLines("\"v\"=dword:1\n")) + "\n"},
        RejectCase{"Utf16LoneHighSurrogateInAString",
                   Utf16LeAround(RegLines("\"v\"=\"a"), kHigh, "b\"\n")},
        RejectCase{"Utf16LoneLowSurrogateInAString",
                   Utf16LeAround(RegLines("\"v\"=\"a"), kLow, "b\"\n")},
        RejectCase{"Utf16HighSurrogateEndsTheText",
                   Utf16LeAround(RegLines("\"v\"=dword:1\n; note "), kHigh, "")},
        // The second is a character before the header.
        RejectCase{"Utf16TwoByteOrderMarks", "\xFF\xFE" + Utf16Le(RegLines("\"v\"=dword:1\n"))}),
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

TEST_P(RegFormTest, ReadsTheSameValues) {
  // An unparsed text adds a failure in ValuesOfText, and the two checks below then see no values.
  const Values values = ValuesOfText(GetParam().bytes);
  EXPECT_EQ(values.Dword("ToursPlayed"), 5U);
  EXPECT_EQ(values.Dword("Show Messages"), 1U);
}

// CRLF line ends, a Version 5.00 header and a section path other than kKey; the non-ASCII lines
// check decoding.
const std::string kExport5 =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Tarvik Software\\Zufta\\Statistic]\r\n"
    "\"ToursPlayed\"=dword:00000005\r\n"
    "\"Имя\"=\"Вельд\"\r\n"
    "\"Карта\"=\"🂡\"\r\n"  // beyond the first 65536 characters: two UTF-16 units
    "\"Show Messages\"=dword:00000001\r\n\r\n";

// The last row has no final line end, and its hex list of four bytes reads as 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, RegFormTest,
    ::testing::Values(
        FormCase{"Lf", RegLines("\"ToursPlayed\"=dword:00000005\n\"Show Messages\"=dword:1\n")},
        FormCase{"CrlfWithUtf8Bom",
                 "\xEF\xBB\xBFREGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n"
                 "\"ToursPlayed\"=dword:00000005\r\n\"Show Messages\"=dword:00000001\r\n"},
        FormCase{"Version5Utf8", kExport5}, FormCase{"Version5Utf16Le", Utf16Le(kExport5)},
        FormCase{"CommentsBlanksAndNoFinalLineEnd",
                 "REGEDIT4\n; exported\n\n[K]\n\n; the count\n\"ToursPlayed\"=dword:5\n\n"
                 "\"Show Messages\"=hex:01,00,00,00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegForms, Utf16ReadsAsTheSameTextInUtf8) {
  // The refused rows of UTF-16 above, whole.
  EXPECT_TRUE(ParseRegText(Utf16Le(RegLines("\"v\"=dword:1\n"))).has_value());
  // A whole pair in place of a lone half makes the refused texts parse.
  EXPECT_TRUE(ParseRegText(Utf16LeAround(RegLines("\"v\"=\"a"), kHigh + kLow, "b\"\n")));
  EXPECT_TRUE(ParseRegText(Utf16LeAround(RegLines("\"v\"=dword:1\n; note "), kHigh + kLow, "")));
  const std::optional<RegText> utf8 = ParseRegText(kExport5);
  const std::optional<RegText> utf16 = ParseRegText(Utf16Le(kExport5));
  ASSERT_TRUE(utf8.has_value());
  ASSERT_TRUE(utf16.has_value());
  // Both encodings must give the same lines, names and texts.
  EXPECT_EQ(Lines(*utf16), Lines(*utf8));
  const std::string name = "Вельд";
  const Values values = ValuesOf(*utf16);
  const Bytes* data = values.Find("Имя");
  ASSERT_NE(data, nullptr);
  // The data read from UTF-16 is held as UTF-8; c_str() up to size() + 1 adds the zero the
  // registry hands out.
  EXPECT_EQ(*data, Bytes(name.c_str(), name.c_str() + name.size() + 1)) << "UTF-8, its zero";
  // The "\n" on both sides shows the writer ends lines with LF even where the export used CRLF.
  EXPECT_NE(Serialize(*utf16, kKey).find("\n\"Карта\"=\"🂡\"\n"), std::string::npos);
}

// --- Writing

TEST(RegWrite, ANewKeyIsTheExportTextWithLowercaseDigits) {
  // From an empty text, Apply adds the values in the order they were set, after a fresh header and
  // section.
  RegText text;
  Values values;
  values.SetDword("ToursPlayed", 5);
  values.SetDword("Auto Move Change", 0xABCDEF01U);
  values.SetDword("a\"b\\", 0);
  // SetBytes writes a hex list of two lowercase digits per byte: 0xAB gives ab.
  values.SetBytes("Fold", Bytes{0x01, 0xAB, 0x00});
  Apply(text, values);
  EXPECT_EQ(Serialize(text, kKey), RegLines("\"ToursPlayed\"=dword:00000005\n"
                                            "\"Auto Move Change\"=dword:abcdef01\n"
                                            "\"a\\\"b\\\\\"=dword:00000000\n"
                                            "\"Fold\"=hex:01,ab,00\n"));
}

TEST(RegWrite, OtherValuesCommentsAndKeysGoBackVerbatimAroundChangedOnes) {
  const std::string before =
      "; kept\n"
      "\"Blob\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\n"
      "  17,18\n"
      "\"toursplayed\"=dword:00000009\n"
      "@=\"default\"\n"
      "\"Name\"=\"ends in a backslash\\\\\"\n"
      "\"ToursPlayed\"=hex:01,00,00,00\n"
      "\"Gone\"=-\n"
      "\"Fold\"=hex:01\n"
      "   ; indented, CRLF\r\n"
      "\"FOLD\"=hex:02\n"
      "\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Tarvik Software\\Zufta\\Statistic\\Sub]\n"
      "\"Inner\"=dword:00000001\n";
  // Two Fold lines of different case with a CRLF comment between them test removing a name that
  // occurs more than once.
  std::optional<RegText> text = ParseRegText(RegLines(before));
  ASSERT_TRUE(text.has_value());
  Values values = ValuesOf(*text);
  values.SetDword("ToursPlayed", 7);
  values.SetDword("YourWins", 3);
  // Remove ignores case, so both Fold and FOLD go, while the comment between them stays, with its
  // CRLF written as LF.
  values.Remove("fold");
  // A string value set to a number is rewritten in place in dword form.
  values.SetDword("Name", 0);
  Apply(*text, values);

  // The first ToursPlayed is rewritten where it stood and the later one goes, Name likewise in
  // its place, both Fold lines go, the new value comes last; all else is as it was.
  EXPECT_EQ(Serialize(*text, kKey),
            RegLines("; kept\n"
                     "\"Blob\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,"
                     "15,16,\\\n"
                     "  17,18\n"
                     "\"ToursPlayed\"=dword:00000007\n"
                     "@=\"default\"\n"
                     "\"Name\"=dword:00000000\n"
                     "\"Gone\"=-\n"
                     "   ; indented, CRLF\n"
                     "\"YourWins\"=dword:00000003\n"
                     "\n"
                     "[HKEY_LOCAL_MACHINE\\Software\\Tarvik Software\\Zufta\\Statistic\\Sub]\n"
                     "\"Inner\"=dword:00000001\n"));
  // The subkey's value is none of this key's.
  EXPECT_EQ(ValuesOf(*text).Find("Inner"), nullptr);
}

// A value set to the bytes it already holds must leave the text byte for byte the same, including
// its hex form.
TEST(RegWrite, AValueSetToWhatItHoldsChangesNoLine) {
  const std::string before = RegLines("\"ToursPlayed\"=hex:05,00,00,00\n; note\n");
  std::optional<RegText> text = ParseRegText(before);
  ASSERT_TRUE(text.has_value());
  Values values = ValuesOf(*text);
  values.SetDword("toursplayed", 5);
  // hex:05,00,00,00 and dword 5 are the same four bytes, so nothing counts as a change.
  EXPECT_TRUE(values.Changes().empty());
  Apply(*text, values);
  EXPECT_EQ(Serialize(*text, kKey), before);
}

TEST(RegWrite, AValueAfterAContinuationCutOffByTheEndStaysItsOwn) {
  // The text ends on a continuation backslash with no line end, so an appended line could be read
  // as more of Blob.
  std::optional<RegText> text = ParseRegText(RegLines("\"Blob\"=hex:01,02,\\"));
  ASSERT_TRUE(text.has_value());
  Values values = ValuesOf(*text);
  values.SetDword("ToursPlayed", 4);
  Apply(*text, values);
  const std::optional<RegText> again = ParseRegText(Serialize(*text, kKey));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(ValuesOf(*again).Dword("ToursPlayed"), 4U);
  // Comparing Lines shows Blob also keeps its own text and the new line is one of its own.
  EXPECT_EQ(Lines(*again), Lines(*text));
}

}  // namespace
}  // namespace zufta::store
