// `cpack -G DEB` on this build tree: the package's control fields, its declared dependencies (those
// dpkg-shlibdeps finds and those loaded at run time) and exactly the files of an install below /usr.

#include "fixture_tree.h"
#include "installed_files.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <memory>

using namespace vazere::test;

class TestDebianPackage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void control_fields_data();
    void control_fields();
    void dependencies();
    void contents();

private:
    QString field(const QString& name) const;

    std::unique_ptr<TempDir> temp_;
    QString package_;
};

void TestDebianPackage::initTestCase() {
    temp_ = std::make_unique<TempDir>();
    const QString out = QString::fromStdString(temp_->path());
    const Outcome made =
        run_tool(QStringLiteral(VAZERE_CPACK_COMMAND),
                 {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                  QStringLiteral(VAZERE_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out});
    QVERIFY2(made.code == 0, qPrintable(made.output));
    const QStringList packages = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
    QCOMPARE(packages.size(), 1);
    package_ = out + QLatin1Char('/') + packages.front();
}

QString TestDebianPackage::field(const QString& name) const {
    const Outcome outcome = run_tool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), package_, name});
    return outcome.code == 0 ? outcome.output.trimmed()
                             : QStringLiteral("<dpkg-deb failed: %1>").arg(outcome.output);
}

void TestDebianPackage::control_fields_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    const Outcome architecture = run_tool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QTest::addRow("Package") << QStringLiteral("Package") << QStringLiteral("vazere-cleaner");
    QTest::addRow("Version") << QStringLiteral("Version") << QStringLiteral(VAZERE_VERSION);
    QTest::addRow("Maintainer") << QStringLiteral("Maintainer") << QStringLiteral("VO Rededad Edavuro");
    QTest::addRow("Section") << QStringLiteral("Section") << QStringLiteral("utils");
    QTest::addRow("Architecture") << QStringLiteral("Architecture") << architecture.output.trimmed();
}

void TestDebianPackage::control_fields() {
    QFETCH(QString, name);
    QFETCH(QString, value);
    QCOMPARE(field(name), value);
}

void TestDebianPackage::dependencies() {
    QStringList depended_on;
    for (const QString& item : field(QStringLiteral("Depends")).split(QLatin1Char(','))) {
        depended_on.append(item.trimmed().section(QLatin1Char(' '), 0, 0));
    }
    // The C library and the C++ runtime show that dpkg-shlibdeps ran; the plugins and fonts are loaded
    // at run time, so only the package's own list can name them.
    for (const char* package :
         {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6dbus6",
          "qt6-qpa-plugins", "fonts-dejavu-core", "fonts-noto-color-emoji"}) {
        QVERIFY2(
            depended_on.contains(QLatin1String(package)),
            qPrintable(QLatin1String(package) + QStringLiteral(" missing from: ") + depended_on.join(u' ')));
    }
    QCOMPARE(depended_on.removeDuplicates(), 0);

    const QString description = field(QStringLiteral("Description"));
    QVERIFY2(description.startsWith(QLatin1String("Find and remove folders left by AI coding assistants\n")),
             qPrintable(description));
}

void TestDebianPackage::contents() {
    const Outcome listing = run_tool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), package_});
    QVERIFY2(listing.code == 0, qPrintable(listing.output));

    // "-rwxr-xr-x root/root 12345 2024-01-01 00:00 ./usr/bin/vazere"
    const QRegularExpression line_form(QStringLiteral(R"(^(\S+) (\S+) +\d+ \S+ \S+ \./(.*)$)"));
    QStringList files;
    QStringList programs;
    for (const QString& line : listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line_form.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        QCOMPARE(match.captured(2), QStringLiteral("root/root"));
        if (match.captured(1).startsWith(QLatin1Char('d'))) {
            continue;
        }
        QVERIFY2(match.captured(1).startsWith(QLatin1Char('-')), qPrintable(line)); // no links or devices
        files.append(match.captured(3));
        if (match.captured(1) == QLatin1String("-rwxr-xr-x")) {
            programs.append(match.captured(3));
        } else {
            QCOMPARE(match.captured(1), QStringLiteral("-rw-r--r--"));
        }
    }

    QStringList expected_files;
    QStringList expected_programs;
    for (const InstalledFile& file : installed_files()) {
        expected_files.append(QStringLiteral("usr/") + file.path);
        if (file.program) {
            expected_programs.append(QStringLiteral("usr/") + file.path);
        }
    }
    for (QStringList* list : {&files, &programs, &expected_files, &expected_programs}) {
        list->sort();
    }
    QCOMPARE(files, expected_files);
    QCOMPARE(programs, expected_programs);
}

QTEST_GUILESS_MAIN(TestDebianPackage)
#include "test_debian_package.moc"
