// ConversationLayer: the dialogue window for one line. A text window at the
// bottom types the message character by character; the speaker stands at
// the right edge with a name plate over the window; a "next" button (and
// a tap anywhere on the text window) completes the text, then moves on; an
// optional skip button ends the conversation; an optional item picture
// sits in a small window above the text. While shown it swallows every
// touch (priority -139; its buttons, at -140, are served first).
//
// The game layer creates one window per line and removes it when the next
// call-back runs; call-backs are member functions bound to the game layer.
#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Callback.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

class ConversationLayer : public eng::Layer {
public:
    static constexpr int kTouchPriority = -139;
    static constexpr int kMenuPriority = -140;
    static constexpr float kDefaultTextActionDuration = 0.03f;
    static constexpr float kStartDelay = 0.1f;

    // Children, tag = z-order.
    enum : int {
        kTagDimming = 1,
        kTagSpeaker = 3,
        kTagItemWindow = 4,
        kTagTextWindow = 5,
        kTagNamePlate = 6,
        kTagNameLabel = 7,  // child of the name plate
        kTagMessage = 8,
        kTagNextItem = 9,   // child of the "next" menu
        kTagNextMenu = 10,  // the "next" button and the full-window tap area
        kTagSkipMenu = 11,
    };
    // The typing steps run on the message label under this action tag.
    static constexpr int kTypingActionTag = 1;

    // Called with the window.
    using Handler = eng::NodeHandler;

    // Builds the window for one line, lays it out (setStyle) and starts
    // typing after 0.1 s. `next` is called with the window when the player
    // moves on; `skip`, when given, adds the skip button. `layout` 0 puts
    // the text window at height 120, 1 at 60. The speaker is shown for a
    // character number above 0 and an expression of 0 or more; numbers
    // above 100 show picture number - 100 named "？？？".
    static ConversationLayer* createWithMessage(Handler next, Handler skip, const char* message, const char* chara,
                                                int charaNumber, int faceType, int layout, int lightStatus,
                                                bool shadow);
    // The same with member functions of `target` (taking a node or
    // nothing); a null `skip` gives no skip button.
    template <class T, class Next, class Skip>
    static ConversationLayer* createWithMessage(T* target, Next next, Skip skip, const char* message, const char* chara,
                                                int charaNumber, int faceType, int layout, int lightStatus, bool shadow)
    {
        return createWithMessage(handlerFor(target, next), handlerFor(target, skip), message, chara, charaNumber,
                                 faceType, layout, lightStatus, shadow);
    }

    ~ConversationLayer() override;
    bool init() override;
    void setStyle(Handler next, Handler skip, const char* message, const char* chara, int charaNumber, int faceType,
                  int layout, int lightStatus, bool shadow);

    // Starts typing after `delay` seconds (at once for 0 or less).
    void textAction(float delay);
    // Button handlers.
    void nextMenuTapped(eng::Ref* sender);
    void skipMenuTapped(eng::Ref* sender);
    // Stops typing and leaves touch dispatch; the owner then removes the
    // window from the scene.
    void removeThis();

    // An item picture (file first, then sheet frame) in a small window
    // above the text, fitted into `scale` of it (0.8 for 0 or less).
    virtual void setItemWindow(const char* file, float scale);
    virtual void removeItemWindow();
    virtual int getTextCount() const { return textCount_; }
    virtual int getTextIndex() const { return textIndex_; }
    virtual const std::string& getOriginText() const { return originText_; }
    virtual const std::string& getCurText() const { return curText_; }
    virtual bool isSkipTextAction() const { return skipTextAction_; }
    virtual float getTextActionDuration() const { return textActionDuration_; }
    virtual void setTextActionDuration(float seconds) { textActionDuration_ = seconds; }

    int getCharaNumber() const { return charaNumber_; }
    int getFaceType() const { return faceType_; }
    bool hasSkipButton() const { return static_cast<bool>(skipHandler_); }
    eng::Label* getMessageLabel() const;
    eng::Sprite* getNamePlateSprite() const;
    eng::Label* getNameLabel() const;

    // "main_chara_%02d_%d.png" for a character number (above 100: less 100)
    // and an expression.
    static std::string speakerPictureName(int charaNumber, int faceType);
    // Whether the window dims the scene at this light status (not at the
    // dark levels 1, 2 and 5, which are dark enough already).
    static bool dimsAtLightStatus(int lightStatus);

    bool touchBegan(eng::Touch*) override { return true; }
    // A line starts when its window first enters the stage; the log tells
    // its start, end, skip, and a line that lost its end (docs/log.md).
    void onEnter() override;
    void onExit() override;
    const char* getClassName() const override { return "ConversationLayer"; }

private:
    template <class T, class C>
    static eng::NodeHandler handlerFor(T* target, void (C::*method)(eng::Node*))
    {
        if (!target || !method) return {};
        C* receiver = target;
        return [receiver, method](eng::Node* node) { (receiver->*method)(node); };
    }
    template <class T, class C>
    static eng::NodeHandler handlerFor(T* target, void (C::*method)())
    {
        if (!target || !method) return {};
        C* receiver = target;
        return [receiver, method](eng::Node*) { (receiver->*method)(); };
    }
    template <class T>
    static eng::NodeHandler handlerFor(T*, std::nullptr_t)
    {
        return {};
    }

    void typeNextCharacter();
    void scheduleTypingStep(float delay);
    bool isTyping() const { return textIndex_ < textCount_; }

    void addDimming(int lightStatus);
    void addTextWindow(int layout);
    void addNamePlate(const char* chara);
    void addSpeaker(bool shadow);
    void addMessageLabel();
    void addNextMenus();
    void addSkipMenu();
    eng::Node* getTextWindow() const { return getChildByTag(kTagTextWindow); }

    int charaNumber_ = 0;
    int faceType_ = 0;
    eng::NodeHandler nextHandler_;
    eng::NodeHandler skipHandler_;
    int textCount_ = 0;
    int textIndex_ = 0;
    std::string originText_;
    std::string curText_;
    bool skipTextAction_ = false;
    float textActionDuration_ = kDefaultTextActionDuration;
    // The line's number in the log (0 before it starts); `lineOpen_` until
    // it ends, is skipped or leaves the stage.
    int lineNumber_ = 0;
    bool lineOpen_ = false;
    void closeLine(eng::LogPriority priority, const char* how);
};
