// Menu items: a tappable node that calls its handler when activated. The
// sprite item shows a normal, selected and disabled picture; the image item
// builds them from picture names; the label item shows a label; the toggle
// item cycles through sub-items.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Callback.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {

class MenuItem : public Node {
public:
    static MenuItem* create(MenuHandler handler);
    using Node::init;  // beside the base's init(), not hiding it
    bool init(MenuHandler handler);
    const char* getClassName() const override { return "MenuItem"; }

    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void setHandler(MenuHandler handler) { handler_ = std::move(handler); }
    const MenuHandler& getHandler() const { return handler_; }
    // Whether a point in window coordinates lies on the item.
    bool containsWorldPoint(Vec2 worldPoint) const;

    MenuItem() { anchorPoint_ = {0.5f, 0.5f}; }

protected:
    MenuHandler handler_;
    bool enabled_ = true;
    bool selected_ = false;
};

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, MenuHandler handler);
    static MenuItemSprite* create(Node* normal, Node* selected, MenuHandler handler)
    {
        return create(normal, selected, nullptr, std::move(handler));
    }
    bool init(Node* normal, Node* selected, Node* disabled, MenuHandler handler);
    const char* getClassName() const override { return "MenuItemSprite"; }
    std::string getPictureName() const override;

    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_image_; }
    Node* getDisabledImage() const { return disabled_; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setOpacity(uint8_t opacity) override;
    void setColor(const Color3B& color) override;

protected:
    void replaceImage(Node*& slot, Node* image, int tag);
    void updateImagesVisibility();
    Node* normal_ = nullptr;  // children, owned through the tree
    Node* selected_image_ = nullptr;
    Node* disabled_ = nullptr;
};

class MenuItemImage : public MenuItemSprite {
public:
    // Pictures by name (file first, then sheet frame); "" for none.
    static MenuItemImage* create(const std::string& normal, const std::string& selected, MenuHandler handler);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, MenuHandler handler);
    const char* getClassName() const override { return "MenuItemImage"; }
};

class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, MenuHandler handler);
    bool init(Node* label, MenuHandler handler);
    const char* getClassName() const override { return "MenuItemLabel"; }
    Node* getLabel() const { return label_; }
    void setEnabled(bool enabled) override;
    void setDisabledColor(const Color3B& color) { disabledColor_ = color; }

private:
    Node* label_ = nullptr;
    Color3B enabledColor_;
    Color3B disabledColor_{126, 126, 126};
};

class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create(const std::vector<MenuItem*>& items, MenuHandler handler);
    bool init(const std::vector<MenuItem*>& items, MenuHandler handler);
    const char* getClassName() const override { return "MenuItemToggle"; }
    std::string getPictureName() const override;

    // Moves to the next sub-item, then calls the handler.
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    unsigned getSelectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(unsigned index);
    MenuItem* selectedItem() const;
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return subItems_; }
    void addSubItem(MenuItem* item);

private:
    std::vector<RefPtr<MenuItem>> subItems_;
    unsigned selectedIndex_ = 0;
};

}  // namespace eng
