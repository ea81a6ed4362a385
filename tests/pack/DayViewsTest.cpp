// Every base scene and close-up of each day, built by the stage base with
// the day's picture names: the shared "base" picture when the unpacked
// shared folder holds it, else the day's own (StageLayer::getFileName).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pack/DayViews.h"
#include "pack/PackFixture.h"

namespace pack_test {
namespace {

using ::testing::IsEmpty;

// The stage base playing one day: the base tables and builders without a
// day stage's own content.
class BaseStageOfDay : public StageLayer {
public:
    static BaseStageOfDay* create(int day)
    {
        auto* stage = new BaseStageOfDay;
        stage->day_ = day;
        if (!stage->init(false)) {
            delete stage;
            return nullptr;
        }
        stage->autorelease();
        return stage;
    }
    int getDay() const override { return day_; }

private:
    int day_ = -1;
};

class DayViewsTest : public LaunchedPackFixture, public ::testing::WithParamInterface<DayViews> {};

TEST_P(DayViewsTest, EveryBaseViewOfTheDayFindsAllItsPictures)
{
    const DayViews& views = GetParam();
    BaseStageOfDay* stage = BaseStageOfDay::create(views.day);
    ASSERT_NE(stage, nullptr);
    for (int scene : views.scenes) {
        eng::Layer* layer = stage->createSceneLayer(static_cast<_SceneIndexs>(scene), false);
        ASSERT_NE(layer, nullptr) << "scene " << scene;
        EXPECT_NE(layer->getChildByTag(StageLayer::kSceneBackgroundTag), nullptr) << "scene " << scene;
    }
    for (int closeUp : views.closeUps) {
        ASSERT_NE(stage->createPickUpLayer(closeUp), nullptr) << "close-up " << closeUp;
    }
    EXPECT_THAT(missingPictures(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Days, DayViewsTest, ::testing::ValuesIn(dayViews()),
                         [](const ::testing::TestParamInfo<DayViews>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace pack_test
