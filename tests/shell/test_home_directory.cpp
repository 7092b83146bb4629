// The home directory: HOME, else the user database; no trailing separator, the root stays "/".

#include "home_directory.h"

#include <QTest>
#include <optional>
#include <pwd.h>
#include <unistd.h>

using vazere::home_directory;

namespace {

// Builds the expected answer separately from home_directory: it reads the real user's entry in the
// user database, drops trailing slashes and falls back to "/" when there is no entry or no
// directory. For example, "/home/ada//" becomes "/home/ada".
std::string database_home() {
    const passwd* entry = ::getpwuid(::getuid());
    std::string home = entry != nullptr ? entry->pw_dir : "";
    // The size() > 1 guard stops at one character, so "/" and "//" both end as "/" and never as an
    // empty string.
    while (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    return home.empty() ? "/" : home;
}

} // namespace

class TestHomeDirectory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // HOME is read once before any test runs and put back after each test, so one row's value
    // doesn't carry into the next test.
    void initTestCase() { saved_ = qgetenv("HOME"); }
    void cleanup() { qputenv("HOME", saved_); }
    void from_home_variable_data();
    void from_home_variable();
    void from_user_database_when_home_is_unset();
    void from_user_database_when_home_is_empty();

private:
    QByteArray saved_;
};

void TestHomeDirectory::from_home_variable_data() {
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArray>("expected");

    QTest::addRow("plain") << QByteArray("/home/ada") << QByteArray("/home/ada");
    QTest::addRow("trailing separator") << QByteArray("/home/ada/") << QByteArray("/home/ada");
    QTest::addRow("several trailing separators") << QByteArray("/home/ada///") << QByteArray("/home/ada");
    QTest::addRow("root") << QByteArray("/") << QByteArray("/");
    // Stripping stops at the root: "//" loses one slash and keeps the other.
    QTest::addRow("root written twice") << QByteArray("//") << QByteArray("/");
    QTest::addRow("bytes that are not UTF-8")
        << QByteArray("/home/\xe9t\xe9") << QByteArray("/home/\xe9t\xe9");
    QTest::addRow("markup") << QByteArray("/tmp/<b>x</b>") << QByteArray("/tmp/<b>x</b>");
}

void TestHomeDirectory::from_home_variable() {
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, expected);
    qputenv("HOME", home);
    // fromStdString keeps the raw bytes, so the non-UTF-8 row is compared byte for byte without
    // any decoding.
    QCOMPARE(QByteArray::fromStdString(home_directory()), expected);
}

void TestHomeDirectory::from_user_database_when_home_is_unset() {
    qunsetenv("HOME");
    QCOMPARE(home_directory(), database_home());
}

void TestHomeDirectory::from_user_database_when_home_is_empty() {
    // A HOME that is set but empty must give the same result as an unset one.
    qputenv("HOME", QByteArray());
    QCOMPARE(home_directory(), database_home());
}

QTEST_GUILESS_MAIN(TestHomeDirectory)
#include "test_home_directory.moc"
