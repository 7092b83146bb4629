/*
 * Unit-tests the text line formatter and the base64 encoder the command line uses. find_line is
 * checked on a path with a tab and on the largest size, and base64 is checked on a table of byte
 * strings.
 */
#include "line_format.h"

#include <QtTest>
#include <string>

using vazere::category_matching;
using vazere::ResidueItem;
using vazere::cli::base64;
using vazere::cli::find_line;

class TestLineFormat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void find_line_escapes_only_the_path();
    void base64_data();
    void base64();
};

void TestLineFormat::find_line_escapes_only_the_path() {
    // Only the tab inside the path becomes \t; the tabs between the fields stay literal.
    const ResidueItem find{*category_matching("node_modules"), "/p/a\tb/node_modules", 2048, {}, {}};
    QCOMPARE(QByteArray::fromStdString(find_line(find)),
             QByteArray("Node Modules\t2048\t2.0 KB\t/p/a\\tb/node_modules\n"));

    // The size is printed in full decimal, and the size text is 2^64 / 1024^4 = 2^24 = 16777216
    // TB.
    const ResidueItem huge{*category_matching(".claude"), "/big/.claude", UINT64_MAX, {}, {}};
    QCOMPARE(QByteArray::fromStdString(find_line(huge)),
             QByteArray("Claude\t18446744073709551615\t16777216.0 TB\t/big/.claude\n"));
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
    // The length 4 keeps the NUL byte. Three bytes fill one full group and the fourth byte is
    // padded with "==".
    QTest::addRow("raw bytes") << QByteArray("\xff\n\x00\xfb", 4) << QByteArray("/woA+w==");
}

void TestLineFormat::base64() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, encoded);
    // Qualified with :: so that it calls the using-declared function and not this slot of the same
    // name.
    QCOMPARE(QByteArray::fromStdString(::base64(bytes.toStdString())), encoded);
}

QTEST_GUILESS_MAIN(TestLineFormat)
#include "test_line_format.moc"
