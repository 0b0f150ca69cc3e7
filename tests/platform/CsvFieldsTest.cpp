// CSV fields both ways: what each file's style writes, what the reader makes of
// it again, and the lines people and spreadsheets hand the program.
#include "platform/CsvFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The five styles differ in separator and in three switches: quote edge spaces, turn line ends
// into spaces, and trim blanks when reading.
const csv::Style kComma{.separator = ','};
const csv::Style kSemicolon{.separator = ';'};
const csv::Style kEdgeSpaces{.separator = ',', .quoteEdgeSpaces = true};
const csv::Style kOneLine{.separator = ';', .lineEndsAsSpaces = true};
const csv::Style kTrimmed{.separator = ';', .trimBlanks = true};

struct WriteCase {
    const char* text;
    const csv::Style* style;
    const char* written;
};

// One table serves both the writing test and the round-trip test. It includes fields with
// separators, quotes, CRLF, bare CR, edge spaces and empty text.
const WriteCase kWriteCases[] = {
    {"plain", &kComma, "plain"},
    {"", &kComma, ""},
    {"a,b", &kComma, "\"a,b\""},
    {"a;b", &kComma, "a;b"},  // only the file's own separator needs quotes
    {"a;b", &kSemicolon, "\"a;b\""},
    {"a,b", &kSemicolon, "a,b"},
    {"say \"hi\"", &kSemicolon, "\"say \"\"hi\"\"\""},
    {"\"", &kComma, "\"\"\"\""},
    {"two\r\nlines", &kSemicolon, "\"two\r\nlines\""},
    {"cr\ronly", &kComma, "\"cr\ronly\""},
    {" padded ", &kComma, " padded "},
    {" padded", &kEdgeSpaces, "\" padded\""},
    {"padded ", &kEdgeSpaces, "\"padded \""},
    {"in side", &kEdgeSpaces, "in side"},
    {"two\r\nlines", &kOneLine, "\"two  lines\""},
    {"a;b", &kOneLine, "\"a;b\""},
    {"=1+2", &kSemicolon, "=1+2"},  // the formula guard is the spreadsheet cells' business
};

TEST(CsvFields, EachStyleQuotesWhatWouldBreakItsRowAndNothingElse)
{
    for (const WriteCase& c : kWriteCases) EXPECT_EQ(csv::field(c.text, *c.style), c.written) << c.text;
}

TEST(CsvFields, EveryTextReadsBackAsItWasWritten)
{
    // kOneLine is left out because it turns "two\r\nlines" into "two  lines", which cannot read
    // back. kTrimmed is left out because it would strip " padded ".
    for (const csv::Style* style : {&kComma, &kSemicolon, &kEdgeSpaces}) {
        std::vector<std::string> texts;
        for (const WriteCase& c : kWriteCases) texts.emplace_back(c.text);
        // Several texts contain CRLF, so splitting the two rows correctly requires line ends
        // inside quotes to be kept in the field.
        const std::string text = csv::line(texts, *style) + csv::line({"second", "row"}, *style);
        const auto rows = csv::rows(text, *style);
        ASSERT_EQ(rows.size(), 2u) << text;
        EXPECT_EQ(rows[0], texts) << text;
        EXPECT_EQ(rows[1], (std::vector<std::string>{"second", "row"}));
        // joined gives the same fields without the trailing CRLF, and fields reads them back from
        // that single line.
        EXPECT_EQ(csv::fields(csv::joined(texts, *style), *style).fields, texts);
    }
}

TEST(CsvFields, ALineIsJoinedBySeparatorsAndEndsCrLf)
{
    EXPECT_EQ(csv::line({"a", "b;c", ""}, kSemicolon), "a;\"b;c\";\r\n");
    EXPECT_EQ(csv::joined({"a", "b,c"}, kComma), "a,\"b,c\"");
    // No fields still gives one empty line, just CRLF.
    EXPECT_EQ(csv::line({}, kComma), "\r\n");
}

struct ReadCase {
    const char* line;
    const csv::Style* style;
    std::vector<std::string> fields;
    // quoteOpen is true when a line ends inside an unclosed quote. Most cases leave it at false.
    bool quoteOpen = false;
};

TEST(CsvFields, ALineReadsIntoItsFields)
{
    const ReadCase cases[] = {
        {"a;b;c", &kSemicolon, {"a", "b", "c"}},
        {"a;;", &kSemicolon, {"a", "", ""}},
        {"", &kSemicolon, {""}},
        {"a;\"b;c\";d", &kSemicolon, {"a", "b;c", "d"}},
        {"\"he said \"\"no\"\"\"", &kSemicolon, {"he said \"no\""}},
        {"\"\";x", &kSemicolon, {"", "x"}},
        {"ab\"c;d\"e", &kSemicolon, {"abc;de"}},  // a quote within a field quotes what follows
        {" a ; b ", &kSemicolon, {" a ", " b "}},
        {" a ;\tb\t", &kTrimmed, {"a", "b"}},
        {"  \"my file.kvc\" ; x ", &kTrimmed, {"my file.kvc", "x"}},
        {"\" kept \";\"a; b\" ", &kTrimmed, {" kept ", "a; b"}},
        {"\"open;x", &kSemicolon, {"open;x"}, true},
        {"a;\"b\"\"", &kSemicolon, {"a", "b\""}, true},
    };
    for (const ReadCase& c : cases) {
        const csv::Fields read = csv::fields(c.line, *c.style);
        EXPECT_EQ(read.fields, c.fields) << c.line;
        EXPECT_EQ(read.quoteOpen, c.quoteOpen) << c.line;
    }
}

TEST(CsvFields, RowsEndAtLineEndsOutsideQuotesOnly)
{
    // Rows end at CRLF, at a bare LF or at a bare CR, but only outside quotes. The empty line
    // after the first row is dropped.
    const std::string text = "a;\"two\r\nlines\"\r\n\r\nb;c\nd;\"e\rf\"\rlast;row";
    EXPECT_EQ(csv::rows(text, kSemicolon), (std::vector<std::vector<std::string>>{
                                                {"a", "two\r\nlines"}, {"b", "c"}, {"d", "e\rf"}, {"last", "row"}}));
    EXPECT_TRUE(csv::rows("", kSemicolon).empty());
    // Input made only of line ends gives no rows at all, not one empty row.
    EXPECT_TRUE(csv::rows("\r\n\n", kSemicolon).empty());
    // A file cut inside quotes keeps what it holds as the last field.
    EXPECT_EQ(csv::rows("a;\"cut\r\nhere", kSemicolon),
              (std::vector<std::vector<std::string>>{{"a", "cut\r\nhere"}}));
}

}  // namespace
