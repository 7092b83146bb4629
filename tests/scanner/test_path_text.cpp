// The one rule that shows path bytes as text, the UTF-8 decoding and printable test under it, and
// the texts of removals that show a path.
#include "path_text.h"
#include "removal.h"

#include <QTest>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

using namespace vazere;

namespace {

// Builds the array from the string's own size, so embedded NUL bytes and bytes after them are
// kept.
QByteArray bytes_of(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Views the array's bytes without copying, using the array's size so inner NUL bytes stay in the
// view. The view is valid only while the array lives.
std::string_view view_of(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Reads shown text back into the bytes it shows; nothing when the text is not of the rule's form.
std::optional<std::string> read_back(std::string_view shown) {
    std::string bytes;
    // Consumes the text front to back. Each step takes either one whole UTF-8 sequence verbatim or
    // one backslash escape, so raw characters and escapes cannot blur into each other.
    while (!shown.empty()) {
        if (shown.front() != '\\') {
            const auto sequence = decode_utf8(shown);
            // A raw character must decode and be printable. Anything else would have been escaped
            // by the rule, so meeting it raw means the text is not of the rule's form.
            if (!sequence || !is_printable(sequence->code_point)) {
                return std::nullopt;
            }
            bytes.append(shown.substr(0, sequence->length));
            shown.remove_prefix(sequence->length);
            continue;
        }
        // A backslash with nothing after it cannot start any escape the rule writes.
        if (shown.size() < 2) {
            return std::nullopt;
        }
        const char kind = shown[1];
        shown.remove_prefix(2);
        if (kind == '\\') {
            bytes += '\\';
        } else if (kind == 't') {
            bytes += '\t';
        } else if (kind == 'n') {
            bytes += '\n';
        } else if (kind == 'r') {
            bytes += '\r';
        } else if (kind == 'x' && shown.size() >= 2) {
            bytes += static_cast<char>(std::stoi(std::string(shown.substr(0, 2)), nullptr, 16));
            shown.remove_prefix(2);
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

} // namespace

// Tests path_text three ways: fixed expected texts, pairs of look-alike inputs that must show
// differently, and an exhaustive read-back over short byte strings. It then tests removal messages
// that embed a shown path.
class TestPathText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shows_data();
    void shows();
    void different_bytes_show_differently_data();
    void different_bytes_show_differently();
    void every_short_byte_string_reads_back();
    void removal_messages_data();
    void removal_messages();
};

// Each row pairs raw bytes with the exact expected text. Tab, line feed, carriage return and
// backslash get letter escapes. Every other byte of a non-printable character, or of a sequence
// that fails to decode, becomes \x and two lowercase hex digits.
void TestPathText::shows_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");
    // Written with explicit lengths: several inputs hold NUL or stray bytes.
    const auto row = [](const char* name, std::string bytes, const char* expected) {
        QTest::addRow("%s", name) << bytes_of(bytes) << QByteArray(expected);
    };
    row("empty", "", "");
    row("plain path", "/home/user/.claude", "/home/user/.claude");
    row("space and punctuation", "/a b/'q'\"d\"~!", "/a b/'q'\"d\"~!");
    // The backslash is doubled, so a real backslash in a name can never be read as the start of an
    // escape.
    row("backslash", "a\\b", "a\\\\b");
    row("tab", "a\tb", "a\\tb");
    row("line feed", "a\nb", "a\\nb");
    row("carriage return", "a\rb", "a\\rb");
    row("escape sequence", "\x1b[31mred", "\\x1b[31mred");
    row("NUL", std::string("a\0b", 3), "a\\x00b");
    row("other C0 control", "a\x01\x1f", "a\\x01\\x1f");
    row("DEL", "a\x7f", "a\\x7f");
    row("printable non-ASCII", "caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac/\xf0\x9f\x98\x80",
        "caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac/\xf0\x9f\x98\x80");
    // This is valid UTF-8 but not printable, so each of its bytes is escaped rather than the code
    // point.
    row("C1 control U+0085", "\xc2\x85", "\\xc2\\x85");
    row("no-break space U+00A0", "a\xc2\xa0", "a\\xc2\\xa0");
    row("inverted exclamation U+00A1", "\xc2\xa1", "\xc2\xa1");
    row("soft hyphen U+00AD", "\xc2\xad", "\\xc2\\xad");
    row("zero width space U+200B", "\xe2\x80\x8b", "\\xe2\\x80\\x8b");
    row("line separator U+2028", "\xe2\x80\xa8", "\\xe2\\x80\\xa8");
    row("right-to-left override U+202E", "x\xe2\x80\xaey", "x\\xe2\\x80\\xaey");
    row("byte order mark U+FEFF", "\xef\xbb\xbf", "\\xef\\xbb\\xbf");
    // This row and the one after private use are printable neighbours of escaped ranges, checking
    // that the ranges end where they should.
    row("Hangul U+D7FB, last before surrogates", "\xed\x9f\xbb", "\xed\x9f\xbb");
    row("private use U+E000", "\xee\x80\x80", "\\xee\\x80\\x80");
    row("CJK compatibility U+F900, after private use", "\xef\xa4\x80", "\xef\xa4\x80");
    row("noncharacter U+FDD0", "\xef\xb7\x90", "\\xef\\xb7\\x90");
    row("noncharacter U+FFFF", "\xef\xbf\xbf", "\\xef\\xbf\\xbf");
    row("noncharacter U+1FFFE", "\xf0\x9f\xbf\xbe", "\\xf0\\x9f\\xbf\\xbe");
    row("Latin-1 byte", "caf\xe9", "caf\\xe9");
    row("lone continuation byte", "\x80z", "\\x80z");
    row("invalid lead byte", "a\xffz", "a\\xffz");
    row("truncated sequence at the end", "\xe6\x97", "\\xe6\\x97");
    row("truncated sequence before ASCII", "\xe6\x97z", "\\xe6\\x97z");
    // Only the lead byte that fails to form a sequence is escaped. Decoding restarts at the next
    // lead, whose complete printable sequence is shown raw.
    row("sequence cut by a new lead", "\xe6\xe6\x97\xa5", "\\xe6\xe6\x97\xa5");
    row("overlong slash", "\xc0\xaf", "\\xc0\\xaf");
    row("overlong three bytes", "\xe0\x80\xaf", "\\xe0\\x80\\xaf");
    row("surrogate U+D800", "\xed\xa0\x80", "\\xed\\xa0\\x80");
    row("above U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80");
    // A literal backslash-x in a name shows with its backslash doubled, so it stays distinct from
    // the escape for byte 0x41.
    row("escaped text stays apart from real escapes", "\\x41", "\\\\x41");
}

void TestPathText::shows() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(path_text(view_of(bytes))), expected);
}

// Each pair is two different byte strings whose texts would collide if escapes were not themselves
// escaped or if bad bytes were replaced. An example is an invalid byte against the replacement
// character's own encoding.
void TestPathText::different_bytes_show_differently_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    const auto pair = [](const char* name, std::string first, std::string second) {
        QTest::addRow("%s", name) << bytes_of(first) << bytes_of(second);
    };
    pair("line feed and backslash n", "a\nb", "a\\nb");
    pair("tab and backslash t", "a\tb", "a\\tb");
    pair("carriage return and backslash r", "a\rb", "a\\rb");
    pair("invalid byte and U+FFFD", "bad\xff", "bad\xef\xbf\xbd");
    pair("invalid byte and its escape written out", "\xff", "\\xff");
    pair("DEL and its escape written out", "\x7f", "\\x7f");
    pair("U+0085 and its bytes written out", "\xc2\x85", "\\xc2\\x85");
    pair("NUL and its escape written out", std::string("\0", 1), "\\x00");
    pair("U+0085 and Latin-1 NEL", "\xc2\x85", "\x85");
    pair("escape written out and the letter", "\\x41", "A");
    // The lone trailing backslash shows doubled, so it still differs from the string without it.
    pair("trailing backslash and none", "a\\", "a");
}

void TestPathText::different_bytes_show_differently() {
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    // This guards the row itself: equal inputs would make the second check meaningless.
    QVERIFY(first != second);
    QVERIFY(path_text(view_of(first)) != path_text(view_of(second)));
}

// The input list holds the empty string, 256 one-byte strings, 65536 two-byte strings and 131072
// three-byte strings, 196865 in all.
void TestPathText::every_short_byte_string_reads_back() {
    // Reading back gives the bytes again, so no two byte strings share a text; checked for every
    // string of up to two bytes and for every two-byte string after a UTF-8 lead byte.
    std::vector<std::string> inputs{""};
    for (int first = 0; first < 256; ++first) {
        inputs.emplace_back(1, static_cast<char>(first));
        for (int second = 0; second < 256; ++second) {
            const std::string two{static_cast<char>(first), static_cast<char>(second)};
            inputs.push_back(two);
            // One lead opens a three-byte sequence and the other a four-byte one. With the two
            // bytes after them, this covers complete, truncated and malformed multi-byte forms.
            for (const char lead : {'\xe2', '\xf0'}) {
                inputs.push_back(std::string(1, lead) + two);
            }
        }
    }
    for (const std::string& bytes : inputs) {
        const std::string shown = path_text(bytes);
        const std::optional<std::string> back = read_back(shown);
        // A nullopt from read_back never equals a string, so unreadable text also fails here. The
        // message gives the input as hex beside its shown text.
        if (back != bytes) {
            QFAIL(qPrintable(
                QStringLiteral("%1 shows as %2")
                    .arg(QString::fromLatin1(bytes_of(bytes).toHex()), QString::fromStdString(shown))));
        }
        // Shown text never holds a line feed, so a path cannot split a line of output.
        QVERIFY(shown.find('\n') == std::string::npos);
    }
}

void TestPathText::removal_messages_data() {
    QTest::addColumn<QByteArray>("path"); // as removed; shown through path_text()
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("subject");
    QTest::addColumn<QByteArray>("shown");
    // Every refusal row uses the same path holding a tab, error 0 and an empty subject, so only
    // the sentence varies. The tab showing as \t proves the path went through path_text.
    const auto refusal = [](const char* name, RemovalRefusal why, const char* sentence) {
        QTest::addRow("%s", name) << QByteArray("/h/x\ty") << false << static_cast<int>(why) << 0
                                  << QByteArray() << "Failed to delete /h/x\\ty: " + QByteArray(sentence);
    };
    QTest::addRow("success") << QByteArray("/h/a\nb") << true << 0 << 0 << QByteArray()
                             << QByteArray("Successfully deleted /h/a\\nb");
    refusal("symbolic link", RemovalRefusal::symlink,
            "Cannot remove a directory tree through a symbolic link");
    refusal("dot", RemovalRefusal::dot, "Cannot remove a path that ends in \".\" or \"..\"");
    refusal("root", RemovalRefusal::root, "Cannot remove the root directory");
    refusal("not what was found", RemovalRefusal::not_what_was_found, "It is no longer what the scan found");
    refusal("unanswered", RemovalRefusal::unanswered, "The file system did not answer");
    QTest::addRow("stopped part-way")
        << QByteArray("/h/x\ty") << false << static_cast<int>(RemovalRefusal::stopped) << 0 << QByteArray()
        << QByteArray("Stopped while deleting /h/x\\ty: part of it was removed.");
    // The path is escaped by path_text, while the subject is quoted by the Python-style rule. So
    // the same tab appears as \t inside the single quotes too.
    QTest::addRow("errno: only the path is escaped, the subject is quoted by its own rule")
        << QByteArray("/h/tab\tname") << false << 0 << EACCES << QByteArray("tab\tname")
        << QByteArray("Failed to delete /h/tab\\tname: [Errno 13] Permission denied: 'tab\\tname'");
    // The subject holds a single quote, so it is wrapped in double quotes, and its invalid byte
    // shows as \xff.
    QTest::addRow("errno on a name holding a quote and a byte that is not UTF-8")
        << QByteArray("/h/\xff") << false << 0 << EPERM << QByteArray("it's\xff")
        << QByteArray("Failed to delete /h/\\xff: [Errno 1] Operation not permitted: \"it's\\xff\"");
    // A colon is printable and left as is, even though the message uses ": " after the path.
    QTest::addRow("errno on a path holding a colon")
        << QByteArray("/h/a: b") << false << 0 << ENOENT << QByteArray("/h/a: b")
        << QByteArray("Failed to delete /h/a: b: [Errno 2] No such file or directory: '/h/a: b'");
    // For a number the C library has no description for, the expected text is the library's own
    // unknown-error wording with the number.
    QTest::addRow("an errno the C library does not know")
        << QByteArray("/h/x") << false << 0 << 4000 << QByteArray("x")
        << QByteArray("Failed to delete /h/x: [Errno 4000] Unknown error 4000: 'x'");
}

// Refusal and error travel as int columns and are cast back here. With the generic category, the
// error is read as a POSIX errno, and 0 means no error.
void TestPathText::removal_messages() {
    QFETCH(QByteArray, path);
    QFETCH(bool, success);
    QFETCH(int, refusal);
    QFETCH(int, error);
    QFETCH(QByteArray, subject);
    QFETCH(QByteArray, shown);
    RemovalResult result;
    result.success = success;
    result.refusal = static_cast<RemovalRefusal>(refusal);
    result.error = std::error_code(error, std::generic_category());
    result.subject = subject.toStdString();
    QCOMPARE(QByteArray::fromStdString(removal_message(path_text(view_of(path)), result)), shown);
}

QTEST_GUILESS_MAIN(TestPathText)
#include "test_path_text.moc"
