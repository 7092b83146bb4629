// The logo: shown at 42 × 42 when "icon_ui.png" is an image of any size, left out silently otherwise.

#include "window_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QtEndian>

using namespace vazere;
using namespace vazere::test;

namespace {

// This is the bitwise CRC-32 that PNG uses for chunk checksums: the register starts at all ones,
// uses the reflected polynomial and is inverted at the end.
std::uint32_t crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // 0u - (crc & 1u) is all ones when the bit shifted out is 1 and zero otherwise, so the
            // polynomial is XORed in only for a 1 bit.
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// A PNG chunk is a big-endian length of the data alone, then the type, the data, and a CRC over
// the type and data but not the length. An empty IEND chunk therefore takes 4 + 4 + 0 + 4 = 12
// bytes.
QByteArray png_chunk(const char* type, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    qToBigEndian(static_cast<quint32>(data.size()), chunk.data());
    const QByteArray body = QByteArray(type) + data;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(body), crc.data());
    return chunk + body + crc;
}

// A well-formed PNG announcing `side` × `side` pixels, whose pixel data is an empty stream.
QByteArray png_claiming(quint32 side) {
    // The 13-byte header holds the width and height as big-endian 32-bit values, then bit depth
    // and colour type. Compression, filter and interlace stay zero. For side 100000 at 4 bytes per
    // pixel, a decoder would need 4 × 10^10 bytes, which is why the "huge" row expects no logo.
    QByteArray header(13, '\0');
    qToBigEndian(side, header.data());
    qToBigEndian(side, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 6; // RGBA
    const QByteArray empty_stream("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", header) + png_chunk("IDAT", empty_stream) +
           png_chunk("IEND", {});
}

// The QFile is closed when it goes out of scope, so the bytes are on disk before the window is
// built.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The image has real pixels, so it decodes at any size. Only its dimensions differ between rows.
void write_image(const QString& path, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(0x1f, 0x53, 0x8d));
    QVERIFY(image.save(path, "PNG"));
}

} // namespace

class TestLogo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void logo_data();
    void logo();
    void assets_of_an_installed_program();
};

// Each kind names one way that logo() prepares assets/icon_ui.png. "shown" says whether the window
// must then display the logo.
void TestLogo::logo_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("shown");

    QTest::addRow("no assets directory") << QStringLiteral("no directory") << false;
    QTest::addRow("no icon_ui.png") << QStringLiteral("missing") << false;
    QTest::addRow("empty file") << QStringLiteral("empty") << false;
    QTest::addRow("not an image") << QStringLiteral("corrupt") << false;
    QTest::addRow("cut-off image") << QStringLiteral("truncated") << false;
    QTest::addRow("a directory of that name") << QStringLiteral("directory") << false;
    QTest::addRow("dimensions too large to decode") << QStringLiteral("huge") << false;
    QTest::addRow("small image") << QStringLiteral("16x16") << true;
    QTest::addRow("large wide image") << QStringLiteral("1600x400") << true;
    QTest::addRow("the program's logo") << QStringLiteral("ours") << true;
}

void TestLogo::logo() {
    QFETCH(QString, kind);
    QFETCH(bool, shown);
    TempDir temp;
    const QString assets = QString::fromStdString(temp.path()) + QStringLiteral("/assets");
    const QString file = assets + QStringLiteral("/icon_ui.png");
    // Every kind except "no directory" creates the assets directory. This way "missing" has the
    // directory but not the file.
    if (kind != QLatin1String("no directory")) {
        QVERIFY(QDir().mkpath(assets));
    }
    if (kind == QLatin1String("empty")) {
        write_file(file, {});
    } else if (kind == QLatin1String("corrupt")) {
        write_file(file, QByteArray("this is not a picture at all\n").repeated(20));
    } else if (kind == QLatin1String("truncated")) {
        // Cutting to 40 bytes keeps the 8-byte signature and the whole 25-byte header chunk, but
        // breaks the chunk that follows it.
        write_image(file, QSize(64, 64));
        QFile cut(file);
        QVERIFY(cut.open(QIODevice::ReadWrite));
        QVERIFY(cut.resize(40));
    } else if (kind == QLatin1String("directory")) {
        // mkpath on the file's own path leaves a directory where the image would be.
        QVERIFY(QDir().mkpath(file));
    } else if (kind == QLatin1String("huge")) {
        write_file(file, png_claiming(100000));
    } else if (kind == QLatin1String("16x16")) {
        write_image(file, QSize(16, 16));
    } else if (kind == QLatin1String("1600x400")) {
        write_image(file, QSize(1600, 400));
    } else if (kind == QLatin1String("ours")) {
        QVERIFY(QFile::copy(QStringLiteral(VAZERE_SOURCE_ASSETS "/icon_ui.png"), file));
    }

    ShownWindow window(assets);
    QVERIFY(window.exposed());
    auto* logo_label = window->findChild<QLabel*>(QStringLiteral("logo_label"));
    QCOMPARE(window->has_logo(), shown);
    QCOMPARE(logo_label != nullptr, shown);
    // Nothing is said about a logo that could not be loaded.
    QCOMPARE(log_textbox(*window)->toPlainText(), QStringLiteral("--- Activity Log ---"));

    // The title's offset inside the sidebar shows whether room was left above it for a logo.
    const int title_y = brand_title(*window)->mapTo(sidebar(*window), QPoint(0, 0)).y();
    if (!shown) {
        QCOMPARE(title_y, 15); // the branding block begins with the title
        return;
    }
    // The size is checked in device-independent pixels and on the label itself, so even the 1600 ×
    // 400 image must end up as a 42 × 42 square.
    QCOMPARE(logo_label->pixmap().deviceIndependentSize(), QSizeF(42, 42));
    QCOMPARE(logo_label->size(), QSize(42, 42));
    const QPoint logo_at = logo_label->mapTo(sidebar(*window), QPoint(0, 0));
    // A 210-pixel sidebar puts the logo at x = (210 − 42) / 2 = 84.
    QCOMPARE(logo_at, QPoint((210 - 42) / 2, 15)); // centred, at the top of the branding block
    // The title sits 8 pixels below the logo: 15 + 42 + 8 = 65.
    QCOMPARE(title_y, 15 + 42 + 8);
}

void TestLogo::assets_of_an_installed_program() {
    // No "assets" beside this test program, so the installed data directory's is used.
    QVERIFY(!QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/assets")).exists());
    QVERIFY(find_assets_dir().endsWith(QStringLiteral("/share/vazere-cleaner/assets")));
    QVERIFY(QDir::isAbsolutePath(find_assets_dir()));
}

QTEST_MAIN(TestLogo)
#include "test_logo.moc"
