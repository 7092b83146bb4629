// Without a graphical display the program says so in one line and ends with status 1.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

class TestNoDisplay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void says_why_and_exits_data();
    void says_why_and_exits();
};

void TestNoDisplay::says_why_and_exits_data() {
    QTest::addColumn<QString>("display");  // empty: unset
    QTest::addColumn<QString>("platform"); // empty: unset
    QTest::addColumn<QString>("message");

    // Every row without DISPLAY expects this exact one-line text, ending in a newline.
    const QString no_display = QStringLiteral("vazere-cleaner: cannot open a window: no graphical display "
                                              "(DISPLAY and WAYLAND_DISPLAY are unset)\n");
    QTest::addRow("nothing set") << QString() << QString() << no_display;
    // Asking for a platform explicitly, with or without options after a colon, changes nothing
    // while both display variables are unset.
    QTest::addRow("X asked for") << QString() << QStringLiteral("xcb") << no_display;
    QTest::addRow("Wayland asked for") << QString() << QStringLiteral("wayland") << no_display;
    QTest::addRow("X with options") << QString() << QStringLiteral("xcb:foo=1") << no_display;
    // With DISPLAY pointing at a display that has no server, the message quotes the name that was
    // given.
    QTest::addRow("no X server there")
        << QStringLiteral(":7391") << QString()
        << QStringLiteral(
               "vazere-cleaner: cannot open a window: cannot connect to the X display \":7391\"\n");
}

void TestNoDisplay::says_why_and_exits() {
    QFETCH(QString, display);
    QFETCH(QString, platform);
    QFETCH(QString, message);

    // The test's own environment is copied with all three variables removed, so the host's display
    // can't leak into the child. Only the row's values are then added back.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QLatin1String(name));
    }
    if (!display.isEmpty()) {
        environment.insert(QStringLiteral("DISPLAY"), display);
    }
    if (!platform.isEmpty()) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VAZERE_CLEANER_PROGRAM), {});
    // A program that hangs for 30 seconds fails here instead of blocking the run.
    QVERIFY(program.waitForFinished(30000));
    // A normal exit with code 1, an empty stdout and exactly the expected stderr separate a
    // deliberate refusal from a crash or from extra output.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), message);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

QTEST_GUILESS_MAIN(TestNoDisplay)
#include "test_no_display.moc"
