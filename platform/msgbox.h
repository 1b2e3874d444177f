#pragma once
// Message boxes. Text and caption are UTF-8. Without a display the text goes to stderr
// and the answer is Cancel: a box that could not be shown is never consent.
#include <string>
#include <vector>

enum MessageBoxType { MSGBOX_OK = 0, MSGBOX_OKCANCEL = 1, MSGBOX_YESNO = 4 };
enum MessageBoxAnswer { MSGBOX_ANSWER_OK = 1, MSGBOX_ANSWER_CANCEL = 2, MSGBOX_ANSWER_YES = 6,
                        MSGBOX_ANSWER_NO = 7 };

int ShowMessageBox(const std::string& text, const std::string& caption, int type);

// Test seam: while recording, boxes are not shown; each is recorded and answered from the
// queue of answers (Cancel when the queue is empty).
struct RecordedMessageBox {
    std::string text;
    std::string caption;
    int type;
};
void MessageBoxRecord(bool on);
void MessageBoxQueueAnswer(int answer);
const std::vector<RecordedMessageBox>& MessageBoxRecorded();
void MessageBoxClearRecorded();
