#include "common/SaveFailureAlert.h"

#include "common/AlertLayer.h"
#include "common/PassingNotice.h"
#include "engine/director/Director.h"
#include "engine/storage/StorageSync.h"
#include "engine/ui/Menu.h"
#include "save/PrivateUserDefault.h"

namespace {

// False when it cannot be shown now.
bool showAlert(const char* message)
{
    eng::Node* scene = eng::Director::instance().getRunningScene();
    if (!scene) return false;
    // One alert at a time: a second waits for the first to be closed.
    if (scene->getChildByTag(SaveFailureAlert::kTag)) return false;
    AlertLayer* alert = AlertLayer::createWithHandlers(message, SaveFailureAlert::kOkText, AlertLayer::Handler(),
                                                       nullptr, AlertLayer::Handler(), false);
    if (!alert) return false;
    alert->setTouchPriority(SaveFailureAlert::kTouchPriority);
    if (auto* menu = dynamic_cast<eng::Menu*>(alert->getChildByTag(AlertLayer::kTagMenu)))
        menu->setTouchPriority(SaveFailureAlert::kTouchPriority - 1);
    scene->addChild(alert, SaveFailureAlert::kTag, SaveFailureAlert::kTag);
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
    PrivateUserDefault::setSaveFailureListener([] { showAlert(kMessage); });
    eng::StorageSync::setTroubleListener(showStorageTrouble);
}
