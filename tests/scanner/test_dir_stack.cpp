#include "dir_reader.h"
#include "dir_stack.h"
#include "fixture_tree.h"
#include "tree_measurer.h"
#include "walk_support.h"

#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <functional>

using namespace vazere;
using namespace vazere::test;

// The bounded stack of open directories: a directory whose descriptor was given up is reached
// again only if it is still the same directory.
class TestDirStack : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void walks_every_directory_with_few_descriptors();
    void directory_moved_away_during_the_walk();
    void directory_replaced_during_the_walk();
    void handing_out_is_linear_in_depth_data();
    void handing_out_is_linear_in_depth();

private:
    static std::string repeat(const std::string& part, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) {
            text += part;
        }
        return text;
    }
    // Every directory below `root` in walk order; `at_directory(path)` runs once each is listed.
    static std::vector<std::string> walk(DirStack& stack, const std::string& root,
                                         const std::function<void(const std::string&)>& at_directory = {});
};

std::vector<std::string> TestDirStack::walk(DirStack& stack, const std::string& root,
                                            const std::function<void(const std::string&)>& at_directory) {
    std::vector<std::string> visited;
    DirReader reader;
    stack.reset(UniqueFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), root);
    do {
        reader.reset(stack.fd());
        DirEntry entry;
        while (reader.next(entry)) {
            if (entry.type == DT_DIR) {
                stack.add_child(entry.name, DirStack::Kind::enter);
            }
        }
        visited.emplace_back(stack.path());
        if (at_directory) {
            at_directory(visited.back());
        }
    } while (stack.advance());
    return visited;
}

void TestDirStack::walks_every_directory_with_few_descriptors() {
    const TempDir root;
    make_deep_chain(root.path(), 40, "a", [](int fd, int level) {
        if (level % 10 == 0) {
            QVERIFY(::mkdirat(fd, "side", 0755) == 0);
        }
    });
    DirStack stack(4);
    std::vector<std::string> visited = walk(stack, root.path());
    QCOMPARE(visited.size(), std::size_t{1 + 40 + 4});
    QVERIFY(stack.empty());
    QVERIFY(stack.reopen_count() > 0);
    std::string path = root.path();
    for (int level = 1; level <= 40; ++level) {
        path += "/a";
        QVERIFY(std::find(visited.begin(), visited.end(), path) != visited.end());
        if (level % 10 == 0) {
            QVERIFY(std::find(visited.begin(), visited.end(), path + "/side") != visited.end());
        }
    }
}

void TestDirStack::directory_moved_away_during_the_walk() {
    const TempDir root;
    const TempDir elsewhere;
    const std::string deep = make_deep_chain(root.path(), 30, "a");
    make_dirs(root / "a/a/a/a/a/side");
    const std::string level20 = root.path() + repeat("/a", 20);
    DirStack stack(4);
    // At the bottom, move level 20 (with the walk's own position) elsewhere: going up through ".."
    // then leads out of the tree, which must not be taken for level 19.
    const std::vector<std::string> visited = walk(stack, root.path(), [&](const std::string& path) {
        if (path == deep) {
            QVERIFY(::rename(level20.c_str(), (elsewhere / "moved").c_str()) == 0);
        }
    });
    // Level 5's side directory is still found, reached again from the root by name.
    QVERIFY(std::find(visited.begin(), visited.end(), root / "a/a/a/a/a/side") != visited.end());
    QCOMPARE(visited.size(), std::size_t{1 + 30 + 1});
    QVERIFY(stack.empty());
}

void TestDirStack::directory_replaced_during_the_walk() {
    const TempDir root;
    const TempDir elsewhere;
    const std::string deep = make_deep_chain(root.path(), 30, "a");
    make_dirs(root / "b/c");
    DirStack stack(4);
    // At the bottom, move level 20 away and put a new directory where level 1 was: the levels
    // given up can be reached neither through ".." nor by name, so what is left of them is
    // dropped, and the walk goes on with the rest of the tree.
    const std::vector<std::string> visited = walk(stack, root.path(), [&](const std::string& path) {
        if (path == deep) {
            QVERIFY(::rename((root.path() + repeat("/a", 20)).c_str(), (elsewhere / "moved").c_str()) == 0);
            QVERIFY(::rename((root / "a").c_str(), (elsewhere / "old").c_str()) == 0);
            make_dirs(root / "a/new");
        }
    });
    QVERIFY(std::find(visited.begin(), visited.end(), root / "b/c") != visited.end());
    QVERIFY(std::find(visited.begin(), visited.end(), root / "a/new") == visited.end());
    QVERIFY(stack.empty());
}

void TestDirStack::handing_out_is_linear_in_depth_data() {
    QTest::addColumn<bool>("measuring");
    QTest::addRow("walk") << false;
    QTest::addRow("measurement") << true;
}

// A thread with idle neighbours asks for a subtree to hand out at every level of a deep chain that
// has none: each ask looks at a few directories, not at the whole stack below it.
void TestDirStack::handing_out_is_linear_in_depth() {
    QFETCH(bool, measuring);
    constexpr int DEPTH = 1000;
    const TempDir root;
    make_deep_chain(root.path(), DEPTH, "d", [](int fd, int level) {
        if (level == DEPTH / 2) {
            QVERIFY(::mkdirat(fd, "side", 0755) == 0);
        }
    });
    const auto open_root = [&] {
        return UniqueFd(::open(root.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    };
    const std::string side = root.path() + repeat("/d", DEPTH / 2) + "/side";
    std::size_t asks = 0;
    std::size_t looks = 0;
    if (measuring) {
        TreeMeasurer measurer(16);
        measurer.begin(open_root());
        while (measurer.step()) {
            ++asks;
            std::string unused;
            measurer.stack().take_shallowest_child(unused);
        }
        looks = measurer.stack().share_look_count();
    } else {
        // At the level with two children, the one not gone into first is handed out.
        DirStack stack(16);
        DirReader reader;
        std::vector<std::string> handed;
        bool side_walked = false;
        stack.reset(open_root(), root.path());
        do {
            // Asked as each directory is entered, before its own children are known.
            ++asks;
            std::string path;
            if (UniqueFd child = stack.take_shallowest_child(path)) {
                handed.push_back(path);
            }
            side_walked = side_walked || stack.path() == side;
            reader.reset(stack.fd());
            DirEntry entry;
            while (reader.next(entry)) {
                stack.add_child(entry.name, DirStack::Kind::enter);
            }
        } while (stack.advance());
        looks = stack.share_look_count();
        const std::string next_level = root.path() + repeat("/d", DEPTH / 2 + 1);
        QCOMPARE(handed, std::vector<std::string>{side_walked ? next_level : side});
    }
    QVERIFY(asks >= DEPTH / 2);
    // From the bottom of the stack every time it would be about DEPTH * DEPTH / 2.
    QVERIFY2(looks <= 4 * asks, std::to_string(looks).c_str());
}

QTEST_GUILESS_MAIN(TestDirStack)
#include "test_dir_stack.moc"
