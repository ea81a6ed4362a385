#include "stage_tuesday/TuesdayFixture.h"

#include "engine/ui/MenuItem.h"
#include "game/GameLayer.h"
#include "save/PrivateUserDefault.h"

eng::MenuItemToggle* TuesdayFixture::wheel(int tag) const
{
    return dynamic_cast<eng::MenuItemToggle*>(
        StageLayer::getMenuItem(stage()->getSubScene(), Stage2Layer::kTuesdayMenuTag, tag));
}

void TuesdayFixture::setWheels(const std::vector<unsigned>& setting)
{
    for (std::size_t i = 0; i < setting.size(); ++i) {
        eng::MenuItemToggle* toggle = wheel(63 + static_cast<int>(i));
        ASSERT_NE(toggle, nullptr) << "wheel " << 63 + i;
        for (unsigned step = 0; step < setting[i]; ++step) toggle->activate();
    }
}

bool TuesdayFixture::saved() const
{
    return PrivateUserDefault::getCurrentStageIndex() == StageLayer::kTuesday;
}

void TuesdayFixture::clearSaved()
{
    gameLayer()->clearStageData();
}

void TuesdayFixture::writeStoryPictures()
{
    for (int n = 1; n <= Stage2Layer::kStoryPictures; ++n)
        writePicture("stage/story_back_" + std::to_string(n) + ".png", 320, 480);
}
