/*
 * Keeps the registered checks in three lists, one per function type, and runs them on demand.
 * collectFailures calls a list's entries in order and gathers a line for each non-empty answer;
 * firstOf cuts the result down to a bool and one line. The lists, the screen namer and the screen
 * exit live for the whole process, so they outlast a single run.
 */
#include "runner/Invariants.h"

#include <utility>
#include <vector>

namespace sw::runner {

namespace {
template <class Check>
struct Named {
    std::string name;
    Check check;
};

template <class Check>
std::vector<Named<Check>>& checksOf()
{
    // Made on first use, so a registration during static initialisation finds its list ready.
    static std::vector<Named<Check>> checks;
    return checks;
}

template <class Check>
void addNamed(const std::string& name, Check check)
{
    for (Named<Check>& known : checksOf<Check>()) {
        if (known.name == name) {
            // Replaced in place: the check keeps its turn in the order and does not run twice.
            known.check = std::move(check);
            return;
        }
    }
    checksOf<Check>().push_back({name, std::move(check)});
}

// Runs every check of the kind, each with `args`, into `failures`.
template <class Check, class... Args>
void collectFailures(std::vector<std::string>& failures, Args... args)
{
    // A check must not register a new one of its own kind while it runs: growth of the vector
    // would invalidate this loop.
    for (const Named<Check>& known : checksOf<Check>()) {
        // Calling an empty std::function would throw, so a null check counts as holding.
        if (!known.check) continue;
        std::string why = known.check(args...);
        if (!why.empty()) failures.push_back(known.name + ": " + why);
    }
}

bool firstOf(const std::vector<std::string>& failures, std::string& failure)
{
    // On success `failure` keeps whatever the caller had in it.
    if (failures.empty()) return true;
    failure = failures.front();
    return false;
}

ScreenNamer& screenNamer()
{
    static ScreenNamer namer;
    return namer;
}

ScreenExit& screenExit()
{
    static ScreenExit exit;
    return exit;
}
}  // namespace

void setScreenNamer(ScreenNamer namer)
{
    screenNamer() = std::move(namer);
}

std::string currentScreenName()
{
    std::string name = screenNamer() ? screenNamer()() : std::string();
    return name.empty() ? "unnamed" : name;
}

void setScreenExit(ScreenExit exit)
{
    screenExit() = std::move(exit);
}

const eng::Node* currentScreenExit()
{
    return screenExit() ? screenExit()() : nullptr;
}

void registerInvariant(const std::string& name, InvariantCheck check)
{
    addNamed(name, std::move(check));
}

void clearInvariants()
{
    // The screen namer and screen exit stay set.
    checksOf<InvariantCheck>().clear();
    checksOf<FrameCheck>().clear();
    checksOf<TouchCheck>().clear();
}

std::size_t invariantCount()
{
    return checksOf<InvariantCheck>().size();
}

bool checkInvariants(std::string& failure)
{
    std::vector<std::string> failures;
    // Later checks still run after one has failed; just the first failure is reported.
    collectFailures<InvariantCheck>(failures);
    return firstOf(failures, failure);
}

void registerFrameCheck(const std::string& name, FrameCheck check)
{
    addNamed(name, std::move(check));
}

void registerTouchCheck(const std::string& name, TouchCheck check)
{
    addNamed(name, std::move(check));
}

std::vector<std::string> frameFailures(double seconds)
{
    std::vector<std::string> failures;
    collectFailures<InvariantCheck>(failures);
    collectFailures<FrameCheck>(failures, seconds);
    return failures;
}

std::vector<std::string> touchFailures(eng::Vec2 point)
{
    std::vector<std::string> failures;
    collectFailures<TouchCheck>(failures, point);
    return failures;
}

bool checkFrame(double seconds, std::string& failure)
{
    return firstOf(frameFailures(seconds), failure);
}

bool checkTouch(eng::Vec2 point, std::string& failure)
{
    return firstOf(touchFailures(point), failure);
}

}  // namespace sw::runner
