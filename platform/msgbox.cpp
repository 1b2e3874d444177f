/*
 * Shows a modal message box through SDL and returns the id of the chosen button. While recording
 * is on, a call instead stores its arguments and takes the oldest queued answer, before any
 * display check or SDL call. The recording flag, answer queue and recorded list share one mutex. A
 * missing display and a failing SDL call end alike, with the text on stderr and Cancel returned.
 */
#include "platform/msgbox.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "platform/sdl_window.h"

namespace {

std::mutex g_BoxLock;
bool g_BoxRecording = false;
std::deque<int> g_BoxAnswers;
std::vector<RecordedMessageBox> g_BoxRecorded;

// A variable set to an empty string counts as unset.
bool EnvSet(const char* name) {
    const char* value = getenv(name);
    return value != nullptr && value[0] != 0;
}

bool DisplayForBoxes() {
    if (WindowDummyDriver()) {
        return false;
    }
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
}

int NoDisplay(const std::string& text, const std::string& caption) {
    fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return MSGBOX_ANSWER_CANCEL;
}

} // namespace

int ShowMessageBox(const std::string& text, const std::string& caption, int type) {
    {
        // This scope ends before the box opens, so a box waiting for its user does not hold the
        // lock.
        std::lock_guard<std::mutex> guard(g_BoxLock);
        if (g_BoxRecording) {
            g_BoxRecorded.push_back({text, caption, type});
            if (g_BoxAnswers.empty()) {
                return MSGBOX_ANSWER_CANCEL;
            }
            const int answer = g_BoxAnswers.front();
            g_BoxAnswers.pop_front();
            return answer;
        }
    }
    if (!DisplayForBoxes()) {
        return NoDisplay(text, caption);
    }
    // Buttons left to right, the answer first; Enter picks it, Escape the refusal (or the
    // only button).
    SDL_MessageBoxButtonData buttons[2] = {};
    int count = 0;
    if (type == MSGBOX_YESNO) {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, MSGBOX_ANSWER_YES, "はい"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, MSGBOX_ANSWER_NO, "いいえ"};
        count = 2;
    } else if (type == MSGBOX_OKCANCEL) {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, MSGBOX_ANSWER_OK, "OK"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, MSGBOX_ANSWER_CANCEL, "キャンセル"};
        count = 2;
    } else {
        // Any other type value lands here too: 3 would get this single OK button, but the warning
        // icon below.
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
                          SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                      MSGBOX_ANSWER_OK, "OK"};
        count = 1;
    }
    SDL_MessageBoxData data{};
    data.flags = type == MSGBOX_OK ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_WARNING;
    data.flags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = WindowSdlHandle();
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = count;
    data.buttons = buttons;
    // Every button id is positive, so a negative value can only mean that no button was chosen.
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        return NoDisplay(text, caption);
    }
    // Closing the box without a button is no answer, and so not consent.
    return pressed < 0 ? MSGBOX_ANSWER_CANCEL : pressed;
}

void MessageBoxRecord(bool on) {
    std::lock_guard<std::mutex> guard(g_BoxLock);
    g_BoxRecording = on;
    // Leftover answers are dropped so they cannot reach a later recording; the recorded boxes stay
    // until MessageBoxClearRecorded.
    if (!on) {
        g_BoxAnswers.clear();
    }
}

// Answers are used in queue order, unchecked against the box type: after queueing 6 and 7, three
// recorded boxes return 6, 7 and then Cancel.
void MessageBoxQueueAnswer(int answer) {
    std::lock_guard<std::mutex> guard(g_BoxLock);
    g_BoxAnswers.push_back(answer);
}

const std::vector<RecordedMessageBox>& MessageBoxRecorded() {
    std::lock_guard<std::mutex> guard(g_BoxLock);
    return g_BoxRecorded;
}

void MessageBoxClearRecorded() {
    std::lock_guard<std::mutex> guard(g_BoxLock);
    g_BoxRecorded.clear();
}
