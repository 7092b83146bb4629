// `vazere scan` against the list of finds that the fixture tree generator (bench/make_tree.py) computes
// from its own plan, and the generator's promise that the same options make the same tree.
// VAZERE_TREE_SCALE sets the home's size: by default 0.01, about 2,000 files and every odd case of
// the larger trees; the benchmarks' tree is 1, about 280,000 files.

#include "fixture_tree.h"
#include "line_format.h"
#include "vazere_process.h"
#include "vazere_scanner.h"

#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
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
        output += vazere::cli::find_line({*vazere::category_index(category), path, size, {}, {}});
    }
    return output;
}

std::size_t line_count(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

ProcessResult make_tree(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"python3", TREE_GENERATOR};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run_program("/usr/bin/env", command);
}

// Every entry below `root`, links not followed, as a line of its path, mode, link count, and its
// size or target, in path order.
std::vector<std::string> listing(const std::string& root) {
    namespace fs = std::filesystem;
    std::vector<std::string> lines;
    for (const auto& entry :
         fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied)) {
        const std::string& path = entry.path().native();
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            fail("cannot read the status of " + path);
        }
        std::string line = path.substr(root.size()) + '\t' + std::to_string(status.st_mode) + ' ' +
                           std::to_string(status.st_nlink);
        if (S_ISREG(status.st_mode)) {
            line += ' ' + std::to_string(status.st_size);
        } else if (S_ISLNK(status.st_mode)) {
            line += ' ' + fs::read_symlink(path).native();
        }
        lines.push_back(std::move(line));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

class TestCliGeneratedTree : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void all_finds_as_root();
    void one_thread_gives_the_same_output();
    void finds_without_root();
    void many_finds_tree();
    void same_options_make_the_same_tree();

private:
    std::unique_ptr<TempDir> dir_;
    std::vector<std::string> options_;
    std::string tree_;
    std::string expected_root_;
    std::string expected_nonroot_;
};

void TestCliGeneratedTree::initTestCase() {
    const QByteArray scale =
        qEnvironmentVariableIsEmpty("VAZERE_TREE_SCALE") ? QByteArray("0.01") : qgetenv("VAZERE_TREE_SCALE");
    dir_ = std::make_unique<TempDir>();
    tree_ = *dir_ / "home";
    const std::string expect_file = *dir_ / "expected.tsv";
    // Files without blocks: removing the trees at the end takes a moment, not minutes, where the
    // disk is slow to free blocks.
    options_ = {"--scale", scale.toStdString(), "--seed", "1", "--unreadable", "--sparse"};
    std::vector<std::string> arguments{tree_, "--expect", expect_file};
    arguments.insert(arguments.end(), options_.begin(), options_.end());
    const ProcessResult made = make_tree(arguments);
    QVERIFY2(made.exit_code == 0, made.err.c_str());
    expected_root_ = expected_output(expect_file);
    expected_nonroot_ = expected_output(expect_file + ".nonroot");
    QVERIFY(line_count(expected_root_) > 0);
}

void TestCliGeneratedTree::cleanupTestCase() {
    dir_.reset();
}

void TestCliGeneratedTree::all_finds_as_root() {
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

void TestCliGeneratedTree::finds_without_root() {
    ProcessSetup setup;
    setup.unprivileged = true;
    const ProcessResult result = run_vazere({"scan", tree_}, setup);
    SKIP_IF_NOBODY_CANNOT_RUN(result);
    QCOMPARE(result.exit_code, 0);
    QCOMPARE(line_count(result.out), line_count(expected_nonroot_));
    QCOMPARE(QByteArray::fromStdString(result.out), QByteArray::fromStdString(expected_nonroot_));
}

// The shape of the benchmark of many finds: one .claude in each of many projects.
void TestCliGeneratedTree::many_finds_tree() {
    const std::string tree = *dir_ / "projects";
    const std::string expect_file = *dir_ / "projects.tsv";
    const ProcessResult made =
        make_tree({tree, "--shape", "projects", "--count", "100", "--sparse", "--expect", expect_file});
    QVERIFY2(made.exit_code == 0, made.err.c_str());
    const std::string expected = expected_output(expect_file);
    QCOMPARE(line_count(expected), std::size_t{100});
    const ProcessResult result = run_vazere({"scan", tree});
    QCOMPARE(result.exit_code, 0);
    QCOMPARE(QByteArray::fromStdString(result.out), QByteArray::fromStdString(expected));
}

// Each run of the generator is a new Python process, whose hashes of strings are seeded anew: an
// order taken from a set or a dictionary of them, or a seed taken from the clock, shows here.
void TestCliGeneratedTree::same_options_make_the_same_tree() {
    const std::string again = *dir_ / "again";
    std::vector<std::string> arguments{again};
    arguments.insert(arguments.end(), options_.begin(), options_.end());
    const ProcessResult made = make_tree(arguments);
    QVERIFY2(made.exit_code == 0, made.err.c_str());
    const std::vector<std::string> first = listing(tree_);
    const std::vector<std::string> second = listing(again);
    QVERIFY(first.size() > 3000);
    QCOMPARE(second.size(), first.size());
    const auto differ = std::mismatch(first.begin(), first.end(), second.begin());
    QCOMPARE(QByteArray::fromStdString(differ.second == second.end() ? "" : *differ.second),
             QByteArray::fromStdString(differ.first == first.end() ? "" : *differ.first));
}

QTEST_GUILESS_MAIN(TestCliGeneratedTree)
#include "test_cli_generated_tree.moc"
