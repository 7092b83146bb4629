// `vazere scan` against the hit list that the fixture tree generator computes from its own plan.
// The generator is named by VAZERE_TREE_GENERATOR; VAZERE_TREE_SCALE sets the tree's size (default 1,
// about 300,000 files).

#include "fixture_tree.h"
#include "line_format.h"
#include "vazere_process.h"
#include "vazere_scanner.h"

#include <QtTest>
#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace vazere::test;

namespace {

// The generator's "category<TAB>bytes<TAB>path" lines, sorted by path bytes, as `vazere scan` prints them.
std::string expected_output(const std::string& expect_file) {
    std::ifstream in(expect_file, std::ios::binary);
    std::string output;
    std::string line;
    while (std::getline(in, line)) {
        const auto first_tab = line.find('\t');
        const auto second_tab = line.find('\t', first_tab + 1);
        const std::string category = line.substr(0, first_tab);
        const std::uint64_t size = std::stoull(line.substr(first_tab + 1, second_tab - first_tab - 1));
        const std::string path = line.substr(second_tab + 1);
        output +=
            vazere::cli::hit_line(category, {path, vazere::VazereScanner::format_size(size), size, {}, {}});
    }
    return output;
}

std::size_t line_count(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

class TestCliGeneratedTree : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void all_hits_as_root();
    void one_thread_gives_the_same_output();
    void hits_without_root();

private:
    std::unique_ptr<TempDir> dir_;
    std::string tree_;
    std::string expected_root_;
    std::string expected_nonroot_;
};

void TestCliGeneratedTree::initTestCase() {
    const QByteArray generator = qgetenv("VAZERE_TREE_GENERATOR");
    if (generator.isEmpty()) {
        QSKIP("VAZERE_TREE_GENERATOR is not set: it names make_tree.py, the fixture tree generator");
    }
    const QByteArray scale =
        qEnvironmentVariableIsEmpty("VAZERE_TREE_SCALE") ? QByteArray("1") : qgetenv("VAZERE_TREE_SCALE");
    dir_ = std::make_unique<TempDir>();
    tree_ = *dir_ / "home";
    const std::string expect_file = *dir_ / "expected.tsv";
    const ProcessResult made = run_program("/usr/bin/env", {"python3", generator.toStdString(), tree_,
                                                            "--scale", scale.toStdString(), "--seed", "1",
                                                            "--unreadable", "--expect", expect_file});
    QVERIFY2(made.exit_code == 0, made.err.c_str());
    expected_root_ = expected_output(expect_file);
    expected_nonroot_ = expected_output(expect_file + ".nonroot");
    QVERIFY(line_count(expected_root_) > 0);
}

void TestCliGeneratedTree::cleanupTestCase() {
    dir_.reset();
}

void TestCliGeneratedTree::all_hits_as_root() {
    const ProcessResult result = run_vazere({"scan", tree_, "--mode", "all"});
    QCOMPARE(result.exit_code, 0);
    // Line counts first: a readable failure before the long comparison.
    QCOMPARE(line_count(result.out), line_count(expected_root_));
    QCOMPARE(QByteArray::fromStdString(result.out), QByteArray::fromStdString(expected_root_));
}

void TestCliGeneratedTree::one_thread_gives_the_same_output() {
    const ProcessResult result = run_vazere({"scan", tree_, "--threads", "1"});
    QCOMPARE(result.exit_code, 0);
    QCOMPARE(QByteArray::fromStdString(result.out), QByteArray::fromStdString(expected_root_));
}

void TestCliGeneratedTree::hits_without_root() {
    ProcessSetup setup;
    setup.unprivileged = true;
    const ProcessResult result = run_vazere({"scan", tree_}, setup);
    SKIP_IF_NOBODY_CANNOT_RUN(result);
    QCOMPARE(result.exit_code, 0);
    QCOMPARE(line_count(result.out), line_count(expected_nonroot_));
    QCOMPARE(QByteArray::fromStdString(result.out), QByteArray::fromStdString(expected_nonroot_));
}

QTEST_GUILESS_MAIN(TestCliGeneratedTree)
#include "test_cli_generated_tree.moc"
