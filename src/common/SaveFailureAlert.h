// The player's one notice, per run, that progress cannot be saved: the
// game's alert over whatever screen runs when the first save fails (or when
// this is installed, if one failed before). The run goes on showing what it
// earned; the next save that lands stores it. In a browser the same alert
// tells of storage that is refused or full; storage the browser may clear
// is told in a passing notice.
#pragma once

class SaveFailureAlert {
public:
    SaveFailureAlert() = delete;

    // Tag and z-order of the alert on the running scene.
    static constexpr int kTag = 9001;
    // Above every overlay, the download screen's -149 included, so its
    // button can always be pressed.
    static constexpr int kTouchPriority = -151;
    static constexpr const char* kMessage = "存储空间已满或不可写入，\n游戏进度无法保存。";
    // The notice's tag on the running scene.
    static constexpr int kNoticeTag = 9002;
    static constexpr const char* kNotPersistentMessage = "浏览器未允许持久存储，\n游戏进度可能会被浏览器清除。";
    static constexpr const char* kOkText = "确定";

    // Hooks the alert to the save store's failure notice and to the
    // storage's troubles.
    static void install();
};
