// SPDX-License-Identifier: MIT
// Reading the Find box's input: one table of inputs with the bytes they ask for, or
// the fault and where it lies.
#include "find_query.h"

#include <QTest>

using namespace bl;

// QTest stores each cell of a table as a QVariant, so the optional needs a metatype before
// addColumn and QFETCH can use it. The macro has to stand outside every namespace, hence the full
// name.
Q_DECLARE_METATYPE(std::optional<bl::FindQueryError>)

namespace {

// Turns the outcome into words so that a failing QCOMPARE prints which fault came instead of
// which. An empty optional means the input was good and reads "bytes".
QString describe(const std::optional<FindQueryError>& error) {
    if (!error) {
        return QStringLiteral("bytes");
    }
    switch (*error) {
    case FindQueryError::NothingToFind:
        return QStringLiteral("nothing to find");
    case FindQueryError::OddDigitCount:
        return QStringLiteral("odd digit count");
    case FindQueryError::NotHexDigit:
        return QStringLiteral("not a hex digit");
    case FindQueryError::UnterminatedQuote:
        return QStringLiteral("unterminated quote");
    case FindQueryError::CharacterWithoutByte:
        return QStringLiteral("character without a byte");
    }
    // Reached only by a value with no case above. Give a new fault its own case: two faults that
    // both read "?" would compare equal in parse().
    return QStringLiteral("?");
}

} // namespace

class TestFindQuery : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
};

// The names and types of the columns must match the QFETCH lines in parse(), and each row must
// stream its values in the order the columns are added here.
void TestFindQuery::parse_data() {
    QTest::addColumn<QString>("input");
    // The bytes asked for, as hex, when the input is good.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<FindQueryError>>("error");
    // Place and length of the fault, counted in QString's 16-bit units from the start of the
    // input, quotes and blanks included.
    QTest::addColumn<int>("errorAt");
    QTest::addColumn<int>("errorLength");
    // A named empty optional, because the value streamed into a row must have exactly the column's
    // type, which std::nullopt has not. For the same reason bad() wraps its error.
    const std::optional<FindQueryError> good;
    // A good input must also leave the fault's place and length at 0.
    const auto row = [&](const char* name, const QString& input, const QByteArray& hex) {
        QTest::newRow(name) << input << QByteArray::fromHex(hex) << good << 0 << 0;
    };
    // A bad input must give no bytes at all, even when good pairs come before the fault: "4D ZZ"
    // may not return 4D.
    const auto bad = [](const char* name, const QString& input, FindQueryError error, int at,
                        int length) {
        QTest::newRow(name) << input << QByteArray() << std::optional<FindQueryError>(error) << at
                            << length;
    };

    // Hex bytes: blanks between pairs are optional and any white space counts.
    row("pairs with blanks", QStringLiteral("4D 5A 90"), "4D5A90");
    row("pairs without blanks", QStringLiteral("4D5A90"), "4D5A90");
    row("lower case, tabs, blanks around", QStringLiteral("  4d 5a\t90  "), "4D5A90");
    row("runs of several pairs", QStringLiteral("4D5A 9000 03"), "4D5A900003");
    // Outside quotes U+00A0 is white space and adds nothing; inside quotes, further down, the same
    // character is the byte A0.
    row("no-break space between pairs", QStringLiteral(u"4D\u00A05A"), "4D5A");
    row("one zero byte", QStringLiteral("00"), "00");
    row("every digit", QStringLiteral("0123456789abcdefABCDEF"), "0123456789ABCDEFABCDEF");

    // Text in quotes: one byte a character, as the character editor reads it.
    row("text", QStringLiteral("\"MZ\""), "4D5A");
    row("blanks in quotes are bytes", QStringLiteral("\" a b \""), "2061206220");
    // The input is "C:\" with its quotes. Were the backslash an escape, it would swallow the
    // closing quote and the input would be unterminated.
    row("backslash is itself", QStringLiteral("\"C:\\\""), "433A5C");
    row("euro sign by Windows-1252", QStringLiteral(u"\"\u20AC\""), "80");
    row("e acute by Windows-1252", QStringLiteral(u"\"\u00E9\""), "E9");
    row("double line is the byte the dump shows it for", QStringLiteral(u"\"\u2550\""), "CD");
    // Windows-1252 goes first where both readings have the character; the dump's byte is only the
    // fallback.
    row("sharp s by Windows-1252, not the dump's E1", QStringLiteral(u"\"\u00DF\""), "DF");
    row("a German word with degree and micro signs",
        QStringLiteral(u"\"Gr\u00F6\u00DFe 2\u00B0 5\u00B5m\""), "4772F6DF652032B02035B56D");
    row("alpha, with no Windows-1252 code, the dump's E0", QStringLiteral(u"\"\u03B1\""), "E0");
    row("I acute by Windows-1252", QStringLiteral(u"\"\u00CD\""), "CD");
    row("no-break space in quotes by Windows-1252", QStringLiteral(u"\"\u00A0\""), "A0");
    // A doubled quote is no escape for a quote character, which would have given 41 22 42.
    row("quotes side by side are two texts", QStringLiteral("\"A\"\"B\""), "4142");

    // Both forms in turn, in the order written, with or without blanks.
    row("text then hex", QStringLiteral("\"PK\" 03 04"), "504B0304");
    row("hex, text, hex without blanks", QStringLiteral("4D\"Z\"90"), "4D5A90");
    // Since a quote inside text ends it, the byte 22 has to be written as hex between two texts:
    // 73 61 79, then 22, then 68 69.
    row("a double quote's byte written in hex", QStringLiteral("\"say\"22\"hi\""), "736179226869");
    row("empty quotes add nothing", QStringLiteral("\"\" 41 \"\""), "41");

    // With nothing to find there is no character to point at, so place and length are 0 even if
    // the input holds blanks or empty quotes.
    bad("nothing", QString(), FindQueryError::NothingToFind, 0, 0);
    bad("only blanks", QStringLiteral(" \t "), FindQueryError::NothingToFind, 0, 0);
    bad("empty quotes", QStringLiteral("\"\""), FindQueryError::NothingToFind, 0, 0);
    bad("empty quotes twice", QStringLiteral(" \"\" \"\" "), FindQueryError::NothingToFind, 0, 0);

    // Digits are counted for each unbroken run, and the fault covers the whole run. In "4D 5A 9"
    // below only the last run is odd, so it is place 6, length 1.
    bad("three digits", QStringLiteral("4D5"), FindQueryError::OddDigitCount, 0, 3);
    bad("last pair short", QStringLiteral("4D 5A 9"), FindQueryError::OddDigitCount, 6, 1);
    bad("pair split by a blank", QStringLiteral("4 D"), FindQueryError::OddDigitCount, 0, 1);
    bad("odd run though the total is even", QStringLiteral("4D5 A"), FindQueryError::OddDigitCount,
        0, 3);
    bad("odd run before a quote", QStringLiteral("4\"Z\""), FindQueryError::OddDigitCount, 0, 1);

    // A stray character touching a digit run is reported itself, although the run before it is
    // odd. A blank or a quote ends the run first, and then the odd count is the fault.
    bad("letter after a digit", QStringLiteral("4G"), FindQueryError::NotHexDigit, 1, 1);
    bad("letters outside quotes", QStringLiteral("MZ"), FindQueryError::NotHexDigit, 0, 1);
    bad("letters after a pair", QStringLiteral("4D ZZ"), FindQueryError::NotHexDigit, 3, 1);
    bad("0x prefix", QStringLiteral("0x4D"), FindQueryError::NotHexDigit, 1, 1);
    bad("comma between pairs", QStringLiteral("4D,5A"), FindQueryError::NotHexDigit, 2, 1);
    bad("single quotes", QStringLiteral("'MZ'"), FindQueryError::NotHexDigit, 0, 1);
    // Only ASCII digits count. QChar::isDigit() accepts these and the fullwidth ones, so a parser
    // built on it would fail here.
    bad("digits of another script", QStringLiteral(u"\u0661\u0662"), FindQueryError::NotHexDigit, 0,
        1);
    bad("fullwidth digits", QStringLiteral(u"\uFF14\uFF14"), FindQueryError::NotHexDigit, 0, 1);
    // The character takes two 16-bit units, so the length is 2 and the mark does not cut it in
    // half.
    bad("a character beyond 16 bits", QStringLiteral(u"4D \U0001F600"), FindQueryError::NotHexDigit,
        3, 2);

    // The fault runs from the opening quote to the end of the input, trailing blanks included: in
    // the next row the quote is at 7 and the input is 10 long.
    bad("quote not closed", QStringLiteral("\"MZ"), FindQueryError::UnterminatedQuote, 0, 3);
    bad("second quote not closed", QStringLiteral("41 \"A\" \"B "),
        FindQueryError::UnterminatedQuote, 7, 3);
    bad("a lone quote", QStringLiteral("\""), FindQueryError::UnterminatedQuote, 0, 1);

    bad("A macron has no byte", QStringLiteral(u"\"\u0100\""), FindQueryError::CharacterWithoutByte,
        1, 1);
    bad("light shade: the dump's glyph of B0 is no typed byte", QStringLiteral(u"\"\u2591\""),
        FindQueryError::CharacterWithoutByte, 1, 1);
    bad("a character beyond 16 bits in quotes", QStringLiteral(u"\"A\U0001F600\""),
        FindQueryError::CharacterWithoutByte, 2, 2);

    // The first fault from the left is reported, and any fault before nothing to find.
    bad("odd run before a stray letter", QStringLiteral("4D5 G"), FindQueryError::OddDigitCount, 0,
        3);
    bad("stray letter before an odd run", QStringLiteral("G 4D5"), FindQueryError::NotHexDigit, 0,
        1);
    bad("character without byte before an odd run", QStringLiteral(u"\"\u0100\" 4D5"),
        FindQueryError::CharacterWithoutByte, 1, 1);
    bad("odd run before an open quote", QStringLiteral("4D5 \"MZ"), FindQueryError::OddDigitCount,
        0, 3);
    // Empty quotes do not settle the matter early: the input is read to its end before it counts
    // as nothing to find.
    bad("stray letter after empty quotes", QStringLiteral("\"\" G"), FindQueryError::NotHexDigit, 3,
        1);
}

// Runs once for each row. A failed QCOMPARE returns at once, so the fault is compared first and
// its name is what a failure shows.
void TestFindQuery::parse() {
    QFETCH(QString, input);
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<FindQueryError>, error);
    QFETCH(int, errorAt);
    QFETCH(int, errorLength);

    const FindQuery query = parseFindQuery(input);
    QCOMPARE(describe(query.error), describe(error));
    QCOMPARE(query.ok(), !error.has_value());
    const QByteArray found(reinterpret_cast<const char*>(query.bytes.data()),
                           static_cast<qsizetype>(query.bytes.size()));
    // Compared as spaced hex, so that a failure prints readable byte values.
    QCOMPARE(found.toHex(' ').toUpper(), bytes.toHex(' ').toUpper());
    // QCOMPARE wants the same type on both sides, so the int columns are widened to qsizetype.
    QCOMPARE(query.errorAt, qsizetype{errorAt});
    QCOMPARE(query.errorLength, qsizetype{errorLength});
}

QTEST_APPLESS_MAIN(TestFindQuery)
#include "test_find_query.moc"
