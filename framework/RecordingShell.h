// A headless shell that records what the core shows and answers questions from a script.
#pragma once

#include "framework/Shell.h"

#include <deque>
#include <string>
#include <vector>

class VRecordingShell : public VShell {
public:
    struct Message {
        std::string text;
        VMessageButtons buttons;
        VMessageIcon icon;
    };

    VMessageAnswer MessageBox(const std::string& text, VMessageButtons buttons,
                              VMessageIcon icon) override;
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void BeginWaitCursor() override {
        ++waitDepth;
        ++waitCursorShown;
    }
    void EndWaitCursor() override { --waitDepth; }
    bool IsEscapePressed() override { return escapePressed; }
    /// Records the request and answers with the next queued path (cancel when none).
    bool RunFileDialog(VFileDialogRequest& request) override;
    void ShowContentsDialog(const std::string& title,
                            const std::vector<VContentsLine>& lines) override {
        contents.push_back({title, lines});
    }
    bool HasPaletteDisplay() override { return paletteDisplay; }
    /// Records the path and reports it opened.
    bool OpenDocument(const std::string& path) override {
        openedDocuments.push_back(path);
        return true;
    }

    /// Queues the answer to the next question; unanswered questions get the first button.
    void QueueAnswer(VMessageAnswer answer) { answers.push_back(answer); }
    /// Queues the path the next file dialog returns.
    void QueueFileName(std::string path) { fileNames.push_back(std::move(path)); }

    std::vector<Message> messages;
    std::vector<std::string> statusTexts;
    std::vector<std::string> openedDocuments;
    struct Contents {
        std::string title;
        std::vector<VContentsLine> lines;
    };
    std::vector<Contents> contents;
    int waitDepth = 0;
    int waitCursorShown = 0;
    bool escapePressed = false;
    std::vector<VFileDialogRequest> fileDialogs;
    bool paletteDisplay = false;

private:
    std::deque<VMessageAnswer> answers;
    std::deque<std::string> fileNames;
};
