// Delivers the Android back and menu keys to every enabled layer on stage,
// in the order they registered. A key press first cancels the touch in
// progress (when told the touch dispatcher): whatever a finger was doing
// must not go on under what the key opens or closes.
#pragma once

#include <vector>

namespace eng {

class KeypadHandler;
class TouchDispatcher;

class KeypadDispatcher {
public:
    void add(KeypadHandler* handler);
    void remove(KeypadHandler* handler);
    void backClicked();
    void menuClicked();
    void setTouchDispatcher(TouchDispatcher* touches) { touches_ = touches; }

private:
    void cancelTouches();

    std::vector<KeypadHandler*> handlers_;
    TouchDispatcher* touches_ = nullptr;  // weak
};

}  // namespace eng
