// Scene layers, the table-driven builders and the picture names.
#include "common/CommonFunction.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "stage/BaseLayouts.h"
#include "stage/StageLayer.h"
#include "stage/StageSupport.h"

using stage_support::format;
using stage_support::windowSize;

namespace {

// Indexes 2 and 3 are crossed: scene 2 uses background 4 and scene 3 uses background 3. The ten
// entries serve scenes 0 to 9; the passage has none, so the bound in getSceneBackNumber() must
// follow any change here.
constexpr int kSceneBackNumbers[] = {1, 2, 4, 3, 5, 6, 7, 8, 9, 10};
constexpr const char* kInvisibleItemPicture = "main_item_icon_00.png";
constexpr const char* kSharedDay = "base";
constexpr const char* kDayFolder = "stage";

// The shared picture when the shared folder holds it, else the day's own.
std::string sharedOrDayName(const std::string& sharedName, const std::string& dayName)
{
    // Only the shared file is looked for. The answer is a bare name, not the path tested, and the
    // day's name is returned without a check.
    std::string path = format("%s%s/%s/%s", eng::FileUtils::instance().getWritablePath().c_str(), "resource",
                              "stage_00_base", sharedName.c_str());
    return eng::FileUtils::instance().isFileExist(path) ? sharedName : dayName;
}

// The iPad shift is added after the layout point is resolved, so it counts in window units.
eng::Point rowPosition(const LayoutRow& row)
{
    eng::Point point = row.at.resolve(windowSize());
    if (CommonFunction::isIPad()) point.y += row.iPadDy;
    return point;
}

// Place, tag, scale, anchor and show a built row node.
void applyRow(eng::Node* node, const LayoutRow& row)
{
    // Serves sprites and menu items alike. The tag set here is what the later setters use to find
    // the node again.
    node->setAnchorPoint(row.anchor);
    node->setPosition(rowPosition(row));
    node->setTag(row.tag);
    node->setScale(row.scale);
    node->setVisible(row.shown);
}

}  // namespace

// ---- picture names

std::string StageLayer::getFileName(int day, int group, const char* tail)
{
    // A day without flags gives an empty name. With flags F, group 3 and tail "a", the choice is
    // between main_stage_base_3_a.png and stage/main_stage_F_3_a.png.
    const char* flags = getFlags(day);
    if (!flags) return "";
    // A null pointer must not reach %s.
    if (!tail) tail = "";
    return sharedOrDayName(format("main_stage_%s_%d_%s.png", kSharedDay, group, tail),
                           format("%s/main_stage_%s_%d_%s.png", kDayFolder, flags, group, tail));
}

// A literal 0 as third argument picks this form, not the text one, because int is its exact type.
std::string StageLayer::getFileName(int day, int group, int item)
{
    const char* flags = getFlags(day);
    if (!flags) return "";
    return sharedOrDayName(format("main_stage_%s_%d_%d.png", kSharedDay, group, item),
                           format("%s/main_stage_%s_%d_%d.png", kDayFolder, flags, group, item));
}

std::string StageLayer::getFileName(int day, int group, int item, int variant)
{
    const char* flags = getFlags(day);
    if (!flags) return "";
    return sharedOrDayName(format("main_stage_%s_%d_%d_%d.png", kSharedDay, group, item, variant),
                           format("%s/main_stage_%s_%d_%d_%d.png", kDayFolder, flags, group, item, variant));
}

// The suffix follows the variant with no underscore: group 3, item 1, variant 2 and "b" end in
// 3_1_2b.png.
std::string StageLayer::getFileName(int day, int group, int item, int variant, const char* suffix)
{
    const char* flags = getFlags(day);
    if (!flags) return "";
    if (!suffix) suffix = "";
    return sharedOrDayName(
        format("main_stage_%s_%d_%d_%d%s.png", kSharedDay, group, item, variant, suffix),
        format("%s/main_stage_%s_%d_%d_%d%s.png", kDayFolder, flags, group, item, variant, suffix));
}

std::string StageLayer::getFileNameForBackImage(int n, int m)
{
    return format("main_%s_%d_%d.png", "back", n, m);
}

int StageLayer::getSceneBackNumber(int sceneIndex)
{
    // 0 means "no picture", which is free to use because the table's numbers start at 1.
    if (sceneIndex < 0 || sceneIndex > kSceneIndex9) return 0;
    return kSceneBackNumbers[sceneIndex];
}

std::string StageLayer::getSceneBackImage(int sceneIndex)
{
    // The passage is tested first: the table has no entry for it, so it would come out with an
    // empty name.
    if (sceneIndex == kSceneIndexPassage) return "main_stage_passage.png";
    int number = getSceneBackNumber(sceneIndex);
    return number > 0 ? getFileNameForBackImage(number) : "";
}

std::string StageLayer::pictureName(const PictureRef& picture) const
{
    // A fixed file name wins over the numbers, and an unset picture gives an empty name. Otherwise
    // the name is built for the stage's current day.
    if (picture.file) return picture.file;
    if (!picture.isSet()) return "";
    int day = getDay();
    if (picture.suffix) return getFileName(day, picture.group, picture.item, picture.variant, picture.suffix);
    return getFileName(day, picture.group, picture.item, picture.variant);
}

// ---- scene layers

eng::Layer* StageLayer::createSceneLayer(_SceneIndexs index, bool flag)
{
    if (index < 0 || index >= kSceneCount) return nullptr;
    // With flag set, a second request during a build is turned down with null. A caller that holds
    // the guard itself passes false, as DayStage::createDayScene() does, so that the guard is not
    // released before its own rows are added.
    if (flag) {
        if (isCreatingSceneLayer()) return nullptr;
        creatingSceneLayer_ = true;
        trigerCreatingSceneLayer_ = false;
    }
    // One scene layer at a time; a move to the scene shown rebuilds it.
    if (getOldSceneIndex() != -1)
        stage_support::removeAtFrameEnd(getScene(static_cast<_SceneIndexs>(getOldSceneIndex())));

    eng::Size window = windowSize();
    eng::LayerColor* scene = eng::LayerColor::create({0, 0, 0, 255}, window.width, window.height);
    scene->setPosition(0, 0);
    // The old layer has left the tree by now, so rebuilding the scene on show does not put two
    // children under one tag.
    addChild(scene, index + 1, index + 1);

    if (eng::Sprite* background = eng::Sprite::create(getSceneBackImage(index))) {
        // The picture hangs from the middle of the top edge, so a taller one loses its bottom and
        // a wider one loses both sides equally.
        background->setAnchorPoint({0.5f, 1.0f});
        background->setPosition(window.width / 2, window.height);
        scene->addChild(background, kSceneBackgroundTag, kSceneBackgroundTag);
    }
    setDarknessLayer(scene);
    addBaseSceneContent(scene, index);

    if (flag) {
        creatingSceneLayer_ = false;
        trigerCreatingSceneLayer_ = true;
    }
    return scene;
}

void StageLayer::addBaseSceneContent(eng::Layer* scene, _SceneIndexs index)
{
    // Sprites go straight onto the scene, while the menu rows are gathered here and become one
    // menu at the end.
    MenuItemList items;
    addLayoutRows(scene, &items, sceneTopMenuHandler(), baseSceneRows(index));
    setSceneMenu(scene, &items, kSceneMenuTag);
}

// ---- builders

eng::MenuHandler StageLayer::sceneTopMenuHandler()
{
    return eng::bind(this, &StageLayer::tapSceneTopMenuTap);
}

void StageLayer::addImageCCSprites(eng::Node* layer, std::span<const LayoutRow> rows)
{
    if (!layer) return;
    for (const LayoutRow& row : rows) {
        if (row.kind != RowKind::Sprite) continue;
        eng::Sprite* sprite = eng::Sprite::create(pictureName(row.picture));
        if (!sprite) continue;
        applyRow(sprite, row);
        // The tag is the z-order too: a sprite with tag 20 covers one with tag 10 whatever their
        // order in the table.
        layer->addChild(sprite, row.tag, row.tag);
    }
}

void StageLayer::addImageMenuItems(MenuItemList* items, const eng::MenuHandler& selector,
                                   std::span<const LayoutRow> rows)
{
    if (!items) return;
    for (const LayoutRow& row : rows) {
        if (row.kind != RowKind::Image) continue;
        std::string name = pictureName(row.picture);
        // Without its picture the item stays in the menu, with no touch area.
        eng::MenuItemSprite* item =
            eng::MenuItemSprite::create(eng::Sprite::create(name), eng::Sprite::create(name), selector);
        // The two states get separate sprites because a node can have only one parent.
        applyRow(item, row);
        items->emplace_back(item);
    }
}

void StageLayer::addInvisibleMenuItems(MenuItemList* items, const eng::MenuHandler& selector,
                                       std::span<const LayoutRow> rows)
{
    if (!items || rows.empty()) return;
    for (const LayoutRow& row : rows) {
        if (row.kind != RowKind::Invisible) continue;
        // The picture is only a carrier for the touch area: fully transparent and stretched to the
        // row's size. A 60 by 40 picture for a 120 by 80 row gets scale 2 both ways.
        eng::Node* images[2] = {eng::Sprite::create(kInvisibleItemPicture), eng::Sprite::create(kInvisibleItemPicture)};
        for (eng::Node* image : images) {
            if (!image) continue;
            image->setOpacity(0);
            eng::Size picture = image->getContentSize();
            if (picture.width > 0) image->setScaleX(row.size.width / picture.width);
            if (picture.height > 0) image->setScaleY(row.size.height / picture.height);
        }
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(images[0], images[1], selector);
        // The content size is the touch area, so the row's size is set on the item itself, not
        // only on its scaled images.
        item->setContentSize(row.size);
        applyRow(item, row);
        items->emplace_back(item);
    }
}

void StageLayer::addBlinkMenuItems(MenuItemList* items, const eng::MenuHandler& selector,
                                   std::span<const LayoutRow> rows)
{
    if (!items) return;
    for (const LayoutRow& row : rows) {
        if (row.kind != RowKind::Blink) continue;
        const BlinkTiming& blink = row.blink;
        // Both states blink with the same timing, so pressing the item does not change its look.
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(
            createBlinkSprite(blink.frameDelay, blink.pause, blink.fadeInFirst),
            createBlinkSprite(blink.frameDelay, blink.pause, blink.fadeInFirst), selector);
        applyRow(item, row);
        items->emplace_back(item);
    }
}

void StageLayer::addLayoutRows(eng::Node* layer, MenuItemList* items, const eng::MenuHandler& selector,
                               std::span<const LayoutRow> rows)
{
    // Rows are handed on one at a time to keep the table's order across kinds. Passing the whole
    // table to each builder would group the menu items by kind.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::span<const LayoutRow> row = rows.subspan(i, 1);
        switch (rows[i].kind) {
        case RowKind::Sprite: addImageCCSprites(layer, row); break;
        case RowKind::Image: addImageMenuItems(items, selector, row); break;
        case RowKind::Invisible: addInvisibleMenuItems(items, selector, row); break;
        case RowKind::Blink: addBlinkMenuItems(items, selector, row); break;
        }
    }
}

eng::Menu* StageLayer::setSceneMenu(eng::Node* layer, const MenuItemList* items, int tag)
{
    // An empty list makes no menu, so a later search for this tag finds nothing.
    if (!layer || !items || items->empty()) return nullptr;
    std::vector<eng::MenuItem*> raw;
    for (const auto& item : *items) raw.push_back(item.get());
    eng::Menu* menu = eng::Menu::create(raw);
    // With the menu at the origin, the items' positions count from the layer's corner, as the rows
    // were resolved.
    menu->setPosition(0, 0);
    layer->addChild(menu, tag, tag);
    return menu;
}

// ---- node operations

void StageLayer::setVisibleSprite(eng::Node* layer, int tag, bool visible)
{
    // Looks at direct children only. Items inside a menu need setVisibleMenuItem().
    if (eng::Node* node = layer ? layer->getChildByTag(tag) : nullptr) node->setVisible(visible);
}

void StageLayer::setNodeSpriteFrameName(eng::Node* layer, int tag, const std::string& name)
{
    eng::Node* node = layer ? layer->getChildByTag(tag) : nullptr;
    if (!node) return;
    // A changed picture also shows the node, so a caller that wants it hidden must hide it
    // afterwards.
    node->setVisible(true);
    CommonFunction::setNodeFrameName(node, name.c_str());
}

void StageLayer::setVisibleMenuItem(eng::Node* layer, int menuTag, int itemTag, bool visible)
{
    if (eng::MenuItem* item = getMenuItem(layer, menuTag, itemTag)) item->setVisible(visible);
}

void StageLayer::setNodeMenuItemFrameName(eng::Node* layer, int menuTag, int itemTag, const std::string& name)
{
    eng::MenuItem* item = getMenuItem(layer, menuTag, itemTag);
    if (!item) return;
    item->setVisible(true);
    // Other kinds of item are shown but keep their look.
    if (auto* sprite = dynamic_cast<eng::MenuItemSprite*>(item)) CommonFunction::setNodeFrameName(sprite, name.c_str());
}
