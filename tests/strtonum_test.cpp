/*
 * Pins down how text is read as a number and how errors are worded. StrToInt returns a 32-bit
 * integer or throws EConvertError, while Val returns 0 for success or the position of the first
 * bad character, counted from 1, and throws EOverflow for a magnitude that no double holds. The
 * cases stand in tables, and where an exception would be wrong a catch block turns it into a
 * failure that names the text, so the remaining rows still run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "errors.h"
#include "strtonum.h"

namespace {

using platform::StrToInt;
using platform::Val;

TEST(StrToInt, AcceptsDecimalAndPrefixedHexadecimal) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Leading blanks and leading zeros do not count towards a number's size. Hexadecimal digits
    // fill the 32 bits as they stand, so $FFFFFFFF is -1 and 0X80000000 is the smallest integer.
    const Case cases[] = {
        {"0", 0},
        {"7", 7},
        {"-0", 0},
        {"+5", 5},
        {" 3", 3},
        {"   -12", -12},
        {"00012", 12},
        {"000000000002147483647", 2147483647},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"$A", 10},
        {"$a", 10},
        {"$FFFFFFFF", -1},
        {"$0000000000FF", 255},
        {"0x7fffffff", 2147483647},
        {"0X80000000", std::numeric_limits<std::int32_t>::min()},
        {"X1f", 31},
        {"x0", 0},
        {" $10", 16},
    };
    for (const Case& c : cases) {
        try {
            EXPECT_EQ(StrToInt(c.text), c.value) << "'" << c.text << "'";
        } catch (const std::exception& e) {
            ADD_FAILURE() << "'" << c.text << "' threw " << e.what();
        }
    }
}

TEST(StrToInt, RejectsEverythingElseNamingTheTextAsRead) {
    // The limits are missed by one in 2147483648 and -2147483649, and $100000000 needs 33 bits.
    // Blanks may lead but not follow, a tab is not a blank, and a sign does not go with a
    // hexadecimal prefix.
    const char* texts[] = {
        "abc",         "2.5",         "",
        "12 ",         "99999999999", "99999999999999999999999",
        "2147483648",  "-2147483649", "$100000000",
        "0x1FFFFFFFF", "\t3",         "+$A",
        "-$A",         "+0x1",        "-0x1",
        "0x",          "0X",          "x",
        "$",           " ",           "-",
        "+",           "3a",          "1 2",
        "0xG",         "$ A",         "0x-1",
        "12\n",        "--1",         "$$1",
    };
    for (const char* text : texts) {
        try {
            const std::int32_t value = StrToInt(text);
            ADD_FAILURE() << "'" << text << "' gave " << value;
        } catch (const platform::EConvertError& e) {
            // The text is quoted whole, so the blank after "12 " and the newline after "12\n"
            // appear in the message.
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

TEST(Val, ReadsNumbersOfTheRealForm) {
    struct Case {
        std::string text;
        double value;
    };
    // Too small a value becomes 0 without an error. The exponent has to be combined with the
    // digits' place before the range is judged: 399 zeros after the point and then 1e400 make
    // 1e-400 times 1e400, which is 1.
    const Case cases[] = {
        {"0.8", 0.8},
        {"0.1", 0.1},
        {".5", 0.5},
        {"5e-1", 0.5},
        {" +1.5E+2", 150},
        {"1.", 1},
        {"-0.25", -0.25},
        {"00012.50", 12.5},
        {"2E3", 2000},
        {"1e-400", 0},
        {"1e-99999999999", 0},
        {"0e99999999999", 0},
        {"4.9e-324", std::numeric_limits<double>::denorm_min()},
        {"2.2250738585072014e-308", std::numeric_limits<double>::min()},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"123456789012345678901234567890", 1.2345678901234568e29},
        // 2^53 + 1 lies halfway between two doubles: ties go to even, any
        // later non-zero digit tips it up.
        {"9007199254740993", 9007199254740992.0},
        {"9007199254740993.000000000000000000000000001", 9007199254740994.0},
        {std::string("0.").append(399, '0').append("1e400"), 1},
        {std::string("1").append(400, '0').append("e-400"), 1},
        // No digit before the exponent: the text fits and is 0.
        {".", 0},
        {"-.", 0},
        {".e5", 0},
        {"e5", 0},
    };
    for (const Case& c : cases) {
        double value = -99;
        try {
            EXPECT_EQ(Val(c.text, value), 0) << "'" << c.text << "'";
            // An exact comparison, because the reading must round to the nearest double and not
            // merely come close.
            EXPECT_EQ(value, c.value) << "'" << c.text << "'";
        } catch (const std::exception& e) {
            ADD_FAILURE() << "'" << c.text << "' threw " << e.what();
        }
    }
}

TEST(Val, GivesThePositionOfTheFirstCharacterThatDoesNotFit) {
    struct Case {
        const char* text;
        int position;
    };
    // Skipped blanks count towards the position: in " - 1" the blank after the sign is character
    // 3.
    const Case cases[] = {
        {"0,5", 2},
        {"0.5 ", 4},
        {"1 ", 2},
        {"\t1", 1},
        {"1.2.3", 4},
        {"1e5x", 4},
        {"--1", 2},
        {" - 1", 3},
        {"0x10", 2},
        {"abc", 1},
        {"inf", 1},
        {"1.5e2.5", 6},
        // Texts that end where a digit was still needed give the position
        // just past their end.
        {"", 1},
        {"   ", 4},
        {"+", 2},
        {" -", 3},
        {"1e", 3},
        {"1e+", 4},
        {"e", 2},
        {"-.E-", 5},
    };
    for (const Case& c : cases) {
        double value = -99;
        EXPECT_EQ(Val(c.text, value), c.position) << "'" << c.text << "'";
        // A failure sets the value to 0, so neither -99 nor a part already read, such as the 1.2
        // of "1.2.3", is left in it.
        EXPECT_EQ(value, 0) << "'" << c.text << "'";
    }
}

TEST(Val, NegativeZeroIsZero) {
    double value = -99;
    EXPECT_EQ(Val("-0", value), 0);
    // -0.0 compares equal to 0, so this holds for either sign of zero.
    EXPECT_EQ(value, 0);
}

TEST(Val, MagnitudeBeyondTheLargestDoubleOverflows) {
    // 1.7976931348623159e308 lies more than half a step above the largest double, and 0.0001e313
    // is 1e309 despite its small digits.
    const char* texts[] = {"1e400", "-1e400", "1.7976931348623159e308", "0.0001e313",
                           "1e99999999999"};
    for (const char* text : texts) {
        double value = 0;
        try {
            Val(text, value);
            ADD_FAILURE() << "'" << text << "' gave " << value;
        } catch (const platform::EOverflow& e) {
            EXPECT_STREQ(e.what(), "Floating point overflow") << "'" << text << "'";
        }
    }
}

TEST(DisplayMessage, AddsAFullStopAfterCharactersThatSortAfterIt) {
    struct Case {
        const char* message;
        const char* shown;
    };
    // The last character decides: '/' (0x2F) sorts just after '.' (0x2E) and gets a full stop,
    // while '-' (0x2D) and the blank do not. The final byte 0xA9 has to be compared as unsigned,
    // since as a negative char it would sort before. An empty message stays empty.
    const Case cases[] = {
        {"abc", "abc."},
        {"x.", "x."},
        {"a-", "a-"},
        {"a/", "a/."},
        {"a ", "a "},
        {"", ""},
        {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        {"'' is not a valid integer value", "'' is not a valid integer value."},
        {"Floating point overflow", "Floating point overflow."},
        {"caf\xC3\xA9", "caf\xC3\xA9."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::DisplayMessage(c.message), c.shown) << "'" << c.message << "'";
    }
}

TEST(MathErrors, CarryThePlatformMessages) {
    EXPECT_STREQ(platform::EOverflow().what(), "Floating point overflow");
    EXPECT_STREQ(platform::EZeroDivide().what(), "Floating point division by zero");
    EXPECT_STREQ(platform::EInvalidOp().what(), "Invalid floating point operation");
}

}  // namespace
