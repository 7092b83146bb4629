// Bytes from disk shown as plain, readable text.

#include "shell/display_text.h"

#include <QTest>
#include <string>

using vazere::display_text;

class TestDisplayText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shows_bytes_readably_data();
    void shows_bytes_readably();
};

// Each row pairs raw bytes with the expected text. Valid UTF-8 is decoded, bad bytes become
// U+FFFD, and control characters become visible escapes.
void TestDisplayText::shows_bytes_readably_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::addRow("plain path") << QByteArray("/home/ada/.claude") << QStringLiteral("/home/ada/.claude");
    QTest::addRow("empty") << QByteArray() << QString();
    QTest::addRow("UTF-8 kept") << QByteArray("/tmp/caf\xc3\xa9 \xe2\x9c\xa8")
                                << QStringLiteral("/tmp/café ✨");
    // A lone 0xFF is not valid UTF-8 and becomes one replacement character; the byte after it
    // decodes normally.
    QTest::addRow("invalid byte") << QByteArray("/tmp/a\xffz") << QStringLiteral("/tmp/a\uFFFDz");
    QTest::addRow("truncated sequence") << QByteArray("x\xc3") << QStringLiteral("x\uFFFD");
    // Line feed and tab get short escapes; other control characters, such as the carriage return
    // below, get \x and two hex digits.
    QTest::addRow("line feed") << QByteArray("a\nb") << QStringLiteral("a\\nb");
    QTest::addRow("tab") << QByteArray("a\tb") << QStringLiteral("a\\tb");
    QTest::addRow("carriage return") << QByteArray("a\rb") << QStringLiteral("a\\x0db");
    QTest::addRow("escape") << QByteArray("a\x1b[31mb") << QStringLiteral("a\\x1b[31mb");
    QTest::addRow("delete") << QByteArray("a\x7f") << QStringLiteral("a\\x7f");
    // The two bytes decode to one C1 control, which is escaped by its code point, not by its
    // bytes.
    QTest::addRow("C1 next line") << QByteArray("a\xc2\x85z") << QStringLiteral("a\\x85z");
    // The length 3 keeps the NUL inside the array instead of ending the literal there.
    QTest::addRow("NUL inside") << QByteArray("a\0b", 3) << QStringLiteral("a\\x00b");
    QTest::addRow("markup stays text") << QByteArray("<b>x</b>&amp;") << QStringLiteral("<b>x</b>&amp;");
    QTest::addRow("backslash unchanged") << QByteArray("a\\nb") << QStringLiteral("a\\nb");
}

void TestDisplayText::shows_bytes_readably() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    // A string_view with an explicit size, so embedded NULs reach display_text.
    QCOMPARE(display_text(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))),
             shown);
}

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestDisplayText)
#include "test_display_text.moc"
