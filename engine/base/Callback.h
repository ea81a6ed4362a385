// Call-backs are member functions bound to a target object. The target is
// not retained (as with delegates, its owner keeps it alive for as long as
// the call-back can fire).
#pragma once

#include <functional>

namespace eng {

class Ref;
class Node;

using MenuHandler = std::function<void(Ref* sender)>;
using NodeHandler = std::function<void(Node* node)>;
using ScheduleHandler = std::function<void(float dt)>;

template <class T, class Arg>
std::function<void(Arg*)> bind(T* target, void (T::*method)(Arg*))
{
    return [target, method](Arg* arg) { (target->*method)(arg); };
}

template <class T>
std::function<void()> bind(T* target, void (T::*method)())
{
    return [target, method]() { (target->*method)(); };
}

template <class T>
ScheduleHandler bindSchedule(T* target, void (T::*method)(float))
{
    return [target, method](float dt) { (target->*method)(dt); };
}

}  // namespace eng
