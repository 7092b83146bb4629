// The results model: rows in display order, filters, checks, expansion of a row's directory.
#include "entry_listing.h"
#include "fixture_tree.h"
#include "results_model.h"
#include "results_support.h"
#include "unprivileged.h"
#include "vazere_scanner.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>

using namespace vazere;
using namespace vazere::test;
using namespace Qt::StringLiterals;

namespace {

// Makes the tester report a broken model rule as a failure of the running test function, so every
// test that builds a tester also checks the model's signals and indexes at each step.
constexpr auto QT_TEST_REPORTING = QAbstractItemModelTester::FailureReportingMode::QtTest;

// A lister whose listings arrive when the test hands them over, as from a worker.
struct HeldLister {
    // One pair per request, in the order the model asked: the directory path and the callback that
    // delivers its listing. Nothing is delivered until hand_over runs, so a test can change the
    // model while a listing is still on its way.
    std::vector<std::pair<std::string, std::function<void(EntryListing)>>> waiting;

    // The returned lister captures this, so the HeldLister must outlive every request the model
    // makes through it; the lister only records the request and never calls back by itself.
    Lister lister() {
        return [this](const std::string& path, std::function<void(EntryListing)> done) {
            waiting.emplace_back(path, std::move(done));
        };
    }
    // Hands over the oldest listing waiting: the directory as it is now, or a failure.
    void hand_over(bool fails = false) {
        // At least one request must be waiting. The pair is moved out before it is erased, so the
        // callback is still alive when it runs below.
        auto [path, done] = std::move(waiting.front());
        waiting.erase(waiting.begin());
        // A successful listing is read from disk now, not when it was asked for, so files made in
        // between appear; a failure carries ENOENT and no entries.
        done(fails
                 ? EntryListing{ListingOutcome::failed, std::error_code(ENOENT, std::generic_category()), {}}
                 : list_entries(path));
    }
};

} // namespace

// Each slot builds its own model and checks it through Qt's model signals, its roles and the
// ResidueRow records it exposes; slots whose names end in _data supply rows for the slot of the
// same name.
class TestResultsModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scan_rows_arrive_in_one_reset();
    void make_rows_follows_the_mode_order();
    void category_colours_data();
    void category_colours();
    void display_order_example();
    void same_filter_again_changes_nothing();
    void bulk_check_with_a_category_selected();
    void bulk_check_on_a_category_with_no_rows_left();
    void row_flag_rewrites_its_entries();
    void entry_flag_changes_nothing_else();
    void expansion_order_icons_and_sizes();
    void equal_keys_keep_listing_order();
    void entries_start_with_the_row_flag();
    void listed_once();
    void listing_failure_then_retry();
    void a_listing_on_its_way_data();
    void a_listing_on_its_way();
    void permission_denied_unprivileged();
    void expansion_survives_hiding();
    void remove_rows_in_ranges();
    void entry_paths_are_bytes();
    void path_at_gives_a_line_its_bytes();
    void tester_over_a_whole_session();
};

// A whole scan result replaces the rows with one model reset and no row insertions, whether it
// brings rows or none.
void TestResultsModel::scan_rows_arrive_in_one_reset() {
    ModelListingAtOnce model;
    QAbstractItemModelTester tester(&model, QT_TEST_REPORTING);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    model.set_rows({row_of("Gemini", "/a/.gemini"), row_of("Claude", "/a/.claude", 12845056)});
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count(), 0);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.residue_rows().size(), std::size_t{2});

    const QModelIndex claude = model.index(1, 0);
    QCOMPARE(claude.data(ResultsModel::CategoryRole).toString(), QStringLiteral("Claude"));
    // 12845056 bytes is 12.25 × 1048576, so the size text reads "12.25 MB".
    QCOMPARE(claude.data(ResultsModel::SizeTextRole).toString(), QStringLiteral("12.25 MB"));
    QCOMPARE(claude.data(ResultsModel::PathTextRole).toString(), QStringLiteral("/a/.claude"));
    QCOMPARE(claude.data(ResultsModel::CheckedRole).toBool(), false);
    QCOMPARE(claude.data(ResultsModel::ExpandedRole).toBool(), false);
    QCOMPARE(claude.data(ResultsModel::KindRole).toInt(), static_cast<int>(LineKind::row));
    // A row that has never been expanded has no child lines.
    QCOMPARE(model.rowCount(claude), 0);

    // An empty result clears everything with a second reset.
    model.set_rows({});
    QCOMPARE(resets.count(), 2);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(model.residue_rows().empty());
}

// The map lists Claude first, but the rows follow the category order given to make_rows, so Gemini
// comes first.
void TestResultsModel::make_rows_follows_the_mode_order() {
    const ResidueMap result({{*category_matching(".claude"), "/p/.claude", 1, {}, {}},
                             {*category_matching(".gemini"), "/p/.gemini", 2, {}, {}}});
    const std::vector<ResidueRow> rows =
        make_rows(result, {"Gemini", "Claude", "IDE Agents", "Other Tools"}, {});
    QCOMPARE(rows.size(), std::size_t{2});
    QCOMPARE(rows[0].category, std::string("Gemini"));
    QCOMPARE(rows[0].path, std::string("/p/.gemini"));
    QCOMPARE(rows[0].size_bytes, std::uint64_t{2});
    QCOMPARE(rows[1].category, std::string("Claude"));
    // A new row starts unchecked, collapsed and never listed.
    QVERIFY(!rows[1].checked && !rows[1].expanded && rows[1].listing == Listing::none);
}

// The match is exact and case sensitive: an unknown name, or a known one in other case, falls back
// to #757575.
void TestResultsModel::category_colours_data() {
    QTest::addColumn<QString>("cat");
    QTest::addColumn<QString>("colour");
    QTest::addRow("Gemini") << u"Gemini"_s << u"#1a73e8"_s;
    QTest::addRow("Claude") << u"Claude"_s << u"#d97757"_s;
    QTest::addRow("IDE Agents") << u"IDE Agents"_s << u"#7c4dff"_s;
    QTest::addRow("Other Tools") << u"Other Tools"_s << u"#546e7a"_s;
    QTest::addRow("Node Modules") << u"Node Modules"_s << u"#2e7d32"_s;
    QTest::addRow("unknown") << u"Zed Tools"_s << u"#757575"_s;
    QTest::addRow("case matters") << u"gemini"_s << u"#757575"_s;
}

// The free colour function and the model's badge role must agree for each case.
void TestResultsModel::category_colours() {
    QFETCH(QString, cat);
    QFETCH(QString, colour);
    QCOMPARE(get_category_color(cat.toStdString()).name(), colour);
    ModelListingAtOnce model;
    model.set_rows({row_of(cat.toStdString(), "/x")});
    QCOMPARE(model.index(0, 0).data(ResultsModel::BadgeColourRole).value<QColor>().name(), colour);
}

// A filter only hides and shows rows; the order of the rows is always the order in which they were
// made.
void TestResultsModel::display_order_example() {
    ModelListingAtOnce model;
    QAbstractItemModelTester tester(&model, QT_TEST_REPORTING);
    model.set_rows({row_of("Gemini", "G1"), row_of("Gemini", "G2"), row_of("Claude", "C1")});
    QCOMPARE(shown_paths(model), (QStringList{u"G1"_s, u"G2"_s, u"C1"_s}));
    model.apply_filter(CategoryFilter::only("Claude"));
    QCOMPARE(shown_paths(model), (QStringList{u"C1"_s}));
    // Back to every category, the rows stand as they were made: the category last picked does not
    // move to the top.
    model.apply_filter(CategoryFilter::all());
    QCOMPARE(shown_paths(model), (QStringList{u"G1"_s, u"G2"_s, u"C1"_s}));
    // Applying the same filter again leaves the order as it is.
    model.apply_filter(CategoryFilter::all());
    QCOMPARE(shown_paths(model), (QStringList{u"G1"_s, u"G2"_s, u"C1"_s}));
    model.apply_filter(CategoryFilter::only("Gemini"));
    QCOMPARE(shown_paths(model), (QStringList{u"G1"_s, u"G2"_s}));
    model.apply_filter(CategoryFilter::only("IDE Agents"));
    // A filter on a category with no rows shows nothing and removes no record.
    QCOMPARE(shown_paths(model), QStringList());
    model.apply_filter(CategoryFilter::all());
    QCOMPARE(shown_paths(model), (QStringList{u"G1"_s, u"G2"_s, u"C1"_s}));
    // Records keep their creation order whatever is shown.
    QCOMPARE(model.residue_rows()[2]->path, std::string("C1"));

    // Rows arriving in several places go in, each run where it belongs.
    model.set_rows({row_of("Gemini", "G1"), row_of("Claude", "C1"), row_of("Gemini", "G2"),
                    row_of("Claude", "C2"), row_of("Claude", "C3")});
    // With only Claude shown, the visible rows are C1, C2, C3. Going back to all inserts G1 before
    // C1 and G2 between C1 and C2: two runs, so two rowsInserted signals rather than one for each
    // row or one for the whole block.
    model.apply_filter(CategoryFilter::only("Claude"));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.apply_filter(CategoryFilter::all());
    QCOMPARE(shown_paths(model), (QStringList{u"G1"_s, u"C1"_s, u"G2"_s, u"C2"_s, u"C3"_s}));
    QCOMPARE(inserted.count(), 2);
}

// Repeating the current filter must emit no removal or insertion, since nothing would change on
// screen.
void TestResultsModel::same_filter_again_changes_nothing() {
    ModelListingAtOnce model;
    model.set_rows({row_of("Gemini", "G1"), row_of("Claude", "C1")});
    model.apply_filter(CategoryFilter::only("Claude"));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.apply_filter(CategoryFilter::only("Claude"));
    QCOMPARE(removed.count(), 0);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(shown_paths(model), (QStringList{u"C1"_s}));
}

// Three rows with two files each. g1 and c1 are expanded and one entry of g1 is checked by hand,
// so the test can see which rows and entries a bulk check on Claude touches.
void TestResultsModel::bulk_check_with_a_category_selected() {
    TempDir tmp;
    for (const char* row : {"g1", "c1", "c2"}) {
        make_file(tmp / (std::string(row) + "/a.txt"), 1);
        make_file(tmp / (std::string(row) + "/b.txt"), 1);
    }
    ModelListingAtOnce model;
    QAbstractItemModelTester tester(&model, QT_TEST_REPORTING);
    model.set_rows(
        {row_of("Gemini", tmp / "g1"), row_of("Claude", tmp / "c1"), row_of("Claude", tmp / "c2")});
    // These references point into records the model keeps; the test relies on them staying valid
    // through filter changes and bulk checks.
    const ResidueRow& g1 = *model.residue_rows()[0];
    const ResidueRow& c1 = *model.residue_rows()[1];
    const ResidueRow& c2 = *model.residue_rows()[2];
    QVERIFY(model.toggle_expand(model.index(0, 0)));
    QVERIFY(model.toggle_expand(model.index(1, 0)));
    QVERIFY(model.set_checked(model.index(0, 0, model.index(0, 0)), true)); // one entry of g1

    model.apply_filter(CategoryFilter::only("Claude"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Only the rows the filter shows are written: c1, c2 and c1's listed entries. g1, hidden,
    // keeps its row flag and its one checked entry.
    model.set_all_visible(true, CategoryFilter::only("Claude"));
    QVERIFY(c1.checked && c2.checked);
    QCOMPARE(child_flags(c1), (std::vector<bool>{true, true}));
    QVERIFY(!g1.checked);
    QCOMPARE(child_flags(g1), (std::vector<bool>{true, false}));
    // One range for the two shown rows, one for c1's listed entries.
    QCOMPARE(changed.count(), 2);
    // The first range covers the two shown rows, 0 to 1.
    QCOMPARE(changed[0][0].toModelIndex(), model.index(0, 0));
    QCOMPARE(changed[0][1].toModelIndex(), model.index(1, 0));

    // An entry unchecked by hand is checked again by the next bulk write, though the row's value stays.
    QVERIFY(model.set_checked(model.index(1, 0, model.index_of(c1)), false));
    QCOMPARE(child_flags(c1), (std::vector<bool>{true, false}));
    model.set_all_visible(true, CategoryFilter::only("Claude"));
    QCOMPARE(child_flags(c1), (std::vector<bool>{true, true}));

    // Unchecking in bulk also clears the entries of the shown rows only.
    model.set_all_visible(false, CategoryFilter::only("Claude"));
    QVERIFY(!c1.checked && !c2.checked);
    QCOMPARE(child_flags(c1), (std::vector<bool>{false, false}));
    QCOMPARE(child_flags(g1), (std::vector<bool>{true, false})); // the hidden row kept its entries' checks

    model.apply_filter(CategoryFilter::all());
    // With every category shown, the bulk write reaches g1 too and overwrites its hand-set
    // entries.
    model.set_all_visible(true, CategoryFilter::all());
    QVERIFY(g1.checked && c1.checked && c2.checked);
    QCOMPARE(child_flags(g1), (std::vector<bool>{true, true}));
}

// After the only Gemini row is removed, a bulk check on Gemini finds no rows: it emits nothing and
// leaves the hidden Claude row, now the first record, unchecked.
void TestResultsModel::bulk_check_on_a_category_with_no_rows_left() {
    ModelListingAtOnce model;
    model.set_rows({row_of("Gemini", "G1"), row_of("Claude", "C1")});
    model.apply_filter(CategoryFilter::only("Gemini"));
    model.remove_rows(ids_at(model, {0}));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.set_all_visible(true, CategoryFilter::only("Gemini"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!model.residue_rows()[0]->checked);
}

// Checking a row sets every listed entry of that row to the same value.
void TestResultsModel::row_flag_rewrites_its_entries() {
    TempDir tmp;
    make_file(tmp / "row/one", 1);
    make_file(tmp / "row/two", 1);
    make_file(tmp / "row/three", 1);
    ModelListingAtOnce model;
    QAbstractItemModelTester tester(&model, QT_TEST_REPORTING);
    model.set_rows({row_of("Claude", tmp / "row")});
    const QModelIndex row = model.index(0, 0);
    const ResidueRow& record = *model.residue_rows()[0];
    QVERIFY(model.toggle_expand(row));
    QCOMPARE(child_flags(record), (std::vector<bool>{false, false, false}));

    QVERIFY(model.toggle_checked(row));
    QCOMPARE(child_flags(record), (std::vector<bool>{true, true, true}));
    // Unchecking the third entry changes that entry alone.
    QVERIFY(model.set_checked(model.index(2, 0, row), false));
    QVERIFY(record.checked); // unchecking one entry leaves the row checked

    // Writing the value the row already holds still rewrites every entry.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.set_checked(row, true));
    QCOMPARE(child_flags(record), (std::vector<bool>{true, true, true}));
    // Entries 0 to 2 come as one range in the second signal.
    QCOMPARE(changed.count(), 2); // the row, and its entries as one range
    QCOMPARE(changed[1][0].toModelIndex(), model.index(0, 0, row));
    QCOMPARE(changed[1][1].toModelIndex(), model.index(2, 0, row));

    // setData with CheckStateRole goes the same way as set_checked, so the entries follow it too.
    QVERIFY(model.setData(row, Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(child_flags(record), (std::vector<bool>{false, false, false}));
    QCOMPARE(row.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
}

// Checking one entry changes that entry and the row's displayed box, but not the row's own flag.
void TestResultsModel::entry_flag_changes_nothing_else() {
    TempDir tmp;
    make_file(tmp / "row/one", 1);
    make_file(tmp / "row/two", 1);
    ModelListingAtOnce model;
    model.set_rows({row_of("Claude", tmp / "row")});
    const QModelIndex row = model.index(0, 0);
    QVERIFY(model.toggle_expand(row));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.toggle_checked(model.index(1, 0, row)));
    // The entry, and its row's box, which shows what of the row goes; the row's flag is its own.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed[0][0].toModelIndex(), model.index(1, 0, row));
    QCOMPARE(changed[1][0].toModelIndex(), row);
    // One of the two entries is checked, so the row's box shows a partial check.
    QCOMPARE(row.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::PartiallyChecked);
    QVERIFY(!model.residue_rows()[0]->checked);
    QCOMPARE(child_flags(*model.residue_rows()[0]), (std::vector<bool>{false, true}));
}

// The listing holds directories, plain files, an empty file, a link to a file, a link to a
// directory and a dangling link, so sorting, icons and sizes can each be checked by type.
void TestResultsModel::expansion_order_icons_and_sizes() {
    TempDir tmp;
    const std::string row = tmp / "node_modules";
    make_dirs(row + "/beta");
    make_dirs(row + "/Alpha");
    make_file(row + "/Zed", 5);
    make_file(row + "/apple.txt", 1500);
    make_file(row + "/empty", 0);
    make_file(tmp / "target.bin", 2048);
    make_dirs(tmp / "target_dir");
    make_symlink(tmp / "target.bin", row + "/lnk");
    make_symlink(tmp / "target_dir", row + "/linkdir");
    make_symlink(tmp / "nothing", row + "/nowhere");

    ModelListingAtOnce model;
    QAbstractItemModelTester tester(&model, QT_TEST_REPORTING);
    model.set_rows({row_of("Node Modules", row)});
    const QModelIndex index = model.index(0, 0);
    // The signal's second argument carries the row's new expanded state.
    QSignalSpy expansion(&model, &ResultsModel::expansion_changed);
    QVERIFY(model.toggle_expand(index));
    QCOMPARE(expansion.count(), 1);
    QCOMPARE(expansion[0][1].toBool(), true);
    QVERIFY(index.data(ResultsModel::ExpandedRole).toBool());

    const QString dir = FOLDER_ICON + QStringLiteral("  ");
    const QString file = FILE_ICON + QStringLiteral("  ");
    // Directories come first, counting a link to a directory, then files, counting a dangling
    // link; each group is sorted ignoring case, so "Alpha" comes before "beta" and "apple.txt"
    // before "Zed".
    QCOMPARE(line_texts(model, index),
             (QStringList{dir + u"Alpha"_s, dir + u"beta"_s, dir + u"linkdir"_s, file + u"apple.txt"_s,
                          file + u"empty"_s, file + u"lnk"_s, file + u"nowhere"_s, file + u"Zed"_s}));
    const auto size_of = [&](int line) {
        return model.index(line, 0, index).data(ResultsModel::EntrySizeTextRole).toString();
    };
    QCOMPARE(size_of(0), QString());                           // a directory
    QCOMPARE(size_of(2), QString());                           // a link to a directory
    QCOMPARE(size_of(3), q(VazereScanner::format_size(1500))); // a file
    QCOMPARE(size_of(4), QStringLiteral("0B"));                // a zero-byte file
    // A link to a file shows its target's size, 2048 bytes, not the link's own size.
    QCOMPARE(size_of(5), q(VazereScanner::format_size(2048))); // a link: its target's size
    QCOMPARE(size_of(6), QString());                           // a dangling link
    QCOMPARE(model.index(2, 0, index).data(ResultsModel::EntryIconRole).toString(), FOLDER_ICON);
    QCOMPARE(model.index(6, 0, index).data(ResultsModel::EntryIconRole).toString(), FILE_ICON);
    QCOMPARE(model.index(7, 0, index).data(ResultsModel::EntryNameRole).toString(), QStringLiteral("Zed"));
    QCOMPARE(model.index(7, 0, index).data(ResultsModel::KindRole).toInt(),
             static_cast<int>(LineKind::entry));
    // Each child record keeps its full path: the row's path, then a slash and the entry name.
    QCOMPARE(model.residue_rows()[0]->child_rows[7].path, row + "/Zed");

    // A second toggle collapses the row and reports false.
    QVERIFY(model.toggle_expand(index));
    QCOMPARE(expansion.count(), 2);
    QCOMPARE(expansion[1][1].toBool(), false);
    QVERIFY(!index.data(ResultsModel::ExpandedRole).toBool());
    QCOMPARE(model.rowCount(index), 8); // collapsed rows keep their lines
}

// The three names are equal when case is ignored, so their order on screen must be exactly the
// order list_entries gave, which holds only if the sort is stable.
void TestResultsModel::equal_keys_keep_listing_order() {
    TempDir tmp;
    make_file(tmp / "row/README", 1);
    make_file(tmp / "row/readme", 1);
    make_file(tmp / "row/ReadMe", 1);
    std::vector<std::string> listed;
    for (const FindEntry& entry : list_entries(tmp / "row").entries) {
        listed.push_back(entry.name);
    }
    ModelListingAtOnce model;
    model.set_rows({row_of("Claude", tmp / "row")});
    QVERIFY(model.toggle_expand(model.index(0, 0)));
    std::vector<std::string> shown;
    for (const ChildRow& child : model.residue_rows()[0]->child_rows) {
        shown.emplace_back(child_name(*model.residue_rows()[0], child));
    }
    QCOMPARE(shown, listed);
}

// New entries take the row's check flag at the time they are listed: checked under the checked
// row, unchecked under the other.
void TestResultsModel::entries_start_with_the_row_flag() {
    TempDir tmp;
    make_file(tmp / "checked/a", 1);
    make_file(tmp / "unchecked/a", 1);
    ModelListingAtOnce model;
    model.set_rows({row_of("Claude", tmp / "checked"), row_of("Claude", tmp / "unchecked")});
    QVERIFY(model.set_checked(model.index(0, 0), true));
    QVERIFY(model.toggle_expand(model.index(0, 0)));
    QVERIFY(model.toggle_expand(model.index(1, 0)));
    QCOMPARE(child_flags(*model.residue_rows()[0]), std::vector<bool>{true});
    QCOMPARE(child_flags(*model.residue_rows()[1]), std::vector<bool>{false});
}

// A directory is listed only the first time it is expanded. Later expansions reuse the stored
// lines, so files made afterwards never appear.
void TestResultsModel::listed_once() {
    TempDir tmp;
    make_dirs(tmp / "empty");
    make_file(tmp / "full/first", 1);
    ModelListingAtOnce model;
    QAbstractItemModelTester tester(&model, QT_TEST_REPORTING);
    model.set_rows({row_of("Gemini", tmp / "empty"), row_of("Gemini", tmp / "full")});
    const QModelIndex empty = model.index(0, 0);
    const QModelIndex full = model.index(1, 0);

    // An empty directory still expands, with no lines under it.
    QVERIFY(model.toggle_expand(empty));
    QVERIFY(empty.data(ResultsModel::ExpandedRole).toBool());
    QCOMPARE(model.rowCount(empty), 0);
    QVERIFY(model.toggle_expand(full));
    QCOMPARE(model.rowCount(full), 1);

    make_file(tmp / "empty/late", 1);
    make_file(tmp / "full/late", 1);
    // Two toggles per round collapse and expand again, leaving both rows expanded.
    for (int click = 0; click < 2; ++click) {
        QVERIFY(model.toggle_expand(empty));
        QVERIFY(model.toggle_expand(full));
    }
    QCOMPARE(model.rowCount(empty), 0);
    QCOMPARE(model.rowCount(full), 1);
}

// The row's directory does not exist yet, so each listing fails.
void TestResultsModel::listing_failure_then_retry() {
    TempDir tmp;
    ModelListingAtOnce model;
    QAbstractItemModelTester tester(&model, QT_TEST_REPORTING);
    model.set_rows({row_of("Claude", tmp / "later/.claude")});
    const QModelIndex row = model.index(0, 0);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy expansion(&model, &ResultsModel::expansion_changed);

    // A failed listing makes toggle_expand return false and leaves the row collapsed and unlisted,
    // so the next expansion tries again.
    QVERIFY(!model.toggle_expand(row));
    QVERIFY(!model.toggle_expand(row));
    const ResidueRow& record = *model.residue_rows()[0];
    QVERIFY(!record.expanded && record.listing == Listing::none);
    // Each try showed its "Listing…" line and took it back, and the row closed again.
    QCOMPARE(model.rowCount(row), 0);
    // Two tries, each emitting expanded true and then false, make four signals.
    QCOMPARE(expansion.count(), 4);
    QCOMPARE(expansion.last().at(1).toBool(), false);

    make_file(tmp / "later/.claude/settings.json", 10);
    inserted.clear();
    // Once the directory exists, the next expansion lists it and keeps it open.
    QVERIFY(model.toggle_expand(row));
    QVERIFY(record.expanded && record.listing == Listing::listed);
    QCOMPARE(model.rowCount(row), 1);
    QCOMPARE(inserted.count(), 2); // the "Listing…" line, then the entry in its place
}

// Each case does something while the listing is held, then delivers it; the last columns give the
// expected expanded state and line count afterwards.
void TestResultsModel::a_listing_on_its_way_data() {
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<int>("lines"); // the row's lines once the listing came; -1: the row is gone
    QTest::addRow("nothing") << u""_s << false << true << 2;
    QTest::addRow("collapsed") << u"collapse"_s << false << false << 2;
    QTest::addRow("hidden by a filter") << u"hide"_s << false << true << 2;
    // Removal or a new scan drops the old record, so the late listing has nowhere to go.
    QTest::addRow("cleaned") << u"remove"_s << false << false << -1;
    QTest::addRow("replaced by a new scan") << u"replace"_s << false << false << -1;
    // A failed listing collapses the row and leaves it with no lines.
    QTest::addRow("listing fails") << u""_s << true << false << 0;
}

void TestResultsModel::a_listing_on_its_way() {
    QFETCH(QString, meanwhile);
    QFETCH(bool, fails);
    QFETCH(bool, expanded);
    QFETCH(int, lines);
    TempDir tmp;
    make_file(tmp / ".claude/a.json", 1);
    make_file(tmp / ".claude/b.json", 1);
    make_dirs(tmp / ".gemini");
    // A plain ResultsModel with the held lister, so listings arrive only when the test calls
    // hand_over.
    ResultsModel model;
    HeldLister held;
    model.set_lister(held.lister());
    QAbstractItemModelTester tester(&model, QT_TEST_REPORTING);
    model.set_rows({row_of("Claude", tmp / ".claude"), row_of("Gemini", tmp / ".gemini")});

    const QModelIndex row = model.index(0, 0);
    // Expansion succeeds at once with a listing pending. The row shows a single note line,
    // "Listing…", which cannot be checked and is not drawn as a warning.
    QVERIFY(model.toggle_expand(row));
    QVERIFY(row.data(ResultsModel::ExpandedRole).toBool());
    QCOMPARE(model.rowCount(row), 1);
    const QModelIndex note = model.index(0, 0, row);
    QCOMPARE(model.kind(note), LineKind::note);
    QCOMPARE(note.data().toString().trimmed(), u"Listing…"_s);
    QVERIFY(!(model.flags(note) & Qt::ItemIsUserCheckable));
    QVERIFY(!note.data(ResultsModel::WarningRole).toBool()); // drawn as news, not as a warning
    QVERIFY(!model.set_checked(note, true));
    // Exactly one request has gone out.
    QCOMPARE(held.waiting.size(), std::size_t{1});

    if (meanwhile == u"collapse"_s) {
        QVERIFY(model.toggle_expand(row));
        QVERIFY(!row.data(ResultsModel::ExpandedRole).toBool());
    } else if (meanwhile == u"hide"_s) {
        // Hiding the row takes it out of view while its listing is still pending.
        model.apply_filter(CategoryFilter::only("Gemini"));
    } else if (meanwhile == u"remove"_s) {
        model.remove_rows(ids_at(model, {0}));
    } else if (meanwhile == u"replace"_s) {
        // A new scan with a Claude row at the same path makes a new record; the old listing must
        // not land on it.
        model.set_rows({row_of("Claude", tmp / ".claude")});
    }
    held.hand_over(fails);
    // Showing every category again brings a hidden row back, so the same checks hold for each
    // case.
    model.apply_filter(CategoryFilter::all());

    // Claude is found by category because removal and a new scan change the records' positions.
    const auto claude = std::find_if(model.residue_rows().begin(), model.residue_rows().end(),
                                     [](const auto& record) { return record->category == "Claude"; });
    if (lines < 0) {
        // Nothing of the old row's listing reaches what stands there now.
        QVERIFY(claude == model.residue_rows().end() || (*claude)->listing == Listing::none);
        return;
    }
    const QModelIndex shown = model.index_of(**claude);
    QCOMPARE(shown.data(ResultsModel::ExpandedRole).toBool(), expanded);
    // A listing that arrives after a collapse is still stored: the row keeps two lines while
    // closed.
    QCOMPARE(model.rowCount(shown), lines);
    QCOMPARE((*claude)->listing == Listing::listed, !fails);
    if (lines > 0) {
        QCOMPARE(model.kind(model.index(0, 0, shown)), LineKind::entry);
    }
    // Expanded again, a listed row shows its entries at once; a failed one asks anew.
    if (!expanded) {
        QVERIFY(model.toggle_expand(shown));
        QCOMPARE(held.waiting.size(), std::size_t{fails ? 1u : 0u});
    }
}

// The directory is readable only by its owner, and the checks run in a child without privileges,
// so the listing is denied.
void TestResultsModel::permission_denied_unprivileged() {
    TempDir tmp;
    make_file(tmp / "locked/.gemini/secret", 1);
    ::chmod((tmp / "locked/.gemini").c_str(), 0700);

    // Each bit reports one check made in the unprivileged child.
    const int status = run_unprivileged_status([&] {
        ModelListingAtOnce model;
        model.set_rows({row_of("Gemini", tmp / "locked/.gemini")});
        const QModelIndex row = model.index(0, 0);
        int bits = 0;
        // Even when denied, the expansion succeeds and the row opens.
        bits |= model.toggle_expand(row) ? 1 : 0;
        const ResidueRow& record = *model.residue_rows()[0];
        bits |= record.listing == Listing::denied && record.expanded && record.child_rows.empty() ? 2 : 0;
        const QModelIndex line = model.index(0, 0, row);
        bits |= model.rowCount(row) == 1 && model.kind(line) == LineKind::note &&
                        line.data(ResultsModel::WarningRole).toBool()
                    ? 4
                    : 0;
        // The one line is a warning note with this exact text.
        bits |= line.data(Qt::DisplayRole).toString() == QStringLiteral(u"  \u26A0\uFE0F Permission denied")
                    ? 8
                    : 0;
        // The warning line cannot be checked, through set_checked or its flags.
        bits |= !model.set_checked(line, true) && !(model.flags(line) & Qt::ItemIsUserCheckable) ? 16 : 0;
        // Hidden and shown again, with the same single line and no new listing.
        bits |= model.toggle_expand(row) && model.toggle_expand(row) && model.rowCount(row) == 1 ? 32 : 0;
        // The warning names no file of its own: no path to show or copy.
        bits |= model.path_at(model.index(0, 0, row)) == nullptr && model.path_at(row) != nullptr ? 64 : 0;
        // When every check holds, the bits 1+2+4+8+16+32+64 add up to 127.
        return bits;
    });
    // A negative status means the child could not drop its privileges, so the test is skipped
    // rather than failed.
    if (status < 0) {
        QSKIP("cannot drop privileges here");
    }
    QCOMPARE(status, 127);
}

// g is expanded, with its one entry checked, before a filter hides it.
void TestResultsModel::expansion_survives_hiding() {
    TempDir tmp;
    make_file(tmp / "g/a", 1);
    ModelListingAtOnce model;
    QAbstractItemModelTester tester(&model, QT_TEST_REPORTING);
    model.set_rows({row_of("Gemini", tmp / "g"), row_of("Claude", tmp / "c")});
    QVERIFY(model.toggle_expand(model.index(0, 0)));
    QVERIFY(model.set_checked(model.index(0, 0, model.index(0, 0)), true));
    model.apply_filter(CategoryFilter::only("Claude"));
    // A hidden row has no index on screen.
    QVERIFY(!model.index_of(*model.residue_rows()[0]).isValid());
    model.apply_filter(CategoryFilter::all());
    const QModelIndex g = model.index_of(*model.residue_rows()[0]);
    QCOMPARE(g.row(), 0); // back in its place
    QVERIFY(g.data(ResultsModel::ExpandedRole).toBool());
    QCOMPARE(model.rowCount(g), 1);
    QVERIFY(model.index(0, 0, g).data(ResultsModel::CheckedRole).toBool());
    // The entry's parent is the row's index as it is now, not as it was before hiding.
    QCOMPARE(model.parent(model.index(0, 0, g)), g);
}

// Records can be removed whether they are shown or not; rowsRemoved is emitted only for shown
// rows, in contiguous ranges.
void TestResultsModel::remove_rows_in_ranges() {
    ModelListingAtOnce model;
    QAbstractItemModelTester tester(&model, QT_TEST_REPORTING);
    model.set_rows({row_of("Gemini", "A1"), row_of("Gemini", "A2"), row_of("Gemini", "A3"),
                    row_of("Claude", "B1"), row_of("Claude", "B2")});
    model.apply_filter(CategoryFilter::only("Gemini"));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // Here 3 picks B1, which is hidden and emits nothing, and 1 picks A2, at shown position 1,
    // which emits one removal from 1 to 1.
    model.remove_rows(ids_at(model, {3, 1})); // B1 is hidden, A2 shown
    QCOMPARE(removed.count(), 1);
    // In rowsRemoved, argument 1 is the first row removed and argument 2 is the last.
    QCOMPARE(removed[0][1].toInt(), 1);
    QCOMPARE(removed[0][2].toInt(), 1);
    QCOMPARE(shown_paths(model), (QStringList{u"A1"_s, u"A3"_s}));
    // B2 is still there once every category is shown.
    model.apply_filter(CategoryFilter::all());
    QCOMPARE(shown_paths(model), (QStringList{u"A1"_s, u"A3"_s, u"B2"_s}));

    removed.clear();
    // Removing A1, A3 and B2, which stand on screen at positions 0 to 2, is reported as one range.
    model.remove_rows(ids_at(model, {0, 1, 2}));
    QCOMPARE(removed.count(), 1); // one contiguous range
    QCOMPARE(removed[0][1].toInt(), 0);
    QCOMPARE(removed[0][2].toInt(), 2);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(model.residue_rows().empty());
}

// Two entry names that differ only in the bytes after "bad", so the order, the stored paths and
// the shown names can each be checked for loss.
void TestResultsModel::entry_paths_are_bytes() {
    TempDir tmp;
    const std::string row = tmp / "bytes";
    make_file(row + "/bad\xFF", 1);
    make_file(row + "/bad\xEF\xBF\xBD", 2);
    ModelListingAtOnce model;
    model.set_rows({row_of("Claude", row)});
    QVERIFY(model.toggle_expand(model.index(0, 0)));
    const ResidueRow& record = *model.residue_rows()[0];
    QCOMPARE(record.child_rows.size(), std::size_t{2});
    // The stray byte orders as U+DCFF, before the real U+FFFD; both paths keep their exact bytes.
    QCOMPARE(record.child_rows[0].path, row + "/bad\xFF");
    QCOMPARE(record.child_rows[1].path, row + "/bad\xEF\xBF\xBD");
    // Shown, the stray byte is escaped, so the two names never look alike.
    const QModelIndex parent = model.index(0, 0);
    // The stray byte is shown as the text "\xff", not as a replacement character.
    QCOMPARE(model.index(0, 0, parent).data(ResultsModel::EntryNameRole).toString(),
             QStringLiteral("bad\\xff"));
    QCOMPARE(model.index(1, 0, parent).data(ResultsModel::EntryNameRole).toString(),
             QStringLiteral(u"bad\uFFFD"));
}

// The row's own directory has a stray byte in its name too; path_at must return the bytes of the
// row or entry under a given index.
void TestResultsModel::path_at_gives_a_line_its_bytes() {
    TempDir tmp;
    const std::string claude = tmp / "c\xFF/.claude";
    make_file(claude + "/bad\xFE", 1);
    make_dirs(tmp / ".gemini");
    ModelListingAtOnce model;
    QAbstractItemModelTester tester(&model, QT_TEST_REPORTING);
    model.set_rows({row_of("Gemini", tmp / ".gemini"), row_of("Claude", claude)});
    QVERIFY(model.toggle_expand(model.index(1, 0)));
    QCOMPARE(*model.path_at(model.index(0, 0)), tmp / ".gemini");
    QCOMPARE(*model.path_at(model.index(1, 0)), claude);
    // An entry line gives its full path, with the stray byte intact.
    QCOMPARE(*model.path_at(model.index(0, 0, model.index(1, 0))), claude + "/bad\xFE");
    // By the place on screen, which a filter changes.
    model.apply_filter(CategoryFilter::only("Claude"));
    QCOMPARE(*model.path_at(model.index(0, 0)), claude);
    QCOMPARE(*model.path_at(model.index(0, 0, model.index(0, 0))), claude + "/bad\xFE");
    // An invalid index names no path.
    QCOMPARE(model.path_at(QModelIndex()), nullptr);
    ResultsModel other;
    other.set_rows({row_of("Gemini", tmp / ".gemini")});
    // An index from another model gives null, even at a position that is valid in this one.
    QCOMPARE(model.path_at(other.index(0, 0)), nullptr);
}

// Expansion, filtering, bulk checks, removal and new scans follow one another under the tester,
// which checks the model's signals and indexes after each step.
void TestResultsModel::tester_over_a_whole_session() {
    TempDir tmp;
    make_file(tmp / "g1/x", 1);
    make_file(tmp / "c1/y", 1);
    make_file(tmp / "c1/z", 1);
    ModelListingAtOnce model;
    QAbstractItemModelTester tester(&model, QT_TEST_REPORTING);
    model.set_rows(
        {row_of("Gemini", tmp / "g1"), row_of("Gemini", tmp / "g2"), row_of("Claude", tmp / "c1")});
    QVERIFY(model.toggle_expand(model.index(2, 0)));
    QVERIFY(model.toggle_expand(model.index(0, 0)));
    model.apply_filter(CategoryFilter::only("Claude"));
    model.set_all_visible(true, CategoryFilter::only("Claude"));
    model.apply_filter(CategoryFilter::all());
    model.apply_filter(CategoryFilter::only("Gemini"));
    // With only Gemini shown, this removes g1; g2, which was never expanded, stays.
    model.remove_rows(ids_at(model, {0}));
    model.apply_filter(CategoryFilter::all());
    model.set_all_visible(false, CategoryFilter::all());
    // After every row is unchecked, the remaining rows g2 and c1 stand in their creation order.
    QCOMPARE(shown_paths(model), (QStringList{q(tmp / "g2"), q(tmp / "c1")}));
    // A new scan replaces rows that have lines, and then an empty scan clears them.
    model.set_rows({row_of("Node Modules", tmp / "n")});
    QCOMPARE(model.rowCount(), 1);
    model.set_rows({});
}

// Runs the tests with a non-GUI application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestResultsModel)
#include "test_results_model.moc"
