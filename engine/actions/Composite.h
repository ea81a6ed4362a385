// Actions made of actions: one after another, side by side, repeated.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace eng {

// Runs its children one after another. It accepts only FiniteTimeAction, so a RepeatForever, which
// has no end, cannot be put inside.
class Sequence : public ActionInterval {
public:
    // Null entries are skipped; an empty list gives null.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    // Empty because the children are driven from advance(), which needs real time and not a
    // fraction of the whole.
    void update(float) override {}
    Sequence* clone() const override;
    Sequence* reverse() const override;

private:
    Sequence() : ActionInterval(0) {}
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    // The child whose turn it is; equal to the number of children once all have ended.
    std::size_t index_ = 0;
    // Tells whether the child at index_ has had its startWithTarget(), so that advance() starts it
    // only once per turn.
    bool currentStarted_ = false;
};

// Runs its children at the same time and ends when the last of them is done. Null entries and
// empty lists are treated as in Sequence.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    void update(float) override {}
    Spawn* clone() const override;
    Spawn* reverse() const override;

private:
    Spawn() : ActionInterval(0) {}
    std::vector<RefPtr<FiniteTimeAction>> actions_;
};

// Runs the inner action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    void update(float) override {}
    Repeat* clone() const override;
    Repeat* reverse() const override;

private:
    Repeat() : ActionInterval(0) {}
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    // Rounds completed in this run, from 0 up to times_.
    unsigned done_ = 0;
};

// Restarts the inner action whenever it ends; never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // ActionManager::update() therefore does not drop it by itself; it runs until it is removed.
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<FiniteTimeAction> inner_;
};

}  // namespace eng
