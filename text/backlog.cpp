// Stand-in: the backlog will page through the history and replay its voices here.
#include "text/backlog.h"

#include "text/message_records.h"

bool ReplayBacklogVoice() {
    return true;
}
bool SetBacklogView(int32_t view) {
    g_BacklogView = view;
    return true;
}
bool ResetBacklogView() {
    g_BacklogView = 0;
    return true;
}
