// `cpack -G DEB` on this build tree: the package's control fields, its declared dependencies (those
// dpkg-shlibdeps finds and those loaded at run time), exactly the files of an install below /usr, its
// licence and changelog, and Debian's own checker.

#include "fixture_tree.h"
#include "installed_files.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <memory>

using namespace vazere::test;

// A Qt Test class. initTestCase builds one package into a temporary directory, and every later
// slot reads that same file through package_, so each slot relies on initTestCase having passed.
class TestDebianPackage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void control_fields_data();
    void control_fields();
    void dependencies();
    void contents();
    void licence_and_changelog();
    void lintian_clean();

    void maintainer_forms_data();
    void maintainer_forms();

private:
    // Reads one control field through dpkg-deb. If dpkg-deb fails, it returns a marker text that
    // holds the tool's output, so a comparison fails and shows why instead of matching an empty
    // value.
    QString field(const QString& name) const;

    // Owns the directory that holds the package for the whole run. It is held by pointer so that
    // initTestCase creates it, and it is removed when the test object dies.
    std::unique_ptr<TempDir> temp_;
    // Absolute path of the single .deb that cpack wrote. It stays empty until initTestCase finds
    // the file.
    QString package_;
};

void TestDebianPackage::initTestCase() {
    temp_ = std::make_unique<TempDir>();
    const QString out = QString::fromStdString(temp_->path());
    // cpack reads the build tree's CPack configuration and writes, through -B, into the fresh
    // temporary directory, so no package left from an earlier run can be picked up.
    const Outcome made =
        run_tool(QStringLiteral(VAZERE_CPACK_COMMAND),
                 {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                  QStringLiteral(VAZERE_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out});
    // run_tool leaves code at -1 when cpack never started, crashed or ran past its timeout, so
    // those cases fail here too, with the merged output as the message.
    QVERIFY2(made.code == 0, qPrintable(made.output));
    const QStringList packages = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // Exactly one .deb must appear, or the file chosen for package_ would be ambiguous.
    QCOMPARE(packages.size(), 1);
    package_ = out + QLatin1Char('/') + packages.front();
}

QString TestDebianPackage::field(const QString& name) const {
    const Outcome outcome = run_tool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), package_, name});
    // trimmed drops the newline that dpkg-deb ends the value with: "-f pkg Section" prints
    // "utils\n" and gives "utils".
    return outcome.code == 0 ? outcome.output.trimmed()
                             : QStringLiteral("<dpkg-deb failed: %1>").arg(outcome.output);
}

void TestDebianPackage::control_fields_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    // The expected architecture is the host's, as dpkg reports it, so this row holds on whatever
    // machine builds the package. If dpkg cannot run, the output is empty and the Architecture row
    // fails.
    const Outcome architecture = run_tool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QTest::addRow("Package") << QStringLiteral("Package") << QStringLiteral("vazere-cleaner");
    QTest::addRow("Version") << QStringLiteral("Version") << QStringLiteral(VAZERE_VERSION);
    QTest::addRow("Maintainer") << QStringLiteral("Maintainer") << QStringLiteral(VAZERE_PACKAGE_MAINTAINER);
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
    // Depends is comma-separated, for example "libc6 (>= 2.34), qt6-wayland". Each item is trimmed
    // and cut at its first space, which keeps only the names "libc6" and "qt6-wayland".
    for (const QString& item : field(QStringLiteral("Depends")).split(QLatin1Char(','))) {
        depended_on.append(item.trimmed().section(QLatin1Char(' '), 0, 0));
    }
    // The C library and the C++ runtime show that dpkg-shlibdeps ran; the plugins and fonts are loaded
    // at run time, so only the package's own list can name them.
    for (const char* package :
         {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6dbus6",
          "qt6-qpa-plugins", "qt6-wayland", "fonts-dejavu-core", "fonts-noto-color-emoji"}) {
        QVERIFY2(
            depended_on.contains(QLatin1String(package)),
            qPrintable(QLatin1String(package) + QStringLiteral(" missing from: ") + depended_on.join(u' ')));
    }
    // removeDuplicates returns how many entries it dropped. Zero means no package is named twice,
    // for example once by dpkg-shlibdeps and again by the package's own list.
    QCOMPARE(depended_on.removeDuplicates(), 0);

    const QString description = field(QStringLiteral("Description"));
    // dpkg-deb prints the synopsis as the first line of the Description. The trailing newline
    // makes sure the synopsis is exactly this text, with nothing more on that line.
    QVERIFY2(description.startsWith(QLatin1String("Find and remove folders left by AI coding assistants\n")),
             qPrintable(description));
}

void TestDebianPackage::contents() {
    const Outcome listing = run_tool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), package_});
    QVERIFY2(listing.code == 0, qPrintable(listing.output));

    // "-rwxr-xr-x root/root 12345 2024-01-01 00:00 ./usr/bin/vazere"
    const QRegularExpression line_form(QStringLiteral(R"(^(\S+) (\S+) +\d+ \S+ \S+ \./(.*)$)"));
    // Both lists hold paths as the listing shows them after "./", such as "usr/bin/vazere", so
    // they can be compared with installed_files() paths prefixed by "usr/".
    QStringList files;
    QStringList programs;
    for (const QString& line : listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line_form.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        // Every entry, directories included, must belong to root/root.
        QCOMPARE(match.captured(2), QStringLiteral("root/root"));
        // Directories are checked for owner only, because the expected list names files alone.
        if (match.captured(1).startsWith(QLatin1Char('d'))) {
            continue;
        }
        QVERIFY2(match.captured(1).startsWith(QLatin1Char('-')), qPrintable(line)); // no links or devices
        files.append(match.captured(3));
        // The mode decides what counts as a program. Exactly rwxr-xr-x goes to programs, and
        // anything else must be exactly rw-r--r--, so group-writable or other unusual modes fail.
        if (match.captured(1) == QLatin1String("-rwxr-xr-x")) {
            programs.append(match.captured(3));
        } else {
            QCOMPARE(match.captured(1), QStringLiteral("-rw-r--r--"));
        }
    }

    QStringList expected_files;
    QStringList expected_programs;
    for (const InstalledFile& file : installed_files()) {
        // installed_files() paths are relative to the prefix. The package installs under /usr, so
        // "usr/" is put in front to match the listing.
        expected_files.append(QStringLiteral("usr/") + file.path);
        if (file.program) {
            expected_programs.append(QStringLiteral("usr/") + file.path);
        }
    }
    // Both sides are sorted because dpkg-deb's order need not follow the table's. The comparisons
    // then fail on a missing file and on an extra file alike.
    for (QStringList* list : {&files, &programs, &expected_files, &expected_programs}) {
        list->sort();
    }
    QCOMPARE(files, expected_files);
    QCOMPARE(programs, expected_programs);
}

void TestDebianPackage::licence_and_changelog() {
    // A separate temporary tree, removed when this slot returns, so unpacking never touches the
    // package's own directory.
    TempDir unpacked;
    const QString root = QString::fromStdString(unpacked.path());
    const Outcome extracted = run_tool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), package_, root});
    QVERIFY2(extracted.code == 0, qPrintable(extracted.output));
    // The data directory is relative, so it is joined below root/usr, as in the package listing.
    const QString doc = root + QStringLiteral("/usr/" VAZERE_INSTALL_DATADIR "/doc/vazere-cleaner/");

    // The copyright file's licence paragraph is LICENSE's permission text, indented one space, with
    // " ." for each empty line.
    QFile licence(QStringLiteral(VAZERE_SOURCE_DIR "/LICENSE"));
    QVERIFY(licence.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString licence_text = QString::fromUtf8(licence.readAll());
    const QRegularExpressionMatch holder =
        QRegularExpression(QStringLiteral(R"(^MIT License\n\nCopyright \(c\) ([^\n]+)\n)"))
            .match(licence_text);
    QVERIFY2(holder.hasMatch(), qPrintable(licence_text));

    QFile copyright(doc + QStringLiteral("copyright"));
    QVERIFY(copyright.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString dep5 = QString::fromUtf8(copyright.readAll());
    QVERIFY2(dep5.startsWith(QLatin1String(
                 "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")),
             qPrintable(dep5));
    QVERIFY2(
        dep5.contains(QStringLiteral("\nFiles: *\nCopyright: %1\nLicense: Expat\n").arg(holder.captured(1))),
        qPrintable(dep5));
    // indexOf finds the first blank line followed by this header. The check paragraph > 0 rejects
    // a missing paragraph, which gives -1.
    const QLatin1String licence_paragraph("\n\nLicense: Expat\n");
    const qsizetype paragraph = dep5.indexOf(licence_paragraph);
    QVERIFY(paragraph > 0);
    QStringList text;
    // Everything after the header is taken, so the licence paragraph must end the file. Each line
    // must start with one space: " ." becomes an empty line, and " Permission is…" becomes
    // "Permission is…".
    for (const QString& line :
         dep5.mid(paragraph + licence_paragraph.size()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QVERIFY2(line.startsWith(QLatin1Char(' ')), qPrintable(line));
        text.append(line == QLatin1String(" .") ? QString() : line.mid(1));
    }
    // LICENSE is compared from "Permission is hereby granted" to its end, trimmed, so its title
    // and holder line are left out and trailing newlines don't matter.
    QCOMPARE(text.join(QLatin1Char('\n')),
             licence_text.mid(licence_text.indexOf(QLatin1String("Permission is hereby granted"))).trimmed());

    // The changelog, compressed without a name or time stamp in the header.
    const QString changelog = doc + QStringLiteral("changelog.gz");
    // -b makes file print the type without the file's name in front.
    const Outcome type = run_tool(QStringLiteral("file"), {QStringLiteral("-b"), changelog});
    QVERIFY2(type.output.startsWith(QLatin1String("gzip compressed data, max compression, from Unix")),
             qPrintable(type.output));
    // The absence of a "was" clause and of "last modified" means the gzip header stores neither an
    // original name nor a time, so the compressed bytes don't depend on either.
    QVERIFY2(!type.output.contains(QLatin1String("was \"")) &&
                 !type.output.contains(QLatin1String("last modified")),
             qPrintable(type.output));
    const Outcome unpacked_changelog = run_tool(QStringLiteral("gzip"), {QStringLiteral("-dc"), changelog});
    QFile source(QStringLiteral(VAZERE_SOURCE_DIR "/packaging/changelog"));
    QVERIFY(source.open(QIODevice::ReadOnly | QIODevice::Text));
    // The decompressed changelog must equal the source changelog exactly.
    QCOMPARE(unpacked_changelog.output, QString::fromUtf8(source.readAll()));
}

void TestDebianPackage::lintian_clean() {
    // Debian 12's checker with its default profile; the informational tags (hardening of a debug
    // build) are not shown and do not count.
    const Outcome lintian = run_tool(
        QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), package_});
    // Only a lintian that could not start is skipped. One that started and complained still fails
    // below.
    if (!lintian.started) {
        QSKIP("lintian is missing; scripts/install-deps installs it");
    }
    QStringList tags;
    for (const QString& line : lintian.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Tag lines start with a one-letter severity and ": ", such as "E: " or "W: ". Any such
        // line fails the test, including kinds that --fail-on alone would let pass.
        if (QRegularExpression(QStringLiteral("^[A-Z]: ")).match(line).hasMatch()) {
            tags.append(line);
        }
    }
    QVERIFY2(tags.isEmpty(), qPrintable(tags.join(QLatin1Char('\n'))));
    // The exit code is checked on its own, so a non-zero exit with no tag line, such as an error
    // inside lintian, still fails.
    QVERIFY2(lintian.code == 0, qPrintable(lintian.output));
}

void TestDebianPackage::maintainer_forms_data() {
    QTest::addColumn<QString>("maintainer");
    QTest::addColumn<bool>("accepted");
    // The configured maintainer itself must pass the same check as the hand-written forms.
    QTest::addRow("default") << QStringLiteral(VAZERE_PACKAGE_MAINTAINER) << true;
    QTest::addRow("name and address") << QStringLiteral("Jane Doe <jane@example.org>") << true;
    QTest::addRow("name only") << QStringLiteral("VO Rededad Edavuro") << false;
    QTest::addRow("address only") << QStringLiteral("<jane@example.org>") << false;
    QTest::addRow("address without brackets") << QStringLiteral("Jane Doe jane@example.org") << false;
    QTest::addRow("no @ in the address") << QStringLiteral("Jane Doe <jane at example.org>") << false;
    QTest::addRow("comma in the name") << QStringLiteral("Doe, Jane <jane@example.org>") << false;
    QTest::addRow("two people") << QStringLiteral("Jane <jane@example.org>, Joe <joe@example.org>") << false;
    QTest::addRow("text after the address") << QStringLiteral("Jane <jane@example.org> (team)") << false;
    // An empty QString yields "-DMAINTAINER=" with nothing after the equals sign.
    QTest::addRow("empty") << QString() << false;
}

void TestDebianPackage::maintainer_forms() {
    QFETCH(QString, maintainer);
    QFETCH(bool, accepted);
    // The same check that configuring runs on VAZERE_PACKAGE_MAINTAINER.
    const Outcome check = run_tool(QStringLiteral(VAZERE_CMAKE_COMMAND),
                                   {QStringLiteral("-DMAINTAINER=") + maintainer, QStringLiteral("-P"),
                                    QStringLiteral(VAZERE_CHECK_MAINTAINER)});
    // A cmake that cannot start fails here rather than skipping, unlike lintian above.
    QVERIFY(check.started);
    // Acceptance must match the exit code both ways: a bad form that passes fails, and so does a
    // good form that is refused.
    QVERIFY2((check.code == 0) == accepted, qPrintable(check.output));
    if (!accepted) {
        // A refusal must name the cache variable, so the message tells the user which setting to
        // change.
        QVERIFY2(check.output.contains(QLatin1String("VAZERE_PACKAGE_MAINTAINER")), qPrintable(check.output));
    }
}

QTEST_GUILESS_MAIN(TestDebianPackage)
#include "test_debian_package.moc"
