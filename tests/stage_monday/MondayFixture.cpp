#include "stage_monday/MondayFixture.h"

Stage1Layer* MondayFixture::startPlaying()
{
    if (!startNewDay()) return nullptr;
    // What closing the tutorial leads to.
    stage()->gameStart();
    stage()->endConversation(101);
    forgetTalks();
    audio().clearCalls();
    return stage();
}
