/*
 * Brings the Tuesday stage into a wanted state by tapping its hot spots and letting the fades run
 * out, and writes the pictures its views load. The wheel and parcel helpers look in the open
 * close-up, so that has to be opened first. Calling clearSaved() before a step and saved() after
 * it tells whether the step saved.
 */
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
        // Entry i belongs to wheel 63 + i: {2, 3} taps wheel 63 twice and wheel 64 three times,
        // and leaves the wheels after them alone.
        eng::MenuItemToggle* toggle = wheel(63 + static_cast<int>(i));
        ASSERT_NE(toggle, nullptr) << "wheel " << 63 + i;
        for (unsigned step = 0; step < setting[i]; ++step) tapWithFinger(*toggle, "wheel " + std::to_string(63 + i));
    }
}

void TuesdayFixture::peelTheParcel()
{
    for (int paper = 0; paper < 2; ++paper) {
        tapHotSpot(60);
        // A tap during a fade is ignored, so the second paper needs this wait.
        play(kPeelSeconds);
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

void TuesdayFixture::writeParcelAndBoxPictures()
{
    struct Picture {
        const char* name;
        int width;
        int height;
    };
    static constexpr Picture kPictures[] = {
        {"stage/main_stage_tue_6_3_1.png", 40, 180},   {"stage/main_stage_tue_6_3_2.png", 250, 170},
        {"stage/main_stage_tue_6_4_1.png", 280, 150},  {"stage/main_stage_tue_6_4_2.png", 280, 150},
        {"stage/main_stage_tue_6_10_0.png", 184, 104}, {"stage/main_stage_tue_6_10_1.png", 184, 104},
        {"stage/main_stage_tue_6_2_0.png", 50, 60},    {"stage/main_stage_tue_6_2_1.png", 50, 60},
    };
    for (const Picture& picture : kPictures) writePicture(picture.name, picture.width, picture.height);
    for (int symbol = 0; symbol < 6; ++symbol)
        writePicture("stage/main_stage_tue_6_5_" + std::to_string(symbol) + ".png", 50, 70);
}
