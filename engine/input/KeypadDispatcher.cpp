/*
 * Keeps the handlers in a list without duplicates and walks a copy of it for each key, so handlers
 * may register or unregister while being told.
 */
#include "engine/input/KeypadDispatcher.h"

#include <algorithm>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"

namespace eng {

void KeypadDispatcher::add(KeypadHandler* handler)
{
    // A second add changes nothing: the handler keeps its first position and hears each key once.
    if (std::find(handlers_.begin(), handlers_.end(), handler) == handlers_.end()) handlers_.push_back(handler);
}

void KeypadDispatcher::remove(KeypadHandler* handler)
{
    handlers_.erase(std::remove(handlers_.begin(), handlers_.end(), handler), handlers_.end());
}

void KeypadDispatcher::cancelTouches()
{
    if (touches_) touches_->cancelAllTouches();
}

void KeypadDispatcher::backClicked()
{
    cancelTouches();
    // A handler may close itself (and unregister) while being told.
    for (KeypadHandler* handler : std::vector<KeypadHandler*>(handlers_))
        if (std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end()) handler->keyBackClicked();
}

void KeypadDispatcher::menuClicked()
{
    cancelTouches();
    // The look-up in the live list skips a handler that an earlier one removed; a newly added one
    // first hears the next key.
    for (KeypadHandler* handler : std::vector<KeypadHandler*>(handlers_))
        if (std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end()) handler->keyMenuClicked();
}

}  // namespace eng
