#pragma once

namespace vm {

// The layout rule: design points (x, y) of a 768 × 1024 portrait screen are placed at
// (x × POSX, y × POSY), and scales are multiples of ViewScale. Recomputed from
// My_ScreenSize on every use.
float POSX();
float POSY();
float ViewScale();

}  // namespace vm
