// ConversationDelegate: starting and following conversations. The stage
// implements it (its ends drive a day's story) and forwards its own
// requests to the game layer, which implements it too and runs the
// dialogue window. Every default does nothing.
#pragma once

class ConversationDelegate {
public:
    virtual ~ConversationDelegate() = default;

    // Plays conversation `id` from its first line.
    virtual void startConversation(int /*id*/) {}
    // Shows one line.
    virtual void setConversation(int /*line*/) {}
    // The player asked for the next line.
    virtual void callBackConversation() {}
    // The dialogue window finished conversation `id`.
    virtual void endConversation(int /*id*/) {}
    // The skip button during the opening.
    virtual void skipPrologue() {}
    // An item picture shown above the text, scaled by `scale`.
    virtual void setItemWindow(const char* /*file*/, float /*scale*/) {}
    virtual void removeItemWindow() {}
};
