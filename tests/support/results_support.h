#pragma once

// Shared helpers of the results tests: rows made from paths, and reading the model back.

#include "file_identity.h"
#include "fixture_tree.h"
#include "results_model.h"
#include "results_view.h"

#include <QStringList>
#include <functional>
#include <string>
#include <vector>

namespace vazere::test {

// A row as a scan of the directory holding `path` would have found it, there now.
inline ResidueRow row_of(const std::string& category, const std::string& path,
                         std::uint64_t size_bytes = 4096) {
    ResidueRow row;
    row.category = category;
    row.path = path;
    row.size_bytes = size_bytes;
    const std::string parent = path.substr(0, path.rfind('/'));
    row.origin = std::make_shared<const ScanOrigin>(ScanOrigin{parent, identity_of(parent)});
    row.identity = identity_of(path, false);
    return row;
}

// The ids of the rows at these places of the model's records, in creation order.
inline std::vector<RowId> ids_at(const ResultsModel& model, std::initializer_list<std::size_t> places) {
    std::vector<RowId> ids;
    for (const std::size_t place : places) {
        ids.push_back(model.residue_rows().at(place)->id);
    }
    return ids;
}

// Lists on the calling thread and hands the listing over before it returns.
inline Lister list_at_once() {
    return [](const std::string& path, std::function<void(EntryListing)> done) { done(list_entries(path)); };
}

// A model whose rows' listings arrive before toggle_expand() returns, for the tests of what the
// model and the view do with a listing rather than of when it comes.
struct ModelListingAtOnce : ResultsModel {
    ModelListingAtOnce() { set_lister(list_at_once()); }
};

// The shown rows' paths, top to bottom.
inline QStringList shown_paths(const ResultsModel& model) {
    QStringList paths;
    for (int i = 0; i < model.rowCount(); ++i) {
        paths << model.index(i, 0).data(ResultsModel::PathTextRole).toString();
    }
    return paths;
}

// The entry lines of a shown row as the screen shows them ("📁  name").
inline QStringList line_texts(const ResultsModel& model, const QModelIndex& row) {
    QStringList texts;
    for (int i = 0; i < model.rowCount(row); ++i) {
        texts << model.index(i, 0, row).data(Qt::DisplayRole).toString();
    }
    return texts;
}

inline std::vector<bool> child_flags(const ResidueRow& row) {
    std::vector<bool> flags;
    for (const ChildRow& child : row.child_rows) {
        flags.push_back(child.checked);
    }
    return flags;
}

inline QString q(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

// A shown list of two rows: "Claude", whose directory holds a folder and two files, and an
// empty "Gemini", with the given sizes. The Claude row's facts are those of a settings
// folder in the home that frees 12 KB.
struct ListOnScreen {
    // The clock of the rows' descriptions.
    static constexpr std::int64_t NOW = 1'800'000'000;
    // What the Claude row's tooltip tells.
    static inline const QString CLAUDE_FACTS =
        QStringLiteral("Frees 12.0 KB on disk (%1 of files) \u00B7 2 files \u00B7 last changed 3 days ago\nA "
                       "tool's settings "
                       "folder in your home: removing it can sign you out of the tool and lose its history.");

    TempDir tmp;
    ModelListingAtOnce model;
    ResultsView view;

    ListOnScreen(std::uint64_t claude_size, std::uint64_t gemini_size) {
        make_dirs(tmp / ".claude/projects");
        make_file(tmp / ".claude/settings.json", 300);
        make_file(tmp / ".claude/todo.txt", 0);
        make_dirs(tmp / ".gemini");
        ResidueRow claude = row_of("Claude", tmp / ".claude", claude_size);
        claude.facts.freed_bytes = 12288;
        claude.facts.files = 2;
        claude.facts.dirs = 1;
        claude.facts.newest_mtime = NOW - 3 * 86400;
        claude.facts.in_home = true;
        model.set_clock([] { return NOW; });
        model.set_rows({std::move(claude), row_of("Gemini", tmp / ".gemini", gemini_size)});
        view.setModel(&model);
        view.resize(900, 400);
        view.show();
    }
};

} // namespace vazere::test
