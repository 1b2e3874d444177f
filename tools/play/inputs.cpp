// The player's input list, one input a line.
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/msgbox.h"
#include "platform/window.h"
#include "tools/play/player.h"

namespace {

struct KeyName {
    const char* name;
    int key;
};

// Both directions search from the top, so order matters where a key has two names: KEY_RETURN is
// written back as "return", not "enter".
constexpr KeyName KEY_NAMES[] = {
    {"return", KEY_RETURN}, {"enter", KEY_RETURN}, {"escape", KEY_ESCAPE}, {"esc", KEY_ESCAPE},
    {"space", KEY_SPACE},   {"pgup", KEY_PRIOR},   {"pgdn", KEY_NEXT},     {"back", KEY_BACK},
    {"left", KEY_LEFT},     {"up", KEY_UP},        {"right", KEY_RIGHT},   {"down", KEY_DOWN},
    {"ctrl", KEY_CONTROL},  {"shift", KEY_SHIFT},  {"alt", KEY_MENU},      {"tab", KEY_TAB},
    {"f1", KEY_F1},         {"f2", KEY_F1 + 1},    {"f3", KEY_F1 + 2},     {"f4", KEY_F4},
    {"lwin", KEY_LWIN},     {"rwin", KEY_RWIN},    {"pause", KEY_PAUSE},
};

// Base 0 lets the prefix choose the base, so "0x10" reads as 16 and "010" as 8. The value is
// written only on success.
bool ParseInt(const std::string& word, int32_t* value) {
    if (word.empty()) {
        return false;
    }
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 0);
    if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) {
        return false;
    }
    *value = static_cast<int32_t>(v);
    return true;
}

// Names go first, then single small letters, then plain numbers: "a" gives 65, while "5" is the
// key code 5 and not the character. A capital letter is refused, being neither a name nor a
// number.
bool ParseKey(const std::string& word, int32_t* key) {
    for (const KeyName& k : KEY_NAMES) {
        if (word == k.name) {
            *key = k.key;
            return true;
        }
    }
    // A letter is its capital's key.
    if (word.size() == 1 && word[0] >= 'a' && word[0] <= 'z') {
        *key = 'A' + (word[0] - 'a');
        return true;
    }
    // The number is stored before its range is checked, so a false result can still leave *key
    // changed.
    return ParseInt(word, key) && *key > 0 && *key < KEY_COUNT;
}

} // namespace

// Whatever comes back for a key from 1 to KEY_COUNT - 1 is a word that ParseKey turns into the
// same key.
std::string PlayKeyName(int32_t key) {
    for (const KeyName& k : KEY_NAMES) {
        if (k.key == key) {
            return k.name;
        }
    }
    if (key >= 'A' && key <= 'Z') {
        return std::string(1, static_cast<char>('a' + (key - 'A')));
    }
    return std::to_string(key);
}

// The text splits at the first x, so "800x600" gives 800 and 600, but a hexadecimal width such as
// "0x320x600" fails. Either side may already have been stored when the result is false.
bool ParsePlaySize(const std::string& text, int32_t* w, int32_t* h) {
    const size_t x = text.find('x');
    constexpr int32_t MAX_SIDE = 16384;
    return x != std::string::npos && ParseInt(text.substr(0, x), w) &&
           ParseInt(text.substr(x + 1), h) && *w >= 1 && *h >= 1 && *w <= MAX_SIDE &&
           *h <= MAX_SIDE;
}

// Inputs are appended in file order, and those read before a bad line stay in the list. Frames
// need not ascend, because the player scans the whole list at each frame.
bool ParsePlayInputs(const std::string& text, std::vector<PlayInput>* inputs, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number in an error matches the file.
        ++lineNo;
        if (size_t hash = line.find('#'); hash != std::string::npos) {
            line.resize(hash);
        }
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) {
            w.push_back(word);
        }
        if (w.empty()) {
            continue;
        }
        PlayInput in;
        bool ok = w.size() >= 2 && ParseInt(w[0], &in.frame) && in.frame >= 0;
        // Here left and right are mouse clicks; the arrow keys of those names come through keydown
        // and keyup.
        if (ok && (w[1] == "left" || w[1] == "right" || w[1] == "move" || w[1] == "press" ||
                   w[1] == "release")) {
            in.kind = w[1] == "left"      ? PLAY_LEFT_CLICK
                      : w[1] == "right"   ? PLAY_RIGHT_CLICK
                      : w[1] == "press"   ? PLAY_PRESS
                      : w[1] == "release" ? PLAY_RELEASE
                                          : PLAY_MOVE;
            ok = w.size() == 4 && ParseInt(w[2], &in.x) && ParseInt(w[3], &in.y);
        } else if (ok && (w[1] == "keydown" || w[1] == "keyup")) {
            in.kind = w[1] == "keydown" ? PLAY_KEY_DOWN : PLAY_KEY_UP;
            ok = w.size() == 3 && ParseKey(w[2], &in.key);
        } else if (ok && w[1] == "ctrl") {
            in.key = KEY_CONTROL;
            ok = w.size() == 3 && (w[2] == "down" || w[2] == "up");
            // w[2] is read only when ok holds, since the line may have just two words.
            in.kind = ok && w[2] == "down" ? PLAY_KEY_DOWN : PLAY_KEY_UP;
        } else if (ok && (w[1] == "save" || w[1] == "load")) {
            in.kind = w[1] == "save" ? PLAY_SAVE : PLAY_LOAD;
            ok = w.size() == 3 && ParseInt(w[2], &in.slot);
        } else if (ok && (w[1] == "qsave" || w[1] == "qload")) {
            in.kind = w[1] == "qsave" ? PLAY_QSAVE : PLAY_QLOAD;
            ok = w.size() == 2;
        } else if (ok && w[1] == "command") {
            in.kind = PLAY_COMMAND;
            ok = w.size() == 3 && ParseInt(w[2], &in.key);
        } else if (ok && w[1] == "close") {
            in.kind = PLAY_CLOSE;
            ok = w.size() == 2;
        } else if (ok && w[1] == "answer") {
            in.kind = PLAY_ANSWER;
            ok = w.size() == 3 && (w[2] == "ok" || w[2] == "cancel");
            in.key = ok && w[2] == "ok" ? MSGBOX_ANSWER_OK : MSGBOX_ANSWER_CANCEL;
        } else if (ok && w[1] == "focus") {
            in.kind = PLAY_FOCUS;
            ok = w.size() == 3 && (w[2] == "in" || w[2] == "out");
            in.key = ok && w[2] == "in" ? 1 : 0;
        } else if (ok && w[1] == "wheel") {
            in.kind = PLAY_WHEEL;
            ok = w.size() == 3 && ParseInt(w[2], &in.delta);
        } else {
            // Unknown words land here, and so does a line whose frame failed, since each branch
            // above asks for ok first.
            ok = false;
        }
        if (!ok) {
            *error = "line " + std::to_string(lineNo) + ": not an input: " + line;
            return false;
        }
        inputs->push_back(in);
    }
    return true;
}
