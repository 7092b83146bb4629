// The line under the clean buttons says what "Clean Selected" would remove, after every change of
// what is checked; a row with some of its entries checked shows a partly checked box.

#include "byte_text.h"
#include "results_model.h"
#include "scan_support.h"

#include <fstream>

using namespace vazere;
using namespace vazere::test;
using namespace Qt::StringLiterals;

namespace {

std::uint64_t freed_by(VazereCleanerApp& window, const std::string& path) {
    return results_model(window)->row_at(row_index(window, path))->facts.freed_bytes;
}

void write_file(const std::string& path, std::size_t bytes) {
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
}

} // namespace

class TestSelectionLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void follows_every_change_of_the_checks();
    void entries_count_on_their_own();
    void a_cleaning_leaves_it_current();
};

void TestSelectionLine::follows_every_change_of_the_checks() {
    CleanTree tree;
    ShownWindow window;
    QCOMPARE(selection_line(*window), QString()); // nothing listed: nothing to say
    scan_to_end(*window, tree.dir.path());
    QCOMPARE(selection_line(*window), u"Nothing selected"_s);

    // A click on the path checks a row, as it always did; now the line shows it.
    ResultsModel* model = results_model(*window);
    const QModelIndex claude = row_index(*window, tree.at(".claude"));
    QVERIFY(model->toggle_checked(claude));
    QCOMPARE(selection_line(*window),
             u"1 selected · frees %1"_s.arg(size_text(freed_by(*window, tree.at(".claude")))));

    QTest::mouseClick(check_all_button(*window), Qt::LeftButton);
    std::uint64_t all = 0;
    for (const std::string& find : CLEAN_TREE_ROWS) {
        all += freed_by(*window, tree.at(find));
    }
    QCOMPARE(selection_line(*window), u"3 selected · frees %1"_s.arg(size_text(all)));

    // Rows hidden by a filter are still selected: "Clean Selected" removes them too.
    QTest::mouseClick(bubble(*window, u"IDE Agents"_s), Qt::LeftButton);
    QCOMPARE(selection_line(*window), u"3 selected · frees %1"_s.arg(size_text(all)));
    QTest::mouseClick(check_none_button(*window), Qt::LeftButton);
    QCOMPARE(selection_line(*window).left(12), u"2 selected ·"_s);

    QTest::mouseClick(bubble(*window, u"All"_s), Qt::LeftButton);
    QTest::mouseClick(check_none_button(*window), Qt::LeftButton);
    QCOMPARE(selection_line(*window), u"Nothing selected"_s);
    QVERIFY(selection_label(*window)->isVisible());
}

void TestSelectionLine::entries_count_on_their_own() {
    CleanTree tree;
    make_dirs(tree.at(".claude/projects"));
    write_file(tree.at(".claude/history"), 9000);
    ShownWindow window;
    scan_to_end(*window, tree.dir.path());
    ResultsModel* model = results_model(*window);
    const QModelIndex claude = row_index(*window, tree.at(".claude"));
    QVERIFY(expand_listed(*window, claude));
    QCOMPARE(model->rowCount(claude), 3); // projects/, a.json, history

    // An entry that is a file frees its own blocks; a folder entry was never measured.
    const auto entry = [&](const QString& name) {
        for (int i = 0; i < model->rowCount(claude); ++i) {
            const QModelIndex line = model->index(i, 0, claude);
            if (line.data(ResultsModel::EntryNameRole).toString() == name) {
                return line;
            }
        }
        return QModelIndex();
    };
    struct stat history {};
    QCOMPARE(::stat(tree.at(".claude/history").c_str(), &history), 0);
    QVERIFY(model->set_checked(entry(u"history"_s), true));
    QCOMPARE(claude.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::PartiallyChecked);
    QCOMPARE(selection_line(*window),
             u"1 selected · frees %1"_s.arg(size_text(static_cast<std::uint64_t>(history.st_blocks) * 512)));
    QVERIFY(model->set_checked(entry(u"projects"_s), true));
    QCOMPARE(selection_line(*window).left(27), u"2 selected · frees at least"_s);

    // Every entry checked, and the row: the row goes whole, one removal, as the box shows.
    QVERIFY(model->set_checked(claude, true));
    QCOMPARE(claude.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    QCOMPARE(selection_line(*window),
             u"1 selected · frees %1"_s.arg(size_text(freed_by(*window, tree.at(".claude")))));

    // A partly checked row is checked whole by a click on it.
    QVERIFY(model->set_checked(entry(u"a.json"_s), false));
    QCOMPARE(claude.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::PartiallyChecked);
    QVERIFY(model->toggle_checked(claude));
    QCOMPARE(claude.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    QVERIFY(model->toggle_checked(claude));
    QCOMPARE(claude.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    QCOMPARE(selection_line(*window), u"Nothing selected"_s);
}

void TestSelectionLine::a_cleaning_leaves_it_current() {
    CleanTree tree;
    ShownWindow window;
    scan_to_end(*window, tree.dir.path());
    QVERIFY(results_model(*window)->set_checked(row_index(*window, tree.at(".claude")), true));
    QVERIFY(results_model(*window)->set_checked(row_index(*window, tree.at("work/.cursor")), true));
    QCOMPARE(selection_line(*window).left(12), u"2 selected ·"_s);
    clean_with(*window, clean_selected_button(*window));
    QCOMPARE(selection_line(*window), u"Nothing selected"_s);
    QTest::mouseClick(clean_all_button(*window), Qt::LeftButton);
    QTRY_VERIFY(!cleaning_control(*window)->is_running());
    QCOMPARE(selection_line(*window), QString()); // nothing listed any more
}

QTEST_MAIN(TestSelectionLine)
#include "test_selection_line.moc"
