/*
 * Checks VazereScanner::format_size against a table of byte counts and the exact text each one
 * must give. The rows show the unit rising by powers of 1024 from B to TB, and the number kept to
 * at most two decimals, with exact halves rounded to an even last digit. A trailing zero is
 * dropped while one decimal always stays, and past TB the number keeps growing instead of moving
 * to a larger unit. format_size_data supplies the rows, and format_size compares each result as a
 * QString.
 */
#include "vazere_scanner.h"

#include <QTest>
#include <cstdint>
#include <limits>

using vazere::VazereScanner;

class TestFormatSize : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void format_size_data();
    void format_size();
};

void TestFormatSize::format_size_data() {
    QTest::addColumn<quint64>("size_bytes");
    QTest::addColumn<QString>("text");

    // Zero alone is written "0B", with no decimal and no space, while 1 byte gives "1.0 B".
    QTest::addRow("zero") << quint64{0} << QStringLiteral("0B");
    QTest::addRow("one byte") << quint64{1} << QStringLiteral("1.0 B");
    QTest::addRow("largest bytes") << quint64{1023} << QStringLiteral("1023.0 B");
    QTest::addRow("one KB") << quint64{1024} << QStringLiteral("1.0 KB");
    QTest::addRow("just above one KB") << quint64{1025} << QStringLiteral("1.0 KB");
    QTest::addRow("1.1 KB") << quint64{1126} << QStringLiteral("1.1 KB");
    // 1152 / 1024 is exactly 1.125, so this row and the next three are true ties: 1.125 and 1.625
    // round down to 1.12 and 1.62, while 1.375 and 1.875 round up to 1.38 and 1.88, so each ends
    // on an even digit.
    QTest::addRow("tie 1.125 to even") << quint64{1152} << QStringLiteral("1.12 KB");
    QTest::addRow("tie 1.375 to even") << quint64{1408} << QStringLiteral("1.38 KB");
    QTest::addRow("tie 1.625 to even") << quint64{1664} << QStringLiteral("1.62 KB");
    QTest::addRow("tie 1.875 to even") << quint64{1920} << QStringLiteral("1.88 KB");
    QTest::addRow("one trailing zero dropped") << quint64{1536} << QStringLiteral("1.5 KB");
    // 1075 / 1024 is about 1.0498, which rounds to 1.05; the zero inside the number stays.
    QTest::addRow("inner zero kept") << quint64{1075} << QStringLiteral("1.05 KB");
    QTest::addRow("two decimals") << quint64{1048570} << QStringLiteral("1023.99 KB");
    // 1048571 / 1024 is about 1023.9951 and rounds to 1024.00, but the byte count is still below
    // 1048576, so the unit stays KB.
    QTest::addRow("rounds up to 1024 KB") << quint64{1048571} << QStringLiteral("1024.0 KB");
    QTest::addRow("just below one MB") << quint64{1048575} << QStringLiteral("1024.0 KB");
    QTest::addRow("one MB") << quint64{1048576} << QStringLiteral("1.0 MB");
    QTest::addRow("one GB") << quint64{1073741824} << QStringLiteral("1.0 GB");
    QTest::addRow("5.11 GB") << quint64{5492165909} << QStringLiteral("5.11 GB");
    QTest::addRow("just below one TB") << quint64{1099511627775} << QStringLiteral("1024.0 GB");
    QTest::addRow("one TB") << quint64{1099511627776} << QStringLiteral("1.0 TB");
    QTest::addRow("largest below 1024^5 - 3") << quint64{1125899906842620} << QStringLiteral("1024.0 TB");
    // No unit beyond TB: from here on the number grows instead of the call failing.
    QTest::addRow("1024^5 - 3") << quint64{1125899906842621} << QStringLiteral("1024.0 TB");
    QTest::addRow("2^50") << (quint64{1} << 50) << QStringLiteral("1024.0 TB");
    QTest::addRow("2^50 + 2^40 / 2") << ((quint64{1} << 50) + (quint64{1} << 39))
                                     << QStringLiteral("1024.5 TB");
    // 2^60 / 2^40 = 2^20 = 1048576, all in TB.
    QTest::addRow("2^60") << (quint64{1} << 60) << QStringLiteral("1048576.0 TB");
    QTest::addRow("2^64 - 1") << std::numeric_limits<quint64>::max() << QStringLiteral("16777216.0 TB");
}

void TestFormatSize::format_size() {
    QFETCH(quint64, size_bytes);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(VazereScanner::format_size(size_bytes)), text);
}

QTEST_GUILESS_MAIN(TestFormatSize)
#include "test_format_size.moc"
