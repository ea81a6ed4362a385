// Delivers the Android back and menu keys to every enabled layer on stage,
// in the order they registered.
#pragma once

#include <vector>

namespace eng {

class KeypadHandler;

class KeypadDispatcher {
public:
    void add(KeypadHandler* handler);
    void remove(KeypadHandler* handler);
    void backClicked();
    void menuClicked();

private:
    std::vector<KeypadHandler*> handlers_;
};

}  // namespace eng
