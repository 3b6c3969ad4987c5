#pragma once

#include <cairo.h>

#include <map>
#include <string>

#include "tools/assetgen/Draw.h"
#include "tools/assetgen/Recipes.h"

namespace art {

// What a painter draws on. The generator has already scaled the context vertically by the
// place's factor, so the painter works in look units: w wide, h tall, y down, and a circle
// it draws is round to the player.
struct Pic {
    cairo_t* cr = nullptr;
    const Job* job = nullptr;
    double w = 0, h = 0;    // look units
    double f = 1;           // the place's pre-stretch factor
    double cx = 0, cy = 0;  // where the picture's centre sits in its layer (args cx, cy)

    const Args& args() const { return job->args; }
    // The k-th number of the family name (1 when there is none).
    int n(size_t k) const { return k < job->numbers.size() ? job->numbers[k] : 1; }
    // Layer coordinates (y up, as the game places sprites) to this picture's look units.
    double X(double layerX) const { return layerX - cx + w / 2; }
    double Y(double layerY) const { return (cy - layerY) / f + h / 2; }
    // A length measured along the layer's y axis, in look units.
    double L(double layerDy) const { return layerDy / f; }
};

using PainterFn = void (*)(Pic&);
using PainterMap = std::map<std::string, PainterFn>;

// Each painter file adds its painters under their recipe names.
void addMenuPainters(PainterMap& m);
void addFlagPainters(PainterMap& m);
void addDressupPainters(PainterMap& m);
void addMakeupPainters(PainterMap& m);
void addSpaPainters(PainterMap& m);
void addSalonPainters(PainterMap& m);
void addCommonPainters(PainterMap& m);
void addToolPainters(PainterMap& m);

const PainterMap& painters();

}  // namespace art
