/*
 * Registers a listener with the save store that puts an alert on the running scene.
 */
#include "common/SaveFailureAlert.h"

#include "common/AlertLayer.h"
#include "engine/director/Director.h"
#include "engine/ui/Menu.h"
#include "save/PrivateUserDefault.h"

namespace {

void showAlert()
{
    eng::Node* scene = eng::Director::instance().getRunningScene();
    // Without a scene there is nothing to show on; an alert found by its tag is not stacked twice.
    if (!scene || scene->getChildByTag(SaveFailureAlert::kTag)) return;
    AlertLayer* alert = AlertLayer::createWithHandlers(SaveFailureAlert::kMessage, SaveFailureAlert::kOkText,
                                                       AlertLayer::Handler(), nullptr, AlertLayer::Handler(), false);
    if (!alert) return;
    alert->setTouchPriority(SaveFailureAlert::kTouchPriority);
    // The menu gets -152 against the alert's -151, so the button is asked first.
    if (auto* menu = dynamic_cast<eng::Menu*>(alert->getChildByTag(AlertLayer::kTagMenu)))
        menu->setTouchPriority(SaveFailureAlert::kTouchPriority - 1);
    scene->addChild(alert, SaveFailureAlert::kTag, SaveFailureAlert::kTag);
}

}  // namespace

void SaveFailureAlert::install()
{
    PrivateUserDefault::setSaveFailureListener(showAlert);
}
