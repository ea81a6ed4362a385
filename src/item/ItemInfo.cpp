/*
 * Creates autoreleased item records that start without animation frames or a frame time.
 */
#include "item/ItemInfo.h"

ItemInfo* ItemInfo::create(int index, int status)
{
    return eng::createAutoreleased<ItemInfo>(index, status);
}

bool ItemInfo::init(int index, int status)
{
    index_ = index;
    status_ = status;
    fileName_ = nullptr;
    frameTime_ = 0;
    return true;
}
