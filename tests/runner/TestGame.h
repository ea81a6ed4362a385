// A small game of the runner tests' own: one scene of layers, menus and
// sprites laid out so that touch priorities, swallowing, hidden ancestors,
// timing and randomness all show in what its handlers hear (events()) and
// in its scene graph. Every event is also logged as "I/TestGame: EVENT".
//
// Window points (320 x 480, content scale 2):
//   tag 10  layer, priority -141, swallows inside its band y 400..480
//   tag 20  menu -128: items 21 (100,100), 22 (200,300), 23 (160,440, under 10),
//           24 (60,380) which hides itself on its third tap
//   tag 30  menu -140: item 31 (100,100), over item 21
//   tag 40, 50  menus -130: items 41 and 51 both at (250,100); 50 registers later
//   tag 60  hidden node: sprite 61, menu 62 with item 63 (50,200)
//   tag 80  layer, priority 0, takes what is left; moves sprite 81 (blue)
//           in 0.5 s to where a touch ends
//   tag 85  keypad layer: back toggles sprite 86, menu only logs
//   tag 90  node that item 22 adds a sprite to (tag 900 + n), placed by lrand48
//   tag 95  sprite shown 1 s after launch
// Pictures: "red.png", "blue.png", "green.png" (40 x 40 points) from the
// asset root, which writeTestPictures fills.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Application.h"

namespace runnertest {

class TestGame : public eng::Application {
public:
    static std::vector<std::string>& events();

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

std::unique_ptr<eng::Application> makeTestGame();

// Solid 80 x 80 pixel PNGs: red, blue and green.
bool writeTestPictures(const std::string& dir);

}  // namespace runnertest
