// Cleaning as the window runs it after a real scan: what goes on disk, the log, the status line,
// the rows left, and the "Everything clean! ✨" state.

#include "byte_text.h"
#include "ext4_mount.h"
#include "results_model.h"
#include "scan_support.h"

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace vazere;
using namespace vazere::test;

namespace {

// Regular files below `path`, links not followed.
int regular_files_below(const std::string& path) {
    // Every level is walked. Entries that are symlinks are excluded even when they point at
    // regular files, so a link cannot add to the count.
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        count += entry.is_regular_file() && !entry.is_symlink() ? 1 : 0;
    }
    return count;
}

// What removing the rows of these finds would free, as the status says it.
QString freed_by(VazereCleanerApp& window, const std::vector<std::string>& paths) {
    // Sums each row's freed_bytes, then formats the total once, matching a status that formats its
    // total. It must run before cleaning, since cleaned rows leave the model.
    std::uint64_t freed = 0;
    for (const std::string& path : paths) {
        freed += results_model(window)->row_at(row_index(window, path))->facts.freed_bytes;
    }
    return size_text(freed);
}

int log_line_count(VazereCleanerApp& window) {
    // blockCount counts the paragraphs of the log's document, so a name whose newline reached the
    // log unescaped would raise it by more than one.
    return log_textbox(window)->blockCount();
}

} // namespace

// Cases run against CleanTree, whose three rows are .claude, work/.anthropic and work/.cursor.
// keep.txt sits beside them and is never removed.
class TestWindowCleaning : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nothing_selected();
    void checked_row_goes_and_is_counted();
    void checked_entry_goes_and_its_row_stays();
    void failed_removal_is_logged_and_not_counted();
    void clean_all_with_a_category_selected();
    void a_category_emptied_while_all_is_shown_keeps_its_bubble();
    void removing_the_last_row_means_everything_clean();
    void names_cannot_forge_log_lines();
    // Each _data slot supplies the rows for the slot of the same name without the suffix, and
    // QtTest runs that slot once per row.
    void a_folder_swapped_for_a_link_is_left_alone_data();
    void a_folder_swapped_for_a_link_is_left_alone();
    void a_folder_made_again_under_its_inode_number_is_left_alone();
    void cannot_scan_a_start_that_fails_data();
    void cannot_scan_a_start_that_fails();
};

void TestWindowCleaning::nothing_selected() {
    CleanTree tree;
    ShownWindow window;
    scan_to_end(*window, tree.dir.path());
    const QString status = status_label(*window)->text();
    clean_with(*window, clean_selected_button(*window));
    QCOMPARE(last_log_line(*window), QStringLiteral("No items selected."));
    // With nothing checked, the status keeps its scan text and all three rows remain.
    QCOMPARE(status_label(*window)->text(), status);
    QCOMPARE(results_model(*window)->residue_rows().size(), std::size_t{3});
}

void TestWindowCleaning::checked_row_goes_and_is_counted() {
    CleanTree tree;
    ShownWindow window;
    scan_to_end(*window, tree.dir.path());
    QVERIFY(results_model(*window)->set_checked(row_index(*window, tree.at(".claude")), true));
    // Measured before cleaning, since the row and its facts are gone afterwards.
    const QString freed = freed_by(*window, {tree.at(".claude")});
    clean_with(*window, clean_selected_button(*window));

    QCOMPARE(last_log_line(*window), QStringLiteral("Successfully deleted ") + tree.shown(".claude"));
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Cleaned 1 item \u2014 %1 freed.").arg(freed));
    // After the clean, keyboard focus returns to the results list.
    QCOMPARE(window->focusWidget(), results_view(*window));
    QVERIFY(!exists(tree.at(".claude")));
    // Only the checked row goes: work/.anthropic, in the same Claude category, stays, and so does
    // keep.txt.
    QVERIFY(exists(tree.at("work/.anthropic/b.json")));
    QVERIFY(exists(tree.at("keep.txt")));
    QCOMPARE(results_model(*window)->residue_rows().size(), std::size_t{2});
    QCOMPARE(results_model(*window)->rowCount(), 2);
    // Bubbles and the selected filter stay as the scan left them; the count is of the rows left.
    QCOMPARE(bubble_labels(*window), (std::vector<QString>{QStringLiteral("All"), QStringLiteral("Claude"),
                                                           QStringLiteral("IDE Agents")}));
    QCOMPARE(active_filter(*window), QStringLiteral("All"));
    QCOMPARE(scan_header_count(*window)->text(), QStringLiteral("2 items"));
    QVERIFY(clean_selected_button(*window)->isEnabled());
}

void TestWindowCleaning::checked_entry_goes_and_its_row_stays() {
    CleanTree tree;
    // A second entry, d, keeps the .cursor row alive after entry c is removed. The listed entries
    // are c and d, with c first.
    make_file(tree.at("work/.cursor/d"), 40);
    ShownWindow window;
    scan_to_end(*window, tree.dir.path());
    const QModelIndex cursor = row_index(*window, tree.at("work/.cursor"));
    QVERIFY(expand_listed(*window, cursor));
    QCOMPARE(results_model(*window)->rowCount(cursor), 2);
    QVERIFY(results_model(*window)->set_checked(results_model(*window)->index(0, 0, cursor), true));
    // The row's freed bytes before the clean; the drop to its re-measured value is the amount the
    // status must report.
    const std::uint64_t freed_before = results_model(*window)->row_at(cursor)->facts.freed_bytes;
    clean_with(*window, clean_selected_button(*window));

    QCOMPARE(last_log_line(*window), QStringLiteral("Successfully deleted ") + tree.shown("work/.cursor/c"));
    // What the entry freed is what its row, measured again, frees less than before.
    const std::uint64_t freed_after =
        results_model(*window)->row_at(row_index(*window, tree.at("work/.cursor")))->facts.freed_bytes;
    QCOMPARE(status_label(*window)->text(),
             QStringLiteral("Cleaned 1 item \u2014 %1 freed.").arg(size_text(freed_before - freed_after)));
    QVERIFY(!exists(tree.at("work/.cursor/c")));
    QVERIFY(exists(tree.at("work/.cursor/d")));
    QCOMPARE(results_model(*window)->residue_rows().size(), std::size_t{3});
    // The entry left the list, and the row tells what its find holds now.
    const QModelIndex row = row_index(*window, tree.at("work/.cursor"));
    QCOMPARE(results_model(*window)->rowCount(row), 1);
    QCOMPARE(row.data(Qt::DisplayRole).toString(), tree.shown("work/.cursor"));
    QCOMPARE(results_model(*window)->index(0, 0, row).data(ResultsModel::PathTextRole).toString(),
             tree.shown("work/.cursor/d"));
    // Only d's 40 bytes remain, shown as 40.0 B, with a file count of one.
    QCOMPARE(row.data(ResultsModel::SizeTextRole).toString(), QStringLiteral("40.0 B"));
    const ResidueRow& record = *results_model(*window)->row_at(row);
    QCOMPARE(record.size_bytes, std::uint64_t{40});
    QCOMPARE(record.facts.files, std::uint64_t{1});
}

void TestWindowCleaning::failed_removal_is_logged_and_not_counted() {
    CleanTree tree;
    ShownWindow window;
    scan_to_end(*window, tree.dir.path());
    // The folder is deleted by other means after the scan, so the removal of the checked row fails
    // with "No such file or directory".
    QCOMPARE(std::system(("rm -rf '" + tree.at(".claude") + "'").c_str()), 0); // gone by other means
    QVERIFY(results_model(*window)->set_checked(row_index(*window, tree.at(".claude")), true));
    clean_with(*window, clean_selected_button(*window));

    const QString path = tree.shown(".claude");
    QCOMPARE(last_log_line(*window),
             QStringLiteral("Failed to delete %1: [Errno 2] No such file or directory: '%1'").arg(path));
    QCOMPARE(
        status_label(*window)->text(),
        QStringLiteral("Cleaned 0 items \u2014 0B freed; 1 could not be removed (see the activity log)."));
    QCOMPARE(results_model(*window)->residue_rows().size(), std::size_t{3});

    // Clean All (Visible) says so in its own words, beside what it did remove.
    const QString freed = freed_by(*window, {tree.at("work/.anthropic"), tree.at("work/.cursor")});
    clean_with(*window, clean_all_button(*window));
    QCOMPARE(status_label(*window)->text(),
             QStringLiteral("Removed 2 items \u2014 %1 freed; 1 could not be removed (see the activity log).")
                 .arg(freed));
    QCOMPARE(scan_header_count(*window)->text(), QStringLiteral("1 item"));
}

void TestWindowCleaning::clean_all_with_a_category_selected() {
    CleanTree tree;
    ShownWindow window;
    scan_to_end(*window, tree.dir.path());
    bubble_at(*window, 1)->click(); // "Claude"
    QCOMPARE(active_filter(*window), QStringLiteral("Claude"));
    // The Claude filter shows its two rows, and Clean All removes only what is visible.
    QCOMPARE(results_model(*window)->rowCount(), 2);
    const QString freed = freed_by(*window, {tree.at(".claude"), tree.at("work/.anthropic")});
    clean_with(*window, clean_all_button(*window));

    QCOMPARE(status_label(*window)->text(), QStringLiteral("Removed 2 items \u2014 %1 freed.").arg(freed));
    QVERIFY(!exists(tree.at(".claude")));
    QVERIFY(!exists(tree.at("work/.anthropic")));
    // The IDE Agents find was hidden by the filter and is kept.
    QVERIFY(exists(tree.at("work/.cursor/c")));
    QCOMPARE(results_model(*window)->residue_rows().size(), std::size_t{1});
    // The emptied category's bubble goes: the list shows what is left, under "All".
    QCOMPARE(bubble_labels(*window),
             (std::vector<QString>{QStringLiteral("All"), QStringLiteral("IDE Agents")}));
    QCOMPARE(active_filter(*window), QStringLiteral("All"));
    QCOMPARE(results_model(*window)->rowCount(), 1);
}

void TestWindowCleaning::a_category_emptied_while_all_is_shown_keeps_its_bubble() {
    CleanTree tree;
    ShownWindow window;
    scan_to_end(*window, tree.dir.path());
    QVERIFY(results_model(*window)->set_checked(row_index(*window, tree.at("work/.cursor")), true));
    // Unlike the filtered case above, removing the only IDE Agents row while All is shown leaves
    // that bubble in place, and the two Claude rows stay listed.
    clean_with(*window, clean_selected_button(*window));
    QCOMPARE(bubble_labels(*window), (std::vector<QString>{QStringLiteral("All"), QStringLiteral("Claude"),
                                                           QStringLiteral("IDE Agents")}));
    QCOMPARE(active_filter(*window), QStringLiteral("All"));
    QCOMPARE(results_model(*window)->rowCount(), 2);
}

void TestWindowCleaning::removing_the_last_row_means_everything_clean() {
    CleanTree tree;
    ShownWindow window;
    scan_to_end(*window, tree.dir.path());
    std::vector<std::string> finds;
    for (const std::string& find : CLEAN_TREE_ROWS) {
        finds.push_back(tree.at(find));
    }
    // Total over all three rows, taken before they are removed.
    const QString freed = freed_by(*window, finds);
    clean_with(*window, clean_all_button(*window));

    QCOMPARE(status_label(*window)->text(), QStringLiteral("Everything clean! ✨ %1 freed.").arg(freed));
    QCOMPARE(bubble_labels(*window), std::vector<QString>{QStringLiteral("Everything clean! ✨")});
    QCOMPARE(active_filter(*window), QStringLiteral("Everything clean! ✨"));
    // 152 is its least width; a label that needs more room widens it (the filter bubble tests
    // check the exact rule).
    QVERIFY(filter_bar(*window)->placeholder()->width() >= 152);
    QVERIFY(!clean_selected_button(*window)->isEnabled());
    QVERIFY(!clean_all_button(*window)->isEnabled());
    QCOMPARE(scan_header_count(*window)->text(), QStringLiteral("0 items"));
    // The keyboard goes on from START SCAN, not from whatever control came after the disabled ones.
    QCOMPARE(window->focusWidget(), run_scan_button(*window));
    QVERIFY(exists(tree.at("keep.txt")));
    QVERIFY(!exists(tree.at(".claude")) && !exists(tree.at("work/.anthropic")) &&
            !exists(tree.at("work/.cursor")));

    // The bubble names a state: clicking it changes nothing.
    QTest::mouseClick(filter_bar(*window)->placeholder(), Qt::LeftButton);
    QCOMPARE(active_filter(*window), QStringLiteral("Everything clean! ✨"));
}

void TestWindowCleaning::names_cannot_forge_log_lines() {
    TempDir dir;
    // The folder name holds a newline, a forged "Successfully deleted" and an escape sequence. The
    // find is the .claude folder below it.
    make_file(dir / "evil\nSuccessfully deleted \x1b[2J/.claude/x", 1);
    ShownWindow window;
    scan_to_end(*window, dir.path());
    QCOMPARE(results_model(*window)->residue_rows().size(), std::size_t{1});
    const int lines = log_line_count(*window);
    clean_with(*window, clean_all_button(*window));
    // Exactly one new log block appears, so the newline did not start a second line.
    QCOMPARE(log_line_count(*window), lines + 1);
    // The newline and the escape character appear as backslash text, so the forged words stay
    // inside the one real line.
    QCOMPARE(last_log_line(*window), QStringLiteral("Successfully deleted ") +
                                         QString::fromStdString(dir.path()) +
                                         QStringLiteral("/evil\\nSuccessfully deleted \\x1b[2J/.claude"));
}

void TestWindowCleaning::a_folder_swapped_for_a_link_is_left_alone_data() {
    QTest::addColumn<QString>("swapped"); // what becomes a link to the same place in a decoy tree
    QTest::addColumn<bool>("entry");      // Clean Selected on the entry "c" instead of the whole row
    // "." stands for the start folder itself. Each level from the start down to the entry is
    // swapped in turn, under both row and entry removal.
    QTest::addRow("the start, row removal") << QStringLiteral(".") << false;
    QTest::addRow("the start, entry removal") << QStringLiteral(".") << true;
    QTest::addRow("a folder between start and row, row removal") << QStringLiteral("work") << false;
    QTest::addRow("a folder between start and row, entry removal") << QStringLiteral("work") << true;
    QTest::addRow("the row, row removal") << QStringLiteral("work/.cursor") << false;
    QTest::addRow("the row, entry removal") << QStringLiteral("work/.cursor") << true;
    QTest::addRow("the entry") << QStringLiteral("work/.cursor/c") << true;
}

// Between the click and the removal the named folder is swapped, at once, for a link to the same
// place in a decoy tree that holds the same names: neither tree loses anything.
void TestWindowCleaning::a_folder_swapped_for_a_link_is_left_alone() {
    QFETCH(QString, swapped);
    QFETCH(bool, entry);
    TempDir dir;
    const std::string start = dir / "home";
    const std::string decoy = dir / "decoy";
    // Both trees hold identical names, so a removal that followed the link would find the same
    // paths to delete in the decoy.
    for (const std::string& root : {start, decoy}) {
        make_file(root + "/work/.cursor/c/inner", 30);
        make_file(root + "/work/.cursor/d", 40);
    }
    ShownWindow window;
    scan_to_end(*window, start);
    QCOMPARE(results_model(*window)->residue_rows().size(), std::size_t{1});
    // The single row is the .cursor folder, whose listed entries are c and d.
    const QModelIndex row = results_model(*window)->index(0, 0);
    if (entry) {
        QVERIFY(expand_listed(*window, row));
        QCOMPARE(results_model(*window)->rowCount(row), 2);
        QVERIFY(results_model(*window)->set_checked(results_model(*window)->index(0, 0, row), true)); // "c"
    } else {
        QVERIFY(results_model(*window)->set_checked(row, true));
    }
    const std::string relative = swapped.toStdString();
    const std::string place = relative == "." ? start : start + "/" + relative;
    const std::string decoy_place = relative == "." ? decoy : decoy + "/" + relative;
    // The hook runs during the clean. rename, then symlink, replaces the named folder with a link
    // to the decoy's matching place. If either call fails the run is aborted, because the case
    // would test nothing.
    cleaning_control(*window)->set_hooks({[&](std::size_t) {
        if (::rename(place.c_str(), (dir / "moved").c_str()) != 0 ||
            ::symlink(decoy_place.c_str(), place.c_str()) != 0) {
            qFatal("could not swap %s", place.c_str());
        }
    }});
    clean_with(*window, clean_selected_button(*window));

    const QString target =
        QString::fromStdString(entry ? start + "/work/.cursor/c" : start + "/work/.cursor");
    // The clean refuses with this reason instead of deleting through the link.
    QCOMPARE(last_log_line(*window),
             QStringLiteral("Failed to delete %1: It is no longer what the scan found").arg(target));
    QVERIFY(exists(decoy + "/work/.cursor/c/inner"));
    QVERIFY(exists(decoy + "/work/.cursor/d"));
    // The scanned folder, now under another name, keeps everything too: four files in all.
    QCOMPARE(regular_files_below(dir.path()), 4);
    // The failed row stays listed.
    QCOMPARE(results_model(*window)->residue_rows().size(), std::size_t{1});
}

// After the scan the row's folder is removed and made again holding a new file, and ext4 gives the
// new folder the inode number of the one removed: Clean All leaves it, and its new file, alone.
void TestWindowCleaning::a_folder_made_again_under_its_inode_number_is_left_alone() {
    // The case needs an ext4 mount and is skipped, not failed, when none is available.
    const Ext4Mount mount;
    if (!mount.mounted()) {
        QSKIP(mount.skip_reason().constData());
    }
    const std::string start = mount.path() + "/home";
    const std::string find = start + "/work/.claude";
    make_file(find + "/settings.json", 10);
    ShownWindow window;
    scan_to_end(*window, start);
    QCOMPARE(results_model(*window)->residue_rows().size(), std::size_t{1});
    struct stat before {};
    struct stat after {};
    QVERIFY(::stat(find.c_str(), &before) == 0);
    // remove_all reports 2 removals: the folder and settings.json.
    QVERIFY(std::filesystem::remove_all(find) == 2);
    // The folder is made again with a new file. ext4 may reuse the freed inode number, and the
    // case is skipped when it does not.
    make_file(find + "/new.json", 20);
    QVERIFY(::stat(find.c_str(), &after) == 0);
    if (after.st_ino != before.st_ino) {
        QSKIP("ext4 did not give the folder made again the inode number of the one removed");
    }
    // The path and inode number match what the scan saw, yet the clean reports the folder as no
    // longer the scanned one and keeps new.json.
    clean_with(*window, clean_all_button(*window));

    QCOMPARE(last_log_line(*window),
             QStringLiteral("Failed to delete %1: It is no longer what the scan found")
                 .arg(QString::fromStdString(find)));
    QVERIFY(exists(find + "/new.json"));
    QCOMPARE(results_model(*window)->residue_rows().size(), std::size_t{1});
}

void TestWindowCleaning::cannot_scan_a_start_that_fails_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addRow("missing") << QStringLiteral("missing") << QStringLiteral("No such file or directory");
    QTest::addRow("a file") << QStringLiteral("file") << QStringLiteral("Not a directory");
    QTest::addRow("a link that leads nowhere")
        << QStringLiteral("dangling") << QStringLiteral("No such file or directory");
}

// A start that cannot be scanned is said to be so, not reported as a scan that found nothing.
void TestWindowCleaning::cannot_scan_a_start_that_fails() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TempDir dir;
    const std::string start = dir / "start";
    // For "missing" nothing is created. For "file", start is a one-byte file. For "dangling",
    // start is a link to dir/nowhere, which never exists.
    if (kind == QStringLiteral("file")) {
        make_file(start, 1);
    } else if (kind == QStringLiteral("dangling")) {
        make_symlink(dir / "nowhere", start);
    }
    ShownWindow window;
    // scan_to_end returns once the scan has finished, even though it failed at its start.
    scan_to_end(*window, start);
    const QString failure = QStringLiteral("Cannot scan %1: %2").arg(QString::fromStdString(start), reason);
    QCOMPARE(status_label(*window)->text(), failure);
    const QStringList lines = log_lines(*window);
    QVERIFY(lines.size() >= 2);
    // The failure line comes second to last, just before the usual completion line.
    QCOMPARE(lines[lines.size() - 2], failure);
    QCOMPARE(lines.back(), QStringLiteral("Scan complete. Nothing found."));
    QCOMPARE(bubble_labels(*window), std::vector<QString>{QStringLiteral("No results")});
}

QTEST_MAIN(TestWindowCleaning)
#include "test_window_cleaning.moc"
