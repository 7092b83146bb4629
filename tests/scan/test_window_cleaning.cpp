// Cleaning as the window runs it after a real scan: what goes on disk, the log, the status line,
// the rows left, and the "Everything clean! ✨" state.

#include "results_model.h"
#include "scan_support.h"

using namespace vazere;
using namespace vazere::test;

namespace {

void scan(VazereCleanerApp& window, const std::string& path) {
    window.start_scan(path);
    QTRY_VERIFY(!scan_running(window));
}

// The shown index of the row whose path is `path`.
QModelIndex row_index(VazereCleanerApp& window, const std::string& path) {
    for (const auto& row : window.results_model->residue_rows()) {
        if (row->path == path) {
            return window.results_model->index_of(*row);
        }
    }
    return {};
}

int log_line_count(VazereCleanerApp& window) {
    return window.log_textbox->blockCount();
}

} // namespace

class TestWindowCleaning : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nothing_selected();
    void checked_row_goes_and_is_counted();
    void checked_entry_goes_and_its_row_stays();
    void failed_removal_is_logged_and_not_counted();
    void clean_all_with_a_category_selected();
    void removing_the_last_row_means_everything_clean();
    void names_cannot_forge_log_lines();
};

void TestWindowCleaning::nothing_selected() {
    CleanTree tree;
    ShownWindow window;
    scan(*window, tree.dir.path());
    const QString status = window->status_label->text();
    clean_with(*window, window->clean_selected_button);
    QCOMPARE(last_log_line(*window), QStringLiteral("No items selected."));
    QCOMPARE(window->status_label->text(), status);
    QCOMPARE(window->results_model->residue_rows().size(), std::size_t{3});
}

void TestWindowCleaning::checked_row_goes_and_is_counted() {
    CleanTree tree;
    ShownWindow window;
    scan(*window, tree.dir.path());
    QVERIFY(window->results_model->set_checked(row_index(*window, tree.at(".claude")), true));
    clean_with(*window, window->clean_selected_button);

    QCOMPARE(last_log_line(*window), QStringLiteral("Successfully deleted ") + tree.shown(".claude"));
    QCOMPARE(window->status_label->text(), QStringLiteral("Cleaned 1 items."));
    QVERIFY(!exists(tree.at(".claude")));
    QVERIFY(exists(tree.at("work/.anthropic/b.json")));
    QVERIFY(exists(tree.at("keep.txt")));
    QCOMPARE(window->results_model->residue_rows().size(), std::size_t{2});
    QCOMPARE(window->results_model->rowCount(), 2);
    // Bubbles, the selected filter and the header count stay as the scan left them.
    QCOMPARE(bubble_labels(*window), (std::vector<QString>{QStringLiteral("All"), QStringLiteral("Claude"),
                                                           QStringLiteral("IDE Agents")}));
    QCOMPARE(window->active_filter, QStringLiteral("All"));
    QCOMPARE(window->scan_header_count->text(), QStringLiteral("3 items"));
    QVERIFY(window->clean_selected_button->isEnabled());
}

void TestWindowCleaning::checked_entry_goes_and_its_row_stays() {
    CleanTree tree;
    make_file(tree.at("work/.cursor/d"), 40);
    ShownWindow window;
    scan(*window, tree.dir.path());
    const QModelIndex cursor = row_index(*window, tree.at("work/.cursor"));
    QVERIFY(window->results_model->toggle_expand(cursor));
    QCOMPARE(window->results_model->rowCount(cursor), 2);
    QVERIFY(window->results_model->set_checked(window->results_model->index(0, 0, cursor), true));
    clean_with(*window, window->clean_selected_button);

    QCOMPARE(last_log_line(*window), QStringLiteral("Successfully deleted ") + tree.shown("work/.cursor/c"));
    QCOMPARE(window->status_label->text(), QStringLiteral("Cleaned 1 items."));
    QVERIFY(!exists(tree.at("work/.cursor/c")));
    QVERIFY(exists(tree.at("work/.cursor/d")));
    QCOMPARE(window->results_model->residue_rows().size(), std::size_t{3});
}

void TestWindowCleaning::failed_removal_is_logged_and_not_counted() {
    CleanTree tree;
    ShownWindow window;
    scan(*window, tree.dir.path());
    const QString status = window->status_label->text();
    QCOMPARE(std::system(("rm -rf '" + tree.at(".claude") + "'").c_str()), 0); // gone by other means
    QVERIFY(window->results_model->set_checked(row_index(*window, tree.at(".claude")), true));
    clean_with(*window, window->clean_selected_button);

    const QString path = tree.shown(".claude");
    QCOMPARE(last_log_line(*window),
             QStringLiteral("Failed to delete %1: [Errno 2] No such file or directory: '%1'").arg(path));
    QCOMPARE(window->status_label->text(), status);
    QCOMPARE(window->results_model->residue_rows().size(), std::size_t{3});
}

void TestWindowCleaning::clean_all_with_a_category_selected() {
    CleanTree tree;
    ShownWindow window;
    scan(*window, tree.dir.path());
    window->filter_buttons[1].second->click(); // "Claude"
    QCOMPARE(window->active_filter, QStringLiteral("Claude"));
    QCOMPARE(window->results_model->rowCount(), 2);
    clean_with(*window, window->clean_all_button);

    QCOMPARE(window->status_label->text(), QStringLiteral("Removed 2 items."));
    QVERIFY(!exists(tree.at(".claude")));
    QVERIFY(!exists(tree.at("work/.anthropic")));
    QVERIFY(exists(tree.at("work/.cursor/c")));
    QCOMPARE(window->results_model->residue_rows().size(), std::size_t{1});
    QCOMPARE(window->results_model->rowCount(), 0); // the "Claude" bubble stays selected

    clean_with(*window, window->clean_all_button);
    QCOMPARE(window->status_label->text(), QStringLiteral("Removed 0 items."));
    QCOMPARE(window->results_model->residue_rows().size(), std::size_t{1});
}

void TestWindowCleaning::removing_the_last_row_means_everything_clean() {
    CleanTree tree;
    ShownWindow window;
    scan(*window, tree.dir.path());
    clean_with(*window, window->clean_all_button);

    QCOMPARE(window->status_label->text(), QStringLiteral("Everything clean! ✨"));
    QCOMPARE(bubble_labels(*window), std::vector<QString>{QStringLiteral("Everything clean! ✨")});
    QCOMPARE(window->active_filter, QStringLiteral("Everything clean! ✨"));
    // 152 is its least width; a label that needs more room widens it (the filter bubble tests
    // check the exact rule).
    QVERIFY(window->filter_buttons[0].second->width() >= 152);
    QVERIFY(!window->clean_selected_button->isEnabled());
    QVERIFY(!window->clean_all_button->isEnabled());
    QCOMPARE(window->scan_header_count->text(), QStringLiteral("3 items"));
    QVERIFY(exists(tree.at("keep.txt")));
    QVERIFY(!exists(tree.at(".claude")) && !exists(tree.at("work/.anthropic")) &&
            !exists(tree.at("work/.cursor")));

    // The bubble names a state: clicking it changes nothing.
    window->filter_buttons[0].second->click();
    QCOMPARE(window->active_filter, QStringLiteral("Everything clean! ✨"));
}

void TestWindowCleaning::names_cannot_forge_log_lines() {
    TempDir dir;
    make_file(dir / "evil\nSuccessfully deleted \x1b[2J/.claude/x", 1);
    ShownWindow window;
    scan(*window, dir.path());
    QCOMPARE(window->results_model->residue_rows().size(), std::size_t{1});
    const int lines = log_line_count(*window);
    clean_with(*window, window->clean_all_button);
    QCOMPARE(log_line_count(*window), lines + 1);
    QCOMPARE(last_log_line(*window), QStringLiteral("Successfully deleted ") +
                                         QString::fromStdString(dir.path()) +
                                         QStringLiteral("/evil\\nSuccessfully deleted \\x1b[2J/.claude"));
}

QTEST_MAIN(TestWindowCleaning)
#include "test_window_cleaning.moc"
