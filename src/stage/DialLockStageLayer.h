// DialLockStageLayer: a stage with dial locks: combination locks of three
// or four number wheels shown as a panel over a close-up. Each wheel has an
// up and a down button; OK hands the setting to the day stage as hot spot
// 244 (kDialOKTag) of tapSceneTopMenuTap, which compares
// getDialInputNumber() with the answers. The panel only lights OK when the
// setting matches; it decides nothing itself. The days with a lock derive
// from this class instead of StageLayer; DialLocks lists their locks.
#pragma once

#include "stage/StageLayer.h"

// One lock: its wheels, pictures and answers.
struct DialLock {
    int wheels = 4;  // 3 or 4
    const char* plate = nullptr;   // sprite frames
    const char* button = nullptr;
    int answer = 0;
    int badAnswer = -1;  // -1: no setting leads to the bad ending
};

namespace dial_locks {
constexpr DialLock kMondayBox{.wheels = 4, .plate = "main_key_plate_box_1.png", .button = "main_key_btn_gold.png",
                              .answer = 7085};
constexpr DialLock kMondaySheet{.wheels = 3, .plate = "main_key_plate_box_3.png",
                                .button = "main_key_btn_silver.png", .answer = 357};
constexpr DialLock kWednesdaySheet{.wheels = 3, .plate = "main_key_plate_box_3.png",
                                   .button = "main_key_btn_silver.png", .answer = 889};
constexpr DialLock kThursdayBox{.wheels = 4, .plate = "main_key_plate_box_2.png",
                                .button = "main_key_btn_silver.png", .answer = 2486};
constexpr DialLock kFridayBox{.wheels = 4, .plate = "main_key_plate_box_1.png", .button = "main_key_btn_gold.png",
                              .answer = 5151};
constexpr DialLock kFridaySheet{.wheels = 3, .plate = "main_key_plate_box_3.png",
                                .button = "main_key_btn_silver.png", .answer = 258};
}  // namespace dial_locks

class DialLockStageLayer : public StageLayer {
public:
    // Tags inside the panel (tag and z-order are equal).
    static constexpr int kDialPanelTag = 30023;  // the panel, in the close-up
    static constexpr int kDialPlateTag = 3953;
    static constexpr int kDialWheelMenuTag = 3954;
    static constexpr int kDialDigitTag = 3955;     // + wheel - 1
    static constexpr int kDialUpMenuTag = 3959;    // one menu per button
    static constexpr int kDialUpTag = 3960;        // + wheel - 1
    static constexpr int kDialDownMenuTag = 3964;
    static constexpr int kDialDownTag = 3965;      // + wheel - 1
    static constexpr int kDialOKMenuTag = 3969;
    static constexpr int kDialOKTag = 244;         // the hot-spot tag OK sends
    static constexpr const char* kDialWheelPicture = "main_key_number.png";
    static constexpr const char* kDialClockSuffix = "_clock";

    // Puts a fresh panel of `lock` (setting 0) over `closeUp`, taking its
    // touches before the close-up's menus; returns the panel (null for a
    // null close-up).
    ModalLayer* openDialLock(ModalLayer* closeUp, const DialLock& lock);

    // Fills an empty modal layer as a four- or three-wheel panel. `plate`,
    // `button` and `wheel` are sprite frames; `suffix` goes into the digit
    // pictures "main_key_number<suffix>_<digit>.png".
    void setDialLayer(ModalLayer* panel, const char* plate, const char* button, const char* wheel,
                      const char* suffix);
    void setDial3Layer(ModalLayer* panel, const char* plate, const char* button, const char* wheel,
                       const char* suffix);
    // Shows a new setting (with the click) and stores it.
    void setDialNumber(int d1, int d2, int d3, int d4);
    void setDial3Number(int d1, int d2, int d3);
    // Button handlers; the item's tag tells the wheel.
    void tapDialKeyUp(eng::Ref* item);
    void tapDialKeyDown(eng::Ref* item);
    void tapDial3KeyUp(eng::Ref* item);
    void tapDial3KeyDown(eng::Ref* item);
    void tapDialOK();

    virtual int getDialInputNumber() const { return dialInputNumber_; }
    virtual int getDialAnswer() const { return dialAnswer_; }
    virtual int getDialBadAnswer() const { return dialBadAnswer_; }

    // The digits of a setting, wheel 1 first.
    static std::vector<int> splitDialNumber(int number, int wheels);

    const char* getClassName() const override { return "DialLockStageLayer"; }

protected:
    int dialInputNumber_ = 0;
    int dialAnswer_ = 0;
    int dialBadAnswer_ = -1;

private:
    void buildDialPanel(ModalLayer* panel, int wheels, const char* plate, const char* button, const char* wheel,
                        const char* suffix);
    void turnWheel(eng::Ref* item, int wheels, int firstButtonTag, int step);
    void showDialSetting(const std::vector<int>& digits);
    void showDigits(const std::vector<int>& digits, const char* suffix, eng::Color3B tint);
    ModalLayer* getDialPanel() const;
};
