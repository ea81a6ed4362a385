#include "common/SaveFailureAlert.h"

#include "common/AlertLayer.h"
#include "common/PassingNotice.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/director/Transition.h"
#include "engine/storage/StorageSync.h"
#include "engine/ui/Menu.h"
#include "save/PrivateUserDefault.h"

namespace {

// The alert stays until the player closes it: a scene that replaces the one
// it is on (the download screen handing over to the day, just as the
// write-back after the unpack fails) gets it again with the next frame.
const char* g_openMessage = nullptr;  // null while no alert is open
constexpr const char* kKeepKey = "keepAlertShown";

// The per-frame check's target, never on stage; kept to the end of the
// process, since a node's destructor reaches the director.
eng::Node* alertKeeper()
{
    static eng::Node* const keeper = [] {
        eng::Node* node = eng::Node::create();
        node->retain();
        return node;
    }();
    return keeper;
}

void closeAlert()
{
    g_openMessage = nullptr;
    eng::Director::instance().getScheduler().unschedule(alertKeeper(), kKeepKey);
}

void addAlert(eng::Node& scene, const char* message)
{
    AlertLayer* alert = AlertLayer::createWithHandlers(message, SaveFailureAlert::kOkText,
                                                       [](eng::Node*) { closeAlert(); }, nullptr,
                                                       AlertLayer::Handler(), false);
    if (!alert) return;
    alert->setTouchPriority(SaveFailureAlert::kTouchPriority);
    if (auto* menu = dynamic_cast<eng::Menu*>(alert->getChildByTag(AlertLayer::kTagMenu)))
        menu->setTouchPriority(SaveFailureAlert::kTouchPriority - 1);
    scene.addChild(alert, SaveFailureAlert::kTag, SaveFailureAlert::kTag);
}

// The scene the alert belongs on now: none during a transition, which
// ends by dropping its own children.
eng::Node* sceneForAlert()
{
    eng::Node* scene = eng::Director::instance().getRunningScene();
    if (!scene || dynamic_cast<eng::TransitionScene*>(scene)) return nullptr;
    return scene;
}

void keepAlertShown(float)
{
    if (!g_openMessage) return;
    if (eng::Node* scene = sceneForAlert(); scene && !scene->getChildByTag(SaveFailureAlert::kTag))
        addAlert(*scene, g_openMessage);
}

// False when it cannot be shown now.
bool showAlert(const char* message)
{
    // One alert at a time: a second waits for the first to be closed.
    if (g_openMessage) return false;
    eng::Node* scene = sceneForAlert();
    if (!scene || scene->getChildByTag(SaveFailureAlert::kTag)) return false;
    g_openMessage = message;
    addAlert(*scene, message);
    eng::Director::instance().getScheduler().schedule(alertKeeper(), kKeepKey, keepAlertShown, 0,
                                                      eng::Scheduler::kRepeatForever, 0, false);
    return true;
}

bool showStorageTrouble(eng::StorageSync::Trouble trouble)
{
    switch (trouble) {
    case eng::StorageSync::Trouble::Refused:
    case eng::StorageSync::Trouble::Full: return showAlert(SaveFailureAlert::kMessage);
    // The saves are kept; only told, never in the player's way.
    case eng::StorageSync::Trouble::NotPersistent:
        return PassingNotice::show(SaveFailureAlert::kNotPersistentMessage, SaveFailureAlert::kNoticeTag, false);
    }
    return true;
}

}  // namespace

void SaveFailureAlert::install()
{
    // A fresh run has no alert open.
    closeAlert();
    PrivateUserDefault::setSaveFailureListener([] { showAlert(kMessage); });
    eng::StorageSync::setTroubleListener(showStorageTrouble);
}
