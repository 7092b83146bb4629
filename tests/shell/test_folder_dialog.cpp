// The folder dialog keeps nothing between runs: the user's home and configuration directories are
// byte for byte as they were after a folder was chosen or the dialog cancelled, and settings that an
// earlier program left there do not decide where the dialog opens.

#include "home_directory.h"
#include "style.h"
#include "window_support.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>
#include <map>
#include <memory>

using namespace vazere;
using namespace vazere::test;

namespace {

// Where HOME and the XDG directories point for the whole run, set before the application starts.
std::unique_ptr<TempDir> user_root;
const char* const USER_DIRS[][2] = {{"HOME", "home"},
                                    {"XDG_CONFIG_HOME", "config"},
                                    {"XDG_CACHE_HOME", "cache"},
                                    {"XDG_DATA_HOME", "data"},
                                    {"XDG_STATE_HOME", "state"}};

QString user_dir(const char* name) {
    return QString::fromStdString(*user_root / name);
}

// Every entry below `root` by relative path: a directory, a link with its target, or a file with
// its bytes.
std::map<QString, QByteArray> listing(const QString& root) {
    std::map<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QByteArray value;
        if (info.isSymLink()) {
            value = "link " + QFile::encodeName(info.symLinkTarget());
        } else if (info.isDir()) {
            value = "dir";
        } else {
            QFile file(path);
            value = file.open(QIODevice::ReadOnly) ? "file " + file.readAll() : QByteArray("unreadable");
        }
        entries.emplace(path.mid(root.size()), value);
    }
    return entries;
}

// Answers the dialog the window opens: `answer` runs on it once it shows.
void answer_dialog(std::function<void(QFileDialog*)> answer) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog != nullptr && dialog->isVisible()) {
                poll->stop();
                poll->deleteLater();
                answer(dialog);
                return;
            }
        }
    });
    poll->start(10);
}

} // namespace

class TestFolderDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leaves_the_user_directories_as_they_were_data();
    void leaves_the_user_directories_as_they_were();
    void follows_the_appearance_data();
    void follows_the_appearance();
};

void TestFolderDialog::leaves_the_user_directories_as_they_were_data() {
    QTest::addColumn<bool>("choose");
    QTest::addRow("folder chosen") << true;
    QTest::addRow("cancelled") << false;
}

void TestFolderDialog::leaves_the_user_directories_as_they_were() {
    QFETCH(bool, choose);
    // What an earlier run of some program left: the dialog's settings, pointing at a folder.
    const QString remembered = QString::fromStdString(*user_root / "home/remembered");
    QDir().mkpath(remembered);
    QFile settings(user_dir("config") + QStringLiteral("/QtProject.conf"));
    QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write("[FileDialog]\nlastVisited=file://" + QFile::encodeName(remembered) + "\n");
    settings.close();
    TempDir elsewhere;
    const QString wanted = QString::fromStdString(elsewhere.path());
    const auto before = listing(QString::fromStdString(user_root->path()));

    QString opened_in;
    bool native = true;
    QString chosen;
    {
        ShownWindow window;
        answer_dialog([&](QFileDialog* dialog) {
            opened_in = dialog->directory().absolutePath();
            native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
            if (choose) {
                dialog->setDirectory(wanted);
                static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it
            } else {
                dialog->reject();
            }
        });
        press_custom_folder(*window);
        if (window->scope() == ScanScope::custom) {
            chosen = QString::fromStdString(window->scan_target());
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(chosen, choose ? wanted : QString());
    QVERIFY(listing(QString::fromStdString(user_root->path())) == before);
    QVERIFY2(opened_in != remembered, qPrintable(opened_in));
    // It opens at what START SCAN would scan: the home folder at start.
    QCOMPARE(opened_in, QDir(QString::fromStdString(home_directory().value_or("/"))).absolutePath());
    // The toolkit's own dialog: a desktop's would keep recent folders in the user's configuration.
    QVERIFY(!native);
}

void TestFolderDialog::follows_the_appearance_data() {
    QTest::addColumn<bool>("dark");
    QTest::addRow("dark") << true;
    QTest::addRow("light") << false;
}

// The dialog takes the window's appearance, also where a desktop's theme gives the toolkit's lists
// and buttons colours of its own, and shows each column of its list whole.
void TestFolderDialog::follows_the_appearance() {
    QFETCH(bool, dark);
    QVERIFY(QDir().mkpath(user_dir("home") + QStringLiteral("/projects"))); // a line to list
    // What a theme of the other kind would give them.
    const QPalette theme = application_palette(!dark);
    QApplication::setPalette(theme, "QAbstractItemView");
    QApplication::setPalette(theme, "QAbstractButton");
    ShownWindow window;
    Appearance::instance().set_mode(dark ? AppearanceMode::Dark : AppearanceMode::Light);
    QColor window_colour;
    QColor list_colour;
    QColor button_colour;
    bool dates_whole = false;
    answer_dialog([&](QFileDialog* dialog) {
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        window_colour = dialog->palette().color(QPalette::Window);
        list_colour = list->viewport()->palette().color(QPalette::Base);
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (button->isEnabled() && button->isVisible()) {
                button_colour = button->palette().color(QPalette::ButtonText);
            }
        }
        // The last column, once the folder is listed, at the dialog's first size.
        dates_whole = QTest::qWaitFor([&] {
            return list->model()->rowCount(list->rootIndex()) > 0 &&
                   list->header()->sectionSize(3) >=
                       static_cast<QAbstractItemView*>(list)->sizeHintForColumn(3);
        });
        dialog->reject();
    });
    press_custom_folder(*window);
    const QPalette program = QApplication::palette();
    QApplication::setPalette(program, "QAbstractItemView");
    QApplication::setPalette(program, "QAbstractButton");
    Appearance::instance().set_mode(AppearanceMode::Dark);

    QCOMPARE(window_colour, colours::WINDOW.pick(dark));
    QCOMPARE(list_colour, colours::TEXT_BOX.pick(dark));
    QCOMPARE(button_colour, colours::TEXT.pick(dark));
    QVERIFY(dates_whole);
}

int main(int argc, char** argv) {
    // Before the application exists, so that nothing of the toolkit has looked up a directory yet.
    user_root = std::make_unique<TempDir>();
    for (const auto& [variable, name] : USER_DIRS) {
        make_dirs(*user_root / name);
        qputenv(variable, QFile::encodeName(user_dir(name)));
    }
    int status = 0;
    {
        QApplication app(argc, argv);
        TestFolderDialog test;
        status = QTest::qExec(&test, argc, argv);
    }
    user_root.reset();
    return status;
}

#include "test_folder_dialog.moc"
