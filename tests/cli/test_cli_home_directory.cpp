/*
 * Checks home_directory() against the HOME variable and, when HOME is unset or empty, against the
 * current user id's entry in the user database. init saves HOME before each test function and
 * cleanup restores it or unsets it again, so each row's qputenv or qunsetenv does not leak into
 * later rows. The expected values show trailing slashes trimmed down to a lone root slash, while
 * inner slashes and bytes that are not valid UTF-8 pass through unchanged.
 */
#include "home_directory.h"

#include <QtTest>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

using vazere::cli::home_directory;

class TestCliHomeDirectory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void from_variable_data();
    void from_variable();
    void falls_back_to_user_database_data();
    void falls_back_to_user_database();

private:
    // Empty when HOME was unset at init, so cleanup can tell an unset variable from one set to an
    // empty value.
    std::optional<QByteArray> saved_home_;
};

void TestCliHomeDirectory::init() {
    saved_home_ = qEnvironmentVariableIsSet("HOME") ? std::optional(qgetenv("HOME")) : std::nullopt;
}

void TestCliHomeDirectory::cleanup() {
    if (saved_home_) {
        qputenv("HOME", *saved_home_);
    } else {
        qunsetenv("HOME");
    }
}

void TestCliHomeDirectory::from_variable_data() {
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArray>("expected");
    QTest::addRow("as it is") << QByteArray("/home/user") << QByteArray("/home/user");
    QTest::addRow("trailing slash") << QByteArray("/home/user/") << QByteArray("/home/user");
    QTest::addRow("several trailing slashes") << QByteArray("/home/user///") << QByteArray("/home/user");
    QTest::addRow("root stays") << QByteArray("/") << QByteArray("/");
    // Trimming stops at one character, so a path of only slashes keeps a single "/".
    QTest::addRow("only slashes") << QByteArray("///") << QByteArray("/");
    QTest::addRow("inner slashes kept") << QByteArray("/home//user") << QByteArray("/home//user");
    QTest::addRow("bytes kept") << QByteArray("/home/caf\xe9") << QByteArray("/home/caf\xe9");
}

void TestCliHomeDirectory::from_variable() {
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, expected);
    qputenv("HOME", home);
    const auto found = home_directory();
    QVERIFY(found.has_value());
    QCOMPARE(QByteArray::fromStdString(*found), expected);
}

void TestCliHomeDirectory::falls_back_to_user_database_data() {
    QTest::addColumn<bool>("unset");
    QTest::addRow("unset") << true;
    // The false row sets HOME to an empty value, which must be treated like an unset variable.
    QTest::addRow("empty") << false;
}

void TestCliHomeDirectory::falls_back_to_user_database() {
    QFETCH(bool, unset);
    const passwd* entry = ::getpwuid(::getuid());
    // Skipped rather than failed: without a usable database entry there is nothing to compare
    // against.
    if (entry == nullptr || entry->pw_dir == nullptr || *entry->pw_dir == '\0') {
        QSKIP("the current user has no home directory in the user database");
    }
    std::string expected = entry->pw_dir;
    // Trims the database path the way the variable rows expect, keeping at least one character;
    // for example "/home/u//" becomes "/home/u" and "/" stays "/".
    while (expected.size() > 1 && expected.back() == '/') {
        expected.pop_back();
    }
    if (unset) {
        qunsetenv("HOME");
    } else {
        qputenv("HOME", QByteArray());
    }
    const auto found = home_directory();
    QVERIFY(found.has_value());
    QCOMPARE(QByteArray::fromStdString(*found), QByteArray::fromStdString(expected));
}

QTEST_GUILESS_MAIN(TestCliHomeDirectory)
#include "test_cli_home_directory.moc"
