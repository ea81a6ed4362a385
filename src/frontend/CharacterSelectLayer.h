// The character introduction: five portrait buttons, each opening a detail
// card with a back button of its own, and a back button to the stage
// select. While a card is open the buttons underneath do not react.
#pragma once

#include "engine/scene/Layer.h"
#include "frontend/CharacterDetail.h"

namespace eng {
class Menu;
class MenuItemSprite;
class Ref;
}  // namespace eng

class CharacterSelectLayer : public eng::Layer, public CharacterDetailDelegate {
public:
    // Children; the open card has no tag.
    enum Tag {
        kTagPicture = 1,
        kTagCharacterMenu = 2,
        kTagBackMenu = 3,
    };
    static constexpr int kCardZOrder = 4;

    static eng::Scene* scene();
    static CharacterSelectLayer* create();
    bool init() override;

    // The character menu (tag 2).
    eng::Menu* getMainMenu() const;
    // A character button: the normal picture (pressed, the same tinted),
    // the disabled picture, enabled or not, with the tag, calling
    // tapMenuToCharacter. Null when a picture is missing.
    eng::MenuItemSprite* getMenuItem(const char* normal, const char* disabled, bool enabled, int tag);
    // The card picture of a character button's tag; null for another tag.
    static const char* cardPicture(int buttonTag);

    void tapMenuToCharacter(eng::Ref* sender);
    void tapMenuToBack(eng::Ref* sender);

    // CharacterDetailDelegate
    void showEvent() override;
    void hiddenEvent() override;

    void onEnter() override;
    const char* getClassName() const override { return "CharacterSelectLayer"; }

private:
    void setMenusEnabled(bool enabled);
};
