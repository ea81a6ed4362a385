// Told when a tutorial overlay closes (the Monday and Wednesday stages go on
// with their story then).
#pragma once

class TutorialLayer;

class TutorialLayerDelegate {
public:
    virtual ~TutorialLayerDelegate() = default;
    virtual void closeTutorial(TutorialLayer* /*layer*/) {}
};
