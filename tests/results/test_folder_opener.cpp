// Showing a find in the file manager: its file:// URL from the path's bytes, the file manager asked
// over a private bus through a stand-in, and the folder above opened when no file manager answers.

#include "folder_opener.h"
#include "private_bus.h"

#include <QSignalSpy>
#include <QTest>
#include <vector>

using namespace vazere;
using namespace vazere::test;

namespace {

// The service name also serves as the interface that the ShowItems call is checked against.
const QString SERVICE = QStringLiteral("org.freedesktop.FileManager1");
const QString PATH = QStringLiteral("/org/freedesktop/FileManager1");

// An opener on the private bus whose fallback only records what it was given.
struct Desk {
    PrivateBus bus;
    StandInService file_manager;
    FolderOpener opener;
    // Folders handed to the fallback, in the order they arrived.
    std::vector<QUrl> opened;

    Desk() {
        // The fallback only records the folder and reports success, so nothing opens outside the
        // test.
        opener.set_fallback([this](const QUrl& folder) {
            opened.push_back(folder);
            return true;
        });
    }
    // Connects the opener to the private bus as "client" and, when asked, serves file_manager
    // under SERVICE and PATH. It returns false if the bus did not start or the service could not
    // be served; bus.errors() then gives the reason.
    bool start(bool with_file_manager) {
        if (!bus.started()) {
            return false;
        }
        opener.set_bus(bus.connect(QStringLiteral("client")));
        return !with_file_manager || bus.serve(SERVICE, PATH, &file_manager);
    }
};

} // namespace

class TestFolderOpener : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void file_urls_data();
    void file_urls();
    void parent_folders_data();
    void parent_folders();
    void the_file_manager_shows_the_item_data();
    void the_file_manager_shows_the_item();
    void the_folder_above_without_a_file_manager_data();
    void the_folder_above_without_a_file_manager();
    void the_folder_above_without_a_bus();
};

void TestFolderOpener::file_urls_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("url");

    QTest::addRow("plain") << QByteArray("/home/ada/.claude") << QStringLiteral("file:///home/ada/.claude");
    QTest::addRow("right below the root") << QByteArray("/.cursor") << QStringLiteral("file:///.cursor");
    QTest::addRow("characters a URL reserves")
        << QByteArray("/tmp/a b/#1?x=%;") << QStringLiteral("file:///tmp/a%20b/%231%3Fx%3D%25%3B");
    QTest::addRow("UTF-8") << QByteArray("/tmp/caf\xC3\xA9") << QStringLiteral("file:///tmp/caf%C3%A9");
    QTest::addRow("a byte that is not UTF-8")
        << QByteArray("/tmp/caf\xE9/x") << QStringLiteral("file:///tmp/caf%E9/x");
    QTest::addRow("a line feed") << QByteArray("/tmp/two\nlines")
                                 << QStringLiteral("file:///tmp/two%0Alines");
}

void TestFolderOpener::file_urls() {
    QFETCH(QByteArray, path);
    QFETCH(QString, url);
    QCOMPARE(file_url(path.toStdString()), url);
    // Read back, the URL names the same bytes.
    QCOMPARE(QByteArray::fromPercentEncoding(url.mid(7).toLatin1()), path);
}

void TestFolderOpener::parent_folders_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("parent");

    QTest::addRow("deep") << QByteArray("/home/ada/work/node_modules") << QByteArray("/home/ada/work");
    // A path one level below the root has "/" as its parent, not an empty string.
    QTest::addRow("below the root") << QByteArray("/.claude") << QByteArray("/");
    // Bytes that are not UTF-8 pass through unchanged into the parent.
    QTest::addRow("stray byte") << QByteArray("/tmp/\xFF/.gemini") << QByteArray("/tmp/\xFF");
}

void TestFolderOpener::parent_folders() {
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, parent);
    QCOMPARE(QByteArray::fromStdString(parent_folder(path.toStdString())), parent);
}

void TestFolderOpener::the_file_manager_shows_the_item_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("url");

    QTest::addRow("a find") << QByteArray("/home/ada/.claude") << QStringLiteral("file:///home/ada/.claude");
    QTest::addRow("an entry that is not UTF-8") << QByteArray("/home/ada/.claude/caf\xE9.json")
                                                << QStringLiteral("file:///home/ada/.claude/caf%E9.json");
}

// With a file manager served, show_item makes one ShowItems call of signature "ass": a one-URL
// list and an empty string. item_shown then carries the URL and true, and the fallback stays
// unused.
void TestFolderOpener::the_file_manager_shows_the_item() {
    QFETCH(QByteArray, path);
    QFETCH(QString, url);
    Desk desk;
    QVERIFY2(desk.start(true), qPrintable(desk.bus.errors()));
    QSignalSpy shown(&desk.opener, &FolderOpener::item_shown);

    desk.opener.show_item(path.toStdString());
    // QTRY_COMPARE spins the event loop until item_shown is seen, since the answer comes over the
    // bus.
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(shown[0][0].toString(), url);
    QCOMPARE(shown[0][1].toBool(), true);
    QCOMPARE(desk.file_manager.calls.size(), std::size_t{1});
    const QDBusMessage& call = desk.file_manager.calls[0];
    QCOMPARE(call.interface(), SERVICE);
    QCOMPARE(call.member(), QStringLiteral("ShowItems"));
    QCOMPARE(call.signature(), QStringLiteral("ass"));
    QCOMPARE(call.arguments().value(0).toStringList(), QStringList{url});
    QCOMPARE(call.arguments().value(1).toString(), QString());
    QVERIFY(desk.opened.empty());
}

// Both a bus with no file manager and one that answers with an error end in the fallback. The
// fallback gets the folder above the item.
void TestFolderOpener::the_folder_above_without_a_file_manager_data() {
    QTest::addColumn<bool>("file_manager");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("folder");

    QTest::addRow("no file manager on the bus")
        << false << QString() << QByteArray("/home/ada/.claude") << QByteArray("file:///home/ada");
    QTest::addRow("the file manager refuses")
        << true << QStringLiteral("org.freedesktop.DBus.Error.Failed") << QByteArray("/home/ada/.claude")
        << QByteArray("file:///home/ada");
    QTest::addRow("a folder that is not UTF-8")
        << false << QString() << QByteArray("/tmp/caf\xE9/.cursor") << QByteArray("file:///tmp/caf%E9");
    QTest::addRow("right below the root")
        << false << QString() << QByteArray("/.claude") << QByteArray("file:///");
}

void TestFolderOpener::the_folder_above_without_a_file_manager() {
    QFETCH(bool, file_manager);
    QFETCH(QString, error);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, folder);
    Desk desk;
    // error_name is set before start; it stays empty for the rows that serve no file manager.
    desk.file_manager.error_name = error;
    QVERIFY2(desk.start(file_manager), qPrintable(desk.bus.errors()));
    QSignalSpy shown(&desk.opener, &FolderOpener::item_shown);

    desk.opener.show_item(path.toStdString());
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(shown[0][1].toBool(), false);
    QCOMPARE(desk.opened.size(), std::size_t{1});
    // toEncoded keeps the percent encoding, so the byte 0xE9 compares as %E9.
    QCOMPARE(desk.opened[0].toEncoded(), folder);
    QVERIFY(desk.opened[0].isLocalFile());
}

void TestFolderOpener::the_folder_above_without_a_bus() {
    FolderOpener opener;
    // A connection name that was never opened gives an unconnected bus. show_item still emits
    // item_shown with false and opens the folder above.
    opener.set_bus(QDBusConnection(QStringLiteral("no such connection")));
    std::vector<QUrl> opened;
    opener.set_fallback([&](const QUrl& folder) {
        opened.push_back(folder);
        return true;
    });
    QSignalSpy shown(&opener, &FolderOpener::item_shown);
    opener.show_item("/home/ada/.gemini");
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(shown[0][1].toBool(), false);
    QCOMPARE(opened, std::vector<QUrl>{QUrl(QStringLiteral("file:///home/ada"))});
}

QTEST_GUILESS_MAIN(TestFolderOpener)
#include "test_folder_opener.moc"
