// A screen that places the Java part's extra ad button ("AMoAd") over one of
// its own nodes: the pause overlay and the title. The help panels call it on
// their parent when they close, so the button comes back where it was.
#pragma once

class AmoadButtonHost {
public:
    virtual ~AmoadButtonHost() = default;
    virtual void setAmoadButton(bool show, int id) = 0;
};
