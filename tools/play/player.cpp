#include "tools/play/player.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <thread>

#include "input/click.h"
#include "input/hover.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/instance.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "platform/shell.h"
#include "platform/window.h"
#include "render/animation.h"
#include "render/choice_layers.h"
#include "render/compose.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/overlays.h"
#include "render/present3d.h"
#include "render/render_thread.h"
#include "save/save_files.h"
#include "screens/confirm_box.h"
#include "screens/menu_records.h"
#include "screens/menu_script.h"
#include "screens/option_screen.h"
#include "script/script.h"
#include "shell/frame_loop.h"
#include "shell/game_state.h"
#include "shell/keyboard_hook.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "sound/sound.h"
#include "sound/sound_loaders.h"
#include "text/full_log.h"
#include "text/message_records.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/sound_archive.h"

namespace {

// The render thread's body while the player runs: none, frames are stepped on this thread.
void (*s_SavedRenderBody)() = nullptr;

// The trace being written and the frame the commands belong to (-1: start-up).
std::string* s_Trace = nullptr;
int32_t s_Frame = -1;
size_t s_BoxesSeen = 0;

void TraceCommand(const ScriptCommand& cmd) {
    if (s_Trace == nullptr) {
        return;
    }
    char line[SCRIPT_NAME_SIZE + 160];
    std::snprintf(line, sizeof line,
                  "%d %s counter=%d image=%d script=%d message=%d mode=%d resume=%d\n",
                  static_cast<int>(s_Frame), cmd.name, static_cast<int>(g_CommandCounter),
                  static_cast<int>(g_CurrentImage), static_cast<int>(g_ScriptNumber),
                  static_cast<int>(g_MessageIndex), static_cast<int>(g_GameMode),
                  static_cast<int>(g_ResumeScript.load()));
    s_Trace->append(line);
}

// The text of message record 0 last traced: a line is written when it changes to a new text.
std::string s_LastMessage;

void TraceNewMessage() {
    const char* text = g_MessageHistory[0].text;
    const std::string current(text, strnlen(text, MESSAGE_TEXT_SIZE));
    if (current == s_LastMessage) {
        return;
    }
    s_LastMessage = current;
    if (s_Trace != nullptr && !current.empty()) {
        s_Trace->append(std::to_string(s_Frame) +
                        " message index=" + std::to_string(g_MessageIndex) + " text=\"" +
                        Cp932ToUtf8(current) + "\"\n");
    }
}

// The character records (slots 3 and 4, the slot cross-fade 15, the layers 40-47) as last
// traced: a line for each whose id or kind changed by a frame's end.
constexpr int CHARA_TRACED[] = {3, 4, 15, 40, 41, 42, 43, 44, 45, 46, 47};
int32_t s_CharaTraced[std::size(CHARA_TRACED)][2] = {};

void TraceCharaRecords() {
    // The compositor steps the parts animations of records 3 and 4 beside a render thread.
    StateLockGuard lock(g_StateLock);
    for (size_t i = 0; i < std::size(CHARA_TRACED); ++i) {
        const EffectSlot& slot = g_EffectSlots[CHARA_TRACED[i]];
        if (slot.id == s_CharaTraced[i][0] && slot.kind == s_CharaTraced[i][1]) {
            continue;
        }
        s_CharaTraced[i][0] = slot.id;
        s_CharaTraced[i][1] = slot.kind;
        if (s_Trace != nullptr) {
            s_Trace->append(
                std::to_string(s_Frame) + " chara record=" + std::to_string(CHARA_TRACED[i]) +
                " id=" + std::to_string(slot.id) + " kind=" + std::to_string(slot.kind) + "\n");
        }
    }
}

// The choice mode and the time bar's flags as last traced: a line when a choice mode begins
// and one when the bar's flags change.
int32_t s_ChoiceModeTraced = 0;
int32_t s_TimeBarFlagsTraced = 0;

void TraceChoice() {
    const int32_t mode = g_GameMode;
    const int32_t answers = ChoiceAnswerCount(mode);
    const int32_t shown = answers != 0 ? mode : 0;
    if (shown != s_ChoiceModeTraced) {
        s_ChoiceModeTraced = shown;
        if (s_Trace != nullptr && shown != 0) {
            s_Trace->append(std::to_string(s_Frame) + " choice mode=" + std::to_string(mode) +
                            " answers=" + std::to_string(answers) + "\n");
        }
    }
    const MenuObject& bar = g_MenuObjects[CHOICE_TIME_BAR];
    if (bar.kind != s_TimeBarFlagsTraced) {
        s_TimeBarFlagsTraced = bar.kind;
        if (s_Trace != nullptr) {
            char flags[16];
            std::snprintf(flags, sizeof flags, "0x%x", static_cast<unsigned>(bar.kind));
            s_Trace->append(std::to_string(s_Frame) + " timebar count=" +
                            std::to_string(bar.count) + " flags=" + flags + "\n");
        }
    }
}

// The full-screen log's view as last traced (-1: closed): a line when the log opens or
// scrolls.
int32_t s_LogTopTraced = -1;
int32_t s_LogScrollTraced = -1;

void TraceFullLog() {
    const bool open = g_GameMode == MODE_FULL_LOG;
    const int32_t top = open ? g_FullLogTop : -1;
    const int32_t scroll = open ? g_FullLogScroll : -1;
    if (top == s_LogTopTraced && scroll == s_LogScrollTraced) {
        return;
    }
    s_LogTopTraced = top;
    s_LogScrollTraced = scroll;
    if (s_Trace != nullptr && open) {
        s_Trace->append(std::to_string(s_Frame) + " log top=" + std::to_string(top) +
                        " scroll=" + std::to_string(scroll) + "\n");
    }
}

void TraceSlideshowPicture(int32_t picture, int32_t index) {
    if (s_Trace != nullptr) {
        s_Trace->append(std::to_string(s_Frame) + " slideshow picture=" + std::to_string(picture) +
                        " index=" + std::to_string(index) + "\n");
    }
}

// The animation slots' frame and mode bits as last traced: a line for each slot whose frame or
// mode changed by a frame's end.
int32_t s_AnimeTraced[ANIMATION_SLOT_COUNT][2] = {};

void TraceAnimationSlots() {
    for (int s = 0; s < ANIMATION_SLOT_COUNT; ++s) {
        const AnimationSlot& slot = g_AnimationSlots[s];
        if (slot.frame == s_AnimeTraced[s][0] && slot.mode == s_AnimeTraced[s][1]) {
            continue;
        }
        s_AnimeTraced[s][0] = slot.frame;
        s_AnimeTraced[s][1] = slot.mode;
        if (s_Trace != nullptr) {
            char mode[16];
            std::snprintf(mode, sizeof mode, "0x%x", static_cast<unsigned>(slot.mode));
            s_Trace->append(std::to_string(s_Frame) + " anime slot=" + std::to_string(s) +
                            " frame=" + std::to_string(slot.frame) + " mode=" + mode + "\n");
        }
    }
}

// The parts-animation draw records (3 and 4) as last traced: a line when the frame index or
// the kind of one playing, or just finished, changed by a frame's end.
int32_t s_PartsTraced[2][2] = {};

void TraceParts() {
    constexpr int32_t PARTS_KINDS = PARTS_PLAY_ONCE | PARTS_PLAY_LOOP | PARTS_PLAY_DONE;
    // A render thread beside the player steps the records too.
    StateLockGuard lock(g_StateLock);
    for (int i = 0; i < 2; ++i) {
        const EffectSlot& record = g_EffectSlots[FX_PICTURE_A + i];
        const int32_t kind = (record.kind & PARTS_KINDS) != 0 ? record.kind : 0;
        const int32_t frame = kind != 0 ? record.speed : 0;
        if (frame == s_PartsTraced[i][0] && kind == s_PartsTraced[i][1]) {
            continue;
        }
        s_PartsTraced[i][0] = frame;
        s_PartsTraced[i][1] = kind;
        if (s_Trace != nullptr) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(kind));
            s_Trace->append(std::to_string(s_Frame) +
                            " parts record=" + std::to_string(FX_PICTURE_A + i) +
                            " frame=" + std::to_string(frame) + " kind=" + hex + "\n");
        }
    }
}

// The game mode as last traced: a line when it changes by a frame's end, and one for the
// question of each confirmation box that opened.
int32_t s_ModeTraced = 0;

void TraceMode() {
    const int32_t mode = g_GameMode;
    if (mode == s_ModeTraced) {
        return;
    }
    s_ModeTraced = mode;
    if (s_Trace == nullptr) {
        return;
    }
    if (mode == MODE_CONFIRM) {
        s_Trace->append(std::to_string(s_Frame) + " confirm kind=" + std::to_string(g_ConfirmKind) +
                        " arg=" + std::to_string(g_ConfirmArgument) + "\n");
    }
    s_Trace->append(std::to_string(s_Frame) + " mode " + std::to_string(mode) + "\n");
}

// Message boxes shown since the last call, in the order they came.
void TraceNewBoxes() {
    const std::vector<RecordedMessageBox>& boxes = MessageBoxRecorded();
    for (; s_BoxesSeen < boxes.size(); ++s_BoxesSeen) {
        if (s_Trace != nullptr) {
            const RecordedMessageBox& box = boxes[s_BoxesSeen];
            s_Trace->append(std::to_string(s_Frame) + " box caption=\"" + box.caption +
                            "\" text=\"" + box.text + "\"\n");
        }
    }
}

// The desktop would be asked to open something: recorded, never started.
bool TraceSpawn(const std::vector<std::string>& argv) {
    if (s_Trace != nullptr) {
        std::string line = std::to_string(s_Frame) + " spawn";
        for (const std::string& arg : argv) {
            line += " " + arg;
        }
        s_Trace->append(line + "\n");
    }
    return true;
}

// A save file was written, or a load read or refused one.
void TraceSaveFile(bool save, const char* name, bool ok) {
    if (s_Trace != nullptr) {
        s_Trace->append(std::to_string(s_Frame) + (save ? " save" : " load") + " file=\"" + name +
                        "\" ok=" + (ok ? "1" : "0") + "\n");
    }
}

void TraceMenuSection(int32_t section) {
    if (s_Trace != nullptr) {
        s_Trace->append(std::to_string(s_Frame) + " menu section=" + std::to_string(section) +
                        "\n");
    }
}

void TraceSound(bool start, const char* channel, int32_t entry, int32_t channels, int32_t volume) {
    if (s_Trace == nullptr) {
        return;
    }
    char line[160];
    std::snprintf(line, sizeof line, "%d sound %s kind=%s entry=%d channel=%d volume=%d\n",
                  static_cast<int>(s_Frame), start ? "start" : "stop", channel,
                  static_cast<int>(entry), static_cast<int>(channels), static_cast<int>(volume));
    s_Trace->append(line);
}

// Each display switch made, and each key the keyboard filter held back.
void TraceDisplayMode(DisplayModeKind mode, int32_t w, int32_t h, int32_t border) {
    if (s_Trace == nullptr) {
        return;
    }
    static constexpr const char* NAMES[] = {"window", "full", "wide"};
    s_Trace->append(std::to_string(s_Frame) + " display mode=" + NAMES[mode] +
                    " logical=" + std::to_string(w) + "x" + std::to_string(h) +
                    " border=" + std::to_string(border) + "\n");
}

void TraceKeyHeld(int32_t key) {
    if (s_Trace != nullptr) {
        s_Trace->append(std::to_string(s_Frame) + " key " + PlayKeyName(key) + " held\n");
    }
}

// The option screen changed settings.
void TraceSettings(const char* changes) {
    if (s_Trace != nullptr) {
        s_Trace->append(std::to_string(s_Frame) + " settings " + changes + "\n");
    }
}

// With a real device the run keeps to real time, so what is heard matches the frames.
void PaceToRealTime(std::chrono::steady_clock::time_point start, uint32_t startMs) {
    if (AudioOutputInUse() != AUDIO_OUTPUT_DEVICE) {
        return;
    }
    std::this_thread::sleep_until(start + std::chrono::milliseconds(TimeGetTime() - startMs));
}

// Saves what the null output mixed.
void WriteWav(const PlayOptions& options, std::string* trace) {
    if (options.wavPath.empty()) {
        return;
    }
    KitPcm pcm;
    pcm.channels = 2;
    pcm.samples = AudioRecordedNull();
    std::string error;
    if (!KitWriteFile(options.wavPath, KitWavBytes(pcm), &error) && trace != nullptr) {
        trace->append("wav-failed " + options.wavPath + " " + error + "\n");
    }
    AudioRecordNull(false);
}

void Inject(int type, int a, int b, int x, int y) {
    WindowEvent ev;
    ev.type = type;
    ev.a = a;
    ev.b = b;
    ev.x = x;
    ev.y = y;
    WindowInjectEvent(ev);
}

// The events of frame f. A click acts where the previous frame polled the pointer, so the
// pointer moves one frame before the button goes down, and the button comes up a frame later
// (a held button is seen by the frame in between).
void InjectInputsFor(const std::vector<PlayInput>& inputs, int32_t f) {
    for (const PlayInput& in : inputs) {
        const bool click = in.kind == PLAY_LEFT_CLICK || in.kind == PLAY_RIGHT_CLICK;
        const int button = in.kind == PLAY_RIGHT_CLICK ? 2 : 1;
        // A press or release, like a click, happens where the frame before left the pointer.
        const bool moveFirst = click || in.kind == PLAY_PRESS || in.kind == PLAY_RELEASE;
        if (moveFirst && in.frame == f + 1) {
            Inject(WEV_MOUSE_MOVE, 0, 0, in.x, in.y);
        }
        if (click && in.frame + 1 == f) {
            Inject(WEV_BUTTON_UP, button, 0, in.x, in.y);
        }
        if (in.frame != f) {
            continue;
        }
        switch (in.kind) {
        case PLAY_LEFT_CLICK:
        case PLAY_RIGHT_CLICK:
            Inject(WEV_BUTTON_DOWN, button, 0, in.x, in.y);
            break;
        case PLAY_KEY_DOWN:
            Inject(WEV_KEY_DOWN, in.key, 0, 0, 0);
            break;
        case PLAY_KEY_UP:
            Inject(WEV_KEY_UP, in.key, 0, 0, 0);
            break;
        case PLAY_WHEEL:
            Inject(WEV_WHEEL, in.delta, 0, 0, 0);
            break;
        case PLAY_SAVE:
            SaveSlot(in.slot);
            break;
        case PLAY_LOAD:
            StartSlotLoad(in.slot);
            break;
        case PLAY_QSAVE:
            SaveToPath(QUICK_SAVE_FILE);
            break;
        case PLAY_QLOAD:
            StartQuickLoad();
            break;
        case PLAY_MOVE:
            Inject(WEV_MOUSE_MOVE, 0, 0, in.x, in.y);
            break;
        case PLAY_COMMAND:
            Inject(WEV_COMMAND, in.key, 0, 0, 0);
            break;
        case PLAY_CLOSE:
            Inject(WEV_CLOSE, 0, 0, 0, 0);
            break;
        case PLAY_ANSWER:
            MessageBoxQueueAnswer(in.key);
            break;
        case PLAY_FOCUS:
            Inject(WEV_ACTIVATE, in.key, 0, 0, 0);
            break;
        case PLAY_PRESS:
            Inject(WEV_BUTTON_DOWN, 1, 0, in.x, in.y);
            break;
        case PLAY_RELEASE:
            Inject(WEV_BUTTON_UP, 1, 0, in.x, in.y);
            break;
        }
    }
}

// A click at frame 0 has no frame before it to move the pointer: the pointer starts at its
// point instead, as if the window had been created under it.
void PlacePointerForFirstFrame(const std::vector<PlayInput>& inputs) {
    for (const PlayInput& in : inputs) {
        if (in.frame == 0 &&
            (in.kind == PLAY_LEFT_CLICK || in.kind == PLAY_RIGHT_CLICK || in.kind == PLAY_PRESS)) {
            Inject(WEV_MOUSE_MOVE, 0, 0, in.x, in.y);
            WindowEvent ev;
            while (WindowPollEvent(&ev)) {
                MainWindowProc(ev);
            }
            UpdateHover();
            return;
        }
    }
}

// The pointer moves the engine made during the frame.
void TraceWarps() {
    for (const WindowPoint& p : WindowTakeWarps()) {
        if (s_Trace != nullptr) {
            s_Trace->append(std::to_string(s_Frame) + " warp " + std::to_string(p.x) + " " +
                            std::to_string(p.y) + "\n");
        }
    }
}

// Writes frame f, as composed after it ran, to each PNG asked for at that frame.
bool WritePngsFor(const PlayOptions& options, int32_t f, std::string* trace) {
    bool ok = true;
    for (const PlayPng& png : options.pngs) {
        if (png.frame != f) {
            continue;
        }
        std::string error;
        if (g_FrameBuffer == nullptr ||
            !WriteFramePng(png.path, g_FrameBuffer, g_ScreenWidth, g_ScreenHeight, &error)) {
            if (trace != nullptr) {
                trace->append(std::to_string(f) + " png-failed " + png.path + " " + error + "\n");
            }
            ok = false;
        }
    }
    return ok;
}

// A run starts as a fresh process would: the script position and the variables that no
// game reset clears start at zero.
void ResetForRun(const PlayOptions& options) {
    g_QuitRequest = 0;
    g_ScriptNumber = 0;
    g_CommandCounter = 0;
    g_MessageIndex = 0;
    g_CallFrame = CallFrame{};
    std::memset(g_LongCounters, 0, sizeof g_LongCounters);
    g_FrameEnabled = 1;
    g_RenderEnabled = 0;
    g_ClickUnlockTime = 0;
    g_GameMode = MODE_BUSY;
    g_ScriptStep = &RunScriptCommand;
    g_SkipStep = &RunSkipCommand;
    WindowClearInputState();
    WindowTakeWarps();
    WindowEvent ev;
    while (WindowPollEvent(&ev)) {
    }
    ClockUseManual(true);
    ClockSetManual(options.startTime);
    ClockSetLocalTime(&options.localTime);
    MessageBoxRecord(false); // drops answers an earlier run left unused
    MessageBoxRecord(true);
    MessageBoxClearRecorded();
    if (!options.lockFolder.empty()) {
        InstanceSetLockFolder(options.lockFolder);
    }
    PathsSetGameFolder(options.gameDir);
    WindowSetDesktopSize(options.desktopWidth, options.desktopHeight);
    s_SavedRenderBody = g_RenderThreadBody;
    g_RenderThreadBody = nullptr;
}

void EndRun() {
    g_CommandTraceHook = nullptr;
    g_SoundTraceHook = nullptr;
    g_SaveFileHook = nullptr;
    ClockSetLocalTime(nullptr);
    g_MenuTraceHook = nullptr;
    ShellSetSpawner(nullptr);
    g_DisplayModeHook = nullptr;
    g_KeyHeldHook = nullptr;
    WindowSetDesktopSize(0, 0);
    g_OptionSettingsHook = nullptr;
    g_SlideshowTraceHook = nullptr;
    s_Trace = nullptr;
    s_Frame = -1;
    s_BoxesSeen = 0;
    ClockUseManual(false);
    g_RenderThreadBody = s_SavedRenderBody;
}

} // namespace

int PlayGame(const PlayOptions& options, std::string* trace, PlayResult* result) {
    // SDL must see the dummy drivers before anything opens it.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // A sound driver given by the caller plays on a device; otherwise the null output mixes.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ResetForRun(options);
    s_Trace = trace;
    s_Frame = -1;
    s_BoxesSeen = 0;
    s_LastMessage.clear();
    std::memset(s_CharaTraced, 0, sizeof s_CharaTraced);
    s_ChoiceModeTraced = 0;
    s_TimeBarFlagsTraced = 0;
    s_LogTopTraced = -1;
    s_LogScrollTraced = -1;
    std::memset(s_AnimeTraced, 0, sizeof s_AnimeTraced);
    std::memset(s_PartsTraced, 0, sizeof s_PartsTraced);
    s_ModeTraced = g_GameMode;
    g_SlideshowTraceHook = &TraceSlideshowPicture;
    g_CommandTraceHook = &TraceCommand;
    g_SoundTraceHook = &TraceSound;
    g_SaveFileHook = &TraceSaveFile;
    g_MenuTraceHook = &TraceMenuSection;
    ShellSetSpawner(&TraceSpawn);
    g_DisplayModeHook = &TraceDisplayMode;
    g_KeyHeldHook = &TraceKeyHeld;
    g_OptionSettingsHook = &TraceSettings;
    AudioRecordNull(!options.wavPath.empty());

    PlayResult local;
    PlayResult& r = result != nullptr ? *result : local;
    r = PlayResult{};

    int code = LoadStartUpData();
    if (code == START_UP_CONTINUE) {
        code = StartUpWindow();
    }
    TraceNewBoxes();
    if (code != START_UP_CONTINUE) {
        FreeScriptImages();
        AbandonStartUp();
        r.exitCode = code;
        if (trace != nullptr) {
            trace->append("end frames=0 exit=" + std::to_string(code) + "\n");
        }
        EndRun();
        return code;
    }
    StartUpAfterInit();
    SRand(options.seed);
    PlacePointerForFirstFrame(options.inputs);
    const auto realStart = std::chrono::steady_clock::now();
    const uint32_t clockStart = TimeGetTime();

    for (int32_t f = 0; f < options.frames && g_QuitRequest == 0; ++f) {
        s_Frame = f;
        InjectInputsFor(options.inputs, f);
        while (RunMessageLoopTurn() == LOOP_EVENT && g_QuitRequest == 0) {
            TraceNewBoxes();
        }
        TraceNewBoxes();
        TraceWarps();
        TraceNewMessage();
        TraceCharaRecords();
        TraceChoice();
        TraceFullLog();
        TraceAnimationSlots();
        TraceMode();
        r.framesRun = f + 1;
        // The render thread is off: every frame is composed here, once, after it ran (while
        // rendering is enabled, as the thread would), so what advances while composing
        // (slides, shakes, frame sequences) keeps its pace whether or not a PNG is asked for.
        if (g_RenderEnabled != 0) {
            ComposeFrameNow();
        }
        TraceParts(); // the parts animations step as the frame is composed
        WritePngsFor(options, f, trace);
        if (!options.wavPath.empty()) {
            WaitForWorkers(); // the recorded mix holds every sound whole, whatever the load
        }
        if (options.afterFrame) {
            options.afterFrame(f);
        }
        PaceToRealTime(realStart, clockStart);
    }
    r.quit = g_QuitRequest != 0;
    code = ShutDownAfterLoop();
    TraceNewBoxes();
    WriteWav(options, trace);
    r.exitCode = code;
    if (trace != nullptr) {
        trace->append("end frames=" + std::to_string(r.framesRun) + " exit=" +
                      std::to_string(code) + " quit=" + std::to_string(r.quit ? 1 : 0) + "\n");
    }
    EndRun();
    return code;
}
