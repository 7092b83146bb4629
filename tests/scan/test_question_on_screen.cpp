// The header, the footer's target and the list always answer one question: choosing another mode,
// scope or folder leaves nothing of the last answer on screen, and while a scan or a cleaning runs
// the question cannot change under it.

#include "results_model.h"
#include "results_view.h"
#include "scan_support.h"

#include <QRadioButton>

using namespace vazere;
using namespace vazere::test;
using namespace Qt::StringLiterals;

namespace {

// The choices that set the question, as a user makes them.
void choose(VazereCleanerApp& window, const QString& choice, const std::string& folder) {
    if (choice == u"npm"_s) {
        QTest::mouseClick(npm_radio(window), Qt::LeftButton);
    } else if (choice == u"ai"_s) {
        QTest::mouseClick(ai_radio(window), Qt::LeftButton);
    } else if (choice == u"system"_s) {
        QTest::mouseClick(system_btn(window), Qt::LeftButton);
    } else if (choice == u"home"_s) {
        QTest::mouseClick(home_btn(window), Qt::LeftButton);
    } else {
        // Any other choice ("folder" in the data) goes through the custom folder button; the
        // chooser is replaced first, so the press picks `folder`.
        window.set_folder_chooser([folder] { return QString::fromStdString(folder); });
        press_custom_folder(window);
    }
}

// Every widget that sets the question: the two scopes, the custom folder, then the two modes. The
// busy test walks this list for enabled state and tooltip.
QList<QWidget*> choices(VazereCleanerApp& window) {
    return {home_btn(window), system_btn(window), custom_folder_btn(window), ai_radio(window),
            npm_radio(window)};
}

} // namespace

class TestQuestionOnScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_new_question_empties_the_list_data();
    void a_new_question_empties_the_list();
    void the_same_choice_again_changes_nothing_data();
    void the_same_choice_again_changes_nothing();
    void the_question_is_fixed_while_busy();
};

// Only the mode row changes the header title; a new scope or folder keeps the AI title but must
// still empty the list.
void TestQuestionOnScreen::a_new_question_empties_the_list_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("title");
    QTest::addRow("mode") << u"npm"_s << u"NPM Modules Cleanup"_s;
    QTest::addRow("scope") << u"system"_s << u"AI Tools Cleanup"_s;
    QTest::addRow("custom folder") << u"folder"_s << u"AI Tools Cleanup"_s;
}

// What a user met: AI rows listed, then "NPM Modules" chosen, and "Clean All (Visible)" removed the
// AI folders under the NPM header.
void TestQuestionOnScreen::a_new_question_empties_the_list() {
    QFETCH(QString, choice);
    QFETCH(QString, title);
    CleanTree tree;
    TempDir other;
    ShownWindow window;
    // The folder is chosen and scanned first, so the list holds CleanTree's three finds before the
    // question changes.
    window->choose_folder(tree.dir.path());
    scan_to_end(*window, tree.dir.path());
    QCOMPARE(results_model(*window)->residue_rows().size(), std::size_t{3});
    QVERIFY(clean_all_button(*window)->isEnabled());

    // `other` is a different folder, so the custom folder row asks a new question rather than
    // repeating the old one.
    choose(*window, choice, other.path());
    // Lets any queued reaction to the choice run before the screen is read.
    QCoreApplication::processEvents();
    QCOMPARE(scan_header_title(*window)->text(), title);
    QCOMPARE(results_model(*window)->rowCount(), 0);
    QVERIFY(results_model(*window)->residue_rows().empty());
    QCOMPARE(bubble_labels(*window), std::vector<QString>{u"All"_s});
    QCOMPARE(active_filter(*window), u"All"_s);
    QCOMPARE(scan_header_count(*window)->text(), QString());
    QVERIFY(!clean_selected_button(*window)->isEnabled());
    QVERIFY(!clean_all_button(*window)->isEnabled());
    QCOMPARE(status_label(*window)->text(), u"Ready to scan"_s);
    QCOMPARE(selection_line(*window), QString());
    // The empty text and the path display must both name the new target, leaving no trace of the
    // scanned folder.
    const QString target = QString::fromStdString(window->scan_target());
    QCOMPARE(results_view(*window)->empty_text(),
             u"Press START SCAN to look for leftovers in %1."_s.arg(target));
    QVERIFY(path_display(*window)->text().endsWith(target));

    // Nothing a clean button could still do reaches the disk.
    clean_all_button(*window)->click();
    // The clean button was just checked to be disabled, and click() on a disabled QPushButton
    // emits nothing; this turn of the loop lets any queued work run before each find is checked to
    // still be on disk.
    QCoreApplication::processEvents();
    for (const std::string& find : CLEAN_TREE_ROWS) {
        QVERIFY2(exists(tree.at(find)), find.c_str());
    }
}

// Choosing the mode already in use, or the folder already scanned, is not a new question.
void TestQuestionOnScreen::the_same_choice_again_changes_nothing_data() {
    QTest::addColumn<QString>("choice");
    QTest::addRow("mode") << u"ai"_s;
    QTest::addRow("custom folder") << u"folder"_s;
}

void TestQuestionOnScreen::the_same_choice_again_changes_nothing() {
    QFETCH(QString, choice);
    CleanTree tree;
    ShownWindow window;
    window->choose_folder(tree.dir.path());
    scan_to_end(*window, tree.dir.path());
    const QString status = status_label(*window)->text();
    const QString count = scan_header_count(*window)->text();
    const QString log = log_textbox(*window)->toPlainText();

    // tree.dir.path() is the folder just scanned, so the folder row repeats it; rows, status,
    // count and log must stay as they were.
    choose(*window, choice, tree.dir.path());
    QCoreApplication::processEvents();
    QCOMPARE(results_model(*window)->residue_rows().size(), std::size_t{3});
    QCOMPARE(status_label(*window)->text(), status);
    QCOMPARE(scan_header_count(*window)->text(), count);
    QCOMPARE(log_textbox(*window)->toPlainText(), log);
}

void TestQuestionOnScreen::the_question_is_fixed_while_busy() {
    CleanTree tree;
    ShownWindow window;
    window->choose_folder(tree.dir.path());
    for (QWidget* choice : choices(*window)) {
        QVERIFY(choice->isEnabled());
    }
    // Kept so that it can be checked to come back after each job.
    const QString home_tooltip = home_btn(*window)->toolTip();

    // A scan: every choice waits for it, and says why.
    const auto walk = hold_walk_at(*window, tree.dir.path());
    // The walk is held at the root, so the scan is still running while the choices are read.
    window->start_scan(tree.dir.path());
    QTRY_VERIFY(walk->reached());
    for (QWidget* choice : choices(*window)) {
        QVERIFY2(!choice->isEnabled(), qPrintable(choice->objectName()));
        QCOMPARE(choice->toolTip(), u"Stop the scan to change this"_s);
    }
    // A click on the disabled NPM radio must leave the mode at AI.
    QTest::mouseClick(npm_radio(*window), Qt::LeftButton);
    QCOMPARE(window->scan_mode(), ScanMode::ai);
    walk->open();
    QTRY_VERIFY(!scan_running(*window));
    // After the scan, the home button's own tooltip returns and the header still asks the AI
    // question.
    QCOMPARE(home_btn(*window)->toolTip(), home_tooltip);
    QCOMPARE(scan_header_title(*window)->text(), u"AI Tools Cleanup"_s);

    // A cleaning: the same, in its own words.
    scan_control(*window)->set_hooks({});
    // With the walk's hooks cleared, the cleaning is held at its first removal, so the choices are
    // read mid-cleaning; their tooltip names the cleaning rather than the scan.
    const auto removal = hold_removal_at(*window, 0);
    QTest::mouseClick(clean_all_button(*window), Qt::LeftButton);
    QTRY_VERIFY(removal->reached());
    for (QWidget* choice : choices(*window)) {
        QVERIFY2(!choice->isEnabled(), qPrintable(choice->objectName()));
        QCOMPARE(choice->toolTip(), u"Stop the cleaning to change this"_s);
    }
    // Once the removal ends and the cleaning stops, every choice is enabled again with its own
    // tooltip.
    removal->open();
    QTRY_VERIFY(!cleaning_control(*window)->is_running());
    for (QWidget* choice : choices(*window)) {
        QVERIFY(choice->isEnabled());
    }
    QCOMPARE(home_btn(*window)->toolTip(), home_tooltip);
}

QTEST_MAIN(TestQuestionOnScreen)
#include "test_question_on_screen.moc"
