// Scene transitions: a scene that shows the outgoing scene, then the
// incoming one, and hands over to the incoming scene when it is done.
// Touches are off while it runs.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace eng {

class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    // The scene it draws now; null when it may draw either.
    virtual const Scene* shownScene() const { return nullptr; }
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    // Hands the stage to the incoming scene.
    void finish();
    // The director replaces or ends this transition before it finished:
    // the incoming scene, already entered, leaves the stage again.
    void abandonInScene();

protected:
    bool initWithScenes(float duration, Scene* in);
    float duration_ = 0;
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    bool inSceneAbandoned_ = false;
};

// Fades to a colour over the first half, then from it over the second.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = {0, 0, 0});
    using Scene::init;  // beside the base's init(), not hiding it
    bool init(float duration, Scene* scene, const Color3B& color);
    const char* getClassName() const override { return "TransitionFade"; }
    void onEnter() override;
    void visit(RenderContext& context, const AffineTransform& parentTransform) override;
    const Scene* shownScene() const override { return showingIncoming_ ? in_.get() : out_.get(); }

private:
    void showIncoming();
    Color3B color_;
    bool showingIncoming_ = false;
    RefPtr<LayerColor> curtain_;
};

}  // namespace eng
