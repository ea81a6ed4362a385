/*
 * Drives a Thursday stage with one simulated finger and with picture files written beforehand.
 * SetUp prepares those files, then a test calls openRack, which continues a day and opens close-up
 * 24. The drag helpers look a shoe up in the open close-up and send down, move and up to the
 * director's touch dispatcher, so the game's own touch handling decides what moves. Start
 * positions and drop targets are both computed from the current window size.
 */
#include "stage_thursday/ThursdayFixture.h"

#include "engine/director/Director.h"
#include "stage/days/ShoeRack.h"

namespace {
// The three touch helpers share this id, so a down, its moves and the up belong to one finger.
constexpr int kFinger = 7;
// Added to the window height: in a 480 point window the row stands at y 480 - 317 = 163.
constexpr float kStartRowDy = -317;

struct Start {
    int tag;
    float x;
};
constexpr Start kStarts[] = {{136, 32}, {141, 278}, {137, 81.5}, {139, 180}, {138, 131.5}, {140, 229}};
// Thursday pictures the tests touch or look at, with their sizes in points.
struct Picture {
    const char* name;
    int w;
    int h;
};
constexpr Picture kPictures[] = {
    {"stage/main_stage_thu_9_7_0.png", 50, 60},    {"stage/main_stage_thu_9_7_1.png", 50, 60},
    {"stage/main_stage_thu_9_7_2.png", 50, 60},    {"stage/main_stage_thu_9_7_3.png", 50, 60},
    {"stage/main_stage_thu_9_7_4.png", 50, 60},    {"stage/main_stage_thu_9_7_5.png", 50, 60},
    {"stage/main_stage_thu_9_6_1.png", 300, 100},  {"stage/main_stage_thu_9_6_2.png", 300, 60},
    {"stage/main_stage_thu_9_2_1.png", 200, 260},  {"stage/main_stage_thu_10_10_0.png", 66, 66},
    {"stage/main_stage_thu_10_10_1.png", 60, 60},  {"stage/main_stage_thu_10_10_2.png", 50, 50},
    {"stage/main_stage_thu_10_1_1.png", 200, 120}, {"stage/main_stage_thu_10_1_2.png", 200, 120},
    {"stage/main_stage_thu_10_6_1.png", 220, 200}, {"stage/main_stage_thu_10_6_2.png", 220, 200},
};
}  // namespace

void ThursdayFixture::SetUp()
{
    DayFixtureOf::SetUp();
    for (const Picture& picture : kPictures) writePicture(picture.name, picture.w, picture.h);
}

Stage4Layer* ThursdayFixture::openRack(std::vector<Bit> events)
{
    // A day that fails to continue gives null, so tests wrap openRack in ASSERT_TRUE before they
    // use the stage.
    if (!continueDay(std::move(events))) return nullptr;
    stage()->addPickUpLayer(24);
    return stage();
}

eng::Node* ThursdayFixture::shoe(int tag) const
{
    ModalLayer* closeUp = stage()->getSubScene();
    return closeUp ? closeUp->getChildByTag(tag) : nullptr;
}

void ThursdayFixture::touchDown(eng::Point at)
{
    eng::Director::instance().getTouchDispatcher().touchBegan(kFinger, at);
}

void ThursdayFixture::touchMoveTo(eng::Point to)
{
    eng::Director::instance().getTouchDispatcher().touchMoved(kFinger, to);
}

void ThursdayFixture::touchUp(eng::Point at)
{
    eng::Director::instance().getTouchDispatcher().touchEnded(kFinger, at);
}

void ThursdayFixture::dragShoe(int tag, eng::Point to)
{
    eng::Node* dragged = shoe(tag);
    // A failed ASSERT in a void helper leaves just this helper: sortAllShoes would go on with the
    // next shoe.
    ASSERT_NE(dragged, nullptr) << "no shoe " << tag;
    const eng::Point from = dragged->getPosition();
    touchDown(from);
    touchMoveTo((from + to) * 0.5f);
    touchMoveTo(to);
    touchUp(to);
}

void ThursdayFixture::sortAllShoes()
{
    const ShoeRack rack(eng::Director::instance().getWinSize(), false);
    for (int place = 0; place < ShoeRack::kPlaces; ++place) dragShoe(ShoeRack::solutionShoe(place), rack.point(place));
}

eng::Point ThursdayFixture::startOf(int tag)
{
    for (const Start& start : kStarts)
        if (start.tag == tag) return {start.x, window() + kStartRowDy};
    return {};
}

float ThursdayFixture::window()
{
    return eng::Director::instance().getWinSize().height;
}
