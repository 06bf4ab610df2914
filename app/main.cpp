// mirthwell: the game. Registers the main scene "Container", loads it and runs the frame loop, in a
// window until it is closed, or headless for a number of frames.
//
//   mirthwell [--headless] [--frames N] [--fixed-dt SECONDS]
//             [--data-dir DIR] [--settings FILE] [--script FILE] [--dump FILE] [--screenshot-dir DIR]
#include "app/GameMain.h"

int main(int argc, char** argv) { return mw::RunGame(argc, argv); }
