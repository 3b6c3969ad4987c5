// The shared asset table (../shared/assets.tsv beside the repository) as the asset tests read
// it: one row per asset, its name kept exactly (spaces, trailing ones too) and its kind.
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

inline fs::path tablePath() {
    return repoRoot().parent_path() / "shared" / "assets.tsv";
}

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct AssetRow {
    std::string name;
    std::string kind;
};

// The rows whose kind is one of `kinds` (all rows when empty), header left out.
inline std::vector<AssetRow> tableRows(const std::set<std::string>& kinds = {}) {
    std::vector<AssetRow> rows;
    std::istringstream in(readFile(tablePath()));
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (header) {
            header = false;
            continue;
        }
        const size_t tab1 = line.find('\t');
        if (tab1 == std::string::npos) continue;
        const size_t tab2 = line.find('\t', tab1 + 1);
        AssetRow row{
            line.substr(0, tab1),
            line.substr(tab1 + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab1 - 1)};
        if (kinds.empty() || kinds.count(row.kind)) rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace assettest
