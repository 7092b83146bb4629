// Cleaning: what "Clean Selected" and "Clean All (Visible)" remove, checked on disk.
#include "cleaning_plan.h"
#include "fixture_tree.h"
#include "path_text.h"
#include "removal.h"
#include "results_model.h"
#include "results_support.h"
#include "vazere_scanner.h"

#include <QTest>

using namespace vazere;
using namespace vazere::test;
using namespace Qt::StringLiterals;

namespace {

const Remover DELETE_FOUND = [](const FoundTarget& target, const std::stop_token&) {
    return delete_found(target);
};

// Carries out the whole plan in order, on this thread.
CleaningOutcome run_plan(const CleaningPlan& plan, const Remover& remove) {
    const std::stop_token never;
    CleaningOutcome outcome;
    for (const PlannedRemoval& removal : plan) {
        outcome.add(removal, remove(removal.target, never));
    }
    return outcome;
}

// Each clean button's plan carried out at once, on this thread.
CleaningOutcome clean_selected(const ResidueRows& rows, const Remover& remove) {
    return run_plan(plan_clean_selected(rows), remove);
}

CleaningOutcome clean_all(const ResidueRows& rows, const CategoryFilter& filter, const Remover& remove) {
    return run_plan(plan_clean_all(rows, filter), remove);
}

// The log's lines of removals of `paths` that succeeded, each path as the log shows it.
std::vector<std::string> succeeded_messages(const std::vector<std::string>& paths) {
    std::vector<std::string> messages;
    for (const std::string& path : paths) {
        messages.push_back("Successfully deleted " + path_text(path));
    }
    return messages;
}

// Copies of the model's records, to be adjusted where the model offers no way.
ResidueRows copy_rows(const ResultsModel& model) {
    ResidueRows rows;
    for (const auto& row : model.residue_rows()) {
        rows.push_back(std::make_unique<ResidueRow>(*row));
    }
    return rows;
}

} // namespace

class TestCleaningPlan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decision_table_data();
    void decision_table();
    void the_selection_adds_what_each_removal_frees();
    void removals_go_on_after_a_failure();
    void hidden_rows_are_cleaned_too();
    void removed_entry_is_tried_again();
    void entries_below_a_symlinked_row_are_refused();
    void checked_symlinked_row_is_refused_by_the_removal();
    void invalid_utf8_name_and_its_replacement_sibling();
    void log_lines_escape_only_the_paths();
    void clean_all_data();
    void clean_all();
};

void TestCleaningPlan::decision_table_data() {
    QTest::addColumn<bool>("row_checked");
    QTest::addColumn<QString>("listing");          // "never", "listed", "empty" or "refused"
    QTest::addColumn<QList<bool>>("entry_checks"); // for "listed": dir1, b.txt, c.txt
    QTest::addColumn<int>("action");

    const auto row = static_cast<int>(RowAction::remove_row);
    const auto entries = static_cast<int>(RowAction::remove_children);
    const auto nothing = static_cast<int>(RowAction::nothing);
    QTest::addRow("checked, never listed") << true << u"never"_s << QList<bool>{} << row;
    QTest::addRow("checked, empty directory listed") << true << u"empty"_s << QList<bool>{} << row;
    QTest::addRow("checked, listing refused") << true << u"refused"_s << QList<bool>{} << row;
    QTest::addRow("checked, all entries checked")
        << true << u"listed"_s << QList<bool>{true, true, true} << row;
    QTest::addRow("checked, some entries checked")
        << true << u"listed"_s << QList<bool>{true, false, true} << entries;
    QTest::addRow("unchecked, some entries checked")
        << false << u"listed"_s << QList<bool>{false, true, false} << entries;
    QTest::addRow("unchecked, all entries checked")
        << false << u"listed"_s << QList<bool>{true, true, true} << entries;
    QTest::addRow("checked, no entry checked")
        << true << u"listed"_s << QList<bool>{false, false, false} << nothing;
    QTest::addRow("unchecked, no entry checked")
        << false << u"listed"_s << QList<bool>{false, false, false} << nothing;
    QTest::addRow("unchecked, never listed") << false << u"never"_s << QList<bool>{} << nothing;
    QTest::addRow("unchecked, empty directory listed") << false << u"empty"_s << QList<bool>{} << nothing;
}

void TestCleaningPlan::decision_table() {
    QFETCH(bool, row_checked);
    QFETCH(QString, listing);
    QFETCH(QList<bool>, entry_checks);
    QFETCH(int, action);

    TempDir tmp;
    const std::string path = tmp / "proj/.claude";
    const std::vector<std::string> names{"dir1", "b.txt", "c.txt"};
    make_dirs(path);
    if (listing != u"empty"_s) {
        make_file(path + "/dir1/inner.txt", 10);
        make_file(path + "/b.txt", 20);
        make_file(path + "/c.txt", 30);
    }
    make_file(tmp / "proj/.gemini/keep", 1); // an unchecked row that must survive

    ModelListingAtOnce model;
    model.set_rows({row_of("Claude", path), row_of("Gemini", tmp / "proj/.gemini")});
    const QModelIndex index = model.index(0, 0);
    if (listing == u"listed"_s || listing == u"empty"_s) {
        QVERIFY(model.toggle_expand(index));
    }
    QVERIFY(model.set_checked(index, row_checked));
    for (int i = 0; i < entry_checks.size(); ++i) {
        QVERIFY(model.set_checked(model.index(i, 0, index), entry_checks[i]));
    }
    ResidueRows rows = copy_rows(model);
    if (listing == u"refused"_s) {
        rows[0]->listing = Listing::denied;
    }
    QCOMPARE(static_cast<int>(decide_row_action(*rows[0])), action);
    // The row's box shows what of it goes, and the selection counts exactly the plan's removals.
    if (listing != u"refused"_s) {
        const auto shown = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
        QCOMPARE(shown, action == static_cast<int>(RowAction::remove_row)        ? Qt::Checked
                        : action == static_cast<int>(RowAction::remove_children) ? Qt::PartiallyChecked
                                                                                 : Qt::Unchecked);
    }
    QCOMPARE(selection_size(rows).removals, plan_clean_selected(rows).size());

    const CleaningOutcome outcome = clean_selected(rows, DELETE_FOUND);

    QVERIFY(exists(tmp / "proj/.gemini/keep"));
    switch (static_cast<RowAction>(action)) {
    case RowAction::remove_row:
        // One removal for the whole row, however many entries were checked.
        QCOMPARE(outcome.messages, succeeded_messages({path}));
        QCOMPARE(outcome.succeeded, 1);
        QCOMPARE(outcome.dropped, std::vector<RowId>{rows[0]->id});
        QVERIFY(!exists(path));
        break;
    case RowAction::remove_children: {
        std::vector<std::string> removed;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const bool checked = entry_checks[static_cast<qsizetype>(i)];
            QCOMPARE(exists(path + "/" + names[i]), !checked);
            if (checked) {
                removed.push_back(path + "/" + names[i]);
            }
        }
        QCOMPARE(outcome.messages, succeeded_messages(removed));
        QCOMPARE(outcome.succeeded, static_cast<int>(removed.size()));
        QVERIFY(outcome.dropped.empty());
        QVERIFY(exists(path));
        break;
    }
    case RowAction::nothing:
        QVERIFY(outcome.messages.empty());
        QCOMPARE(outcome.succeeded, 0);
        QVERIFY(outcome.dropped.empty());
        QVERIFY(exists(path));
        for (const std::string& name : names) {
            QCOMPARE(exists(path + "/" + name), listing != u"empty"_s);
        }
        break;
    }
}

void TestCleaningPlan::the_selection_adds_what_each_removal_frees() {
    const auto row = [](std::uint64_t freed, bool checked) {
        auto made = std::make_unique<ResidueRow>(row_of("Claude", "/p/.claude"));
        made->facts.freed_bytes = freed;
        made->checked = checked;
        return made;
    };
    const auto entry = [](std::optional<std::uint64_t> freed, bool checked) {
        ChildRow child;
        child.path = "/p/.claude/e";
        child.freed_bytes = freed;
        child.checked = checked;
        return child;
    };
    ResidueRows rows;
    rows.push_back(row(4096, true)); // whole: what its find frees
    rows.push_back(row(1 << 20, false));
    rows.back()->child_rows = {entry(512, true), entry(std::nullopt, false), entry(100, true)};
    QCOMPARE(selection_size(rows), (SelectionSize{3, 4096 + 512 + 100, false}));

    rows.back()->child_rows[1].checked = true; // a folder entry, never measured
    QCOMPARE(selection_size(rows), (SelectionSize{4, 4096 + 512 + 100, true}));

    rows.push_back(row(8192, true)); // checked, but none of its listed entries: nothing of it goes
    rows.back()->child_rows = {entry(1, false)};
    QCOMPARE(selection_size(rows), (SelectionSize{4, 4096 + 512 + 100, true}));
    QCOMPARE(selection_size({}), SelectionSize{});
}

void TestCleaningPlan::removals_go_on_after_a_failure() {
    TempDir tmp;
    make_file(tmp / "b/.claude/x", 1);
    ModelListingAtOnce model;
    model.set_rows({row_of("Gemini", tmp / "gone/.gemini"), row_of("Claude", tmp / "b/.claude")});
    model.set_all_visible(true, CategoryFilter::all());
    const CleaningOutcome outcome = clean_selected(model.residue_rows(), DELETE_FOUND);
    QCOMPARE(outcome.messages.size(), std::size_t{2});
    QCOMPARE(outcome.messages[0], "Failed to delete " + (tmp / "gone/.gemini") +
                                      ": [Errno 2] No such file or directory: '" + (tmp / "gone/.gemini") +
                                      "'");
    QCOMPARE(outcome.messages[1], "Successfully deleted " + (tmp / "b/.claude"));
    QCOMPARE(outcome.succeeded, 1);
    QCOMPARE(outcome.dropped, ids_at(model, {1}));

    model.remove_rows(outcome.dropped);
    QCOMPARE(model.residue_rows().size(), std::size_t{1});
    QVERIFY(model.residue_rows()[0]->checked); // the failed row stays, still checked
}

void TestCleaningPlan::hidden_rows_are_cleaned_too() {
    TempDir tmp;
    make_dirs(tmp / ".gemini");
    make_dirs(tmp / ".claude");
    ModelListingAtOnce model;
    model.set_rows({row_of("Gemini", tmp / ".gemini"), row_of("Claude", tmp / ".claude")});
    model.set_all_visible(true, CategoryFilter::all());
    model.apply_filter(CategoryFilter::only("Gemini"));
    const CleaningOutcome outcome = clean_selected(model.residue_rows(), DELETE_FOUND);
    QCOMPARE(outcome.dropped, ids_at(model, {0, 1}));
    QVERIFY(!exists(tmp / ".claude"));
    model.remove_rows(outcome.dropped);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(model.residue_rows().empty());
}

void TestCleaningPlan::removed_entry_is_tried_again() {
    TempDir tmp;
    const std::string row = tmp / ".cursor";
    make_file(row + "/a", 1);
    make_file(row + "/b", 1);
    ModelListingAtOnce model;
    model.set_rows({row_of("IDE Agents", row)});
    const QModelIndex index = model.index(0, 0);
    QVERIFY(model.toggle_expand(index));
    QVERIFY(model.set_checked(model.index(0, 0, index), true));

    CleaningOutcome outcome = clean_selected(model.residue_rows(), DELETE_FOUND);
    QCOMPARE(outcome.succeeded, 1);
    QVERIFY(!exists(row + "/a"));
    // The line stays, still checked; the next cleaning tries it again and reports the failure.
    QVERIFY(model.index(0, 0, index).data(ResultsModel::CheckedRole).toBool());
    outcome = clean_selected(model.residue_rows(), DELETE_FOUND);
    QCOMPARE(outcome.succeeded, 0);
    QCOMPARE(outcome.messages,
             std::vector<std::string>{"Failed to delete " + row +
                                      "/a: [Errno 2] No such file or directory: '" + row + "/a'"});

    // Checking the row with every line checked removes the row's directory as a whole.
    QVERIFY(model.set_checked(index, true));
    outcome = clean_selected(model.residue_rows(), DELETE_FOUND);
    QCOMPARE(outcome.messages, succeeded_messages({row}));
    QVERIFY(!exists(row));
}

void TestCleaningPlan::entries_below_a_symlinked_row_are_refused() {
    TempDir tmp;
    make_file(tmp / "system/keep.txt", 5);
    make_file(tmp / "system/sub/deep.txt", 5);
    const std::string row = tmp / "home/.gemini";
    make_dirs(tmp / "home");
    make_symlink(tmp / "system", row);

    ModelListingAtOnce model;
    model.set_rows({row_of("Gemini", row)});
    const QModelIndex index = model.index(0, 0);
    QVERIFY(model.toggle_expand(index)); // the listing shows the target's entries
    QCOMPARE(model.rowCount(index), 2);
    QVERIFY(model.set_checked(model.index(0, 0, index), true));
    QVERIFY(model.set_checked(model.index(1, 0, index), true));

    const CleaningOutcome outcome = clean_selected(model.residue_rows(), DELETE_FOUND);
    const std::string refusal(SYMLINK_REFUSAL);
    QCOMPARE(outcome.messages,
             (std::vector<std::string>{"Failed to delete " + row + "/sub: " + refusal,
                                       "Failed to delete " + row + "/keep.txt: " + refusal}));
    QCOMPARE(outcome.succeeded, 0);
    QVERIFY(outcome.dropped.empty());
    QVERIFY(exists(tmp / "system/keep.txt"));
    QVERIFY(exists(tmp / "system/sub/deep.txt"));
    QVERIFY(exists(row));
}

void TestCleaningPlan::checked_symlinked_row_is_refused_by_the_removal() {
    TempDir tmp;
    make_file(tmp / "system/keep.txt", 5);
    const std::string row = tmp / ".claude";
    make_symlink(tmp / "system", row);
    ModelListingAtOnce model;
    model.set_rows({row_of("Claude", row)});
    QVERIFY(model.set_checked(model.index(0, 0), true));
    const CleaningOutcome outcome = clean_selected(model.residue_rows(), DELETE_FOUND);
    QCOMPARE(outcome.messages,
             std::vector<std::string>{"Failed to delete " + row + ": " + std::string(SYMLINK_REFUSAL)});
    QCOMPARE(outcome.succeeded, 0);
    QVERIFY(exists(row));
    QVERIFY(exists(tmp / "system/keep.txt"));
}

void TestCleaningPlan::invalid_utf8_name_and_its_replacement_sibling() {
    TempDir tmp;
    const std::string row = tmp / "node_modules";
    const std::string invalid = row + "/pkg\xFF";
    const std::string sibling = row + "/pkg\xEF\xBF\xBD";
    make_file(invalid + "/index.js", 1);
    make_file(sibling + "/index.js", 1);

    ModelListingAtOnce model;
    model.set_rows({row_of("Node Modules", row)});
    const QModelIndex index = model.index(0, 0);
    QVERIFY(model.toggle_expand(index));
    // The two lines read differently on screen, and the bytes decide what is removed.
    QVERIFY(model.index(0, 0, index).data(ResultsModel::EntryNameRole) !=
            model.index(1, 0, index).data(ResultsModel::EntryNameRole));
    int line = -1;
    for (int i = 0; i < model.rowCount(index); ++i) {
        if (model.residue_rows()[0]->child_rows[static_cast<std::size_t>(i)].path == invalid) {
            line = i;
        }
    }
    QVERIFY(line >= 0);
    QVERIFY(model.set_checked(model.index(line, 0, index), true));

    const CleaningOutcome outcome = clean_selected(model.residue_rows(), DELETE_FOUND);
    QCOMPARE(outcome.messages, succeeded_messages({invalid}));
    QVERIFY(!exists(invalid));
    QVERIFY(exists(sibling + "/index.js"));
}

void TestCleaningPlan::log_lines_escape_only_the_paths() {
    TempDir tmp;
    const std::string gone = tmp / "gone\t/.gemini";
    const std::string present = tmp / "x\\y/.claude";
    make_file(present + "/f", 1);
    ModelListingAtOnce model;
    model.set_rows({row_of("Gemini", gone), row_of("Claude", present)});
    model.set_all_visible(true, CategoryFilter::all());
    const CleaningPlan plan = plan_clean_selected(model.residue_rows());
    const CleaningOutcome outcome = run_plan(plan, DELETE_FOUND);
    // The reason quotes the path by its own rule ('...\t...'); only the bare path is escaped.
    QCOMPARE(outcome.messages,
             (std::vector<std::string>{"Failed to delete " + tmp.path() +
                                           "/gone\\t/.gemini: [Errno 2] No such file or directory: '" +
                                           tmp.path() + "/gone\\t/.gemini'",
                                       "Successfully deleted " + tmp.path() + "/x\\\\y/.claude"}));
}

void TestCleaningPlan::clean_all_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("removed"); // positions among G (checked), C1, C2 (one entry checked)
    QTest::addRow("one category, checked or not") << u"Claude"_s << QList<int>{1, 2};
    QTest::addRow("every row") << u"All"_s << QList<int>{0, 1, 2};
    QTest::addRow("a category without rows") << u"IDE Agents"_s << QList<int>{};
}

void TestCleaningPlan::clean_all() {
    QFETCH(QString, filter);
    QFETCH(QList<int>, removed);
    TempDir tmp;
    const std::vector<std::string> paths{tmp / "a/.gemini", tmp / "a/.claude", tmp / "b/.anthropic"};
    for (const std::string& path : paths) {
        make_file(path + "/one", 1);
        make_file(path + "/two", 1);
    }
    ModelListingAtOnce model;
    model.set_rows({row_of("Gemini", paths[0]), row_of("Claude", paths[1]), row_of("Claude", paths[2])});
    QVERIFY(model.set_checked(model.index(0, 0), true));
    QVERIFY(model.toggle_expand(model.index(2, 0)));
    QVERIFY(model.set_checked(model.index(0, 0, model.index(2, 0)), true));

    const CleaningOutcome outcome =
        ::clean_all(model.residue_rows(),
                    filter == u"All"_s ? CategoryFilter::all() : CategoryFilter::only(filter.toStdString()),
                    DELETE_FOUND);
    std::vector<std::string> gone;
    std::vector<RowId> dropped;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const bool expected_gone = removed.contains(static_cast<int>(i));
        QCOMPARE(exists(paths[i]), !expected_gone);
        if (expected_gone) {
            gone.push_back(paths[i]);
            dropped.push_back(model.residue_rows()[i]->id);
        }
    }
    QCOMPARE(outcome.messages, succeeded_messages(gone));
    QCOMPARE(outcome.succeeded, static_cast<int>(gone.size()));
    QCOMPARE(outcome.dropped, dropped);
}

QTEST_GUILESS_MAIN(TestCleaningPlan)
#include "test_cleaning_plan.moc"
