// Showing names from disk by the one display rule, and the order key.
#include "byte_text.h"

#include <QTest>

using namespace vazere;

class TestByteText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void display_data();
    void display();
    void display_keeps_distinct_bytes_apart_in_the_key();
    void lower_case_order_data();
    void lower_case_order();
};

// Each row pairs raw bytes with the exact text display_text must give. Valid UTF-8 stays as it is.
// Control characters and DEL become escapes: \n, \t and \r, or else \x with two lower-case hex
// digits. Each byte outside valid UTF-8 gets its own \x escape. A backslash is doubled, so a name
// can never fake an escape.
void TestByteText::display_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addRow("plain") << QByteArray("/home/u/.gemini") << QStringLiteral("/home/u/.gemini");
    QTest::addRow("non-ASCII") << QByteArray("/home/ü/日本") << QStringLiteral(u"/home/ü/日本");
    QTest::addRow("emoji beyond the BMP")
        << QByteArray("a\xF0\x9F\x93\x81") << QStringLiteral(u"a\U0001F4C1");
    // Escaping the line feed keeps one name from showing as two lines of output.
    QTest::addRow("line feed") << QByteArray("evil\nSuccessfully deleted /")
                               << QStringLiteral("evil\\nSuccessfully deleted /");
    QTest::addRow("tab") << QByteArray("a\tb") << QStringLiteral("a\\tb");
    QTest::addRow("carriage return") << QByteArray("a\rb") << QStringLiteral("a\\rb");
    QTest::addRow("escape") << QByteArray("a\x1b[31m") << QStringLiteral("a\\x1b[31m");
    QTest::addRow("delete") << QByteArray("a\x7f") << QStringLiteral("a\\x7f");
    // Even valid UTF-8 for a C1 control is escaped, one \x per byte.
    QTest::addRow("C1 next line") << QByteArray("a\xC2\x85z") << QStringLiteral("a\\xc2\\x85z");
    QTest::addRow("invalid byte") << QByteArray("bad\xFFname") << QStringLiteral("bad\\xffname");
    QTest::addRow("truncated sequence") << QByteArray("x\xE2\x82") << QStringLiteral("x\\xe2\\x82");
    // Overlong and surrogate encodings are treated like any invalid byte, so every byte of them is
    // escaped.
    QTest::addRow("overlong slash") << QByteArray("\xC0\xAF") << QStringLiteral("\\xc0\\xaf");
    QTest::addRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << QStringLiteral("\\xed\\xa0\\x80");
    // A genuine U+FFFD in the bytes is kept as that character; only invalid input turns into
    // escapes.
    QTest::addRow("real replacement char")
        << QByteArray("bad\xEF\xBF\xBDname") << QStringLiteral(u"bad\uFFFDname");
    // The input bytes here are a, backslash, n, b; doubling the backslash makes them read
    // differently from the line feed row's a\nb.
    QTest::addRow("backslash escaped") << QByteArray("a\\nb") << QStringLiteral("a\\\\nb");
    QTest::addRow("empty") << QByteArray() << QString();
    // The size argument of 3 keeps the NUL, which shows as \x00.
    QTest::addRow("NUL inside") << QByteArray("a\0b", 3) << QStringLiteral("a\\x00b");
    // Markup comes back as literal characters; display_text does no HTML escaping.
    QTest::addRow("markup stays text") << QByteArray("<b>x</b>&amp;") << QStringLiteral("<b>x</b>&amp;");
}

void TestByteText::display() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    // The explicit length lets embedded NULs through, which a C-string argument would cut off.
    QCOMPARE(display_text(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))),
             shown);
}

void TestByteText::display_keeps_distinct_bytes_apart_in_the_key() {
    // An invalid byte and a real U+FFFD read differently, and the order key tells them apart.
    QCOMPARE(display_text("bad\xFF"), QStringLiteral("bad\\xff"));
    QCOMPARE(display_text("bad\xEF\xBF\xBD"), QStringLiteral(u"bad\uFFFD"));
    QVERIFY(lower_case_key("bad\xFF") != lower_case_key("bad\xEF\xBF\xBD"));
    // The lone byte 0xFF becomes the single code point U+DCFF in the key. A surrogate like this
    // never comes from decoding valid UTF-8, so it cannot match a real U+FFFD.
    QCOMPARE(lower_case_key("\xFF"), std::u32string(1, char32_t{0xDCFF}));
}

// Each row requires the first key to sort strictly before the second.
void TestByteText::lower_case_order_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    // By raw bytes 'Z' (0x5A) precedes 'a' (0x61), so this order holds only because the key is
    // lower-cased.
    QTest::addRow("case is ignored") << QByteArray("apple.txt") << QByteArray("Zed");
    QTest::addRow("Alpha before beta") << QByteArray("Alpha") << QByteArray("beta");
    QTest::addRow("dot before letters") << QByteArray(".hidden") << QByteArray("a");
    // Ä lower-cases to ä, and the keys then differ first at p against x.
    QTest::addRow("non-ASCII lower-cased")
        << QByteArray("\xC3\x84pfel") << QByteArray("\xC3\xA4x");                       // Äpfel, äx
    // '_' is 0x5F, which lies between 'Z' (0x5A) and 'z' (0x7A).
    QTest::addRow("underscore before a capital") << QByteArray("_") << QByteArray("Z"); // Z sorts as z
    // As code points, U+FF41 (EF BD 81) < U+1F4C1. In UTF-16 the second starts with the high
    // surrogate 0xD83D, which is below 0xFF41. So a key compared in UTF-16 units would reverse the
    // order.
    QTest::addRow("code points, not UTF-16 units")
        << QByteArray("\xEF\xBD\x81") << QByteArray("\xF0\x9F\x93\x81");
}

void TestByteText::lower_case_order() {
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    // toStdString keeps every byte, invalid ones included.
    QVERIFY(lower_case_key(first.toStdString()) < lower_case_key(second.toStdString()));
}

QTEST_GUILESS_MAIN(TestByteText)
#include "test_byte_text.moc"
