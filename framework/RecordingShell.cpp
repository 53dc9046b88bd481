// A headless shell for tests and the command line.
#include "framework/RecordingShell.h"

// Records each question and file dialog, then takes the reply from the front of a queue, falling
// back to Ok or Yes for questions and to cancel for dialogs once the queue is empty.
VMessageAnswer VRecordingShell::MessageBox(const std::string& text, VMessageButtons buttons,
                                           VMessageIcon icon) {
    messages.push_back({text, buttons, icon});
    if (!answers.empty()) {
        VMessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    switch (buttons) {
    case VMessageButtons::Ok:
    case VMessageButtons::OkCancel:
        return VMessageAnswer::Ok;
    default:
        return VMessageAnswer::Yes;
    }
}

bool VRecordingShell::RunFileDialog(VFileDialogRequest& request) {
    // The copy is taken before the file name is filled in, so the record shows what the caller
    // asked for.
    fileDialogs.push_back(request);
    if (fileNames.empty()) return false;
    request.fileName = fileNames.front();
    fileNames.pop_front();
    return true;
}
