// Removing what a scan found while another process keeps swapping a folder on the way for a link
// to a decoy tree that holds the same names: the decoy never loses a file, and every removal
// either removes what the scan found or says that it is no longer there.

#include "entry_listing.h"
#include "file_identity.h"
#include "removal_support.h"
#include "vazere_scanner.h"

#include <QTest>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

using namespace vazere;
using namespace vazere::test;

namespace {

constexpr int TARGETS = 200;

std::string numbered(const char* prefix, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%03d", prefix, i);
    return name;
}

int regular_files_below(const std::string& path) {
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        count += entry.is_regular_file() && !entry.is_symlink() ? 1 : 0;
    }
    return count;
}

// Exchanges `place` and `link` (a link to the decoy) as fast as it can until stopped, and leaves
// `place` as it was.
class Swapper {
public:
    Swapper(std::string place, std::string link) : place_(std::move(place)), link_(std::move(link)) {
        thread_ = std::thread([this] {
            while (!stop_.load()) {
                if (::renameat2(AT_FDCWD, place_.c_str(), AT_FDCWD, link_.c_str(), RENAME_EXCHANGE) == 0) {
                    swaps_.fetch_add(1);
                }
            }
        });
    }
    Swapper(const Swapper&) = delete;
    Swapper& operator=(const Swapper&) = delete;
    ~Swapper() { stop(); }

    int stop() {
        if (thread_.joinable()) {
            stop_.store(true);
            thread_.join();
            if (swaps_.load() % 2 == 1) {
                ::renameat2(AT_FDCWD, place_.c_str(), AT_FDCWD, link_.c_str(), RENAME_EXCHANGE);
            }
        }
        return swaps_.load();
    }

private:
    std::string place_;
    std::string link_;
    std::atomic<bool> stop_{false};
    std::atomic<int> swaps_{0};
    std::thread thread_;
};

} // namespace

class TestRemovalByIdentity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void swaps_during_removals_lose_nothing_data();
    void swaps_during_removals_lose_nothing();
    void another_folder_under_the_find_s_name_is_left_alone();
    void a_find_is_measured_again_only_where_the_scan_found_it();
    void a_folder_swapped_in_as_the_find_is_removed_is_not_taken_for_it_data();
    void a_folder_swapped_in_as_the_find_is_removed_is_not_taken_for_it();
    void a_stop_ends_a_removal_part_way_data();
    void a_stop_ends_a_removal_part_way();
};

void TestRemovalByIdentity::swaps_during_removals_lose_nothing_data() {
    QTest::addColumn<QString>("swapped"); // below the tree's root; "home" is the scan's start
    QTest::addColumn<bool>("entries");    // the row's entries are removed, or whole finds
    QTest::addRow("the row, its entries removed") << QStringLiteral("home/p/.cursor") << true;
    QTest::addRow("a folder above the finds") << QStringLiteral("home/p") << false;
    QTest::addRow("the start") << QStringLiteral("home") << false;
}

void TestRemovalByIdentity::swaps_during_removals_lose_nothing() {
    QFETCH(QString, swapped);
    QFETCH(bool, entries);
    TempDir tmp;
    for (const std::string root : {"home", "decoy"}) {
        for (int i = 0; i < TARGETS; ++i) {
            if (entries) {
                make_file(tmp / (root + "/p/.cursor/" + numbered("f", i)), 1);
            } else {
                make_file(tmp / (root + "/p/" + numbered("w", i) + "/.claude/settings.json"), 1);
            }
        }
    }
    const std::string start = tmp / "home";
    std::vector<FoundTarget> targets = found_below(start);
    if (entries) {
        QCOMPARE(targets.size(), std::size_t{1});
        const FoundTarget row = targets.front();
        targets.clear();
        for (const FindEntry& entry : list_entries(row.find_path).entries) {
            FoundTarget target = row;
            target.entry_name = entry.name;
            target.entry = entry.identity;
            targets.push_back(std::move(target));
        }
    }
    QCOMPARE(targets.size(), std::size_t{TARGETS});

    const std::string relative = swapped.toStdString();
    const std::string decoy_place = tmp / ("decoy" + relative.substr(4));
    const std::string link = tmp / "swap-link";
    make_symlink(decoy_place, link);
    if (::renameat2(AT_FDCWD, (tmp / relative).c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) != 0) {
        QSKIP("this file system cannot exchange two names at once (renameat2 RENAME_EXCHANGE)");
    }
    ::renameat2(AT_FDCWD, (tmp / relative).c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
    int removed = 0;
    int refused = 0;
    std::vector<bool> succeeded;
    Swapper swapper(tmp / relative, link);
    for (const FoundTarget& target : targets) {
        const RemovalResult result = delete_found(target);
        succeeded.push_back(result.success);
        if (result.success) {
            ++removed;
        } else {
            ++refused;
            QCOMPARE(result.refusal, RemovalRefusal::not_what_was_found);
            QCOMPARE(result, refused_as(RemovalRefusal::not_what_was_found));
        }
    }
    const int swaps = swapper.stop();
    qInfo("%d swaps: %d removed, %d refused as no longer what the scan found", swaps, removed, refused);
    QVERIFY(swaps > 0);

    // The decoy keeps every file; the scanned tree lost exactly those whose removal succeeded.
    QCOMPARE(regular_files_below(tmp / "decoy"), TARGETS);
    QCOMPARE(regular_files_below(start), TARGETS - removed);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        QCOMPARE(exists(targets[i].path()), !succeeded[i]);
    }
}

// A find put elsewhere and another folder moved in under its name: the folder now there is not
// what the scan measured, so it is left alone, and so is the find where it went.
void TestRemovalByIdentity::another_folder_under_the_find_s_name_is_left_alone() {
    TempDir tmp;
    const std::string start = tmp / "home";
    make_file(start + "/p/.claude/old", 1);
    make_file(start + "/other/new", 1);
    const std::vector<FoundTarget> found = found_below(start);
    QCOMPARE(found.size(), std::size_t{1});
    QVERIFY(std::rename((start + "/p/.claude").c_str(), (start + "/p/.claude-moved").c_str()) == 0);
    QVERIFY(std::rename((start + "/other").c_str(), (start + "/p/.claude").c_str()) == 0);

    const FoundTarget& target = found.front();
    const RemovalResult result = delete_found(target);
    QCOMPARE(result.refusal, RemovalRefusal::not_what_was_found);
    QCOMPARE(result, refused_as(RemovalRefusal::not_what_was_found));
    QVERIFY(exists(start + "/p/.claude/new"));
    QVERIFY(exists(start + "/p/.claude-moved/old"));
}

void TestRemovalByIdentity::a_find_is_measured_again_only_where_the_scan_found_it() {
    TempDir tmp;
    const std::string start = tmp / "home";
    make_file(start + "/p/.claude/a", 1000);
    make_file(start + "/p/.claude/sub/b", 24);
    make_file(start + "/decoy/.claude/big", 5000);
    const std::vector<FoundTarget> found = found_below(start + "/p");
    QCOMPARE(found.size(), std::size_t{1});
    FoundTarget entry = found.front();
    entry.entry_name = "a";

    // What is left once an entry went, whichever target of the find is given.
    QVERIFY(std::remove((start + "/p/.claude/a").c_str()) == 0);
    const std::optional<Measurement> left = measure_found(entry);
    QVERIFY(left.has_value());
    QCOMPARE(left->size_bytes, std::uint64_t{24});
    QCOMPARE(left->facts.files, std::uint64_t{1});
    QCOMPARE(left->facts.dirs, std::uint64_t{1});
    QVERIFY(left->facts.complete);

    // A folder on the way swapped for a link to a tree with the same names: nothing is measured.
    QVERIFY(std::rename((start + "/p").c_str(), (start + "/p-moved").c_str()) == 0);
    QVERIFY(::symlink("decoy", (start + "/p").c_str()) == 0);
    QVERIFY(!measure_found(entry).has_value());
    // Another folder under the find's name: neither.
    QVERIFY(std::remove((start + "/p").c_str()) == 0);
    make_dirs(start + "/p/.claude");
    QVERIFY(!measure_found(found.front()).has_value());

    // Where it lies stays as the scan told; what was measured is replaced.
    FindFacts facts;
    facts.in_home = true;
    facts.git_work_tree = "/w";
    facts.git_tracked_files = 3;
    facts.files = 9;
    take_measured(facts, left->facts);
    QCOMPARE(facts.files, std::uint64_t{1});
    QVERIFY(facts.in_home);
    QCOMPARE(facts.git_work_tree, std::optional<std::string>("/w"));
    QCOMPARE(facts.git_tracked_files, std::optional<std::uint64_t>{3});
}

void TestRemovalByIdentity::a_folder_swapped_in_as_the_find_is_removed_is_not_taken_for_it_data() {
    QTest::addColumn<bool>("at_last_step"); // swapped after the name was checked, not before
    QTest::addRow("once the find is listed, before its name is checked") << false;
    QTest::addRow("between the check of its name and its removal") << true;
}

// The find is emptied through its descriptor, then removed by its name. An empty folder moved in
// under that name meanwhile is not the find: the removal says so instead of reporting success,
// and the find, elsewhere now, stays.
void TestRemovalByIdentity::a_folder_swapped_in_as_the_find_is_removed_is_not_taken_for_it() {
    QFETCH(bool, at_last_step);
    TempDir tmp;
    const std::string start = tmp / "home";
    make_file(start + "/p/.claude/old", 1);
    const std::vector<FoundTarget> found = found_below(start);
    QCOMPARE(found.size(), std::size_t{1});
    const FoundTarget& target = found.front();
    const std::string moved = start + "/p/.claude-moved";
    int swaps = 0;
    const auto swap = [&](std::string_view path) {
        if (path == target.path() && swaps++ == 0 &&
            (std::rename(target.path().c_str(), moved.c_str()) != 0 ||
             ::mkdir(target.path().c_str(), 0755) != 0)) {
            qFatal("could not swap %s", target.path().c_str());
        }
    };
    RemovalHooks hooks;
    (at_last_step ? hooks.on_root_emptied : hooks.on_listed) = swap;

    const RemovalResult result = delete_found(target, hooks);
    QCOMPARE(swaps, 1);
    QCOMPARE(result.refusal, RemovalRefusal::not_what_was_found);
    QCOMPARE(result, refused_as(RemovalRefusal::not_what_was_found));
    QVERIFY(exists(moved));
    // Checked before the removal, the folder swapped in is left in place; swapped in after the check,
    // the empty folder went in the find's stead.
    QCOMPARE(exists(target.path()), !at_last_step);
}

void TestRemovalByIdentity::a_stop_ends_a_removal_part_way_data() {
    QTest::addColumn<bool>("entry"); // an entry of the find rather than the find
    QTest::addRow("a find") << false;
    QTest::addRow("an entry of a find") << true;
}

// A stop set while a big folder is being removed ends the removal at its next entry; the folder
// stays with what it still holds, and the result says that part of it was removed.
void TestRemovalByIdentity::a_stop_ends_a_removal_part_way() {
    QFETCH(bool, entry);
    TempDir tmp;
    const std::string start = tmp / "home";
    constexpr int FILES = 200;
    for (int n = 0; n < FILES; ++n) {
        make_file(start + "/p/.claude/sub/f" + std::to_string(n), 1);
    }
    const std::vector<FoundTarget> found = found_below(start);
    QCOMPARE(found.size(), std::size_t{1});
    FoundTarget target = found.front();
    if (entry) {
        target.entry_name = "sub";
        target.entry = identity_of(start + "/p/.claude/sub", false);
    }
    std::stop_source stop;
    RemovalHooks hooks;
    hooks.on_listed = [&stop](std::string_view) { stop.request_stop(); }; // STOP, as the listing ends
    const RemovalResult result = delete_found(target, hooks, stop.get_token());

    QCOMPARE(result.refusal, RemovalRefusal::stopped);
    QVERIFY(!result.success);
    const int left = regular_files_below(start);
    QVERIFY2(left > 0 && left < FILES, std::to_string(left).c_str());
    QVERIFY(exists(start + "/p/.claude/sub"));

    // Without a stop, the same removal takes the rest.
    QVERIFY(delete_found(target).success);
    QVERIFY(!exists(target.path()));
}

QTEST_GUILESS_MAIN(TestRemovalByIdentity)
#include "test_removal_by_identity.moc"
