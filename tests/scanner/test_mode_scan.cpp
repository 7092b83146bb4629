// A scan for a mode: which categories it keeps, in which order, and its count, total and summary.
#include "fixture_tree.h"
#include "mode_scan.h"
#include "walk_support.h"

#include <QtTest>
#include <algorithm>

using namespace vazere;
using namespace vazere::test;
using namespace Qt::StringLiterals;

namespace {

// Keeps the finds' own order, so comparing the returned vector checks ordering as well as
// membership.
std::vector<std::string> paths_of(std::span<const ResidueItem> finds) {
    std::vector<std::string> paths;
    for (const ResidueItem& find : finds) {
        paths.push_back(find.path);
    }
    return paths;
}

// The names of the categories with finds in `results`, in their order.
std::vector<std::string> categories_of(const ResidueMap& results) {
    // Only a change of category adds a name. Finds of Claude, Claude, Node Modules give {Claude,
    // Node Modules}, but a category that reappeared after another would be listed twice, so the
    // comparison also proves that finds are grouped.
    std::vector<std::string> names;
    for (const ResidueItem& find : results.all()) {
        if (names.empty() || names.back() != find.category_name()) {
            names.push_back(find.category_name());
        }
    }
    return names;
}

// A find of `bytes` at `path`, in the first category.
ResidueItem find_of(std::string path, std::uint64_t bytes) {
    return {0, std::move(path), bytes, {}, {}};
}

} // namespace

class TestModeScan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keeps_the_modes_categories_data();
    void keeps_the_modes_categories();
    void a_stopped_scan_counts_nothing();
    void totals_saturate();
    void summaries_data();
    void summaries();
    void mode_categories_follow_the_catalogue_data();
    void mode_categories_follow_the_catalogue();
    void a_mode_is_read_once_from_its_name_data();
    void a_mode_is_read_once_from_its_name();
    void every_record_is_complete_and_reachable();
};

void TestModeScan::keeps_the_modes_categories_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("categories"); // those with finds
    QTest::addColumn<QStringList>("all");        // relative paths, in the order of all()
    QTest::addColumn<qulonglong>("bytes");
    QTest::addColumn<QString>("summary");
    // All of them go category by category in the mode's order, not by path.
    QTest::addRow("ai") << QStringLiteral("ai") << QStringList{u"Claude"_s, u"IDE Agents"_s}
                        << QStringList{u"b/.claude"_s, u"a/.cursor"_s} << 1124ULL
                        << QStringLiteral("Found 2 items \u2014 1.1 KB");
    // 2048 bytes is exactly 2 KB, and the summary still shows one decimal as "2.0 KB". "Found 1
    // items" has no singular form.
    QTest::addRow("npm") << QStringLiteral("npm") << QStringList{u"Node Modules"_s}
                         << QStringList{u"a/node_modules"_s} << 2048ULL
                         << QStringLiteral("Found 1 items \u2014 2.0 KB");
    // The total here is 100 + 1024 + 2048 = 3172 bytes, about 3.097 KB, which is shown as "3.1
    // KB".
    QTest::addRow("all") << QStringLiteral("all")
                         << QStringList{u"Claude"_s, u"IDE Agents"_s, u"Node Modules"_s}
                         << QStringList{u"b/.claude"_s, u"a/.cursor"_s, u"a/node_modules"_s} << 3172ULL
                         << QStringLiteral("Found 3 items \u2014 3.1 KB");
}

void TestModeScan::keeps_the_modes_categories() {
    QFETCH(QString, mode);
    QFETCH(QStringList, categories);
    QFETCH(QStringList, all);
    QFETCH(qulonglong, bytes);
    QFETCH(QString, summary);
    TempDir dir;
    // The path "b/.claude" sorts after "a/", yet the Claude category is listed before IDE Agents.
    // The expected order therefore proves that results follow categories rather than paths.
    make_file(dir / "b/.claude/settings.json", 100);
    make_file(dir / "a/.cursor/state", 1024);
    make_file(dir / "a/node_modules/pkg/index.js", 2048);

    const VazereScanner scanner;
    // Every row names a mode that parse_scan_mode accepts, so the optional is dereferenced without
    // a check.
    const ModeScan scan = scan_for_mode(scanner, dir.path(), *parse_scan_mode(mode.toStdString()), {});

    std::vector<std::string> expected_categories;
    for (const QString& category : categories) {
        expected_categories.push_back(category.toStdString());
    }
    QCOMPARE(categories_of(scan.results), expected_categories);
    std::vector<std::string> expected_all;
    for (const QString& relative : all) {
        // The scanner reports full paths, so each expected entry is the temporary directory joined
        // with the row's relative path.
        expected_all.push_back(dir / relative.toStdString());
    }
    QCOMPARE(paths_of(scan.results.all()), expected_all);
    // The total is the number of finds, one per matched directory, not the number of files inside
    // them.
    QCOMPARE(scan.total, static_cast<std::size_t>(all.size()));
    QCOMPARE(scan.total_bytes, std::uint64_t{bytes});
    QCOMPARE(QString::fromStdString(scan.summary()), summary);
}

void TestModeScan::a_stopped_scan_counts_nothing() {
    TempDir dir;
    make_file(dir / ".claude/settings.json", 100);
    const VazereScanner scanner;
    std::stop_source stopped;
    // The stop is requested before the scan starts. Even though .claude exists on disk, the scan
    // must return no finds, a zero total and the "nothing found" summary.
    stopped.request_stop();
    const ModeScan scan = scan_for_mode(scanner, dir.path(), ScanMode::ai, stopped.get_token());
    QCOMPARE(scan.total, std::size_t{0});
    QVERIFY(scan.results.empty());
    QCOMPARE(QString::fromStdString(scan.summary()), QStringLiteral("No residues found."));
}

void TestModeScan::totals_saturate() {
    // Adding 5 to UINT64_MAX - 1 would wrap around to 3. Instead the byte total clamps at
    // UINT64_MAX, while the count of finds is still 2.
    const ModeScan scan = count_results(ResidueMap({find_of("/a", UINT64_MAX - 1), find_of("/b", 5)}));
    QCOMPARE(scan.total, std::size_t{2});
    QCOMPARE(scan.total_bytes, std::uint64_t{UINT64_MAX});
}

void TestModeScan::summaries_data() {
    QTest::addColumn<qulonglong>("total");
    QTest::addColumn<qulonglong>("total_bytes");
    QTest::addColumn<QString>("expected");
    QTest::addRow("nothing") << 0ULL << 0ULL << QStringLiteral("No residues found.");
    QTest::addRow("one empty directory, no singular")
        << 1ULL << 0ULL << QStringLiteral("Found 1 items \u2014 0B");
    // 3698 bytes is about 3.611 KB, shown as "3.61 KB". Zero bytes is written "0B", with no space.
    QTest::addRow("several") << 6ULL << 3698ULL << QStringLiteral("Found 6 items \u2014 3.61 KB");
}

void TestModeScan::summaries() {
    QFETCH(qulonglong, total);
    QFETCH(qulonglong, total_bytes);
    QFETCH(QString, expected);
    // Finds whose sizes add up to total_bytes: the first carries them all.
    std::vector<ResidueItem> finds;
    for (qulonglong i = 0; i < total; ++i) {
        finds.push_back(find_of("/find" + std::to_string(i), i == 0 ? total_bytes : 0));
    }
    // Counting a map of finds and formatting the two numbers directly must give the same text, so
    // the summary depends only on the count and the byte total.
    QCOMPARE(QString::fromStdString(count_results(ResidueMap(std::move(finds))).summary()), expected);
    QCOMPARE(QString::fromStdString(scan_summary(total, total_bytes)), expected);
}

void TestModeScan::mode_categories_follow_the_catalogue_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("categories");
    // The lists follow catalogue order, and "all" is the ai categories followed by the npm ones.
    QTest::addRow("ai") << u"ai"_s
                        << QStringList{u"Gemini"_s, u"Claude"_s, u"IDE Agents"_s, u"Other Tools"_s};
    QTest::addRow("npm") << u"npm"_s << QStringList{u"Node Modules"_s};
    QTest::addRow("all") << u"all"_s
                         << QStringList{u"Gemini"_s, u"Claude"_s, u"IDE Agents"_s, u"Other Tools"_s,
                                        u"Node Modules"_s};
}

void TestModeScan::a_mode_is_read_once_from_its_name_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode"); // -1: no mode
    QTest::addRow("ai") << u"ai"_s << static_cast<int>(ScanMode::ai);
    QTest::addRow("npm") << u"npm"_s << static_cast<int>(ScanMode::npm);
    QTest::addRow("all") << u"all"_s << static_cast<int>(ScanMode::all);
    // A typo is no mode at all, rather than one that scans something else.
    QTest::addRow("capitals") << u"AI"_s << -1;
    // Matching is exact and case-sensitive, with no prefix matching or trimming of spaces.
    QTest::addRow("a prefix") << u"np"_s << -1;
    QTest::addRow("empty") << QString() << -1;
    QTest::addRow("trailing space") << u"ai "_s << -1;
}

void TestModeScan::a_mode_is_read_once_from_its_name() {
    QFETCH(QString, name);
    QFETCH(int, mode);
    const std::optional<ScanMode> parsed = parse_scan_mode(name.toStdString());
    // Mapping nullopt to -1 lets a single int column express both a parsed mode and a rejected
    // name.
    QCOMPARE(parsed ? static_cast<int>(*parsed) : -1, mode);
    if (parsed) {
        // The name of a parsed mode must be spelled exactly like its input, so parsing and naming
        // round-trip. The view's size is passed explicitly rather than relying on a terminator.
        QCOMPARE(QString::fromLatin1(scan_mode_name(*parsed).data(),
                                     static_cast<qsizetype>(scan_mode_name(*parsed).size())),
                 name);
    }
}

void TestModeScan::mode_categories_follow_the_catalogue() {
    QFETCH(QString, mode);
    QFETCH(QStringList, categories);
    QStringList shown;
    // Each name listed for a mode must resolve in the catalogue to a record that carries the same
    // name.
    for (const std::string& name : mode_categories(*parse_scan_mode(mode.toStdString()))) {
        shown.append(QString::fromStdString(name));
        const Category* record = find_category(name);
        QVERIFY(record != nullptr);
        QCOMPARE(record->name, name);
    }
    QCOMPARE(shown, categories);
}

void TestModeScan::every_record_is_complete_and_reachable() {
    // Lookup is by exact category name: "All" is a mode rather than a category, and "gemini"
    // differs from "Gemini" in case.
    QCOMPARE(find_category("All"), nullptr);
    QCOMPARE(find_category("gemini"), nullptr);
    QCOMPARE(find_category("Node Modules")->badge_colour, 0x2e7d32U);
    QVERIFY(!find_category("Node Modules")->settings_in_home);
    QVERIFY(find_category("Claude")->settings_in_home);
    const VazereScanner scanner;
    for (std::size_t i = 0; i < CATEGORIES.size(); ++i) {
        const Category& category = CATEGORIES[i];
        // Every catalogue record belongs to ai or npm; "all" exists only as a grouping of modes.
        QVERIFY2(category.mode == ScanMode::ai || category.mode == ScanMode::npm, category.name.c_str());
        // Colours are held in the low 24 bits, as in 0x2e7d32 above, with nothing set above them.
        QVERIFY2(category.badge_colour <= 0xffffffU, category.name.c_str());
        QVERIFY2(!category.patterns.empty(), category.name.c_str());
        // The lookup must return the record's own address inside CATEGORIES. This also fails if an
        // earlier record shares the name, because the lookup would then land on that earlier
        // record.
        QCOMPARE(find_category(category.name), &category);
        const std::vector<std::string>& shown = mode_categories(category.mode);
        QVERIFY2(std::find(shown.begin(), shown.end(), category.name) != shown.end(), category.name.c_str());
        // A pattern that an earlier category's pattern begins would never match.
        for (const std::string& pattern : category.patterns) {
            // Each of a category's own patterns, run back through the scanner, must select that
            // category. If it does not, the failure message names the offending pattern.
            const std::string* match = scanner.match_category(pattern);
            QVERIFY2(match != nullptr && *match == category.name, pattern.c_str());
        }
    }
}

QTEST_GUILESS_MAIN(TestModeScan)
#include "test_mode_scan.moc"
