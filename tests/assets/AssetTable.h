// The game's asset manifest (assets/manifest.tsv) as the asset tests read it: one row per
// asset, its name kept exactly (spaces, trailing ones too), its kind and where it comes from.
// The shared asset table, when a copy sits beside the repository (../shared/assets.tsv), is
// read the same way for the checks that compare the two.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace assettest {

namespace fs = std::filesystem;

inline fs::path repoRoot() {
    // <repo>/tests/assets/AssetTable.h
    return fs::absolute(fs::path(__FILE__))
        .lexically_normal()
        .parent_path()
        .parent_path()
        .parent_path();
}

inline fs::path assetsDir() {
    return repoRoot() / "assets";
}

inline fs::path manifestPath() {
    return assetsDir() / "manifest.tsv";
}

// Not part of the repository: absent in a plain clone, where the checks using it skip.
inline fs::path sharedTablePath() {
    return repoRoot().parent_path() / "shared" / "assets.tsv";
}

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct AssetRow {
    std::string name;
    std::string kind;
    std::vector<std::string> cells;  // every column, the name and kind included
};

// The rows of a table whose first two columns are name and kind, header and '#' lines left
// out; only those whose kind is one of `kinds` (all rows when empty).
inline std::vector<AssetRow> rowsOf(const fs::path& table,
                                    const std::set<std::string>& kinds = {}) {
    std::vector<AssetRow> rows;
    std::istringstream in(readFile(table));
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        AssetRow row;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            row.cells.push_back(cell);
        if (row.cells.size() < 2) continue;
        row.name = row.cells[0];
        row.kind = row.cells[1];
        if (kinds.empty() || kinds.count(row.kind)) rows.push_back(std::move(row));
    }
    return rows;
}

// The manifest's rows of the given kinds.
inline std::vector<AssetRow> tableRows(const std::set<std::string>& kinds = {}) {
    return rowsOf(manifestPath(), kinds);
}

}  // namespace assettest
