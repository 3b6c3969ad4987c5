#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace art {

// Where a picture sits on screen decides how much it is pre-stretched. The 768 x 1024 frame is
// shown on a 9:16 window, so a design unit is 4/3 as tall as wide; a picture whose own and
// parents' scales multiply to h across and v down looks (4/3)(v/h) as tall as drawn. To look
// right it is drawn factor = 3h / (4v) as tall as it should look.
struct Place {
    std::string name;
    double hscale = 1;  // product of horizontal scales down to the picture
    double vscale = 1;  // product of vertical scales down to the picture
    double factor = 1;  // vertical pre-stretch, 3h / (4v)
    std::string reason;
};

// The pre-stretch for the scales a picture is shown at.
double stretchFor(double hscale, double vscale);

// Look height (as the player should see it, in horizontal units) of a picture drawn
// drawnHeight pixels tall at a place with this factor, and the reverse.
double lookHeight(double drawnHeight, double factor);
int drawnHeight(double lookHeightUnits, double factor);

// Parses a decimal or a fraction ("0.7", "3/4", "15/14"). Nothing if malformed or zero.
std::optional<double> parseRatio(std::string_view text);

class PlaceTable {
  public:
    // Reads "place <tab> h <tab> v <tab> factor <tab> reason" lines; '#' starts a comment line.
    // Each factor must equal 3h/(4v) to within 0.5 %. On failure returns false and says why.
    bool parse(std::string_view text, std::string& error);
    bool load(const std::string& path, std::string& error);

    const Place* find(std::string_view name) const;
    const std::map<std::string, Place, std::less<>>& all() const { return places_; }

  private:
    std::map<std::string, Place, std::less<>> places_;
};

}  // namespace art
