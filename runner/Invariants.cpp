/*
 * Keeps one process-wide list of named checks and one optional screen-naming callback. Each lives
 * in a function-local static built on first use, so registering from another file's static
 * initialiser works too.
 */
#include "runner/Invariants.h"

#include <utility>
#include <vector>

namespace sw::runner {

namespace {
struct NamedCheck {
    std::string name;
    InvariantCheck check;
};

std::vector<NamedCheck>& registry()
{
    static std::vector<NamedCheck> checks;
    return checks;
}

ScreenNamer& screenNamer()
{
    static ScreenNamer namer;
    return namer;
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

void registerInvariant(const std::string& name, InvariantCheck check)
{
    // A replaced check keeps its old slot, so the order in which checks run does not change.
    for (NamedCheck& known : registry()) {
        if (known.name == name) {
            known.check = std::move(check);
            return;
        }
    }
    registry().push_back({name, std::move(check)});
}

void clearInvariants()
{
    registry().clear();
}

std::size_t invariantCount()
{
    return registry().size();
}

bool checkInvariants(std::string& failure)
{
    for (const NamedCheck& known : registry()) {
        // Calling an empty std::function throws std::bad_function_call, so such an entry is
        // skipped, though invariantCount() still counts it.
        if (!known.check) continue;
        std::string why = known.check();
        if (!why.empty()) {
            failure = known.name + ": " + why;
            return false;
        }
    }
    return true;
}

}  // namespace sw::runner
