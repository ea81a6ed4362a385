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
    static std::vector<Named<Check>> checks;
    return checks;
}

template <class Check>
void addNamed(const std::string& name, Check check)
{
    for (Named<Check>& known : checksOf<Check>()) {
        if (known.name == name) {
            known.check = std::move(check);
            return;
        }
    }
    checksOf<Check>().push_back({name, std::move(check)});
}

template <class Check, class Arg>
bool runNamed(Arg arg, std::string& failure)
{
    for (const Named<Check>& known : checksOf<Check>()) {
        if (!known.check) continue;
        std::string why = known.check(arg);
        if (!why.empty()) {
            failure = known.name + ": " + why;
            return false;
        }
    }
    return true;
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
    for (const Named<InvariantCheck>& known : checksOf<InvariantCheck>()) {
        if (!known.check) continue;
        std::string why = known.check();
        if (!why.empty()) {
            failure = known.name + ": " + why;
            return false;
        }
    }
    return true;
}

void registerFrameCheck(const std::string& name, FrameCheck check)
{
    addNamed(name, std::move(check));
}

void registerTouchCheck(const std::string& name, TouchCheck check)
{
    addNamed(name, std::move(check));
}

bool checkFrame(double seconds, std::string& failure)
{
    return checkInvariants(failure) && runNamed<FrameCheck>(seconds, failure);
}

bool checkTouch(eng::Vec2 point, std::string& failure)
{
    return runNamed<TouchCheck>(point, failure);
}

}  // namespace sw::runner
