/*
 * Checks what a one-thread walk reports, how it treats names, links, start paths and odd bytes, in
 * what order it hands directories to its hooks, and how a stop request ends it. Each test builds a
 * tree under a TempDir with the fixture helpers, runs a scan through collect or scan_finds, and
 * compares a path-sorted Find list, whose equality covers category, path and size. Hooks record
 * the directories handed over and the finds measured. A std::stop_source set before or during the
 * walk tests stopping. Tests that need another root run the scan in a forked child and bring its
 * finds back encoded.
 */
#include "file_identity.h"
#include "fixture_tree.h"
#include "vazere_scanner.h"
#include "walk_support.h"

#include <QtTest>
#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace vazere;
using namespace vazere::test;

// QTest::addColumn and QFETCH take only types registered with Qt's meta-type system, so the
// std::string columns below need this declaration.
Q_DECLARE_METATYPE(std::string)

// What the one-thread walk reports, in what order it hands directories over, and when it stops.
class TestWalkRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void category_of_a_name_data();
    void category_of_a_name();
    void mixed_directory_gives_three_finds();
    void match_is_measured_whole_and_not_entered();
    void links_of_each_kind();
    void start_path_forms();
    void start_that_cannot_be_walked_data();
    void start_that_cannot_be_walked();
    void lists_sorted_by_bytes();
    void names_with_odd_bytes();
    void directory_listed_in_many_reads();
    void finds_carry_measured_size();
    void directories_handed_over_top_down();
    void stop_already_set();
    void stop_while_measuring_finishes_the_directory();
    void stop_at_a_directory_keeps_what_came_before();
    void huge_size_does_not_end_the_walk();
    void pruning_only_from_root();
};

void TestWalkRules::category_of_a_name_data() {
    QTest::addColumn<std::string>("name");
    QTest::addColumn<std::string>("category");

    // The rows come from the scanner's own catalogue, so a pattern added there is tested here with
    // no change. Each pattern appears twice, as it stands and with "-suffix" after it, and both
    // must give that pattern's category.
    const VazereScanner scanner;
    for (const auto& category : scanner.categories()) {
        for (const auto& pattern : category.patterns) {
            QTest::addRow("%s", pattern.c_str()) << pattern << category.name;
            QTest::addRow("%s-suffix", pattern.c_str()) << pattern + "-suffix" << category.name;
        }
    }
    // These rows mark the edge of matching: extra bytes after a pattern still match. A change of
    // case, bytes before the pattern, a shortened pattern or an unlisted name gives an empty
    // category, which means no find.
    QTest::addRow(".cursor-server") << std::string(".cursor-server") << std::string("IDE Agents");
    QTest::addRow("node_modules.bak") << std::string("node_modules.bak") << std::string("Node Modules");
    QTest::addRow(".Claude") << std::string(".Claude") << std::string();
    QTest::addRow("Node_Modules") << std::string("Node_Modules") << std::string();
    QTest::addRow("xnode_modules") << std::string("xnode_modules") << std::string();
    QTest::addRow(".github") << std::string(".github") << std::string();
    QTest::addRow(".gemin") << std::string(".gemin") << std::string();
    QTest::addRow("claude") << std::string("claude") << std::string();
    QTest::addRow("vezovi") << std::string("vezovi") << std::string();
}

void TestWalkRules::category_of_a_name() {
    QFETCH(std::string, name);
    QFETCH(std::string, category);
    const TempDir root;
    // The one 7-byte file inside the named directory makes the expected size 7, so the find is
    // checked to be measured and not only named.
    make_file(root / name + "/file", 7);
    const auto finds = scan_finds(root.path());
    if (category.empty()) {
        QVERIFY(finds.empty());
    } else {
        QCOMPARE(finds, (std::vector<Find>{{category, root / name, 7}}));
    }
}

// Of the five entries only three give finds. .Claude differs in case, and .claude.json starts with
// a pattern but is a file. The empty directories measure 0.
void TestWalkRules::mixed_directory_gives_three_finds() {
    const TempDir root;
    make_dirs(root / ".claude");
    make_dirs(root / ".cursor-server");
    make_dirs(root / "node_modules.bak");
    make_dirs(root / ".Claude");
    make_file(root / ".claude.json", 10);

    const ResidueMap map = collect(root.path());
    QCOMPARE(finds_of(map), (std::vector<Find>{{"Claude", root / ".claude", 0},
                                               {"IDE Agents", root / ".cursor-server", 0},
                                               {"Node Modules", root / "node_modules.bak", 0}}));
    // The map as a whole must hold exactly these three items, with nothing kept outside the sorted
    // list.
    QCOMPARE(map.size(), std::size_t{3});
}

// 127 is 100 + 20 + 3 + 4. Every file below node_modules counts toward its one find, including
// those under the nested node_modules and .claude, which are not reported on their own. The
// .cursor under src is reported because src matches nothing.
void TestWalkRules::match_is_measured_whole_and_not_entered() {
    const TempDir root;
    make_file(root / "app/node_modules/a/index.js", 100);
    make_file(root / "app/node_modules/node_modules/b.js", 20);
    make_file(root / "app/node_modules/.cache/c", 3);
    make_file(root / "app/node_modules/.claude/d", 4);
    make_file(root / "app/src/.cursor/e", 5);

    QCOMPARE(scan_finds(root.path()), (std::vector<Find>{{"Node Modules", root / "app/node_modules", 127},
                                                         {"IDE Agents", root / "app/src/.cursor", 5}}));
}

// 350 is 300 + 50, both files of target reached through the .gemini link. The 1 GiB file never
// shows: the .cursor link to it gives no find, and the to-file link under node_modules leaves that
// find at 100.
void TestWalkRules::links_of_each_kind() {
    const TempDir root;
    const TempDir elsewhere;
    make_file(elsewhere / "target/a", 300);
    make_file(elsewhere / "target/.claude/b", 50); // reachable only through links: never reported
    // Its size dwarfs everything else, so any count of it through a link would show plainly in the
    // sizes compared below.
    make_file(elsewhere / "big", 1 << 30);

    make_dirs(root / "start");
    // A link to a directory counts as a subdirectory for matching and is measured through.
    make_symlink(elsewhere / "target", root / "start/.gemini");
    // A link to a directory without a matching name is never gone into.
    make_symlink(elsewhere / "target", root / "start/plain");
    // Links that lead to no directory are other entries.
    make_symlink(elsewhere / "big", root / "start/.cursor");
    // A dangling link under a matching name gives no find either.
    make_symlink(root / "nowhere", root / "start/.claude");
    // Below a find, links count nothing and are not followed.
    make_file(root / "start/node_modules/pkg/f", 100);
    make_symlink(elsewhere / "big", root / "start/node_modules/pkg/to-file");
    make_symlink(elsewhere / "target", root / "start/node_modules/pkg/to-dir");
    make_symlink(root / "nowhere", root / "start/node_modules/pkg/dangling");

    QCOMPARE(scan_finds(root / "start"),
             (std::vector<Find>{{"Gemini", root / "start/.gemini", 350},
                                {"Node Modules", root / "start/node_modules", 100}}));
    // Measuring through the link directly gives the same 350 as the walk.
    QCOMPARE(VazereScanner::dir_size(root / "start/.gemini"), std::uint64_t{350});
}

void TestWalkRules::start_path_forms() {
    const TempDir root;
    make_file(root / "home/.claude/x", 1);
    make_file(root / "home/.claude/.cursor/y", 2);
    make_symlink(root / "home", root / "home-link");

    // The start path stands in every find exactly as given.
    QCOMPARE(paths_of(scan_finds(root / "home-link")),
             (std::vector<std::string>{root / "home-link/.claude"}));
    // A trailing slash is not doubled when a name is added, while . and .. components stay as
    // written. Only home/.claude is reported, because the .cursor inside it lies within a match.
    QCOMPARE(paths_of(scan_finds(root / "home/")), (std::vector<std::string>{root / "home/.claude"}));
    QCOMPARE(paths_of(scan_finds(root / "home/./")), (std::vector<std::string>{root / "home/./.claude"}));
    QCOMPARE(paths_of(scan_finds(root / "home/../home")),
             (std::vector<std::string>{root / "home/../home/.claude"}));

    // The start itself is never tested against the catalogue; what lies inside it is.
    QCOMPARE(scan_finds(root / "home/.claude"),
             (std::vector<Find>{{"IDE Agents", root / "home/.claude/.cursor", 2}}));

    // A relative start is taken from the working directory.
    const std::string saved = QDir::currentPath().toStdString();
    // The working directory is restored before the comparison. A failing QCOMPARE returns from the
    // test and would otherwise leave every later test running inside the temporary directory.
    QVERIFY(::chdir(root.path().c_str()) == 0);
    const auto relative = paths_of(scan_finds("home"));
    QVERIFY(::chdir(saved.c_str()) == 0);
    QCOMPARE(relative, (std::vector<std::string>{"home/.claude"}));
}

// Each row is a start that yields nothing: an absent path, a regular file, a link to nothing, a
// path through a file, and a real but empty directory.
void TestWalkRules::start_that_cannot_be_walked_data() {
    QTest::addColumn<std::string>("relative");
    QTest::addRow("missing") << std::string("missing");
    QTest::addRow("file") << std::string("file");
    QTest::addRow("dangling link") << std::string("dangling");
    QTest::addRow("below a file") << std::string("file/sub");
    QTest::addRow("empty directory") << std::string("empty");
}

void TestWalkRules::start_that_cannot_be_walked() {
    QFETCH(std::string, relative);
    const TempDir root;
    make_file(root / "file", 5);
    make_dirs(root / "empty");
    make_symlink(root / "missing", root / "dangling");

    QVERIFY(collect(root / relative).empty());
    // An empty start string also gives an empty map; this is checked once per row.
    QVERIFY(collect("").empty());
}

void TestWalkRules::lists_sorted_by_bytes() {
    const TempDir root;
    for (const char* dir : {"p/x/node_modules", "p/x-y/node_modules", "Work/.cursor", "apps/.cursor",
                            "\xc3\xa9t\xc3\xa9/.claude", "\xff/.claude", "a/.claude", "p/x/.gemini"}) {
        make_dirs(root / dir);
    }
    const ResidueMap map = collect(root.path());
    // Keeps the order the map gives, unlike finds_of, which sorts, so the comparisons below test
    // the map's own ordering.
    const auto paths = [&](std::span<const ResidueItem> finds) {
        std::vector<std::string> list;
        for (const ResidueItem& find : finds) {
            list.push_back(find.path);
        }
        return list;
    };
    // Paths within a category are ordered by unsigned byte value. p/x-y comes before p/x/ because
    // '-' (0x2d) is below '/' (0x2f). Work comes before apps because uppercase letters are below
    // lowercase. Names whose first byte is 0x80 or more come after a.
    QCOMPARE(paths(map.in_category("Node Modules")),
             (std::vector<std::string>{root / "p/x-y/node_modules", root / "p/x/node_modules"}));
    QCOMPARE(paths(map.in_category("IDE Agents")),
             (std::vector<std::string>{root / "Work/.cursor", root / "apps/.cursor"}));
    QCOMPARE(paths(map.in_category("Claude")),
             (std::vector<std::string>{root / "a/.claude", root / "\xc3\xa9t\xc3\xa9/.claude",
                                       root / "\xff/.claude"}));
    // All of them: category after category in catalogue order.
    QCOMPARE(paths(map.all()),
             (std::vector<std::string>{root / "p/x/.gemini", root / "a/.claude",
                                       root / "\xc3\xa9t\xc3\xa9/.claude", root / "\xff/.claude",
                                       root / "Work/.cursor", root / "apps/.cursor",
                                       root / "p/x-y/node_modules", root / "p/x/node_modules"}));
}

void TestWalkRules::names_with_odd_bytes() {
    const TempDir root;
    // Parent names hold tabs, newlines, quotes, a backslash, invalid UTF-8, a carriage return and
    // edge spaces, and each find must come back byte for byte.
    const std::vector<std::string> parents{"tab\there",        "new\nline", "quote'\"s", "back\\slash",
                                           "bad\xff\xfe utf8", "cr\rx",     " space "};
    std::vector<Find> expected;
    std::uint64_t size = 1;
    for (const auto& parent : parents) {
        make_file(root / parent + "/.claude/f", size);
        expected.push_back({"Claude", root / parent + "/.claude", size});
        // The match name itself carries a tab, the byte 0xff, a newline and a quote after the
        // pattern, and it still matches. Its size, 1000 above its sibling's, ties each find to its
        // own file.
        make_file(root / parent + "/node_modules\t\xff\n'/g", size + 1000);
        expected.push_back({"Node Modules", root / parent + "/node_modules\t\xff\n'", size + 1000});
        ++size;
    }
    // scan_finds returns finds sorted by path, so the expectation is sorted the same way.
    std::sort(expected.begin(), expected.end());
    QCOMPARE(scan_finds(root.path()), expected);
}

void TestWalkRules::directory_listed_in_many_reads() {
    const TempDir root;
    // Long names, so that the listing takes many reads of the buffer.
    std::vector<Find> expected;
    // Names are about 250 bytes; the longest, .claude1400 plus 240 n, is 251. Every hundredth
    // name, 15 in all, starts with .claude and becomes a find, so finds are spread across the
    // whole listing.
    for (int i = 0; i < 1500; ++i) {
        const std::string name =
            (i % 100 == 0 ? ".claude" : "dir") + std::to_string(i) + std::string(240, 'n');
        make_dirs(root / name);
        if (i % 100 == 0) {
            expected.push_back({"Claude", root / name, 0});
        }
    }
    // A match one level down checks that the subdirectories of this large directory are still
    // walked.
    make_dirs(root / "last/node_modules");
    expected.push_back({"Node Modules", root / "last/node_modules", 0});
    std::sort(expected.begin(), expected.end());
    QCOMPARE(scan_finds(root.path()), expected);
}

void TestWalkRules::finds_carry_measured_size() {
    const TempDir root;
    make_file(root / "a/.claude/f", 1536);
    // The node_modules find must total 1048575 + 1 = 1048576 bytes, and the empty .trae measures
    // 0.
    make_file(root / "b/node_modules/x/y", 1048575);
    make_file(root / "b/node_modules/z", 1);
    make_dirs(root / "c/.trae");

    const VazereScanner scanner;
    std::vector<ResidueItem> stream;
    // scan_stream hands finds over one at a time. They are sorted by path so the comparison does
    // not depend on the order of delivery.
    scanner.scan_stream(root.path(), {}, [&](ResidueItem&& find) { stream.push_back(std::move(find)); });
    std::sort(stream.begin(), stream.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    // The facts each find carries besides are the find facts tests' concern.
    std::vector<ResidueItem> sizes = stream;
    // Each identity must equal identity_of for that path with false. Facts and identity are then
    // cleared, leaving only category, path and size to compare.
    for (ResidueItem& find : sizes) {
        QCOMPARE(find.identity, identity_of(find.path, false));
        find.facts = {};
        find.identity = {};
    }
    // The optional is dereferenced without a check, since each name used below is expected to
    // match a category.
    const auto category = [](std::string_view name) { return *category_matching(name); };
    QCOMPARE(sizes,
             (std::vector<ResidueItem>{{category(".claude"), root / "a/.claude", 1536, {}, {}},
                                       {category("node_modules"), root / "b/node_modules", 1048576, {}, {}},
                                       {category(".trae"), root / "c/.trae", 0, {}, {}}}));
    // The stream itself keeps its identities and facts; here only its sizes are checked, against a
    // separate measurement of each path.
    for (const auto& find : stream) {
        QCOMPARE(find.size_bytes, VazereScanner::dir_size(find.path));
    }
}

void TestWalkRules::directories_handed_over_top_down() {
    const TempDir root;
    for (const char* dir : {"a/b/c", "a/b/d", "a/e", "f/g", "f/node_modules/h", "f/.claude/i", "j"}) {
        make_dirs(root / dir);
    }
    // A link to a directory without a matching name is never handed over, so a appears once and
    // never again as link.
    make_symlink(root / "a", root / "link");
    std::vector<std::string> handed;
    std::vector<std::string> measured;
    ScanHooks hooks;
    hooks.on_directory = [&](std::string_view path) { handed.emplace_back(path); };
    hooks.on_measure = [&](std::string_view path) { measured.emplace_back(path); };
    collect(root.path(), 1, &hooks);

    // Every directory once, matches and links never; the start first.
    std::vector<std::string> sorted = handed;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted,
             (std::vector<std::string>{root.path(), root / "a", root / "a/b", root / "a/b/c", root / "a/b/d",
                                       root / "a/e", root / "f", root / "f/g", root / "j"}));
    QCOMPARE(handed.front(), root.path());
    // Each subtree is finished before the walk goes on: a directory's descendants follow it
    // directly, with nothing else in between.
    for (std::size_t i = 0; i < handed.size(); ++i) {
        // For each handed directory, the run of entries that begin with its path and a slash is
        // skipped, and nothing after that run may begin with it. The slash stops a sibling such as
        // root/ab from counting as inside root/a. Example: for root/a the run is a/b, a/b/c, a/b/d
        // and a/e; a root/a entry after f would fail.
        const std::string prefix = handed[i] + "/";
        std::size_t end = i + 1;
        while (end < handed.size() && handed[end].starts_with(prefix)) {
            ++end;
        }
        for (std::size_t later = end; later < handed.size(); ++later) {
            QVERIFY2(!handed[later].starts_with(prefix), handed[later].c_str());
        }
    }
    // Only the two matches are measured. f/g and the other plain directories are only walked, and
    // the link is neither.
    std::sort(measured.begin(), measured.end());
    QCOMPARE(measured, (std::vector<std::string>{root / "f/.claude", root / "f/node_modules"}));
}

void TestWalkRules::stop_already_set() {
    const TempDir root;
    make_dirs(root / ".claude");
    make_dirs(root / "x/node_modules");
    // The stop is requested before the scan begins. The start is still handed over once, yet
    // nothing is reported, not even the .claude directly inside the start.
    std::stop_source stop;
    stop.request_stop();
    int handed = 0;
    ScanHooks hooks;
    hooks.on_directory = [&](std::string_view) { ++handed; };
    const ResidueMap map = collect(root.path(), 1, &hooks, stop.get_token());
    QVERIFY(map.empty());
    QCOMPARE(handed, 1);
}

void TestWalkRules::stop_while_measuring_finishes_the_directory() {
    const TempDir root;
    make_file(root / "d/.claude/f", 11);
    make_file(root / "d/.gemini/f", 22);
    make_file(root / "d/node_modules/f", 33);
    make_file(root / "d/sub/.cursor/f", 44);

    std::stop_source stop;
    std::vector<std::string> handed;
    ScanHooks hooks;
    hooks.on_directory = [&](std::string_view path) { handed.emplace_back(path); };
    // The first measurement requests the stop, so the later finds in d are measured after it was
    // set.
    hooks.on_measure = [&](std::string_view) { stop.request_stop(); };
    const ResidueMap map = collect(root / "d", 1, &hooks, stop.get_token());

    // The directory in hand is finished, every find measured in full; the next directory handed
    // over ends the walk before anything is done for it.
    std::vector<Find> expected{{"Claude", root / "d/.claude", 11},
                               {"Gemini", root / "d/.gemini", 22},
                               {"Node Modules", root / "d/node_modules", 33}};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(finds_of(map), expected);
    // d/sub is handed over and ends the walk there, so its .cursor never becomes a find.
    QCOMPARE(handed, (std::vector<std::string>{root / "d", root / "d/sub"}));
}

void TestWalkRules::stop_at_a_directory_keeps_what_came_before() {
    const TempDir root;
    for (const char* dir : {"a", "b", "c", "d"}) {
        for (const char* sub : {"/p/.claude", "/q/node_modules", "/.cursor"}) {
            make_file(root / dir + sub + "/f", 9);
        }
    }
    std::vector<std::string> order;
    ScanHooks record;
    record.on_directory = [&](std::string_view path) { order.emplace_back(path); };
    // A first run, never stopped, records the order in which directories are handed over; the runs
    // below stop at each of them in turn.
    const std::vector<Find> all = finds_of(collect(root.path(), 1, &record));
    QCOMPARE(all.size(), std::size_t{12});

    // Stop at each directory in turn: what was handed over before it is reported, nothing else.
    for (std::size_t at = 0; at < order.size(); ++at) {
        std::stop_source stop;
        ScanHooks hooks;
        hooks.on_directory = [&](std::string_view path) {
            if (path == order[at]) {
                stop.request_stop();
            }
        };
        const std::vector<Find> partial = finds_of(collect(root.path(), 1, &hooks, stop.get_token()));
        std::vector<Find> expected;
        for (const auto& find : all) {
            // A find belongs to the directory that holds it, found by cutting the path at its last
            // slash. It is expected only if that directory came before the stopping one. With at 0
            // the stop comes at the start, and nothing is expected.
            const std::string parent = find.path.substr(0, find.path.rfind('/'));
            // A parent missing from the order gives order.size(), which is never below at, so such
            // a find is never expected.
            const auto position = std::find(order.begin(), order.end(), parent) - order.begin();
            if (static_cast<std::size_t>(position) < at) {
                expected.push_back(find);
            }
        }
        QCOMPARE(partial, expected);
    }
}

void TestWalkRules::huge_size_does_not_end_the_walk() {
    const TempDir root;
    // Beyond 1024^5 bytes: 65 sparse files just under the largest size ext4 allows.
    constexpr std::uint64_t piece = (std::uint64_t{1} << 44) - 4096;
    for (int i = 0; i < 65; ++i) {
        const std::string path = root / "a/node_modules/f" + std::to_string(i);
        try {
            make_file(path, piece);
        } catch (const std::exception&) {
            // make_file throws when the file system refuses the size. The test is then skipped
            // rather than failed.
            QSKIP("the file system holds no sparse files this large");
        }
    }
    make_file(root / "b/.claude/f", 3);
    make_file(root / "c/.claude/f", 4);
    const ResidueMap map = collect(root.path());
    // The huge find is followed by both small ones, which shows the walk went on after summing it.
    QCOMPARE(finds_of(map), (std::vector<Find>{{"Node Modules", root / "a/node_modules", 65 * piece},
                                               {"Claude", root / "b/.claude", 3},
                                               {"Claude", root / "c/.claude", 4}}));
}

void TestWalkRules::pruning_only_from_root() {
    // chroot needs an effective user id of 0, so the test is skipped for any other user.
    if (::geteuid() != 0) {
        QSKIP("changing the root directory needs root");
    }
    const TempDir root;
    for (const char* dir :
         {"devices/.claude", "dev/.claude", "tmp/.claude", "home/user/snap/x/.claude",
          "home/user/devtools/.cursor", "home/user/.cache/node_modules", "home/user/tmp/.gemini",
          "home/user/tmpl/.gemini", "var/lib/docker/x/node_modules", "var/log/.claude", "var/logs/.claude",
          "var/lib/other/node_modules", "srv/app/tmp/.openai", "rootfs/.cline", "snapshots/.cline",
          ".cache/.cline"}) {
        make_dirs(root / dir);
    }
    // The child enters the temporary root and its top before scanning, and its finds come back as
    // bytes through encode_finds. A failed child yields a one-item list that matches no
    // expectation, so the comparison fails.
    const auto scan_in_root = [&](const std::string& start) {
        const auto output =
            run_in_child([&] { return ::chroot(root.path().c_str()) == 0 && ::chdir("/") == 0; },
                         [&] { return encode_finds(scan_finds(start)); });
        return output ? paths_of(decode_finds(*output)) : std::vector<std::string>{"child failed"};
    };
    // From / only three finds are left. Names that merely begin like pruned ones, devtools and
    // tmpl, are still walked, as is var/lib/other.
    QCOMPARE(scan_in_root("/"),
             (std::vector<std::string>{"/home/user/devtools/.cursor", "/home/user/tmpl/.gemini",
                                       "/var/lib/other/node_modules"}));
    // Only the exact start "/" prunes.
    QCOMPARE(scan_in_root("/var"),
             (std::vector<std::string>{"/var/lib/docker/x/node_modules", "/var/lib/other/node_modules",
                                       "/var/log/.claude", "/var/logs/.claude"}));
    // Starting from // walks the same tree yet prunes nothing and gives all 16 finds, so the start
    // is compared as a string.
    QCOMPARE(scan_in_root("//").size(), std::size_t{16});
}

QTEST_GUILESS_MAIN(TestWalkRules)
#include "test_walk_rules.moc"
