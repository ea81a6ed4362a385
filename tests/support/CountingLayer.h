// A touch-enabled layer that only counts the touches reaching it: the
// screen below an overlay, to check what the overlay lets through.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace swtest {

class CountingLayer : public eng::Layer {
public:
    static CountingLayer* create(int priority)
    {
        CountingLayer* layer = eng::createAutoreleased<CountingLayer>();
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool touchBegan(eng::Touch*) override
    {
        ++began;
        return true;
    }
    void touchEnded(eng::Touch*) override { ++ended; }

    int began = 0;
    int ended = 0;
};

}  // namespace swtest
