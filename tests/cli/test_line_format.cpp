#include "line_format.h"

#include <QtTest>
#include <string>

using vazere::ResidueItem;
using vazere::cli::base64;
using vazere::cli::hit_line;

class TestLineFormat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hit_line_escapes_only_the_path();
    void base64_data();
    void base64();
};

void TestLineFormat::hit_line_escapes_only_the_path() {
    const ResidueItem item{"/p/a\tb/node_modules", "2.0 KB", 2048, {}, {}};
    QCOMPARE(QByteArray::fromStdString(hit_line("Node Modules", item)),
             QByteArray("Node Modules\t2048\t2.0 KB\t/p/a\\tb/node_modules\n"));

    const ResidueItem huge{"/big/.claude", "16777216.0 TB", UINT64_MAX, {}, {}};
    QCOMPARE(QByteArray::fromStdString(hit_line("Claude", huge)),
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
    QTest::addRow("raw bytes") << QByteArray("\xff\n\x00\xfb", 4) << QByteArray("/woA+w==");
}

void TestLineFormat::base64() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, encoded);
    QCOMPARE(QByteArray::fromStdString(::base64(bytes.toStdString())), encoded);
}

QTEST_GUILESS_MAIN(TestLineFormat)
#include "test_line_format.moc"
