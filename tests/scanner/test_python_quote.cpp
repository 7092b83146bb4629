#include "python_quote.h"

#include <QTest>
#include <string>

class TestPythonQuote : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void quotes_like_python_repr_data();
    void quotes_like_python_repr();
};

void TestPythonQuote::quotes_like_python_repr_data() {
    // Raw bytes in, expected text out; both as byte arrays so that any byte can be written.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("quoted");

    QTest::addRow("plain path") << QByteArray("/home/user/.gemini") << QByteArray("'/home/user/.gemini'");
    QTest::addRow("empty") << QByteArray("") << QByteArray("''");
    QTest::addRow("space stays") << QByteArray("a b") << QByteArray("'a b'");

    // Only a single quote present: double quotes are used and nothing inside is escaped.
    QTest::addRow("single quote: double quotes") << QByteArray("it's.txt") << QByteArray("\"it's.txt\"");
    QTest::addRow("double quote only") << QByteArray("say \"hi\"") << QByteArray("'say \"hi\"'");
    // With both quote kinds present, single quotes are used and the inner single quote is escaped.
    QTest::addRow("both quotes: single, escaped") << QByteArray("it's \"x\"") << QByteArray("'it\\'s \"x\"'");
    QTest::addRow("backslash doubled") << QByteArray("a\\b") << QByteArray("'a\\\\b'");
    QTest::addRow("backslash in double quotes") << QByteArray("it's\\") << QByteArray("\"it's\\\\\"");
    QTest::addRow("backslash and both quotes") << QByteArray("\\'\"") << QByteArray("'\\\\\\'\"'");

    QTest::addRow("tab newline return") << QByteArray("a\tb\nc\rd") << QByteArray("'a\\tb\\nc\\rd'");
    // Control bytes become \x with two lowercase hex digits.
    QTest::addRow("control characters")
        << QByteArray("\x01\x1f\x7f\x1b") << QByteArray("'\\x01\\x1f\\x7f\\x1b'");

    QTest::addRow("printable non-ASCII unchanged")
        << QByteArray("caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac/\xf0\x9f\x98\x80/\xce\xa9")
        << QByteArray("'caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac/\xf0\x9f\x98\x80/\xce\xa9'");
    QTest::addRow("latin-1 and beyond printable")
        << QByteArray("\xc3\xbf\xc4\x80") << QByteArray("'\xc3\xbf\xc4\x80'");
    // A non-printable code point below 0x100 takes the two-digit \x form, not its UTF-8 bytes.
    QTest::addRow("C1 control U+0085") << QByteArray("\xc2\x85") << QByteArray("'\\x85'");
    QTest::addRow("no-break space and soft hyphen")
        << QByteArray("\xc2\xa0\xc2\xad") << QByteArray("'\\xa0\\xad'");
    QTest::addRow("separators and format characters")
        << QByteArray("\xe2\x80\xa8\xe2\x80\x8b\xef\xbb\xbf\xe3\x80\x80")
        << QByteArray("'\\u2028\\u200b\\ufeff\\u3000'");
    QTest::addRow("unassigned U+0378") << QByteArray("\xcd\xb8") << QByteArray("'\\u0378'");
    QTest::addRow("private use U+E000") << QByteArray("\xee\x80\x80") << QByteArray("'\\ue000'");
    // Code points above the basic plane take \U with eight hex digits.
    QTest::addRow("beyond the basic plane") << QByteArray("\xf3\xa0\x80\x81\xf4\x8f\xbf\xbf\xf1\x90\x80\x80")
                                            << QByteArray("'\\U000e0001\\U0010ffff\\U00050000'");

    QTest::addRow("invalid byte") << QByteArray("\xff") << QByteArray("'\\xff'");
    QTest::addRow("lone continuation byte") << QByteArray("\x80") << QByteArray("'\\x80'");
    QTest::addRow("cut-off two-byte sequence") << QByteArray("\xc3") << QByteArray("'\\xc3'");
    QTest::addRow("cut-off three-byte sequence") << QByteArray("a\xe2\x82") << QByteArray("'a\\xe2\\x82'");
    QTest::addRow("cut-off four-byte sequence")
        << QByteArray("\xf0\x9f\x98") << QByteArray("'\\xf0\\x9f\\x98'");
    QTest::addRow("overlong form") << QByteArray("\xc0\xaf") << QByteArray("'\\xc0\\xaf'");
    QTest::addRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << QByteArray("'\\xed\\xa0\\x80'");
    QTest::addRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << QByteArray("'\\xf4\\x90\\x80\\x80'");
    // After an invalid byte, decoding resumes: the t and the valid two-byte sequence are kept raw.
    QTest::addRow("invalid then valid") << QByteArray("\xe9t\xc3\xa9") << QByteArray("'\\xe9t\xc3\xa9'");
}

void TestPythonQuote::quotes_like_python_repr() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, quoted);
    // toStdString keeps every byte of the array, including bytes that are not valid UTF-8.
    QCOMPARE(QByteArray::fromStdString(vazere::python_quote(bytes.toStdString())), quoted);
}

QTEST_GUILESS_MAIN(TestPythonQuote)
#include "test_python_quote.moc"
