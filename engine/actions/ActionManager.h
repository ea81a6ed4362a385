// Runs the actions of every node, in the order the nodes first got one.
#pragma once

#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    std::size_t numberOfRunningActionsInTarget(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct TargetEntry {
        Node* target;
        std::vector<Action*> actions;  // retained; null once removed
        bool paused;
    };

    TargetEntry* find(Node* target) const;
    void purge();

    std::vector<TargetEntry*> targets_;
    std::unordered_map<Node*, TargetEntry*> byTarget_;
    int updating_ = 0;
};

}  // namespace eng
