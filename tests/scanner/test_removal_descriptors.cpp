#include "removal_support.h"
#include "vazere_scanner.h"

#include <QTest>
#include <set>

using namespace vazere::test;
using vazere::VazereScanner;

namespace {

constexpr int DEPTH = 200;

// Descriptor numbers this process holds open, without the one that lists them.
std::set<int> open_descriptors() {
    std::set<int> numbers;
    DIR* stream = ::opendir("/proc/self/fd");
    if (stream == nullptr) {
        fail("opendir /proc/self/fd");
    }
    while (const dirent* entry = ::readdir(stream)) {
        if (entry->d_name[0] != '.') {
            numbers.insert(std::atoi(entry->d_name));
        }
    }
    numbers.erase(::dirfd(stream));
    ::closedir(stream);
    return numbers;
}

// The soft limit under which exactly `free` descriptors are left to open: a new descriptor takes
// the lowest free number, and only numbers below the limit can be taken.
rlim_t limit_leaving(int free) {
    const std::set<int> held = open_descriptors();
    int number = 0;
    for (int left = free; left > 0; ++number) {
        if (!held.contains(number)) {
            --left;
        }
    }
    return static_cast<rlim_t>(number);
}

} // namespace

// The removal's window of open directories fits whatever descriptors the process has left.
class TestRemovalDescriptors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void removes_deep_tree_with_few_descriptors_data();
    void removes_deep_tree_with_few_descriptors();
    void reports_one_descriptor_as_too_few();
};

void TestRemovalDescriptors::removes_deep_tree_with_few_descriptors_data() {
    QTest::addColumn<int>("free");
    QTest::addRow("two, the least it needs") << 2;
    QTest::addRow("three") << 3;
    QTest::addRow("five") << 5;
    QTest::addRow("nine, as under nofile=12") << 9;
    QTest::addRow("forty, more than the window") << 40;
}

void TestRemovalDescriptors::removes_deep_tree_with_few_descriptors() {
    QFETCH(int, free);
    TempDir tmp;
    const std::string outside = tmp / "outside";
    make_file(outside + "/keep.txt");
    const std::string root = tmp / "node_modules";
    make_chain(root, DEPTH);
    make_symlink(outside, root + "/d/d/out");
    const std::set<int> before = open_descriptors();

    vazere::RemovalResult result;
    {
        DescriptorLimit limit(limit_leaving(free));
        result = VazereScanner::delete_folder(root);
    }
    QCOMPARE(result, removed());
    QVERIFY(result.success);
    QVERIFY(!exists(root));
    QVERIFY(exists(outside + "/keep.txt"));
    QCOMPARE(open_descriptors(), before);
}

// With a single descriptor the removal cannot go down and back up: it says so instead of
// failing in silence or taking the shortage for something else.
void TestRemovalDescriptors::reports_one_descriptor_as_too_few() {
    TempDir tmp;
    const std::string root = tmp / "node_modules";
    make_chain(root, DEPTH);
    std::string first_directory;
    for (const std::string& name : listing_order(root)) {
        if (first_directory.empty() && name != "f") {
            first_directory = name;
        }
    }
    const std::set<int> before = open_descriptors();

    vazere::RemovalResult result;
    {
        DescriptorLimit limit(limit_leaving(1));
        result = VazereScanner::delete_folder(root);
    }
    QVERIFY(!result.success);
    QCOMPARE(result, failed_with(EMFILE, first_directory));
    QVERIFY(exists(root + "/d"));
    QCOMPARE(open_descriptors(), before);
}

QTEST_GUILESS_MAIN(TestRemovalDescriptors)
#include "test_removal_descriptors.moc"
