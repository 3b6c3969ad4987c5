// assetgen: draws every picture of Velvet Mirror from the recipes in assets/art.
//
//   assetgen [--art DIR] --out DIR              draw every picture into DIR
//   assetgen [--art DIR] --sheet DIR            contact sheets of every picture
//   assetgen [--art DIR] --list                 print every name drawn
//   assetgen [--art DIR] --missing LIST.tsv     image rows of the game's asset list not drawn
//   assetgen [--art DIR] --manifest FILE        rewrite the drawn rows of the asset manifest
//   assetgen [--art DIR] --preview SCREEN DIR   a screen assembled from its parts (or "all")
//   assetgen [--art DIR] --only NAME DIR        draw one picture
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Places.h"
#include "tools/assetgen/Recipes.h"
#include "tools/assetgen/Render.h"
#include "tools/assetgen/Sheet.h"

#ifndef VM_ART_DIR
#define VM_ART_DIR "assets/art"
#endif

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: assetgen [--art DIR] (--out DIR | --sheet DIR | --list | --missing TSV |"
                 " --manifest FILE | --preview SCREEN DIR | --only NAME DIR)\n");
    return 2;
}

// Image rows of the game's asset list that no recipe draws. Pictures the game itself writes
// at run time (their role says so) are skipped.
int reportMissing(const art::RecipeTable& recipes, const std::string& tsv) {
    std::ifstream in(tsv);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", tsv.c_str());
        return 1;
    }
    std::set<std::string> drawn;
    for (const auto& j : recipes.jobs())
        drawn.insert(j.name);
    std::string line;
    int want = 0, missing = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> c;
        std::stringstream ls(line);
        std::string col;
        while (std::getline(ls, col, '\t'))
            c.push_back(col);
        if (c.size() < 5 || c[1] != "image") continue;
        if (c[4].find("written at run time") != std::string::npos) continue;
        ++want;
        if (!drawn.count(c[0])) {
            std::printf("missing: %s\n", c[0].c_str());
            ++missing;
        }
    }
    std::printf("%d of %d pictures drawn, %d missing\n", want - missing, want, missing);
    return missing == 0 ? 0 : 1;
}

// Rewrites the drawn rows of the asset manifest from the recipes, then reports what is still
// out of step (data files, which only a person can give a kind), exiting 1 while anything is.
int rewriteManifest(const art::RecipeTable& recipes, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "assetgen: cannot read %s\n", file.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    const art::Manifest before = art::parseManifest(text.str());
    if (!before.errors.empty()) {
        for (const auto& e : before.errors)
            std::fprintf(stderr, "assetgen: %s\n", e.c_str());
        return 1;
    }
    const std::string rewritten = art::withDrawnRows(text.str(), recipes.jobs());
    // Written beside the file and renamed over it, so that a failed write leaves the old list.
    const std::string temporary = file + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << rewritten;
        if (!out.flush()) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot replace %s: %s\n", file.c_str(),
                     ec.message().c_str());
        return 1;
    }

    std::set<std::string> was, now;
    for (const auto& r : before.rows)
        if (r.source == art::kDrawn) was.insert(r.name);
    for (const auto& j : recipes.jobs())
        now.insert(j.name);
    int added = 0, removed = 0;
    for (const auto& n : now)
        added += !was.count(n);
    for (const auto& n : was)
        removed += !now.count(n);
    std::printf("assetgen: %zu drawn pictures in %s (%d added, %d removed)\n", now.size(),
                file.c_str(), added, removed);

    const auto assets = std::filesystem::path(file).parent_path();
    const auto problems = art::manifestProblems(art::parseManifest(rewritten), recipes.jobs(),
                                                art::committedAssetFiles(assets));
    for (const auto& p : problems)
        std::printf("still out of step: %s\n", p.c_str());
    return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string artDir = VM_ART_DIR, mode, target, extra;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--art")
            artDir = next();
        else if (a == "--out" || a == "--sheet" || a == "--missing" || a == "--manifest") {
            mode = a;
            target = next();
        } else if (a == "--preview" || a == "--only") {
            mode = a;
            extra = next();
            target = next();
        } else if (a == "--list")
            mode = a;
        else
            return usage();
    }
    if (mode.empty() || (mode != "--list" && target.empty())) return usage();

    std::string error;
    art::PlaceTable places;
    if (!places.load(artDir + "/places.tsv", error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    art::RecipeTable recipes;
    if (!recipes.load(artDir + "/pictures.tsv", places, error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }

    if (mode == "--list") {
        for (const auto& j : recipes.jobs())
            std::printf("%s\n", j.name.c_str());
        return 0;
    }
    if (mode == "--missing") return reportMissing(recipes, target);
    if (mode == "--manifest") return rewriteManifest(recipes, target);

    std::filesystem::create_directories(target);
    auto start = std::chrono::steady_clock::now();
    if (mode == "--sheet") {
        int pages = art::writeSheets(recipes.jobs(), target, error);
        if (pages < 0) {
            std::fprintf(stderr, "assetgen: %s\n", error.c_str());
            return 1;
        }
        std::printf("assetgen: %d contact sheets in %s\n", pages, target.c_str());
        return 0;
    }
    if (mode == "--preview") {
        if (!art::writePreviews(recipes.jobs(), artDir + "/screens.tsv", extra, target, error)) {
            std::fprintf(stderr, "assetgen: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    int count = 0;
    for (const auto& job : recipes.jobs()) {
        if (mode == "--only" && job.name != extra) continue;
        cairo_surface_t* s = art::renderJob(job, error);
        if (!s) {
            std::fprintf(stderr, "assetgen: %s\n", error.c_str());
            return 1;
        }
        bool ok = art::writePng(s, target + "/" + job.name);
        cairo_surface_destroy(s);
        if (!ok) {
            std::fprintf(stderr, "assetgen: cannot write %s/%s\n", target.c_str(),
                         job.name.c_str());
            return 1;
        }
        ++count;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: %d pictures in %.2f s\n", count, secs);
    return 0;
}
