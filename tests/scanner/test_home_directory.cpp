// The home directory: HOME, else the user database; no trailing separator, the root stays "/".

#include "home_directory.h"

#include <QTest>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

using vazere::home_directory;

class TestHomeDirectory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void from_home_variable_data();
    void from_home_variable();
    void from_user_database_data();
    void from_user_database();

private:
    // Holds HOME as it was before the current row, or nullopt when it was unset, so that cleanup
    // can tell an unset variable from an empty one.
    std::optional<QByteArray> saved_home_;
};

void TestHomeDirectory::init() {
    // Runs before every row of every test function, so each row saves the environment that the
    // previous row's cleanup restored.
    saved_home_ = qEnvironmentVariableIsSet("HOME") ? std::optional(qgetenv("HOME")) : std::nullopt;
}

// Restores HOME after each row. It unsets the variable rather than setting it empty because the
// code under test treats an empty HOME like an unset one, as from_user_database shows.
void TestHomeDirectory::cleanup() {
    if (saved_home_) {
        qputenv("HOME", *saved_home_);
    } else {
        qunsetenv("HOME");
    }
}

void TestHomeDirectory::from_home_variable_data() {
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArray>("expected");
    QTest::addRow("as it is") << QByteArray("/home/ada") << QByteArray("/home/ada");
    QTest::addRow("trailing separator") << QByteArray("/home/ada/") << QByteArray("/home/ada");
    QTest::addRow("several trailing separators") << QByteArray("/home/ada///") << QByteArray("/home/ada");
    // Trailing separators are stripped down to the last byte but never past it, so "/", "//" and
    // "///" all come back as "/".
    QTest::addRow("root") << QByteArray("/") << QByteArray("/");
    QTest::addRow("root written twice") << QByteArray("//") << QByteArray("/");
    QTest::addRow("only separators") << QByteArray("///") << QByteArray("/");
    QTest::addRow("inner separators kept") << QByteArray("/home//ada") << QByteArray("/home//ada");
    // HOME is returned byte for byte, with no text decoding, so invalid UTF-8 and markup pass
    // through unchanged.
    QTest::addRow("bytes that are not UTF-8")
        << QByteArray("/home/\xe9t\xe9") << QByteArray("/home/\xe9t\xe9");
    QTest::addRow("markup") << QByteArray("/tmp/<b>x</b>") << QByteArray("/tmp/<b>x</b>");
}

void TestHomeDirectory::from_home_variable() {
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, expected);
    qputenv("HOME", home);
    const std::optional<std::string> found = home_directory();
    QVERIFY(found.has_value());
    QCOMPARE(QByteArray::fromStdString(*found), expected);
}

void TestHomeDirectory::from_user_database_data() {
    QTest::addColumn<bool>("unset");
    QTest::addRow("HOME unset") << true;
    QTest::addRow("HOME empty") << false;
}

void TestHomeDirectory::from_user_database() {
    QFETCH(bool, unset);
    // The expected value is read from the same user database that the fallback uses. The row is
    // skipped when that entry has no directory, since then there is nothing to compare against.
    const passwd* entry = ::getpwuid(::getuid());
    if (entry == nullptr || entry->pw_dir == nullptr || *entry->pw_dir == '\0') {
        QSKIP("the current user has no home directory in the user database");
    }
    std::string expected = entry->pw_dir;
    // Applies the same trimming as the HOME rows: "/srv/u//" becomes "/srv/u", while "/" stays as
    // it is.
    while (expected.size() > 1 && expected.back() == '/') {
        expected.pop_back();
    }
    if (unset) {
        qunsetenv("HOME");
    } else {
        // An empty HOME must fall back to the database exactly as an unset one does.
        qputenv("HOME", QByteArray());
    }
    const std::optional<std::string> found = home_directory();
    QVERIFY(found.has_value());
    QCOMPARE(QByteArray::fromStdString(*found), QByteArray::fromStdString(expected));
}

QTEST_GUILESS_MAIN(TestHomeDirectory)
#include "test_home_directory.moc"
