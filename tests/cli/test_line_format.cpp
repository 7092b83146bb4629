#include "line_format.h"

#include <QtTest>
#include <string>

using vazere::ResidueItem;
using vazere::cli::base64;
using vazere::cli::escape_field;
using vazere::cli::hit_line;
using vazere::cli::summary_line;

class TestLineFormat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void escapes_data();
    void escapes();
    void hit_line_escapes_only_the_path();
    void summaries_data();
    void summaries();
    void base64_data();
    void base64();
};

void TestLineFormat::escapes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");
    // Written with explicit lengths: several inputs hold NUL or stray bytes.
    const auto row = [](const char* name, std::string bytes, const char* expected) {
        QTest::addRow("%s", name) << QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))
                                  << QByteArray(expected);
    };
    row("empty", "", "");
    row("plain path", "/home/user/.claude", "/home/user/.claude");
    row("space and punctuation", "/a b/'q'\"d\"~!", "/a b/'q'\"d\"~!");
    row("backslash", "a\\b", "a\\\\b");
    row("tab", "a\tb", "a\\tb");
    row("line feed", "a\nb", "a\\nb");
    row("carriage return", "a\rb", "a\\rb");
    row("escape sequence", "\x1b[31mred", "\\x1b[31mred");
    row("NUL", std::string("a\0b", 3), "a\\x00b");
    row("other C0 control", "a\x01\x1f", "a\\x01\\x1f");
    row("DEL", "a\x7f", "a\\x7f");
    row("printable non-ASCII", "caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac/\xf0\x9f\x98\x80",
        "caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac/\xf0\x9f\x98\x80");
    row("C1 control U+0085", "\xc2\x85", "\\xc2\\x85");
    row("no-break space U+00A0", "a\xc2\xa0", "a\\xc2\\xa0");
    row("inverted exclamation U+00A1", "\xc2\xa1", "\xc2\xa1");
    row("soft hyphen U+00AD", "\xc2\xad", "\\xc2\\xad");
    row("zero width space U+200B", "\xe2\x80\x8b", "\\xe2\\x80\\x8b");
    row("line separator U+2028", "\xe2\x80\xa8", "\\xe2\\x80\\xa8");
    row("right-to-left override U+202E", "x\xe2\x80\xaey", "x\\xe2\\x80\\xaey");
    row("byte order mark U+FEFF", "\xef\xbb\xbf", "\\xef\\xbb\\xbf");
    row("Hangul U+D7FB, last before surrogates", "\xed\x9f\xbb", "\xed\x9f\xbb");
    row("private use U+E000", "\xee\x80\x80", "\\xee\\x80\\x80");
    row("CJK compatibility U+F900, after private use", "\xef\xa4\x80", "\xef\xa4\x80");
    row("noncharacter U+FDD0", "\xef\xb7\x90", "\\xef\\xb7\\x90");
    row("noncharacter U+FFFF", "\xef\xbf\xbf", "\\xef\\xbf\\xbf");
    row("noncharacter U+1FFFE", "\xf0\x9f\xbf\xbe", "\\xf0\\x9f\\xbf\\xbe");
    row("Latin-1 byte", "caf\xe9", "caf\\xe9");
    row("lone continuation byte", "\x80z", "\\x80z");
    row("invalid lead byte", "a\xffz", "a\\xffz");
    row("truncated sequence at the end", "\xe6\x97", "\\xe6\\x97");
    row("truncated sequence before ASCII", "\xe6\x97z", "\\xe6\\x97z");
    row("sequence cut by a new lead", "\xe6\xe6\x97\xa5", "\\xe6\xe6\x97\xa5");
    row("overlong slash", "\xc0\xaf", "\\xc0\\xaf");
    row("overlong three bytes", "\xe0\x80\xaf", "\\xe0\\x80\\xaf");
    row("surrogate U+D800", "\xed\xa0\x80", "\\xed\\xa0\\x80");
    row("above U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80");
    row("escaped text stays apart from real escapes", "\\x41", "\\\\x41");
}

void TestLineFormat::escapes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    const std::string escaped =
        escape_field(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    QCOMPARE(QByteArray::fromStdString(escaped), expected);
}

void TestLineFormat::hit_line_escapes_only_the_path() {
    const ResidueItem item{"/p/a\tb/node_modules", "2.0 KB", 2048, {}};
    QCOMPARE(QByteArray::fromStdString(hit_line("Node Modules", item)),
             QByteArray("Node Modules\t2048\t2.0 KB\t/p/a\\tb/node_modules\n"));

    const ResidueItem huge{"/big/.claude", "16777216.0 TB", UINT64_MAX, {}};
    QCOMPARE(QByteArray::fromStdString(hit_line("Claude", huge)),
             QByteArray("Claude\t18446744073709551615\t16777216.0 TB\t/big/.claude\n"));
}

void TestLineFormat::summaries_data() {
    QTest::addColumn<qulonglong>("total");
    QTest::addColumn<qulonglong>("total_bytes");
    QTest::addColumn<QString>("expected");
    QTest::addRow("nothing") << 0ULL << 0ULL << QStringLiteral("No residues found.");
    QTest::addRow("one empty directory, no singular")
        << 1ULL << 0ULL << QStringLiteral("Found 1 items \u2014 0B");
    QTest::addRow("several") << 6ULL << 3698ULL << QStringLiteral("Found 6 items \u2014 3.61 KB");
}

void TestLineFormat::summaries() {
    QFETCH(qulonglong, total);
    QFETCH(qulonglong, total_bytes);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(summary_line(total, total_bytes)), expected);
}

void TestLineFormat::base64_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("encoded");
    // The vectors of RFC 4648, then bytes that are neither UTF-8 nor printable.
    QTest::addRow("empty") << QByteArray() << QByteArray();
    QTest::addRow("f") << QByteArray("f") << QByteArray("Zg==");
    QTest::addRow("fo") << QByteArray("fo") << QByteArray("Zm8=");
    QTest::addRow("foo") << QByteArray("foo") << QByteArray("Zm9v");
    QTest::addRow("foob") << QByteArray("foob") << QByteArray("Zm9vYg==");
    QTest::addRow("fooba") << QByteArray("fooba") << QByteArray("Zm9vYmE=");
    QTest::addRow("foobar") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
    QTest::addRow("raw bytes") << QByteArray("\xff\n\x00\xfb", 4) << QByteArray("/woA+w==");
}

void TestLineFormat::base64() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, encoded);
    QCOMPARE(QByteArray::fromStdString(::base64(bytes.toStdString())), encoded);
}

QTEST_GUILESS_MAIN(TestLineFormat)
#include "test_line_format.moc"
