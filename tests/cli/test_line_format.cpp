#include "line_format.h"

#include <QtTest>
#include <string>

using vazere::ResidueItem;
using vazere::cli::hit_line;

class TestLineFormat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hit_line_escapes_only_the_path();
};

void TestLineFormat::hit_line_escapes_only_the_path() {
    const ResidueItem item{"/p/a\tb/node_modules", "2.0 KB", 2048};
    QCOMPARE(QByteArray::fromStdString(hit_line("Node Modules", item)),
             QByteArray("Node Modules\t2048\t2.0 KB\t/p/a\\tb/node_modules\n"));

    const ResidueItem huge{"/big/.claude", "16777216.0 TB", UINT64_MAX};
    QCOMPARE(QByteArray::fromStdString(hit_line("Claude", huge)),
             QByteArray("Claude\t18446744073709551615\t16777216.0 TB\t/big/.claude\n"));
}

QTEST_GUILESS_MAIN(TestLineFormat)
#include "test_line_format.moc"
