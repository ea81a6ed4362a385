// The everyday actions: move, scale, fade, tint, delay, show, hide,
// call-backs and remove-self.
#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Callback.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace eng {

// Moves to a fixed position from wherever the node stands at the start. The way back is unknown
// until then, so reverse() is just another move to the same end.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override { return create(getDuration(), end_); }
    FiniteTimeAction* reverse() const override { return clone(); }

protected:
    MoveTo(float duration, Vec2 end) : ActionInterval(duration), end_(end) {}
    // start_ is filled in by startWithTarget() on each run; end_ stays as created, which is why
    // clone() copies only end_.
    Vec2 start_, end_;
};

// Moves by an offset from the position at the start, so the same action can be used again from
// another place.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override { return create(getDuration(), delta_); }
    // An offset can be undone without knowing the start: (30, 0) becomes (-30, 0) over the same
    // time.
    MoveBy* reverse() const override { return create(getDuration(), delta_ * -1.0f); }

private:
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
    Vec2 start_, delta_;
};

// Brings the scale to fixed values, each axis on its own. As with MoveTo, reverse() goes to the
// same end values.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override { return create(getDuration(), endX_, endY_); }
    FiniteTimeAction* reverse() const override { return clone(); }

protected:
    ScaleTo(float duration, float x, float y) : ActionInterval(duration), endX_(x), endY_(y) {}
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

// Multiplies the scale found at the start, so a factor of 1 leaves an axis alone and 0.5 halves
// it.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleBy* clone() const override { return create(getDuration(), byX_, byY_); }
    ScaleBy* reverse() const override;

private:
    ScaleBy(float duration, float x, float y) : ActionInterval(duration), byX_(x), byY_(y) {}
    float startX_ = 1, startY_ = 1, byX_, byY_;
};

// Fades from the opacity found at the start to a fixed one; 0 is fully transparent and 255 fully
// opaque.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override { return create(getDuration(), to_); }
    FiniteTimeAction* reverse() const override { return clone(); }

protected:
    FadeTo(float duration, uint8_t to) : ActionInterval(duration), to_(to) {}
    // The 255 is only a placeholder: startWithTarget() replaces it before a run, here and in
    // FadeIn.
    uint8_t from_ = 255, to_;
};

// Fades from 0 to 255. It replaces the start step of FadeTo and takes over its update() unchanged.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    void startWithTarget(Node* target) override;
    FadeIn* clone() const override { return create(getDuration()); }
    FiniteTimeAction* reverse() const override;

private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// Fades to 0 from the current opacity, as it keeps the start step of FadeTo. Its reverse does not
// go back to that opacity: a node at 128 fades to 0, and the FadeIn then takes it to 255.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override { return create(getDuration()); }
    FiniteTimeAction* reverse() const override { return FadeIn::create(getDuration()); }

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

// Blends the three colour channels separately from the colour at the start to a fixed one; opacity
// is not touched.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override { return create(getDuration(), to_.r, to_.g, to_.b); }
    FiniteTimeAction* reverse() const override { return clone(); }

private:
    TintTo(float duration, Color3B to) : ActionInterval(duration), to_(to) {}
    Color3B from_, to_;
};

// Shifts the colour by signed amounts. The 16-bit type is needed because a channel can change by
// anything from -255 to 255.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override { return create(getDuration(), dr_, dg_, db_); }
    // Negates the amounts, not the result: red 200 with +100 ends at 255 after clamping, and the
    // reverse takes it from there to 155.
    TintBy* reverse() const override { return create(getDuration(), -dr_, -dg_, -db_); }

private:
    TintBy(float duration, int16_t dr, int16_t dg, int16_t db) : ActionInterval(duration), dr_(dr), dg_(dg), db_(db) {}
    int16_t dr_, dg_, db_;
    Color3B from_;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    // Nothing to change on the node; the action matters only for the time it takes up, for
    // instance between two steps of a Sequence.
    void update(float) override {}
    DelayTime* clone() const override { return create(getDuration()); }
    DelayTime* reverse() const override { return clone(); }

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float) override;
    Show* clone() const override { return create(); }
    FiniteTimeAction* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float) override;
    Hide* clone() const override { return create(); }
    FiniteTimeAction* reverse() const override { return Show::create(); }
};

// Sets the position in a single step. The old position is not kept, and unlike Show and Hide the
// class defines no reverse() of its own.
class Place : public ActionInstant {
public:
    static Place* create(Vec2 position);
    void update(float) override;
    Place* clone() const override { return create(position_); }

private:
    explicit Place(Vec2 position) : position_(position) {}
    Vec2 position_;
};

// Calls a function; the node and object forms pass the target node or a
// retained object along.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    template <class T>
    static CallFunc* create(T* target, void (T::*method)())
    {
        // The bound pointer is not retained, so the object has to outlive this action and also its
        // clones, which copy the same function.
        return create(bind(target, method));
    }
    void update(float) override;
    // Copies the std::function: values captured in it are copied too, while captured pointers
    // still lead to the same objects.
    CallFunc* clone() const override { return create(function_); }

private:
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}
    std::function<void()> function_;
};

// Hands the function the node the action runs on, so clones of one action can serve several nodes.
// Without a target the function is not called.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(NodeHandler function);
    template <class T>
    static CallFuncN* create(T* target, void (T::*method)(Node*))
    {
        return create(bind(target, method));
    }
    void update(float) override;
    CallFuncN* clone() const override { return create(function_); }

private:
    explicit CallFuncN(NodeHandler function) : function_(std::move(function)) {}
    NodeHandler function_;
};

class CallFuncO : public ActionInstant {
public:
    static CallFuncO* create(std::function<void(Ref*)> function, Ref* object);
    template <class T>
    static CallFuncO* create(T* target, void (T::*method)(Ref*), Ref* object)
    {
        return create(bind(target, method), object);
    }
    void update(float) override;
    // The clone shares the same object and holds its own reference to it; the object itself is not
    // copied.
    CallFuncO* clone() const override { return create(function_, object_.get()); }
    // Gives a plain pointer; a caller that needs it beyond the life of this action must retain it.
    Ref* getObject() const { return object_.get(); }

private:
    CallFuncO(std::function<void(Ref*)> function, Ref* object) : function_(std::move(function)), object_(object) {}
    std::function<void(Ref*)> function_;
    RefPtr<Ref> object_;
};

// Removes the target from its parent, with clean-up.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    void update(float) override;
    // There is no state of its own to copy, so a new instance is a full clone.
    RemoveSelf* clone() const override { return create(); }
};

}  // namespace eng
