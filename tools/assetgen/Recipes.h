#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/assetgen/Places.h"

namespace art {

// Named painter arguments of a recipe, "key=value" words on its line.
class Args {
  public:
    void set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }
    bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
    std::string str(std::string_view key, std::string_view fallback = "") const;
    double num(std::string_view key, double fallback = 0) const;
    int integer(std::string_view key, int fallback = 0) const {
        return static_cast<int>(num(key, fallback));
    }

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

// One picture to draw: its file name, pixel size, place and painter.
struct Job {
    std::string name;
    std::vector<int> numbers;  // values of the family's %d placeholders
    int width = 0;             // pixels, as the game loads it
    int height = 0;            // pixels; the painter sees height / factor look units
    const Place* place = nullptr;
    std::string painter;
    Args args;
    int line = 0;  // line of the recipe file, for messages
};

class RecipeTable {
  public:
    // Reads "name <tab> ids <tab> w <tab> h <tab> place <tab> painter [<tab> args]" lines.
    // A name may hold %d placeholders, expanded with ids (see expandFamily). Every place must
    // be in the place table; a name drawn twice is an error.
    bool parse(std::string_view text, const PlaceTable& places, std::string& error);
    bool load(const std::string& path, const PlaceTable& places, std::string& error);

    const std::vector<Job>& jobs() const { return jobs_; }

  private:
    std::vector<Job> jobs_;
};

}  // namespace art
