// A find or a listed entry removed and made again under the same name after the scan, on a real
// ext4, where the new file gets the inode number of the one removed: it is another file, and is
// left alone. One whose contents changed is still the same file, and is removed.

#include "entry_listing.h"
#include "ext4_mount.h"
#include "removal_support.h"

#include <QTest>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace vazere;
using namespace vazere::test;

namespace {

// mkfs.ext4 options of the two kinds of ext4: inodes of 256 bytes hold a birth time, inodes of 128
// bytes have no room for one.
std::vector<std::string> mkfs_options(FileIdentity::Stamp stamp) {
    return stamp == FileIdentity::Stamp::generation ? std::vector<std::string>{"-I", "128"}
                                                    : std::vector<std::string>{};
}

std::uint64_t inode_of(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

std::string text_of(const std::string& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// Removes `path` with all it holds and makes it again: a folder holding the file "new", or a file
// saying "new".
void make_again(const std::string& path, bool folder) {
    std::filesystem::remove_all(path);
    if (folder) {
        make_dirs(path);
        write_text(path + "/new", "new");
    } else {
        write_text(path, "new");
    }
}

// make_again() until `path` has the inode number it had before; false when it does not get it back.
bool make_again_with_its_inode_number(const std::string& path, bool folder) {
    const std::uint64_t before = inode_of(path);
    for (int attempt = 0; attempt < 10; ++attempt) {
        make_again(path, folder);
        if (inode_of(path) == before) {
            return true;
        }
    }
    return false;
}

int regular_files_below(const std::string& path) {
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        count += entry.is_regular_file() && !entry.is_symlink() ? 1 : 0;
    }
    return count;
}

} // namespace

class TestRemovalRemade : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void made_again_or_changed_data();
    void made_again_or_changed();
    void twenty_finds_made_again_are_left_alone_data();
    void twenty_finds_made_again_are_left_alone();
};

void TestRemovalRemade::made_again_or_changed_data() {
    QTest::addColumn<FileIdentity::Stamp>("stamp"); // what the ext4 made tells a re-made file by
    QTest::addColumn<QString>("entry");             // the listed entry removed; empty: the find
    QTest::addColumn<bool>("made_again");           // else its contents changed
    const FileIdentity::Stamp birth = FileIdentity::Stamp::birth;
    const FileIdentity::Stamp generation = FileIdentity::Stamp::generation;
    QTest::addRow("birth time, the find made again") << birth << QString() << true;
    QTest::addRow("birth time, the find's contents changed") << birth << QString() << false;
    QTest::addRow("birth time, a folder entry made again") << birth << QStringLiteral("d") << true;
    QTest::addRow("birth time, a folder entry's contents changed") << birth << QStringLiteral("d") << false;
    QTest::addRow("birth time, a file entry made again") << birth << QStringLiteral("f") << true;
    QTest::addRow("birth time, a file entry's contents changed") << birth << QStringLiteral("f") << false;
    // Without a birth time only a directory's generation can be had: a file is not opened for it.
    QTest::addRow("generation, the find made again") << generation << QString() << true;
    QTest::addRow("generation, the find's contents changed") << generation << QString() << false;
    QTest::addRow("generation, a folder entry made again") << generation << QStringLiteral("d") << true;
    QTest::addRow("generation, a folder entry's contents changed")
        << generation << QStringLiteral("d") << false;
}

void TestRemovalRemade::made_again_or_changed() {
    QFETCH(FileIdentity::Stamp, stamp);
    QFETCH(QString, entry);
    QFETCH(bool, made_again);
    const Ext4Mount mount(mkfs_options(stamp));
    if (!mount.mounted()) {
        QSKIP(mount.skip_reason().constData());
    }
    const std::string start = mount.path() + "/home";
    const std::string find = start + "/p/.claude";
    make_file(find + "/old", 1);
    make_file(find + "/sub/old", 1);
    make_file(find + "/d/old", 1);
    write_text(find + "/f", "old");
    const std::vector<FoundTarget> found = found_below(start);
    QCOMPARE(found.size(), std::size_t{1});
    FoundTarget target = found.front();
    bool folder = true;
    if (!entry.isEmpty()) {
        for (const FindEntry& listed : list_entries(find).entries) {
            if (listed.name == entry.toStdString()) {
                target.entry_name = listed.name;
                target.entry = listed.identity;
                folder = listed.is_dir;
            }
        }
        QVERIFY(!target.entry_name.empty());
    }
    const std::string path = target.path();
    QCOMPARE(entry.isEmpty() ? target.find.stamp_kind : target.entry.stamp_kind, stamp);

    if (made_again) {
        if (!make_again_with_its_inode_number(path, folder)) {
            QSKIP("ext4 did not give the file made again the inode number of the one removed");
        }
        const RemovalResult result = delete_found(target);
        QCOMPARE(result, refused_as(RemovalRefusal::not_what_was_found));
        QCOMPARE(text_of(folder ? path + "/new" : path), std::string("new"));
        QCOMPARE(exists(find + "/old"), !entry.isEmpty());
    } else {
        // The same file, whatever came and went inside it.
        if (folder) {
            QVERIFY(std::remove((path + "/old").c_str()) == 0);
            make_file(path + "/added/new", 1);
        } else {
            write_text(path, " and more");
        }
        const RemovalResult result = delete_found(target);
        QCOMPARE(result, removed());
        QVERIFY(!exists(path));
    }
}

void TestRemovalRemade::twenty_finds_made_again_are_left_alone_data() {
    QTest::addColumn<FileIdentity::Stamp>("stamp");
    QTest::addRow("birth time") << FileIdentity::Stamp::birth;
    QTest::addRow("generation") << FileIdentity::Stamp::generation;
}

// As an assistant rewriting its settings folder would: every find of a scan is removed and made
// again, one after the other, holding one new file. Each one whose inode number came back would
// be removed if the identity were the device and inode number alone.
void TestRemovalRemade::twenty_finds_made_again_are_left_alone() {
    QFETCH(FileIdentity::Stamp, stamp);
    constexpr int FINDS = 20;
    const Ext4Mount mount(mkfs_options(stamp));
    if (!mount.mounted()) {
        QSKIP(mount.skip_reason().constData());
    }
    const std::string start = mount.path() + "/home";
    for (int i = 0; i < FINDS; ++i) {
        make_file(start + "/p" + std::to_string(i) + "/.claude/settings.json", 100);
    }
    const std::vector<FoundTarget> found = found_below(start);
    QCOMPARE(found.size(), std::size_t{FINDS});
    int same_number = 0;
    for (const FoundTarget& target : found) {
        QCOMPARE(target.find.stamp_kind, stamp);
        const std::uint64_t before = inode_of(target.path());
        make_again(target.path(), true);
        same_number += inode_of(target.path()) == before ? 1 : 0;
    }
    qInfo("%d of %d finds made again have the inode number of the one removed", same_number, FINDS);
    if (same_number == 0) {
        QSKIP("ext4 gave none of the finds made again the inode number of the one removed");
    }

    for (const FoundTarget& target : found) {
        QCOMPARE(delete_found(target), refused_as(RemovalRefusal::not_what_was_found));
    }
    QCOMPARE(regular_files_below(start), FINDS);
}

QTEST_GUILESS_MAIN(TestRemovalRemade)
#include "test_removal_remade.moc"
