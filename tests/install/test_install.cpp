// `cmake --install` into a fresh prefix: exactly the expected files, a desktop entry and metainfo that
// the freedesktop tools accept and that name what was installed, and an installed program that finds
// its logo wherever its tree lies.

#include "fixture_tree.h"
#include "installed_files.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>
#include <memory>

using namespace vazere::test;

namespace {

// Paths relative to an install prefix, joined to prefix_ by path(). names_agree also uses
// DESKTOP_ENTRY unjoined, to read only its file name.
const QString DESKTOP_ENTRY =
    QStringLiteral(VAZERE_INSTALL_DATADIR "/applications/org.vazere.VazereCleaner.desktop");
const QString METAINFO =
    QStringLiteral(VAZERE_INSTALL_DATADIR "/metainfo/org.vazere.VazereCleaner.metainfo.xml");
// The program's data directory within a prefix. The logo test expects the program to report this
// directory's assets subdirectory.
const QString DATA_DIR = QStringLiteral(VAZERE_INSTALL_DATADIR "/vazere-cleaner");

// Installs this build tree below `prefix`; the tool's output when it fails, else an empty text.
QString install_into(const QString& prefix) {
    // run_tool leaves code at -1 when cmake did not start, crashed or timed out, so those cases
    // also return failure text.
    const Outcome outcome = run_tool(
        QStringLiteral(VAZERE_CMAKE_COMMAND),
        {QStringLiteral("--install"), QStringLiteral(VAZERE_BUILD_DIR), QStringLiteral("--prefix"), prefix});
    // Success is the empty text, which is why callers check isEmpty.
    if (outcome.code == 0) {
        return {};
    }
    return QStringLiteral("cmake --install failed:\n") + outcome.output;
}

// The keys of the group "[Desktop Entry]" of a desktop file.
QHash<QString, QString> desktop_entry_keys(const QString& path) {
    QFile file(path);
    QHash<QString, QString> keys;
    // An unreadable file gives an empty hash, so later value() lookups return empty strings and
    // the comparisons fail instead of crashing.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return keys;
    }
    bool in_group = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Each header line switches the group, so keys under a later group such as "[Desktop
            // Action …]" are ignored even when their names repeat those of the main group.
            in_group = line == QLatin1String("[Desktop Entry]");
        } else if (in_group && line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('#'))) {
            // Only the first '=' splits the line, so "Exec=a=b" gives key "Exec" and value "a=b".
            // A key that is repeated keeps its last value, since insert replaces.
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
        }
    }
    return keys;
}

// The texts of the elements named `name` in an XML file, with the value of `attribute` of each
// (empty when it has none) before a tab.
QStringList xml_elements(const QString& path, const QString& name, const QString& attribute = {}) {
    QFile file(path);
    QStringList found;
    if (!file.open(QIODevice::ReadOnly)) {
        return found;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        // Elements are matched by local name at any depth, not only as children of the root.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == name) {
            // With no attribute requested the value is empty, so each item starts with the tab, as
            // in "\tkeyboard".
            const QString value =
                attribute.isEmpty() ? QString() : xml.attributes().value(attribute).toString();
            // IncludeChildElements joins the text of nested elements into one string.
            // readElementText also leaves the reader on the element's end tag, so the loop goes on
            // after it.
            found.append(value + QLatin1Char('\t') +
                         xml.readElementText(QXmlStreamReader::IncludeChildElements));
        }
    }
    return found;
}

} // namespace

// initTestCase installs once into prefix_, and most slots read that one install. The logo test
// makes its own installs so it can move or delete parts of them.
class TestInstall : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void installed_files_data();
    void installed_files();
    void nothing_else_installed();
    void scalable_icon();

    void desktop_entry_valid();
    void metainfo_valid();
    void metainfo_conventions_data();
    void metainfo_conventions();
    void releases_follow_changelog();
    void names_agree();

    void installed_program_finds_its_logo_data();
    void installed_program_finds_its_logo();

private:
    QString path(const QString& relative) const { return prefix_ + QLatin1Char('/') + relative; }

    // Owns the temporary directory for the whole run; prefix_ lies inside it.
    std::unique_ptr<TempDir> temp_;
    QString prefix_;
};

void TestInstall::initTestCase() {
    temp_ = std::make_unique<TempDir>();
    // The prefix does not exist yet, so cmake creates it and everything found below it came from
    // this install.
    prefix_ = QString::fromStdString(temp_->path()) + QStringLiteral("/prefix");
    const QString failure = install_into(prefix_);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestInstall::installed_files_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("image_side");
    QTest::addColumn<bool>("program");
    // One data row per file, named by its path, so a failure reports which file broke.
    for (const InstalledFile& file : vazere::test::installed_files()) {
        QTest::addRow("%s", qPrintable(file.path)) << file.path << file.image_side << file.program;
    }
}

void TestInstall::installed_files() {
    QFETCH(QString, file);
    QFETCH(int, image_side);
    QFETCH(bool, program);

    const QFileInfo info(path(file));
    QVERIFY2(info.isFile(), qPrintable(file + QStringLiteral(" is not installed")));
    // A file that exists but is empty still fails.
    QVERIFY(info.size() > 0);
    // Both directions count: each program must be executable, and no other file may be.
    QCOMPARE(info.isExecutable(), program);
    if (image_side > 0) {
        const QImage image(info.filePath());
        QVERIFY2(!image.isNull(), "not a readable image");
        QCOMPARE(image.size(), QSize(image_side, image_side));
        // A rounded tile: the corners show the panel or dock behind the icon.
        QVERIFY(image.hasAlphaChannel());
        // A transparent top-left corner and an opaque centre. For side 16 the centre pixel is (8,
        // 8).
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(image_side / 2, image_side / 2)), 255);
    }
}

void TestInstall::nothing_else_installed() {
    QStringList expected;
    for (const InstalledFile& file : vazere::test::installed_files()) {
        expected.append(file.path);
    }
    QStringList found;
    // Hidden and System include dot-files and special files, so none can slip past the comparison.
    // Directories are not listed, so an empty directory goes unnoticed.
    QDirIterator walk(prefix_, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        // relativeFilePath turns each absolute path into the prefix-relative form that
        // installed_files() uses.
        found.append(QDir(prefix_).relativeFilePath(walk.next()));
    }
    expected.sort();
    found.sort();
    QCOMPARE(found, expected);
}

void TestInstall::scalable_icon() {
    QFile file(path(
        QStringLiteral(VAZERE_INSTALL_DATADIR "/icons/hicolor/scalable/apps/org.vazere.VazereCleaner.svg")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&file);
    // The first start element must be the svg root in the SVG namespace.
    QVERIFY(svg.readNextStartElement());
    QCOMPARE(svg.name(), QLatin1String("svg"));
    QCOMPARE(svg.namespaceUri(), QLatin1String("http://www.w3.org/2000/svg"));
    // Square, so that it fills an icon's square cell without distortion.
    const QStringList view_box =
        svg.attributes().value(QLatin1String("viewBox")).toString().split(QLatin1Char(' '));
    // A viewBox such as "0 0 128 128" splits on single spaces into four parts, so extra spaces
    // change the count. Width and height are compared as text, so "128" and "128.0" would differ.
    QCOMPARE(view_box.size(), 4);
    QCOMPARE(view_box[2], view_box[3]);
    int shapes = 0;
    while (!svg.atEnd()) {
        // rect and path elements are counted at any depth, groups included.
        if (svg.readNext() == QXmlStreamReader::StartElement &&
            (svg.name() == QLatin1String("rect") || svg.name() == QLatin1String("path"))) {
            ++shapes;
        }
    }
    // A parse error also ends the loop, with atEnd true, so an error has to be checked here before
    // the count can be trusted.
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
    QCOMPARE(shapes, 6); // tile, folder tab, body and band, two stars
}

void TestInstall::desktop_entry_valid() {
    const Outcome outcome = run_tool(QStringLiteral("desktop-file-validate"), {path(DESKTOP_ENTRY)});
    // A missing validator fails the test instead of skipping it.
    QVERIFY2(outcome.started, "desktop-file-validate is missing; scripts/install-deps installs it");
    // Hints and warnings count too: the entry must pass without remarks.
    QVERIFY2(outcome.code == 0 && outcome.output.trimmed().isEmpty(), qPrintable(outcome.output));
}

void TestInstall::metainfo_valid() {
    const Outcome outcome =
        run_tool(QStringLiteral("appstreamcli"),
                 {QStringLiteral("validate"), QStringLiteral("--pedantic"), QStringLiteral("--no-net"),
                  QStringLiteral("--explain"), path(METAINFO)});
    QVERIFY2(outcome.started, "appstreamcli is missing; scripts/install-deps installs it");
    QVERIFY2(outcome.code == 0, qPrintable(outcome.output));
    // Every remark counts, the pedantic ones too, but for two the file cannot help: the id keeps the
    // capitals the desktop entry and the window already carry, and a validator older than AppStream 1.0
    // (Debian 12 has 0.16) does not know the <developer> element yet.
    // "P: org.vazere.VazereCleaner:3: cid-contains-uppercase-letter org.vazere.VazereCleaner"
    const QRegularExpression remark(QStringLiteral(R"(^([EWIP]): [^ ]+ ([a-z-]+)(?: (.*))?$)"));
    const QStringList ACCEPTED = {QStringLiteral("P cid-contains-uppercase-letter ") + APP_ID,
                                  QStringLiteral("I unknown-tag developer")};
    for (const QString& line : outcome.output.split(QLatin1Char('\n'))) {
        // Only lines starting with a severity are remarks, so other output lines, such as the
        // --explain text, are skipped.
        if (QRegularExpression(QStringLiteral("^[EWIP]: ")).match(line).hasMatch()) {
            const QRegularExpressionMatch match = remark.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            const QString kind = match.captured(1) + QLatin1Char(' ') + match.captured(2) + QLatin1Char(' ') +
                                 match.captured(3);
            // Any remark outside the two accepted ones fails, informational ones included.
            QVERIFY2(ACCEPTED.contains(kind.trimmed()), qPrintable(outcome.output));
        }
    }
}

void TestInstall::metainfo_conventions_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QStringList>("expected");

    // Each as "attribute value<TAB>text", in the file's order.
    QTest::addRow("developer, with an id") << QStringLiteral("developer") << QStringLiteral("id")
                                           << QStringList{QStringLiteral("org.vazere\tVO Rededad Edavuro")};
    // An empty expected list means the element must not appear at all.
    QTest::addRow("no developer_name") << QStringLiteral("developer_name") << QString() << QStringList{};
    QTest::addRow("web addresses") << QStringLiteral("url") << QStringLiteral("type")
                                   << QStringList{
                                          QStringLiteral("homepage\thttps://vazere.org/"),
                                          QStringLiteral("bugtracker\thttps://vazere.org/cleaner/issues/")};
    QTest::addRow("controls") << QStringLiteral("control") << QString()
                              << QStringList{QStringLiteral("\tkeyboard"), QStringLiteral("\tpointing")};
    // The rating element is expected with a type attribute and no text, hence the empty text after
    // the tab.
    QTest::addRow("content rating") << QStringLiteral("content_rating") << QStringLiteral("type")
                                    << QStringList{QStringLiteral("oars-1.1\t")};
}

void TestInstall::metainfo_conventions() {
    QFETCH(QString, element);
    QFETCH(QString, attribute);
    QFETCH(QStringList, expected);
    QStringList found = xml_elements(path(METAINFO), element, attribute);
    for (QString& item : found) {
        const qsizetype tab = item.indexOf(QLatin1Char('\t'));
        item = item.left(tab + 1) + item.mid(tab + 1).simplified();
    }
    QCOMPARE(found, expected);
}

void TestInstall::releases_follow_changelog() {
    // The installed changelog, newest entry first: "vazere-cleaner (1.2.2) ..." up to its trailer line.
    const Outcome changelog =
        run_tool(QStringLiteral("gzip"),
                 {QStringLiteral("-dc"),
                  path(QStringLiteral(VAZERE_INSTALL_DATADIR "/doc/vazere-cleaner/changelog.gz"))});
    QVERIFY2(changelog.code == 0, qPrintable(changelog.output));
    QStringList entries;
    // Multiline lets ^ match at each line start. The first group takes the version in parentheses.
    // The lines up to the first "\n -- " keep each match inside one entry. The second group takes
    // the date that follows the two spaces after the trailer's closing '>'.
    const QRegularExpression entry(
        QStringLiteral(
            R"(^vazere-cleaner \(([^)]+)\) [^\n]*\n(?:(?!\n -- )[\s\S])*\n -- [^\n]+>  (\w{3}, \d{1,2} \w{3} \d{4}) )"),
        QRegularExpression::MultilineOption);
    for (QRegularExpressionMatchIterator it = entry.globalMatch(changelog.output); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The day, month and year are rewritten as ISO yyyy-MM-dd, the form of the metainfo's date
        // attribute. An unparsable date fails.
        const QDate date = QDate::fromString(match.captured(2), QStringLiteral("ddd, d MMM yyyy"));
        QVERIFY2(date.isValid(), qPrintable(match.captured(2)));
        entries.append(match.captured(1) + QLatin1Char(' ') + date.toString(Qt::ISODate));
    }
    QVERIFY2(!entries.isEmpty(), qPrintable(changelog.output));

    QFile file(path(METAINFO));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList releases;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("release")) {
            continue;
        }
        // Uses the same "version date" form as the changelog entries, so one list comparison
        // checks versions, dates and order together.
        const QString release = xml.attributes().value(QLatin1String("version")).toString() +
                                QLatin1Char(' ') + xml.attributes().value(QLatin1String("date")).toString();
        releases.append(release);
        // Software centres show a release's description as its notes: each has one, not empty.
        QString notes;
        // Walks the release's direct children until its end tag. Any child that is not a
        // description is skipped whole, so elements nested inside it cannot end the loop early.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("description")) {
                notes = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
            } else {
                xml.skipCurrentElement();
            }
        }
        QVERIFY2(!notes.isEmpty(), qPrintable(release + QStringLiteral(" has no description")));
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Order counts: both lists must run newest first with the same entries.
    QCOMPARE(releases, entries);
}

void TestInstall::names_agree() {
    // The window sets its desktop file name to the id, so docks match the window to this entry.
    QCOMPARE(QFileInfo(DESKTOP_ENTRY).fileName(), APP_ID + QStringLiteral(".desktop"));
    // id has no attribute, so the expectation is a tab followed by the id, and exactly one id
    // element.
    QCOMPARE(xml_elements(path(METAINFO), QStringLiteral("id")), QStringList{QLatin1Char('\t') + APP_ID});
    QCOMPARE(xml_elements(path(METAINFO), QStringLiteral("launchable"), QStringLiteral("type")),
             QStringList{QStringLiteral("desktop-id\t") + APP_ID + QStringLiteral(".desktop")});

    const QHash<QString, QString> entry = desktop_entry_keys(path(DESKTOP_ENTRY));
    QCOMPARE(entry.value(QStringLiteral("Icon")), APP_ID);
    const QString exec = entry.value(QStringLiteral("Exec"));
    // Exec must be the bare program name, with no path or field codes, and that name must be an
    // executable in this install's bin directory.
    QCOMPARE(exec, QStringLiteral("vazere-cleaner"));
    QVERIFY(QFileInfo(path(QStringLiteral(VAZERE_INSTALL_BINDIR "/") + exec)).isExecutable());

    // Every program the metainfo says the package provides is installed.
    const QStringList binaries = xml_elements(path(METAINFO), QStringLiteral("binary"));
    QCOMPARE(binaries.size(), 2);
    for (const QString& binary : binaries) {
        // Items have no attribute, so mid(1) drops the leading tab to leave the program name.
        QVERIFY2(QFileInfo(path(QStringLiteral(VAZERE_INSTALL_BINDIR "/") + binary.mid(1))).isExecutable(),
                 qPrintable(binary));
    }
}

void TestInstall::installed_program_finds_its_logo_data() {
    QTest::addColumn<QString>("layout");
    QTest::addRow("installed tree") << QStringLiteral("installed");
    QTest::addRow("tree moved after installing") << QStringLiteral("moved");
    QTest::addRow("data directory left out") << QStringLiteral("no data");
}

void TestInstall::installed_program_finds_its_logo() {
    QFETCH(QString, layout);

    // A separate directory for each row, so moving or deleting parts never touches prefix_.
    TempDir temp;
    // Resolved, as the program sees its own directory.
    const QString base = QFileInfo(QString::fromStdString(temp.path())).canonicalFilePath();
    QString prefix = base + QStringLiteral("/installed");
    const QString failure = install_into(prefix);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QString expected_dir = prefix + QLatin1Char('/') + DATA_DIR + QStringLiteral("/assets");
    if (layout == QLatin1String("moved")) {
        const QString moved = base + QStringLiteral("/elsewhere/moved");
        QVERIFY(QDir().mkpath(base + QStringLiteral("/elsewhere")));
        // Moves the whole prefix, so the program must find its assets relative to where it now
        // lies, not where it was installed.
        QVERIFY(QDir().rename(prefix, moved));
        prefix = moved;
        expected_dir = prefix + QLatin1Char('/') + DATA_DIR + QStringLiteral("/assets");
    } else if (layout == QLatin1String("no data")) {
        QVERIFY(QDir(prefix + QLatin1Char('/') + DATA_DIR).removeRecursively());
        // The last resort: the data directory of the prefix the program was built for.
        expected_dir = QStringLiteral(VAZERE_BUILT_FOR_DATA_DIR "/assets");
    }
    // Only the last resort may lack the logo (unless a real install is there).
    const bool logo_expected = QFileInfo(expected_dir + QStringLiteral("/icon_ui.png")).isFile();
    // Every layout except "no data" must have its logo in place, or the install itself is broken.
    QVERIFY(logo_expected || layout == QLatin1String("no data"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without a display and with the offscreen platform, the program builds its window without any
    // display server. QT_MESSAGE_PATTERN is removed so log lines keep their default form.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_MESSAGE_PATTERN"}) {
        environment.remove(QLatin1String(name));
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Turns on the info messages of the vazere.startup category, which carry the line this test
    // reads.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vazere.startup.info=true"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(prefix + QStringLiteral("/" VAZERE_INSTALL_BINDIR "/vazere-cleaner"), {});
    QVERIFY(program.waitForStarted());

    // The program logs one line once its window is built, then waits for the user.
    const QByteArray marker("vazere.startup: ");
    QByteArray said;
    // One 60-second budget shared across all reads, not 60 seconds for each read.
    const QDeadlineTimer deadline(60000);
    qsizetype at = -1;
    // Keeps reading until the marker and a newline after it have both arrived. The loop stops
    // early when a wait fails, which happens on timeout or when the program exits.
    while ((at = said.indexOf(marker)) < 0 || said.indexOf('\n', at) < 0) {
        if (!program.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            break;
        }
        said += program.readAll();
    }
    // The state is taken before the kill. The program must still be running after its startup
    // line, so an exit or crash after printing fails.
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    // Fails with everything that was read when the marker or the end of its line never arrived.
    QVERIFY2(at >= 0 && said.indexOf('\n', at) > at, said.constData());
    QVERIFY2(running, said.constData());

    // Takes the text from the marker up to the newline, without the newline.
    const QString line = QString::fromUtf8(said.mid(at, said.indexOf('\n', at) - at));
    // Expected form: "vazere.startup: assets DIR logo loaded", or "no logo" in its place when the
    // directory has no icon_ui.png.
    QCOMPARE(line, QStringLiteral("vazere.startup: assets ") + expected_dir +
                       (logo_expected ? QStringLiteral(" logo loaded") : QStringLiteral(" no logo")));
}

QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
