/*
 * Raises the quit request before the box appears, and shows the code as eight hex digits.
 */
#include "shell/errors.h"

#include <cstdio>

#include "platform/msgbox.h"
#include "shell/game_state.h"

void ReportArchiveOpenError(uint32_t code) {
    g_QuitRequest = 1;
    char text[64];
    std::snprintf(text, sizeof text, "エラーコード[0x%08x]", static_cast<unsigned>(code));
    ShowMessageBox(text, "ファイルが存在しません。", MSGBOX_OK);
}
